#pragma once

// What the battle connection asks of the battle layer, the role store and the enhance store.
// Uninstalled, they answer "no battle" and an empty profile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/SessionLinks.h"
#include "util/Seams.h"

namespace session {

// The battle manager, the battle scene and the map (battle/).
class BattlePresenceLink : public Installed<BattlePresenceLink> {
public:
    virtual ~BattlePresenceLink() = default;
    // A battle manager exists.
    virtual bool hasBattle() { SEAM_DEFAULT(); return false; }
    // The battle is a local single game: operations become local frames.
    virtual bool localSingleGame() { SEAM_DEFAULT(); return false; }
    // The battle scene is catching up on frames.
    virtual bool pursueMode() { SEAM_DEFAULT(); return false; }
    // The battle scene was built as the fixed scene.
    virtual bool fixedScene() { SEAM_DEFAULT(); return false; }
    // The current map's parameter value of key (0 when absent).
    virtual int mapParseValue(const std::string& key) { SEAM_DEFAULT(); return 0; }
    // The player only watches (the role store's observer flag).
    virtual bool observer() { SEAM_DEFAULT(); return false; }
};

// The own role as local frames name it (role store, recharge store, hero upgrades).
class RoleProfileLink : public Installed<RoleProfileLink> {
public:
    virtual ~RoleProfileLink() = default;
    virtual std::string nickname() { SEAM_DEFAULT(); return {}; }
    virtual std::string accountId() { SEAM_DEFAULT(); return {}; }
    virtual uint32_t headIcon() { SEAM_DEFAULT(); return 0; }
    virtual std::string customHeadIcon() { SEAM_DEFAULT(); return {}; }
    virtual int32_t nationalFlag() { SEAM_DEFAULT(); return 0; }
    virtual int64_t monthCardLeftTime() { SEAM_DEFAULT(); return 0; }
    // The level a joining hero enters with (total level, or the trial level when that wins).
    virtual uint32_t addHeroLevel(uint32_t heroId) { SEAM_DEFAULT(); return 0; }
    // The total level of the hero's upgrade record; 0 when there is none.
    virtual uint32_t heroTotalLevel(uint32_t heroId) { SEAM_DEFAULT(); return 0; }
};

// The enhance store's choices, shaped after its own calls.
class EnhanceQueryLink : public Installed<EnhanceQueryLink> {
public:
    struct Effect {
        uint32_t id = 0;
        int32_t per = 100;
    };
    struct Record {
        uint32_t id = 0;
        int type = 0;
        int level = 0;
        // Level entries of the record's config; the level is limited to count - 1.
        int levelCount = 0;
        uint32_t levelSkillId = 0;
        int trialLevel = 0;
        uint32_t trialSkillId = 0;
        bool enoughStarCard = false;
        // The skin's skill when the record wears one, else 0.
        uint32_t skinSkillId = 0;
        std::vector<Effect> attached;
    };

    virtual ~EnhanceQueryLink() = default;
    virtual int GetMainChooseId(int type) { SEAM_DEFAULT(); return 0; }
    virtual int GetSkinTypeByIndex(int index) { SEAM_DEFAULT(); return 0; }
    // The chosen records of a type.
    virtual std::vector<Record> GetChooseEnhanceInfos(int type) { SEAM_DEFAULT(); return {}; }
    // Every record of a type.
    virtual std::vector<Record> GetEnhanceInfos(int type) { SEAM_DEFAULT(); return {}; }
    virtual std::optional<Record> FindEnhanceInfoByID(int id) { SEAM_DEFAULT(); return std::nullopt; }
    // The last enhance type of the store.
    virtual int lastEnhanceType() { SEAM_DEFAULT(); return 0; }
};

}  // namespace session
