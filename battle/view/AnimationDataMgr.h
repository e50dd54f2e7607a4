#pragma once

// The clip ranges of 3D models (each model file holds every clip on one timeline; a ".xml"
// property list beside it names the ranges), playing a named clip on a model, and the
// queue of background model loads the views ask for.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Sprite3D;
}

struct FrameInfo {
    float startTime = 0.f;  // seconds
    float duration = 0.f;   // seconds
    bool loop = true;
};

struct VELoadInfo {
    std::string path;
    int entityKey = 0;
    int bodyType = 0;
    bool isShadow = false;
    int slot = -1;
    int weaponIndex = 0;
    bool done = false;
    // The editor's unit key, whole (its keys do not fit entityKey).
    uint64_t unitKey = 0;
};

class AnimationDataMgr {
public:
    using LoadCallback = std::function<void(engine::Sprite3D* model, VELoadInfo* info)>;
    // Tag of every clip action a model runs.
    static constexpr int kClipTag = 100;

    static AnimationDataMgr* getInstance();
    void init();

    // A clip value: "s", "s-e", "s,l" or "s-e,l" in decimal frames at 30 a second. Anything
    // else, or an end before the start, gives nothing.
    static std::optional<FrameInfo> parseClipValue(const std::string& value);

    // Reads the model's clip file once; false when the model is missing, the path has no
    // '.', the path was read before, or the clip file is missing.
    bool addFrameInfo(const std::string& modelPath);
    FrameInfo* getFrameInfo(const std::string& modelPath, const std::string& clipKey);
    // Plays the clip named by the animation's part before its first '_' and returns that key,
    // or `current` when nothing changed.
    std::string playModelAnimation(engine::Sprite3D* model, const std::string& modelPath,
                                   const std::string& animation, const std::string& current,
                                   bool hiddenUntilPlayed, bool forceLoop);
    // Starts a background load; the callback runs on the main thread with the model (null
    // when it failed) and the stored copy of the record, and must set its done flag.
    void addSprite(const std::string& path, LoadCallback callback, const VELoadInfo& info);
    void clearFrameInfo();

    size_t getLoadSlotCount() const { return loads_.size(); }
    const VELoadInfo* getLoadSlot(size_t i) const { return i < loads_.size() ? loads_[i] : nullptr; }

private:
    AnimationDataMgr() = default;
    std::unordered_map<std::string, std::unordered_map<std::string, FrameInfo*>> frames_;
    std::vector<VELoadInfo*> loads_;
};
