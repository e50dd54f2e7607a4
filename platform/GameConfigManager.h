#pragma once

// Client presentation values shipped as "temp/Config.json": the anniversary share address,
// the text its page's address is signed with, and its button points, and the placement of the
// hero display model in the team room. Read once
// by init; a missing file, a parse failure or a member of the wrong type leaves the values
// as they are (both scales are 1 until read).

#include <string>
#include <vector>

#include "engine/Types.h"

struct AnniversaryConfig {
    std::string shareUrl;
    // The signing text the web service shares; empty when the configuration holds none.
    std::string signingText;
    std::vector<engine::Vec2> points;
};

struct Vec3f {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
};

class GameConfigManager {
public:
    static constexpr const char* kFileName = "temp/Config.json";

    static GameConfigManager* getInstance();
    static void destroyInstance();

    void init();
    AnniversaryConfig getAnniversaryConfig() const { return anniversary_; }

    float getModelScale() const { return modelScale_; }
    float getAnimScale() const { return animScale_; }
    const Vec3f& getModelPosition() const { return modelPosition_; }
    const Vec3f& getModelRotation() const { return modelRotation_; }
    const engine::Vec2& getAnimPosition() const { return animPosition_; }

private:
    GameConfigManager() = default;
    static GameConfigManager* s_instance;

    AnniversaryConfig anniversary_;
    float modelScale_ = 1.f;
    float animScale_ = 1.f;
    Vec3f modelPosition_;
    Vec3f modelRotation_;
    engine::Vec2 animPosition_;
};
