#pragma once

// Checked reads of the JSON texts that map scripts hand to the battle overlays. Workshop maps
// are made by players: nothing here trusts a member's type.

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>

namespace scriptjson {

inline const rapidjson::Value* member(const rapidjson::Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

inline bool isInteger(const rapidjson::Value& v) { return v.IsInt64() || v.IsUint64(); }

// An integer member clamped into int.
inline int clampedInt(const rapidjson::Value& v) {
    if (v.IsInt64()) return static_cast<int>(std::clamp<int64_t>(v.GetInt64(), INT32_MIN, INT32_MAX));
    return static_cast<int>(std::min<uint64_t>(v.GetUint64(), INT32_MAX));
}

// The rule each member an element may carry must meet.
struct MemberRule {
    const char* key;
    bool (*ok)(const rapidjson::Value&);
};
inline bool stringRule(const rapidjson::Value& v) { return v.IsString(); }
inline bool boolRule(const rapidjson::Value& v) { return v.IsBool(); }
inline bool integerRule(const rapidjson::Value& v) { return isInteger(v); }

// The first key present with a value that breaks its rule, or null when the element is sound.
template <size_t N>
const char* badMember(const rapidjson::Value& element, const MemberRule (&rules)[N]) {
    for (const MemberRule& r : rules)
        if (const rapidjson::Value* v = member(element, r.key); v && !r.ok(*v)) return r.key;
    return nullptr;
}

}  // namespace scriptjson
