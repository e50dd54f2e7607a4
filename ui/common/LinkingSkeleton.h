#pragma once

// The waiting animation of the linking box: a skeletal animation from a json and an atlas.
// The engine has no skeletal animation node yet, so this node keeps what the box sets (its
// files, the animation on each track, looping) for the box and its tests to read back.

#include <map>
#include <string>

#include "engine/Node.h"

class LinkingSkeleton : public engine::Node {
public:
    struct Track {
        std::string animation;
        bool loop = false;
    };

    static LinkingSkeleton* create(const std::string& json, const std::string& atlas, float scale);
    const char* getKind() const override { return "LinkingSkeleton"; }

    void setAnimation(int track, const std::string& name, bool loop) { tracks_[track] = {name, loop}; }
    void clearTracks() { tracks_.clear(); }
    // Null when the track plays nothing.
    const Track* getCurrent(int track) const {
        auto it = tracks_.find(track);
        return it == tracks_.end() ? nullptr : &it->second;
    }
    const std::string& getJsonFile() const { return json_; }
    const std::string& getAtlasFile() const { return atlas_; }

private:
    std::string json_;
    std::string atlas_;
    std::map<int, Track> tracks_;
};
