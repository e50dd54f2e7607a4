#pragma once

// What the two guild windows share: the store, texts, toasts and sends (the activity windows'
// helpers), sounds and the static rows they read.

#include <cstdint>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/common/CommonRecords.h"
#include "config/guild/GuildRecords.h"
#include "data/guild/ClanDataManager.h"
#include "data/role/RoleClamp.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"

namespace guildui {

constexpr const char* kMainWindow = "GuildMainHUD";
constexpr const char* kListWindow = "GuildCreateHUD";

inline ClanDataManager& clans() { return ClanDataManager::s_Instance; }
inline const pto::guild::PBGuildInfo& ownGuild() { return clans().guildInfo; }

// What a box about the player's guild re-checks at its Yes: why it no longer holds (the player
// is no longer in guild `guildId`; for a member, that member has left it too), empty while it
// does.
std::string guildGone(uint64_t guildId);
std::string memberGone(uint64_t guildId, const std::string& memberId);
// The member of that id in the guild, or null.
const pto::guild::PBGuildMemberInfo* memberOf(const pto::guild::PBGuildInfo& guild, const std::string& memberId);

// A guild's emblem from its five parts.
void drawFlag(engine::Node* node, const pto::guild::PBGuildBaseInfo& base);
// A tab's "Tag" text: black on the selected tab, white otherwise.
void setTabTag(engine::Node* tab, bool black);
// The length hint under a text field.
void showCounter(engine::Node* alert, const std::string& text, int limit);

// Texts, toasts and refused sends as the activity windows show them.
using activities::textOf;
using activities::toast;
using activities::toastId;
void playSound(int id);

// Sends through the logic connection; a refusal is logged and shows tip 3004. True when queued.
template <class T>
bool sendOrTip(const T& message, const char* window) {
    return activities::sendOrTip(message, window, message.GetTypeName().c_str());
}

template <class T>
const T* row(int id) {
    return zeph::xconf::TableConfigs::get<T>(id);
}
// The row a server's count names (count * 10000 + offset): none where that id passes an int.
template <class T>
const T* rowOfCount(int64_t count, int offset) {
    return row<T>(data::levelRowId(count, offset));
}
// The fight-level row of a level, or the fallback row.
const config::fight::FightLevelConfig* fightLevelRow(int64_t level);
// The translated post name of a post-name row; nullopt when the row is missing.
std::optional<std::string> postName(int rowId);
// A flag part's choice at `index`, or null.
const config::guild::GuildFlagValue* flagChoice(const config::guild::GuildFlagConfig* rowRecord, int index);
// Each flag part's choice count, -1 for a missing row.
std::array<int, 5> flagCounts();
// Loads the totem's picture into an image when row 20303 has a non-empty choice at `totem`.
void showTotemPicture(engine::Node* image, int totem);

// The booty amount the price boxes compare with.
int bootyOwned();
// A price in booty on a price node.
void showPrice(engine::Node* node, int price);
// The "not enough booty" box of a window whose yes opens the recharge page while the booty
// is still short of `cost`.
void askRecharge(engine::Node* owner, int cost);

}  // namespace guildui
