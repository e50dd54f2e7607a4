/*
 * Turns pet ids, node names, file paths and island levels into config rows and names, keeping no
 * state of its own. A pet node carries its id as its name: idOfName reads it back, cardOf finds
 * the card, modelPath gives its file and armatureName the name the armature is created under.
 * Lookups that fail yield null, an empty string, zero or no value, so callers check before going
 * on.
 */
#include "ui/features/enhance/island/IslandPets.h"

#include <algorithm>
#include <climits>

#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/role/RoleClamp.h"
#include "engine/media/Armature.h"

namespace islandpets {

int production(const SEnhanceInfoWithConfig* pet) {
    return pet != nullptr && pet->config != nullptr ? pet->config->PetGrowth[3] : 0;
}

std::optional<uint32_t> idOfName(const std::string& name) {
    // Any ten digits fit in 64 bits, so the sum cannot overflow before the range check below:
    // "4294967295" passes, "4294967296" gives none.
    if (name.empty() || name.size() > 10) return std::nullopt;
    uint64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(v);
}

const config::skill::EnhanceConfig* cardOf(uint32_t id) {
    // The table is looked up by int, and a larger id would turn negative in the cast.
    if (id > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    return zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(static_cast<int>(id));
}

std::string modelPath(const config::skill::EnhanceConfig* card) {
    return card != nullptr && card->Model != nullptr ? card->Model->BodyPath : std::string();
}

std::string displayModelPath(const SEnhanceInfoWithConfig* record) {
    if (record == nullptr) return {};
    if (record->unlocked() && record->info.level() > 0 && record->info.has_wearskin() && record->info.wearskin() >= 1) {
        const CEnhanceMgr* cards = CEnhanceMgr::existing();
        const SEnhanceInfoWithConfig* skin = cards != nullptr ? cards->FindEnhanceInfoByID(record->info.wearskin()) : nullptr;
        // A worn skin without a record gives an empty path here, not the pet's own model.
        return modelPath(skin != nullptr ? skin->config : nullptr);
    }
    return modelPath(record->config);
}

std::string armatureName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return path;
    return path.substr(slash + 1, dot - slash - 1);
}

engine::Armature* effectArmature(const std::string& name) {
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("character/effect/" + name + ".ExportJson");
    engine::Armature* a = engine::Armature::create(name);
    if (a == nullptr) return nullptr;
    a->setAnchorPoint({0.5f, 0.5f});
    a->getAnimation()->play("stand_0", -1, -1);
    return a;
}

const config::pet::PetWeaponLevelConfig* levelRow(int64_t level) {
    if (level < 0) return nullptr;
    return zeph::xconf::TableConfigs::get<config::pet::PetWeaponLevelConfig>(data::levelRowId(level, 394));
}

int64_t topLevel() {
    int64_t top = 0;
    // The ids are searched, not counted, so gaps between levels do no harm: 30394 gives (30394 -
    // 394) / 10000 = 3, while 30395 leaves a remainder and is passed over.
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::pet::PetWeaponLevelConfig::runtime_typeid()))
        if (conf != nullptr && id >= 394 && (id - 394) % 10000 == 0) top = std::max<int64_t>(top, (id - 394) / 10000);
    return top;
}

int sceneNumber(const std::string& armature) {
    constexpr size_t kPrefix = 13;  // "wuqichangjing"
    int n = 0;
    // The prefix is skipped by its length: "wuqichangjing12_a" gives 12, and a name of 13
    // characters or fewer never enters the loop.
    for (size_t i = kPrefix; i < armature.size(); ++i) {
        const char c = armature[i];
        if (c < '0' || c > '9') break;
        // Scene numbers are small; a run of digits past that counts as none.
        if (n > (INT_MAX - 9) / 10) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace islandpets
