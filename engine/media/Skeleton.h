#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// A named moment of a skeletal animation.
struct SkeletonEvent {
    std::string name;
    float time = 0.f;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.f;
    std::vector<SkeletonEvent> events;  // by time
};

// One animation playing (or waiting) on a track.
struct TrackEntry {
    using Listener = std::function<void(TrackEntry*)>;
    using EventListener = std::function<void(TrackEntry*, const SkeletonEvent&)>;

    int trackIndex = 0;
    std::string animation;
    bool loop = false;
    // Seconds after the previous entry of the track started (or after it was queued on an
    // empty track) at which this one takes over.
    float delay = 0.f;
    float trackTime = 0.f;
    float duration = 0.f;
    float timeScale = 1.f;
    // Completed passes through the animation.
    int completions = 0;
    Listener onStart, onComplete, onEnd;
    EventListener onEvent;
};

// A skeletal animation read from a json file with its atlas. Only timing is kept: each
// animation lasts the "duration" it names, else the latest "time" found in it, else one second,
// and reports the events listed under it in time order.
//
//   { "skeleton": {"width": w, "height": h}, "slots": [{"name", "attachment"}],
//     "animations": { "idle": {"duration": 1.0, "events": [{"time": 0.5, "name": "hit", "int",
//     "float", "string"}]} } }
class SkeletonAnimation : public Node {
public:
    static constexpr float kDefaultDuration = 1.f;

    // Null (with a log line) when either file is missing or the json cannot be read.
    static SkeletonAnimation* createWithJsonFile(const std::string& json, const std::string& atlas,
                                                 float scale = 1.f);
    ~SkeletonAnimation() override;
    const char* getKind() const override { return "SkeletonAnimation"; }

    // Replaces what the track plays and what it had queued; null for an unknown animation.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry; a delay of 0 or less counts from that entry's end.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTracks();
    void clearTrack(int track = 0);

    bool hasAnimation(const std::string& name) const { return animations_.count(name) != 0; }
    const SkeletonAnimationData* findAnimation(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;
    void setMix(const std::string& from, const std::string& to, float duration) {
        mixes_[{from, to}] = duration;
    }
    float getMix(const std::string& from, const std::string& to) const;
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // Listeners for every entry, run after the entry's own.
    void setStartListener(TrackEntry::Listener l) { onStart_ = std::move(l); }
    void setCompleteListener(TrackEntry::Listener l) { onComplete_ = std::move(l); }
    void setEndListener(TrackEntry::Listener l) { onEnd_ = std::move(l); }
    void setEventListener(TrackEntry::EventListener l) { onEvent_ = std::move(l); }
    void setTrackCompleteListener(TrackEntry* e, TrackEntry::Listener l) {
        if (e) e->onComplete = std::move(l);
    }
    void setTrackEventListener(TrackEntry* e, TrackEntry::EventListener l) {
        if (e) e->onEvent = std::move(l);
    }

    // Slots and their attachments; false for an unknown slot.
    bool hasSlot(const std::string& slot) const { return slots_.count(slot) != 0; }
    bool setAttachment(const std::string& slot, const std::string& attachment);
    std::string getAttachment(const std::string& slot) const;
    // Paints a sprite-sheet frame into the slot's attachment (which becomes the slot's shown
    // one); false for an unknown slot or frame.
    bool replaceAttachmentPicture(const std::string& slot, const std::string& attachment,
                                  const std::string& spriteFrameName);
    // The frame painted into the slot, empty when none.
    std::string getSlotPicture(const std::string& slot) const;

    const std::string& getJsonFile() const { return json_; }
    const std::string& getAtlasFile() const { return atlas_; }
    float getSkeletonScale() const { return scale_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    void describe(std::string& line) const override;

private:
    struct Slot {
        std::string attachment;
        std::string picture;
    };
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
        float idle = 0.f;  // time waited on an empty track
    };

    std::unique_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
    void startEntry(Track& t, std::unique_ptr<TrackEntry> e);
    void endCurrent(Track& t);
    void stepTrack(int index, float dt);
    void fireStart(TrackEntry* e);
    void fireComplete(TrackEntry* e);
    void fireEnd(TrackEntry* e);
    void fireEvent(TrackEntry* e, const SkeletonEvent& ev);

    std::string json_;
    std::string atlas_;
    float scale_ = 1.f;
    float timeScale_ = 1.f;
    std::map<std::string, SkeletonAnimationData> animations_;
    std::map<std::string, Slot> slots_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    std::map<int, Track> tracks_;
    // Ended entries stay valid until the next update, so listeners may still read them.
    std::vector<std::unique_ptr<TrackEntry>> ended_;
    TrackEntry::Listener onStart_, onComplete_, onEnd_;
    TrackEntry::EventListener onEvent_;
};

}  // namespace engine
