#pragma once

// Clip names of the 2D armatures by animation kind and facing, shared by the battle's and the
// city's avatar views.

#include <string>

namespace viewnames {

// The clip template of an animation kind ("walk_%d"), or null for a kind without clips.
const char* animationTemplate(int type);

// Writes the clip name for a facing in whole degrees (-179..180) drawn in `directionCount`
// directions, and returns the mirror sign: the left half circle is the right half mirrored.
// An unknown kind gives an empty name.
int animationName(std::string& name, int directionCount, int angle, int type);

// The text between the last '/' and the last '.', or empty when either is missing.
std::string armatureNameOf(const std::string& path);

}  // namespace viewnames
