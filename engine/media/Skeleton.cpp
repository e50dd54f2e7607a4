/*
 * Loads slots and timed animations from a skeleton's JSON, then plays them on numbered tracks,
 * where one entry is current and others wait in a queue. Each update steps the tracks, fires event
 * and completion listeners for the time covered, and starts the next queued entry when its delay
 * is reached. Listeners may call back into the same methods, so the code looks the track up again
 * after firing. Ended entries are parked in ended_ until the next update, which keeps their
 * pointers valid for listeners.
 */
#include "engine/media/Skeleton.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"

namespace engine {

namespace {

// The latest "time" anywhere below v.
float latestTime(const rapidjson::Value& v) {
    // -1 means that no time was found, which keeps it apart from a real time of 0.
    float best = -1.f;
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            if (std::string(it->name.GetString()) == "time" && it->value.IsNumber())
                best = std::max(best, it->value.GetFloat());
            else
                best = std::max(best, latestTime(it->value));
        }
    } else if (v.IsArray()) {
        for (const auto& e : v.GetArray()) best = std::max(best, latestTime(e));
    }
    return best;
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& json, const std::string& atlas,
                                                         float scale) {
    auto& fu = FileUtils::getInstance();
    auto text = fu.getStringFromFile(json);
    // The atlas is checked for existence alone; its contents are not read here.
    if (!text || !fu.isFileExist(atlas)) {
        log("SkeletonAnimation: cannot load '%s' with '%s'", json.c_str(), atlas.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    // The iterative parser keeps its own stack, so nesting in the file does not deepen the call
    // stack during the parse.
    doc.Parse<rapidjson::kParseIterativeFlag>(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("SkeletonAnimation: '%s' is not a skeleton", json.c_str());
        return nullptr;
    }
    auto* s = createObject<SkeletonAnimation>();
    s->json_ = json;
    s->atlas_ = atlas;
    s->scale_ = scale;
    if (doc.HasMember("skeleton") && doc["skeleton"].IsObject()) {
        const auto& sk = doc["skeleton"];
        float w = sk.HasMember("width") && sk["width"].IsNumber() ? sk["width"].GetFloat() : 0.f;
        float h = sk.HasMember("height") && sk["height"].IsNumber() ? sk["height"].GetFloat() : 0.f;
        // A 100 by 200 skeleton at scale 0.5 gets a content size of 50 by 100. A missing side
        // counts as 0.
        s->setContentSize(Size(w * scale, h * scale));
    }
    if (doc.HasMember("slots") && doc["slots"].IsArray()) {
        for (const auto& sl : doc["slots"].GetArray()) {
            if (!sl.IsObject() || !sl.HasMember("name") || !sl["name"].IsString()) continue;
            Slot slot;
            if (sl.HasMember("attachment") && sl["attachment"].IsString())
                slot.attachment = sl["attachment"].GetString();
            // When a name occurs twice, the later slot replaces the earlier one.
            s->slots_[sl["name"].GetString()] = slot;
        }
    }
    if (doc.HasMember("animations") && doc["animations"].IsObject()) {
        const rapidjson::Value& anims = doc["animations"];
        for (auto it = anims.MemberBegin(); it != anims.MemberEnd(); ++it) {
            SkeletonAnimationData a;
            a.name = it->name.GetString();
            const auto& v = it->value;
            // A stated duration wins, with negatives raised to 0. Otherwise the latest time below
            // the animation is used, so keys at 0, 0.4 and 1.2 give 1.2; with no time at all the
            // default applies.
            if (v.IsObject() && v.HasMember("duration") && v["duration"].IsNumber()) {
                a.duration = std::max(0.f, v["duration"].GetFloat());
            } else {
                float t = latestTime(v);
                a.duration = t >= 0.f ? t : kDefaultDuration;
            }
            if (v.IsObject() && v.HasMember("events") && v["events"].IsArray()) {
                for (const auto& e : v["events"].GetArray()) {
                    if (!e.IsObject() || !e.HasMember("name") || !e["name"].IsString()) continue;
                    SkeletonEvent ev;
                    ev.name = e["name"].GetString();
                    if (e.HasMember("time") && e["time"].IsNumber()) ev.time = e["time"].GetFloat();
                    if (e.HasMember("int") && e["int"].IsInt()) ev.intValue = e["int"].GetInt();
                    if (e.HasMember("float") && e["float"].IsNumber()) ev.floatValue = e["float"].GetFloat();
                    if (e.HasMember("string") && e["string"].IsString())
                        ev.stringValue = e["string"].GetString();
                    a.events.push_back(ev);
                }
                // stepTrack() fires events in list order, so they have to be sorted by time. The
                // stable sort keeps events with equal times in file order.
                std::stable_sort(
                    a.events.begin(), a.events.end(),
                    [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
            }
            s->animations_[a.name] = std::move(a);
        }
    }
    s->scheduleUpdate();
    return s;
}

SkeletonAnimation::~SkeletonAnimation() = default;

const SkeletonAnimationData* SkeletonAnimation::findAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

std::vector<std::string> SkeletonAnimation::getAnimationNames() const {
    std::vector<std::string> out;
    for (const auto& [n, a] : animations_) out.push_back(n);
    return out;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? 0.f : it->second;
}

std::unique_ptr<TrackEntry> SkeletonAnimation::makeEntry(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* a = findAnimation(name);
    // A negative track is refused with the same message as an unknown name.
    if (!a || track < 0) {
        log("SkeletonAnimation: no animation '%s' in '%s'", name.c_str(), json_.c_str());
        return nullptr;
    }
    auto e = std::make_unique<TrackEntry>();
    e->trackIndex = track;
    e->animation = name;
    e->loop = loop;
    e->duration = a->duration;
    return e;
}

void SkeletonAnimation::endCurrent(Track& t) {
    if (!t.current) return;
    // The track is emptied before the listener runs, so a listener sees no current entry and is
    // free to start one. Parking the old entry first keeps raw valid during the call.
    std::unique_ptr<TrackEntry> old = std::move(t.current);
    TrackEntry* raw = old.get();
    ended_.push_back(std::move(old));
    fireEnd(raw);
}

void SkeletonAnimation::startEntry(Track& t, std::unique_ptr<TrackEntry> e) {
    TrackEntry* raw = e.get();
    // Installed before the start listener fires, so getCurrent() already returns the new entry
    // there.
    t.current = std::move(e);
    t.idle = 0.f;
    fireStart(raw);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    // Built before the track is touched: an unknown name returns null and whatever was playing
    // goes on.
    auto e = makeEntry(track, name, loop);
    if (!e) return nullptr;
    TrackEntry* raw = e.get();
    RefPtr<SkeletonAnimation> keep(this);  // an end listener may remove this skeleton
    Track& t = tracks_[track];
    // Queued entries are dropped without an end callback, as they did not start. They are parked
    // and not freed at once because addAnimation() handed out pointers to them.
    while (!t.queue.empty()) {
        ended_.push_back(std::move(t.queue.front()));
        t.queue.pop_front();
    }
    endCurrent(t);
    // A listener of the ended entry may have set another animation already; this one still wins.
    Track& again = tracks_[track];
    endCurrent(again);
    startEntry(again, std::move(e));
    return raw;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    auto e = makeEntry(track, name, loop);
    if (!e) return nullptr;
    TrackEntry* raw = e.get();
    Track& t = tracks_[track];
    // The delay counts from the start of the entry ahead: the last one queued, or else the current
    // one.
    TrackEntry* last = !t.queue.empty() ? t.queue.back().get() : t.current.get();
    // A delay of 0 or less is taken relative to the end of the entry ahead. After an entry of 2
    // seconds, 0 becomes 2 and -0.5 becomes 1.5, while a positive delay is kept as given.
    if (last && delay <= 0.f) delay += last->duration;
    e->delay = std::max(0.f, delay);
    t.queue.push_back(std::move(e));
    return raw;
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current.get();
}

void SkeletonAnimation::clearTracks() {
    RefPtr<SkeletonAnimation> keep(this);  // an end listener may remove this skeleton
    std::vector<int> ids;
    // The indices are copied first because an end listener may add tracks while the loop runs.
    for (const auto& [i, t] : tracks_) ids.push_back(i);
    for (int i : ids) clearTrack(i);
}

void SkeletonAnimation::clearTrack(int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    RefPtr<SkeletonAnimation> keep(this);  // an end listener may remove this skeleton
    // The track is emptied but stays in tracks_, so references to it held by a caller remain
    // usable.
    Track& t = it->second;
    while (!t.queue.empty()) {
        ended_.push_back(std::move(t.queue.front()));
        t.queue.pop_front();
    }
    endCurrent(t);
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    // Entries ended since the last update are freed here, before listeners run again. A pointer to
    // an ended entry must not be kept beyond this point.
    ended_.clear();
    if (!std::isfinite(dt) || dt < 0.f) return;
    retain();  // listeners may remove this node
    std::vector<int> ids;
    // Listeners may add tracks during the loop; a track added then gets its first step in the next
    // update.
    for (const auto& [i, t] : tracks_) ids.push_back(i);
    for (int i : ids) stepTrack(i, dt * timeScale_);
    // Has to stay the last statement, since it may drop the final reference and destroy this node.
    release();
}

void SkeletonAnimation::stepTrack(int index, float dt) {
    Track& t = tracks_[index];
    if (!t.current) {
        if (t.queue.empty()) return;
        // With nothing playing, the wait is counted in idle. A delay of 0.5 with idle at 0.4 and a
        // step of 0.2 gives 0.6, so the entry starts and 0.1 is left for it to play.
        t.idle += dt;
        TrackEntry* next = t.queue.front().get();
        if (t.idle < next->delay) return;
        float over = t.idle - next->delay;
        std::unique_ptr<TrackEntry> e = std::move(t.queue.front());
        t.queue.pop_front();
        startEntry(t, std::move(e));
        // A start listener may have replaced or cleared the entry, and then the leftover time does
        // not belong to what is current now.
        if (tracks_[index].current.get() != next) return;
        dt = over;
        // The overshoot plays on below as this frame's step of the new entry.
    }
    TrackEntry* e = tracks_[index].current.get();
    // The skeleton's own time scale is already in dt, so the two scales multiply.
    float step = dt * e->timeScale;
    float from = e->trackTime;
    float to = from + step;
    e->trackTime = to;
    float d = e->duration;
    // Checked after each listener call below, because a listener may set or clear this track, and
    // the rest of the step would then act on an entry that has ended.
    auto stillCurrent = [&] { return tracks_[index].current.get() == e; };

    // Handled apart because the pass count below divides by the duration. Completion is reported
    // once, or on each step when looping.
    if (d <= 0.f) {
        for (const auto& ev : findAnimation(e->animation)->events) {
            fireEvent(e, ev);
            if (!stillCurrent()) return;
        }
        if (e->completions == 0 || e->loop) {
            ++e->completions;
            fireComplete(e);
            if (!stillCurrent()) return;
        }
    } else {
        // Walk the passes through the animation that this step covers; a step spanning more
        // than kMaxPasses passes reports only its last ones. Passes are counted in double and
        // the walk is bounded by that count: once the track time is large against the duration,
        // a float pass start plus one duration rounds back to itself.
        constexpr int kMaxPasses = 64;
        double pass = std::floor(double(from) / d);
        // With a duration of 0.5 and a step from 0 to 50, 100 passes are spanned, so the walk
        // starts at pass 37. Moving from up to 18.5 keeps the skipped passes out of the checks
        // below.
        if (e->loop && double(to) / d - pass > kMaxPasses) {
            pass = std::floor(double(to) / d) - (kMaxPasses - 1);
            from = float(pass * d);
        }
        const auto& events = findAnimation(e->animation)->events;
        for (int walked = 0; walked <= kMaxPasses; ++walked, pass += 1.0) {
            float passStart = float(pass * d);
            if (!(passStart < to)) break;
            // Without looping just the first pass counts, though the track time keeps growing; the
            // queue check at the end relies on that growth.
            if (!e->loop && passStart >= d) break;
            for (const auto& ev : events) {
                // With a duration of 1, a step from 0.9 to 1.0 fires an event at time 1, and the
                // next step, starting at 1.0, fires the one at time 0. The half-open ranges keep
                // an event on a step boundary from firing twice.
                float at = passStart + ev.time;
                // Events at a pass's start belong to [from, to), all others to (from, to].
                bool crossed = ev.time <= 0.f ? (at >= from && at < to) : (at > from && at <= to);
                if (!crossed) continue;
                fireEvent(e, ev);
                if (!stillCurrent()) return;
            }
            float passEnd = passStart + d;
            // A looping entry of duration 1 that steps from 0.8 to 2.3 passes the ends at 1 and 2,
            // so it completes twice.
            if (passEnd > from && passEnd <= to) {
                ++e->completions;
                fireComplete(e);
                if (!stillCurrent()) return;
            }
        }
    }

    Track& tr = tracks_[index];
    // The delay is compared with the total track time and not with the time within a pass, so a
    // looping entry of 1 second followed by a delay of 2 plays twice.
    if (!tr.queue.empty() && e->trackTime >= tr.queue.front()->delay) {
        float over = e->trackTime - tr.queue.front()->delay;
        // Taken off the queue before the end listener runs, since that listener may change the
        // queue.
        std::unique_ptr<TrackEntry> next = std::move(tr.queue.front());
        tr.queue.pop_front();
        endCurrent(tr);
        Track& t2 = tracks_[index];
        if (t2.current) return;  // an end listener started something else
        TrackEntry* raw = next.get();
        startEntry(t2, std::move(next));
        // The overshoot carries over: a track time of 2.3 against a delay of 2 starts the follower
        // at 0.3. It is skipped if the start listener put something else on the track.
        if (tracks_[index].current.get() == raw) raw->trackTime = over;
    }
}

void SkeletonAnimation::fireStart(TrackEntry* e) {
    // Here and in the three methods below, the entry's own listener runs before the one set for
    // the whole skeleton.
    if (e->onStart) e->onStart(e);
    if (onStart_) onStart_(e);
}
void SkeletonAnimation::fireComplete(TrackEntry* e) {
    if (e->onComplete) e->onComplete(e);
    if (onComplete_) onComplete_(e);
}
void SkeletonAnimation::fireEnd(TrackEntry* e) {
    if (e->onEnd) e->onEnd(e);
    if (onEnd_) onEnd_(e);
}
void SkeletonAnimation::fireEvent(TrackEntry* e, const SkeletonEvent& ev) {
    if (e->onEvent) e->onEvent(e, ev);
    if (onEvent_) onEvent_(e, ev);
}

bool SkeletonAnimation::setAttachment(const std::string& slot, const std::string& attachment) {
    auto it = slots_.find(slot);
    if (it == slots_.end()) {
        log("SkeletonAnimation: no slot '%s' in '%s'", slot.c_str(), json_.c_str());
        return false;
    }
    // Changes the attachment name alone; a picture set by replaceAttachmentPicture() stays.
    it->second.attachment = attachment;
    return true;
}

std::string SkeletonAnimation::getAttachment(const std::string& slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? std::string() : it->second.attachment;
}

bool SkeletonAnimation::replaceAttachmentPicture(const std::string& slot, const std::string& attachment,
                                                 const std::string& spriteFrameName) {
    auto it = slots_.find(slot);
    if (it == slots_.end()) {
        log("SkeletonAnimation: no slot '%s' in '%s'", slot.c_str(), json_.c_str());
        return false;
    }
    // Looked up before either field is written, so an unknown frame leaves the slot as it was. The
    // slot keeps the frame's name and not the frame itself.
    if (!SpriteFrameCache::getInstance().getSpriteFrameByName(spriteFrameName)) return false;
    it->second.attachment = attachment;
    it->second.picture = spriteFrameName;
    return true;
}

std::string SkeletonAnimation::getSlotPicture(const std::string& slot) const {
    auto it = slots_.find(slot);
    // An empty result means either an unknown slot or one whose picture was not replaced.
    return it == slots_.end() ? std::string() : it->second.picture;
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform) {
    std::string detail;
    // Lists the playing tracks as index and name, such as "0:walk 1:aim". With nothing playing the
    // command is still sent, with an empty detail.
    for (const auto& [i, t] : tracks_) {
        if (!t.current) continue;
        if (!detail.empty()) detail += ' ';
        detail += std::to_string(i) + ":" + t.current->animation;
    }
    Size s = getContentSize();
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect(0, 0, s.width, s.height)), detail);
}

void SkeletonAnimation::describe(std::string& line) const {
    line += " [" + json_;
    // Track 0 alone is named, giving for example [hero.json walk].
    if (TrackEntry* e = getCurrent(0)) line += " " + e->animation;
    line += "]";
}

}  // namespace engine
