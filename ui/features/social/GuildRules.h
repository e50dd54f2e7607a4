#pragma once

// The rules both guild windows apply, free of nodes and stores so that they can be checked as
// tables: text widths and their counters, who may act on whom, the member menu's geometry, the
// order of recommended guilds, flag-part wrap-around, log ages and action lines, the scroll
// offsets kept over a reload, and the recruitment line's payload.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/role/RoleClamp.h"

namespace pto::guild {
class PBGuildLogInfo;
}

namespace guildrules {

constexpr int kNameLimit = 16;
constexpr int kDeclarationLimit = 80;
constexpr int kTextUnitsLeft = 5045;
constexpr int kTextUnitsOver = 5046;

// Display width; HelpFuncText::kMalformedWidth for malformed text.
int width(const std::string& text);
// Within the limit; malformed text never is.
bool fits(const std::string& text, int limit);

// What a length hint under a text field shows.
struct Counter {
    bool shown = false;
    int textId = kTextUnitsLeft;
    int64_t value = 0;
    bool operator==(const Counter&) const = default;
};
Counter counter(const std::string& text, int limit);

// Flag parts in the order flag, totem, ground, flag colour, totem colour.
using FlagParts = std::array<int, 5>;
inline constexpr std::array<int, 5> kFlagRows = {10303, 20303, 30303, 40303, 50303};
// An index below 0 becomes count - 1, one at or past count becomes 0; no usable count keeps it.
int wrapIndex(int index, int count);
// The custom window's choice differs from the guild: a new non-empty name, or a part whose
// chosen index differs from the guild's own index wrapped as the window shows it. `counts`
// holds each part's choice count, or -1 when its row is missing.
bool customChanged(const std::string& typedName, const std::string& currentName, const FlagParts& chosen,
                   const FlagParts& current, const std::array<int, 5>& counts);

// A member of `targetPost` is below `ownPost` (0 is an ordinary member, 1 the leader).
bool mayActOn(int ownPost, int targetPost);
// The appoint window accepts post `post` for a player of `ownPost`.
bool mayAppointTo(int ownPost, int post);

// The member menu: the panel height and the y of each shown button, top first.
struct MenuLayout {
    float height = 0;
    std::vector<float> ys;
};
MenuLayout menuLayout(int shown, float buttonHeight);

// One recommended guild's sort key.
struct GuildKey {
    int members = 0;
    int capacity = 0;
    int level = 0;
};
// More free places first, then capacity, then level; equal keys keep their order.
std::vector<size_t> recommendedOrder(const std::vector<GuildKey>& guilds);

// The elapsed-time text of a log entry: text id and its number.
struct Age {
    int textId = 0;
    int64_t value = 0;
    bool operator==(const Age&) const = default;
};
Age logAge(int64_t nowMs, uint64_t logMs);

// A log entry's action line: its text id and placeholders; `built` false when the text cannot be
// made (the row then shows an empty text).
struct ActionLine {
    bool built = false;
    int textId = 0;
    std::vector<std::string> args;
    bool operator==(const ActionLine&) const = default;
};
// Name lookups by row id; nullopt for a missing row.
struct LogNames {
    std::function<std::optional<std::string>(int row)> fightLevel;
    std::function<std::optional<std::string>(int row)> enhance;
    std::function<std::optional<std::string>(int row)> post;
    std::function<std::optional<std::string>(int row)> hero;
};
ActionLine actionLine(const pto::guild::PBGuildLogInfo& entry, const LogNames& names);

constexpr int kFightLevelSuffix = 220;
constexpr int kFightLevelFallbackRow = 9990220;
// Counted wide: a level whose id passes an int names no row, not another tier's.
inline int fightLevelRow(int64_t level) { return data::levelRowId(level, kFightLevelSuffix); }
// The post-name row of a post (0 member, 1 leader, 2 and 3 the offices); 0, no row, for a post
// whose row would lie beyond the ids (a server's post of any size).
inline int postRow(int post) {
    const int64_t row = (int64_t{post} + 1) * 10000 + 304;
    return row >= 0 && row <= INT32_MAX ? static_cast<int>(row) : 0;
}

// The offset after a reload that keeps the player's place: the rows in view stay in view, counted
// from the list's top, so a list that grew or shrank above them does not scroll it; a list that
// fitted its view was never scrolled and shows its top, as a table drawn anew does.
float keptOffsetY(float offsetY, float oldContent, float newContent, float viewHeight);
// The guild list's offset after a row touch, so that the touched row comes into view.
float touchedRowOffset(float offsetY, float rowHeight, int rows, int selected, float viewHeight);

// The recruitment line's payload: {"type":2,"value":<id as signed 64-bit>,"sender":"..."}.
std::string recruitPayload(uint64_t guildId, const std::string& sender);

}  // namespace guildrules
