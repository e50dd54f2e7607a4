/*
 * Joins the guild rules to the player's guild, the config rows and the nodes on screen. Lookups
 * return pointers into data held elsewhere, null when there is no match, and the drawing helpers
 * pass what they find on to nodes. The two "gone" checks return an empty string when all is well
 * and otherwise the reason as text.
 */
#include "ui/features/social/GuildShared.h"

#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "ui/common/OfferBoxes.h"
#include "engine/ui/Text.h"
#include "ui/store/GuildFlag.h"
#include "ui/store/ItemCells.h"
#include "ui/features/social/GuildRules.h"

namespace guildui {

std::string guildGone(uint64_t guildId) {
    return ownGuild().guildid() == guildId ? "" : "guild " + std::to_string(guildId) + " is no longer the player's";
}

// The result points into the guild's own member list, so it must not be kept past a change to that
// guild.
const pto::guild::PBGuildMemberInfo* memberOf(const pto::guild::PBGuildInfo& guild, const std::string& memberId) {
    for (const auto& m : guild.memberlist())
        if (m.baseinfo().userid() == memberId) return &m;
    return nullptr;
}

std::string memberGone(uint64_t guildId, const std::string& memberId) {
    // The guild is checked first, so the member is never looked for in a different guild the
    // player now belongs to.
    if (std::string gone = guildGone(guildId); !gone.empty()) return gone;
    return memberOf(ownGuild(), memberId) != nullptr ? "" : "member " + memberId + " has left the guild";
}

void drawFlag(engine::Node* node, const pto::guild::PBGuildBaseInfo& b) {
    storeview::setGuildFlag(clans(), node, b.flag(), b.totem(), b.ground(), b.flagcolor(), b.totemcolor());
}

void setTabTag(engine::Node* tab, bool black) {
    if (auto* tag = dynamic_cast<engine::ui::Text*>(nodes::child(tab, "Tag")))
        tag->setTextColor(black ? engine::Color4B(0, 0, 0, 255) : engine::Color4B(255, 255, 255, 255));
}

void showCounter(engine::Node* alert, const std::string& text, int limit) {
    const guildrules::Counter c = guildrules::counter(text, limit);
    nodes::show(alert, c.shown);
    nodes::setText(alert, textOf(c.textId, c.value));
}

void playSound(int id) { data::StoreSlots::sceneManager().playSoundEffect(id); }

// Tries the level's own row, then the shared fallback, as actionLine does for its level name. The
// result is still null when both are missing.
const config::fight::FightLevelConfig* fightLevelRow(int64_t level) {
    const auto* r = row<config::fight::FightLevelConfig>(guildrules::fightLevelRow(level));
    return r != nullptr ? r : row<config::fight::FightLevelConfig>(guildrules::kFightLevelFallbackRow);
}

std::optional<std::string> postName(int rowId) {
    const auto* r = row<config::guild::GuildPostConfig>(rowId);
    if (r == nullptr) return std::nullopt;
    return r->Name;
}

const config::guild::GuildFlagValue* flagChoice(const config::guild::GuildFlagConfig* r, int index) {
    // Count and the list's real length are both checked, since they can differ: with Count 6 and 5
    // values, index 5 gives null.
    if (r == nullptr || index < 0 || index >= r->Count || index >= static_cast<int>(r->Values.size())) return nullptr;
    return r->Values[static_cast<size_t>(index)].get();
}

std::array<int, 5> flagCounts() {
    std::array<int, 5> counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        const auto* r = row<config::guild::GuildFlagConfig>(guildrules::kFlagRows[i]);
        // The -1 tells customChanged to compare that part's index unwrapped.
        counts[i] = r != nullptr ? r->Count : -1;
    }
    return counts;
}

void showTotemPicture(engine::Node* image, int totem) {
    const auto* choice = flagChoice(row<config::guild::GuildFlagConfig>(guildrules::kFlagRows[1]), totem);
    // Without a usable choice the image keeps the frame it has.
    if (image == nullptr || choice == nullptr || choice->Value.empty()) return;
    nodes::loadFrame(image, choice->Value);
}

int bootyOwned() { return ItemManager::s_pItemManager.getBootyNum(); }

void showPrice(engine::Node* node, int price) {
    if (node == nullptr) return;
    storeview::setMoneyView(ItemManager::s_pItemManager, node, config::shop::MoneyType_1, price, true);
}

void askRecharge(engine::Node* owner, int cost) {
    // The cost is captured by value so the callback does not depend on this call's locals, and the
    // owned amount is read anew each time it runs.
    offerbox::recharge(owner, nodes::text(217), [cost] { return bootyOwned() < cost; });
}

}  // namespace guildui
