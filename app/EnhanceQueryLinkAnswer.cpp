/*
 * Turns the card store's records into flat values that the battle connection can put in its
 * frames. The list and lookup calls all build their results through record(), so a card looks the
 * same whichever way it was asked for. Skill ids are resolved at that moment, partly by the store
 * and partly from the level table.
 */
#include "app/Answers.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "session/BattleLinks.h"

namespace app {

namespace {

// Levels count from 1 while the table counts from 0: with five levels, level 5 reads index 4, and
// levels 0 and 6 give 0. Zero also stands for a missing entry or skill.
uint32_t skillOfLevel(const config::skill::EnhanceConfig* c, int level) {
    if (c == nullptr || level < 1 || static_cast<size_t>(level) > c->Levels.size()) return 0;
    const auto* entry = c->Levels[static_cast<size_t>(level - 1)];
    return entry != nullptr && entry->SkillEntry != nullptr ? static_cast<uint32_t>(entry->SkillEntry->BattleId) : 0;
}

// What the battle connection puts into its frames of the player's own cards.
class EnhanceQueryLinkAnswer : public session::EnhanceQueryLink {
public:
    int GetMainChooseId(int type) override { return store().GetMainChooseId(type); }
    int GetSkinTypeByIndex(int index) override { return CEnhanceMgr::GetSkinTypeByIndex(index); }
    std::vector<Record> GetChooseEnhanceInfos(int type) override {
        std::vector<Record> out;
        for (const SEnhanceInfoWithConfig* r : store().GetChooseEnhanceInfos(type)) out.push_back(record(*r));
        return out;
    }
    std::vector<Record> GetEnhanceInfos(int type) override {
        std::vector<Record> out;
        // A type without a list yields an empty result.
        if (const auto* list = store().GetEnhanceInfosByType(type))
            for (const SEnhanceInfoWithConfig* r : *list) out.push_back(record(*r));
        return out;
    }
    std::optional<Record> FindEnhanceInfoByID(int id) override {
        const SEnhanceInfoWithConfig* r = store().FindEnhanceInfoByID(id);
        if (r == nullptr) return std::nullopt;
        return record(*r);
    }
    // The highest type index, for callers that loop up to and including it: eight lists give 7.
    // The cast comes before the subtraction, so no lists give -1 and not a huge unsigned number.
    int lastEnhanceType() override { return static_cast<int>(store().typeLists.size()) - 1; }

private:
    static CEnhanceMgr& store() { return *CEnhanceMgr::Instance(); }
    static Record record(const SEnhanceInfoWithConfig& r) {
        Record out;
        out.id = static_cast<uint32_t>(r.config->Id);
        out.type = r.config->CardType;
        // The message holds an unsigned level; it is capped before the cast, so 3000000000 becomes
        // 2147483647 and not a negative number.
        out.level = static_cast<int>(std::min<uint32_t>(r.info.level(), INT32_MAX));
        out.levelCount = static_cast<int>(r.config->Levels.size());
        out.levelSkillId = static_cast<uint32_t>(CEnhanceMgr::currentSkillId(&r));
        out.trialLevel = r.info.experlvl();
        // The trial skill is looked up here by its own level, while the current one comes from the
        // store; a trial level of 0 gives skill 0.
        out.trialSkillId = skillOfLevel(r.config, out.trialLevel);
        out.enoughStarCard = r.isEnoughStarCard();
        out.skinSkillId = static_cast<uint32_t>(store().getEnhanceSkinSkillId(&r));
        std::vector<SkillArgs> effects;
        // The store fills the local list, which is then copied as pairs of skill id and rate in
        // the same order.
        store().GetChooseAttachEffects(&r, effects);
        for (const SkillArgs& e : effects) out.attached.push_back({static_cast<uint32_t>(e.skillId), e.rate});
        return out;
    }
};

EnhanceQueryLinkAnswer g_enhanceQueryLinkAnswer;

}  // namespace

void installEnhanceQueryLinkAnswer() { session::EnhanceQueryLink::install(&g_enhanceQueryLinkAnswer); }
void uninstallEnhanceQueryLinkAnswer() { session::EnhanceQueryLink::remove(&g_enhanceQueryLinkAnswer); }

}  // namespace app
