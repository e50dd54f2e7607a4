/*
 * Writes each input to a scratch folder under a fixed name for its kind, because the engine's
 * loaders take paths, and hands that path to the matching player. Skeletons and armatures are
 * advanced through the shared list of time steps, models only start and stop a clip, and tile maps
 * are just created. The files are overwritten from input to input, so the armature and model
 * players also clear the engine's shared data. The autorelease pool is drained last, once the
 * chosen player has returned.
 */
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite3D.h"
#include "engine/media/TiledMap.h"
#include "fuzz/FuzzSupport.h"

// The first byte picks the kind of media file: skeleton, armature data, 3D model or tile map. The
// rest is the file, which is loaded through the engine and then played for a few steps, short
// and long ones, so that hostile durations and frame counts reach the animation walks too.
namespace {

// Made once, on first use. The atlas written here names a page but holds no regions, and every
// skeleton input shares it.
const std::string& workDir() {
    static const std::string dir = [] {
        const std::filesystem::path d = fuzzsupport::scratchDir("media");
        std::ofstream(d / "s.atlas") << "s.png\n";
        return d.string();
    }();
    return dir;
}

// The stream is a temporary, closed at the end of its statement, so the body is written out before
// the path is returned. Truncating keeps the tail of a longer earlier input out of this one.
std::string writeFile(const std::string& name, const std::string& body) {
    std::string path = workDir() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    return path;
}

const float kSteps[] = {0.f, 1.f / 60.f, 0.5f, 7.f, 1e4f};

void playSkeleton(const std::string& path) {
    auto* s = engine::SkeletonAnimation::createWithJsonFile(path, workDir() + "/s.atlas");
    if (!s) return;
    int events = 0;
    s->setEventListener([&events](engine::TrackEntry*, const engine::SkeletonEvent&) { ++events; });
    int track = 0;
    for (const auto& name : s->getAnimationNames()) {
        // Animations share three tracks: numbers 0, 1 and 2 take a track each, and number 3
        // returns to track 0, replacing what was set and queued there. Even numbers loop and queue
        // their follow-up with a delay of 0.25, odd ones play once and pass 0.
        s->setAnimation(track % 3, name, track % 2 == 0);
        s->addAnimation(track % 3, name, true, track % 2 ? 0.f : 0.25f);
        ++track;
    }
    for (float dt : kSteps) s->update(dt);
    // The listener holds a reference to the local counter, so the tracks are cleared while that
    // counter still exists.
    s->clearTracks();
}

// The engine loads the file by path, while the body is parsed again here only to learn the
// armature names to create. Clearing first matters because the early returns below leave loaded
// data behind.
void playArmatures(const std::string& path, const std::string& body) {
    auto& data = engine::ArmatureDataManager::getInstance();
    data.clear();
    if (!data.addArmatureFileInfo(path)) return;
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("armatures") || !doc["armatures"].IsArray())
        return;
    for (const auto& a : doc["armatures"].GetArray()) {
        // RapidJSON asserts on access of the wrong type, so each value's type is checked before it
        // is read.
        if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) continue;
        engine::Armature* armature = engine::Armature::create(a["name"].GetString());
        if (!armature) continue;
        auto* anim = armature->getAnimation();
        // At most eight movements are played, which bounds the work for a file that lists many.
        // The last argument cycles through -1, 0 and 1.
        for (int i = 0; i < anim->getMovementCount() && i < 8; ++i) {
            anim->playWithIndex(i, -1, i % 3 - 1);
            for (float dt : kSteps) armature->update(dt);
            // The target is relative to wherever the steps left the animation, so it can lie past
            // the last frame.
            anim->gotoAndPlay(anim->getCurrentFrameIndex() + 1);
            anim->setCurrentPercent(0.5f);
            anim->setFrameProgress(0.25f);
            armature->update(0.1f);
        }
        data.AddDecorativeDisplayPerFrame(armature->getArmatureName(), armature);
    }
    data.clear();
}

void playModel(const std::string& path) {
    // A window showing a model makes it and starts its clip in its opening.
    tresk::testsupport::asOpeningOf("the model's window", [&path] {
        if (auto* m = engine::Sprite3D::create(path)) {
            m->getAttachNode("Weapon_R");
            if (auto* clip = engine::Animation3D::create(path)) {
                if (auto* a = engine::Animate3D::create(clip)) {
                    m->runAction(a);
                    m->stopAllActions();
                }
            }
        }
    });
    // The next model is written to the same path, so clips kept from this one must not answer for
    // it.
    engine::Animation3D::clearCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            playSkeleton(writeFile("s.json", body));
            break;
        case 1:
            playArmatures(writeFile("a.json", body), body);
            break;
        case 2:
            playModel(writeFile("m.c3b", body));
            break;
        default:
            engine::TiledMap::create(writeFile("t.tmx", body));
            break;
    }
    // No main loop runs here to drain the pool, so without this autoreleased objects would pile up
    // from input to input.
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
