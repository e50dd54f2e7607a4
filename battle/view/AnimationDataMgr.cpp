/*
 * Turns the frame ranges of a model's clip file into times, plays them as actions on a model, and
 * keeps a record for each background model load. addFrameInfo fills a table per model path,
 * getFrameInfo looks a clip up there, and playModelAnimation uses that lookup, so a path must be
 * read before its clips can play. One shared instance owns the FrameInfo and VELoadInfo objects
 * through raw pointers, and clearFrameInfo frees both kinds.
 */
#include "battle/view/AnimationDataMgr.h"

#include <charconv>

#include "engine/Actions.h"
#include "engine/Value.h"
#include "engine/AsyncTasks.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite3D.h"

namespace {

constexpr float kFrameTime = 0.033333335f;

// A run of decimal digits at the front of s, or nothing.
bool readNumber(std::string_view& s, int& out) {
    size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0) return false;
    // A run of digits too large for int makes from_chars report an error, so the number is refused
    // instead of wrapping. s is shortened only on success.
    auto r = std::from_chars(s.data(), s.data() + n, out);
    if (r.ec != std::errc() || r.ptr != s.data() + n) return false;
    s.remove_prefix(n);
    return true;
}

}  // namespace

AnimationDataMgr* AnimationDataMgr::getInstance() {
    // The static is built once, on the first call, with init already run before the pointer is
    // handed out.
    static AnimationDataMgr* mgr = [] {
        auto* m = new AnimationDataMgr();
        m->init();
        return m;
    }();
    return mgr;
}

void AnimationDataMgr::init() {
    frames_.clear();
    frames_.rehash(4);
    frames_.max_load_factor(1.0f);
    loads_.assign(4, nullptr);
}

// Reads left to right, with s shrinking past each accepted piece. "10-40,0" gives start 10 and end
// 40, so about 0.333 s for startTime, 1 s for duration and no loop. A lone "10" gives a duration
// of 0 and loops, because loop stays true unless a number after the comma is 0.
std::optional<FrameInfo> AnimationDataMgr::parseClipValue(const std::string& value) {
    std::string_view s(value);
    int start = 0;
    if (!readNumber(s, start)) return std::nullopt;
    int end = start;
    bool loop = true;
    if (!s.empty() && s.front() == '-') {
        s.remove_prefix(1);
        if (!readNumber(s, end)) return std::nullopt;
    }
    if (!s.empty() && s.front() == ',') {
        s.remove_prefix(1);
        int l = 0;
        if (!readNumber(s, l)) return std::nullopt;
        loop = l != 0;
    }
    // Text left over after the optional parts rejects the whole value, so "10-40x" gives nothing.
    if (!s.empty() || end < start) return std::nullopt;
    FrameInfo f;
    f.startTime = static_cast<float>(start) * kFrameTime;
    f.duration = static_cast<float>(end - start) * kFrameTime;
    f.loop = loop;
    return f;
}

bool AnimationDataMgr::addFrameInfo(const std::string& modelPath) {
    auto& files = engine::FileUtils::getInstance();
    if (modelPath.empty() || !files.isFileExist(modelPath)) return false;
    size_t dot = modelPath.rfind('.');
    if (dot == std::string::npos) return false;
    if (frames_.count(modelPath)) return false;
    std::string clipFile = modelPath.substr(0, dot) + ".xml";
    if (!files.isFileExist(clipFile)) return false;
    engine::ValueMap dict = engine::PropertyList::getValueMapFromFile(clipFile);
    // The table entry is made even when no clip parses, and it is what marks the path as read for
    // the count check above.
    auto& table = frames_[modelPath];
    for (const auto& [key, v] : dict) {
        // A value that is not a string becomes empty text, which parseClipValue refuses, so it is
        // logged and skipped like a malformed one.
        std::string text = v.getType() == engine::Value::Type::String ? v.asString() : std::string();
        auto info = parseClipValue(text);
        if (!info) {
            engine::log("AnimationDataMgr: clip '%s' of %s has a bad value '%s', skipped", key.c_str(),
                        clipFile.c_str(), text.c_str());
            continue;
        }
        table[key] = new FrameInfo(*info);
    }
    return true;
}

