#pragma once

// The city's own flags, apart from the battle's.

namespace CityUtils {

// Whether the avatars' shadows are entities of their own; read from "temp/ShadowIsEntity.txt"
// at the start of each visit.
extern bool g_bIsShadowEntity;

}  // namespace CityUtils
