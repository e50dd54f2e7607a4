#pragma once

// A digest of the battle world's state, one hash per section, so that later parts of the
// battle add sections as they add state without moving the values of the existing ones.
// The hash is 64-bit FNV-1a over a fixed little-endian serialisation (int32 and float bit
// patterns, in key order). Nothing read from a wall clock enters it.

#include <cstdint>
#include <string>
#include <vector>

class BattleManager;

struct DigestSection {
    std::string name;
    uint64_t hash;
    bool operator==(const DigestSection&) const = default;
};

// Sections, in this order: "world" (frame, random draw count and last call mark, logic time,
// match state, key counter, top scorer and demon king, count-down, entity and custom-object
// counts), "entities" (key, type, camp, position, angle, blood, score, active states of each
// entity in key order), "physics" (key, body position, velocity and angle of each entity with
// a body, in key order), "states" (per entity in key order: fixed and dynamic states, attribute
// lists, counters, custom values, area, chains and followers), "objects" (custom objects in key
// order, with the ends of chains), "skills" (the skill key counter; per entity in key order its
// running skills in list order, with their nodes or bindings and the nodes' frame counters),
// "heroes" (per hero in key order: its values, buttons, PvE block, flying mushrooms and random
// skill offers), "area" (mist and border rectangles and walls, then the mushrooms per producer),
// "match" (the player register by seat, the ranking order and the camps in play).
std::vector<DigestSection> ComputeStateDigest(const BattleManager& world);

// "name=0123456789abcdef" joined by spaces, for logs and test messages.
std::string FormatDigest(const std::vector<DigestSection>& sections);
