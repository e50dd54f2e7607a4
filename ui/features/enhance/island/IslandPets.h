#pragma once

// Small helpers of the island screens: a placed pet's id from its node name, a pet's card and
// model, armature names cut from their file paths, the island's effect armatures and the level
// table's rows.

#include <cstdint>
#include <optional>
#include <string>

#include "data/island/PetWeaponDataManager.h"
#include "data/text/TextConfigLoader.h"
#include "util/TextFormatUtil.h"

namespace config::skill {
struct EnhanceConfig;
}
namespace config::pet {
struct PetWeaponLevelConfig;
}
namespace engine {
class Armature;
}
struct SEnhanceInfoWithConfig;

namespace islandpets {

inline PetWeaponDataManager& data() { return *PetWeaponDataManager::Instance(); }

// A text by id with its placeholders filled.
template <class... Args>
std::string formatted(int textId, const Args&... args) {
    const char* t = TextConfigLoader::s_pInstance.getTextByID(textId);
    return TextFormatUtil::getSingleton()->formatText(t != nullptr ? t : "", args...);
}

// A pet's production per interval on the island.
int production(const SEnhanceInfoWithConfig* pet);

// The decimal id a node is named by; none for an empty name, other characters or a value
// beyond 32 bits.
std::optional<uint32_t> idOfName(const std::string& name);
const config::skill::EnhanceConfig* cardOf(uint32_t id);
// The armature file of a card's model; empty when the card links no model row.
std::string modelPath(const config::skill::EnhanceConfig* card);
// The model an arriving pet shows: the worn skin's for a levelled pet that wears one.
std::string displayModelPath(const SEnhanceInfoWithConfig* record);
// The part of the path between its last "/" and the last "." after it; the whole path when
// either is missing.
std::string armatureName(const std::string& path);
// "character/effect/<name>.ExportJson", its armature centred and playing "stand_0" looping;
// null when it cannot be made.
engine::Armature* effectArmature(const std::string& name);
// The level table's row of a level (id level × 10000 + 394); null when absent or out of range.
const config::pet::PetWeaponLevelConfig* levelRow(int64_t level);
// The highest level levelRow has a row for (0 for none).
int64_t topLevel();
// The number after "wuqichangjing" in a scene armature's name; 0 when there is none.
int sceneNumber(const std::string& armature);

}  // namespace islandpets
