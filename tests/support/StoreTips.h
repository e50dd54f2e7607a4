#pragma once

// Hears the stores' tips (data/StoreTips.h) as a running scene's store boxes do, and records
// their texts; a tip heard tells the player, as the scene's tip does.
// Hears from its making to its end, or not while `hears` is false (a scene being left).
// SceneStoreBoxesOn starts a test scene's real store boxes instead.

#include <cstdint>
#include <string>
#include <vector>

#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "ui/scene/SceneStoreBoxes.h"

namespace tresk::testsupport {

class StoreTipsHeard {
public:
    StoreTipsHeard()
        : hearing_(data::StoreNotices<data::StoreTipNotice>::listen(engine::doors::key(), [this](const data::StoreTipNotice& n) {
              if (!hears) return false;
              engine::acts::toldPlayer();  // stands in for the tip the player reads
              tips.push_back(n.text);
              return true;
          })) {}
    ~StoreTipsHeard() { data::StoreNotices<data::StoreTipNotice>::stop(engine::doors::key(), hearing_); }
    StoreTipsHeard(const StoreTipsHeard&) = delete;
    StoreTipsHeard& operator=(const StoreTipsHeard&) = delete;

    // A window's own tip (a stand-in window's), recorded among the stores' as the player reads it.
    void windowTip(const std::string& text) {
        engine::acts::toldPlayer();
        tips.push_back(text);
    }

    std::vector<std::string> tips;
    bool hears = true;

private:
    uint64_t hearing_;
};

// The scene's own store boxes (a common scene's, which a test's scene does not start), heard
// from its making to its end.
class SceneStoreBoxesOn {
public:
    explicit SceneStoreBoxesOn(engine::Node& scene) : scene_(scene) {
        asSceneEntry([this] { scenes::hearStoreBoxes(scene_); });
    }
    ~SceneStoreBoxesOn() { scenes::stopStoreBoxes(scene_); }
    SceneStoreBoxesOn(const SceneStoreBoxesOn&) = delete;
    SceneStoreBoxesOn& operator=(const SceneStoreBoxesOn&) = delete;

private:
    engine::Node& scene_;
};

}  // namespace tresk::testsupport
