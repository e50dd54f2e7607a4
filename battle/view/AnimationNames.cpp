/*
 * Builds the clip names of 2D armatures from an animation kind and a facing angle, and cuts
 * armature names out of file paths. animationName works out a direction number and a mirror sign,
 * then prints the number into the pattern that animationTemplate returns. The functions share no
 * state.
 */
#include "battle/view/AnimationNames.h"

#include <cstdio>

namespace viewnames {

// The result is used as a printf format with one int argument, so a new entry must hold exactly
// one %d.
const char* animationTemplate(int type) {
    switch (type) {
        case 1: return "attack1_%d";
        case 2: return "attack2_%d";
        case 3: return "attack3_%d";
        case 11: return "walk_%d";
        case 12: return "walkb_%d";
        case 21: return "stand_%d";
        case 31: return "fall1_%d";
        case 32: return "fall2_%d";
        case 33: return "fall3_%d";
        case 51: return "block1_%d";
        case 52: return "block2_%d";
        case 53: return "block3_%d";
        case 61: return "collided1_%d";
        case 62: return "collided2_%d";
        case 63: return "collided3_%d";
        case 71: return "run_%d";
        case 72: return "runb_%d";
        case 81: return "whirlwind_%d";
        case 82: return "whirlwind2_%d";
        case 91: return "dizzy_%d";
        case 101: return "throw_%d";
        case 111: return "drink_%d";
        case 121: return "cleek1_%d";
        case 122: return "cleek2_%d";
        case 123: return "cleek3_%d";
        case 131: return "kick1_%d";
        case 132: return "kick2_%d";
        case 133: return "kick3_%d";
        case 141: return "jump1_%d";
        case 142: return "jump2_%d";
        case 151: return "dodge_%d";
        case 161: return "provocation_%d";
        case 171: return "die_%d";
        case 181: return "start_%d";
        case 201: return "idle_%d";
        case 202: return "ride_%d";
        default: return nullptr;
    }
}

// With 8 directions, angle 0 gives 90 / 45.0125 + 0.5, cut to 2, and angle 90 gives 4. Angle 135
// gives 3 with sign -1, the same clip as its mirror image 45. An angle outside -180..180 keeps
// direction 0 and sign 1.
int animationName(std::string& name, int directionCount, int angle, int type) {
    int flip = 1, d = 0;
    if (directionCount == 1) {
    } else if (directionCount == 2) {
        flip = angle >= -90 && angle <= 90 ? 1 : -1;
    } else {
        // The extra 0.1 makes exact halves round down: with 4 directions, -45 gives 0.9999, so 0,
        // where 360 would give 1.
        const float e = 360.1f / static_cast<float>(directionCount);
        const float a = static_cast<float>(angle);
        if (angle >= -90 && angle <= 90) {
            d = static_cast<int>((a + 90.f) / e + 0.5f);
        } else if (angle >= -180 && angle < -90) {
            flip = -1;
            d = static_cast<int>((-90.f - a) / e + 0.5f);
        } else if (angle > 90 && angle <= 180) {
            flip = -1;
            d = static_cast<int>((270.f - a) / e + 0.5f);
        }
    }
    const char* t = animationTemplate(type);
    if (!t) {
        name.clear();
        return flip;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, t, d);
    name = buf;
    return flip;
}

std::string armatureNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // The dot must come after the slash, so a dot in a folder name does not count: "a.b/hero"
    // gives an empty name and "a/hero.json" gives "hero".
    if (slash == std::string::npos || dot == std::string::npos || dot <= slash) return std::string();
    return path.substr(slash + 1, dot - slash - 1);
}

}  // namespace viewnames