// The returned pointer still belongs to the manager and dangles after clearFrameInfo.
FrameInfo* AnimationDataMgr::getFrameInfo(const std::string& modelPath, const std::string& clipKey) {
    auto f = frames_.find(modelPath);
    if (f == frames_.end()) return nullptr;
    auto c = f->second.find(clipKey);
    return c == f->second.end() ? nullptr : c->second;
}

std::string AnimationDataMgr::playModelAnimation(engine::Sprite3D* model, const std::string& modelPath,
                                                 const std::string& animation, const std::string& current,
                                                 bool hiddenUntilPlayed, bool forceLoop) {
    using namespace engine;
    if (!model) return current;
    size_t us = animation.find('_');
    if (us == std::string::npos) return current;
    std::string key = animation.substr(0, us);
    // "walk_1" and "walk_3" share the key "walk", so a change of suffix alone does not restart the
    // running clip.
    if (key == current) return current;
    FrameInfo* info = getFrameInfo(modelPath, key);
    if (!info) return current;
    // The Animation3D is kept as the model's user object, so later clips on the same model reuse
    // it.
    auto* anim = dynamic_cast<Animation3D*>(model->getUserObject());
    if (!anim) {
        anim = Animation3D::create(modelPath);
        if (!anim) return current;
        model->setUserObject(anim);
    }
    Animate3D* clip = Animate3D::create(anim, info->startTime, info->duration);
    if (!clip) return current;
    clip->setTag(kClipTag);
    // Old actions stop only now, after the last early return, so a failed lookup or creation
    // leaves the former clip running.
    model->stopAllActions();
    const bool loops = info->loop || forceLoop;
    Action* run = nullptr;
    if (!hiddenUntilPlayed) {
        run = loops ? static_cast<Action*>(RepeatForever::create(clip)) : clip;
    } else {
        model->setVisible(false);
        if (loops) {
            model->setVisible(true);
            run = RepeatForever::create(clip);
        } else {
            run = Sequence::create({DelayTime::create(info->startTime), Show::create(), clip, Hide::create()});
        }
    }
    // The tag goes on the outermost action as well, since that is the one the model runs and the
    // clip may be wrapped inside it.
    run->setTag(kClipTag);
    model->runAction(run);
    return key;
}

void AnimationDataMgr::addSprite(const std::string& path, LoadCallback callback, const VELoadInfo& info) {
    size_t slot = loads_.size();
    for (size_t i = 0; i < loads_.size(); ++i) {
        // Finished records are freed lazily, while a later call looks for a slot. With four loads
        // still pending, the fifth finds none free and the list grows to slot 4.
        if (loads_[i] && loads_[i]->done) {
            delete loads_[i];
            loads_[i] = nullptr;
        }
        if (!loads_[i]) {
            slot = i;
            break;
        }
    }
    if (slot == loads_.size()) loads_.push_back(nullptr);
    // The load gets the address of this heap copy, which stays put when loads_ grows. The slot and
    // done values of the caller's record are overwritten in the copy.
    auto* rec = new VELoadInfo(info);
    rec->slot = static_cast<int>(slot);
    rec->done = false;
    loads_[slot] = rec;
    engine::Sprite3D::createAsync(
        path, [cb = std::move(callback)](engine::Sprite3D* model, void* param) {
            if (cb) cb(model, static_cast<VELoadInfo*>(param));
        },
        rec);
}

void AnimationDataMgr::clearFrameInfo() {
    for (auto& [path, table] : frames_)
        for (auto& [key, info] : table) delete info;
    frames_.clear();
    // Pending loads point at the records below.
    engine::AsyncTasks::getInstance().clear();
    // The slots stay in the list as null, ready for reuse by addSprite.
    for (auto*& rec : loads_) {
        delete rec;
        rec = nullptr;
    }
}
