/*
 * The functions here share no state: each works only from its arguments and returns a plain value,
 * so calls may come in any order. Text checks rest on width, and the change test for the custom
 * window rests on wrapIndex. Guild lists are ranked by index, and log entries become text ids with
 * arguments, whose names come through lookups the caller supplies. The two offset functions work
 * in a space where 0 shows the list's bottom and a negative offset shows rows higher up.
 */
#include "ui/features/social/GuildRules.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <limits>

#include "guild/guild.pb.h"
#include "util/HelpFuncText.h"
#include "util/KorvoSort.h"

namespace guildrules {

int width(const std::string& text) { return HelpFuncText::calcCharCountOfUTF8String(text.c_str()); }

// The sentinel is tested separately, so the result does not depend on how its value compares with
// the limit.
bool fits(const std::string& text, int limit) {
    const int w = width(text);
    return w != HelpFuncText::kMalformedWidth && w <= limit;
}

// With a limit of 16, width 14 gives kTextUnitsLeft with 2, and width 19 gives kTextUnitsOver with
// 3. Width 16 still counts as left, with 0, in agreement with fits.
Counter counter(const std::string& text, int limit) {
    const int w = width(text);
    Counter c;
    c.shown = w >= 1;
    // Malformed text counts as over the limit: it can never be sent.
    if (w == HelpFuncText::kMalformedWidth) {
        c.textId = kTextUnitsOver;
        c.value = 1;
    } else if (w > limit) {
        c.textId = kTextUnitsOver;
        c.value = w - limit;
    } else {
        c.textId = kTextUnitsLeft;
        c.value = limit - w;
    }
    return c;
}

// This is a single wrap, not a modulo: with count 5, index 7 becomes 0, not 2.
int wrapIndex(int index, int count) {
    if (count <= 0) return index;
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

bool customChanged(const std::string& typedName, const std::string& currentName, const FlagParts& chosen,
                   const FlagParts& current, const std::array<int, 5>& counts) {
    if (!typedName.empty() && typedName != currentName) return true;
    for (size_t i = 0; i < chosen.size(); ++i) {
        // The guild's stored index may lie outside the choices. With 5 choices a stored 5 is shown
        // as 0, so choosing 0 is no change. A missing row has no count to wrap by, so the raw
        // index is compared.
        const int shown = counts[i] < 0 ? current[i] : wrapIndex(current[i], counts[i]);
        if (chosen[i] != shown) return true;
    }
    return false;
}

bool mayActOn(int ownPost, int targetPost) { return targetPost == 0 || targetPost > ownPost; }

// For own post 2, post 3 is accepted while 1 and 2 are refused. Post 0 is accepted from anyone,
// and own post 1 passes for every post.
bool mayAppointTo(int ownPost, int post) { return !(post != 0 && ownPost != 1 && ownPost >= post); }

// Neighbouring centres lie b + 4 apart, symmetric about the middle. Two buttons with b = 40 give
// height 180 and centres 112 and 68. A count outside 1 to 4 returns height 0 and no positions.
MenuLayout menuLayout(int shown, float b) {
    MenuLayout m;
    if (shown < 1 || shown > 4) return m;
    m.height = 80.f + 50.f * static_cast<float>(shown);
    const float mid = m.height / 2;
    switch (shown) {
        case 1: m.ys = {mid}; break;
        case 2: m.ys = {mid + b / 2 + 2, mid - b / 2 - 2}; break;
        case 3: m.ys = {mid + b + 4, mid, mid - b - 4}; break;
        default: m.ys = {mid + 1.5f * b + 6, mid + b / 2 + 2, mid - b / 2 - 2, mid - 1.5f * b - 6}; break;
    }
    return m;
}

std::vector<size_t> recommendedOrder(const std::vector<GuildKey>& guilds) {
    std::vector<size_t> order(guilds.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    korvo_util::sort(order.begin(), order.end(), [&guilds](size_t a, size_t b) {
        const GuildKey& x = guilds[a];
        const GuildKey& y = guilds[b];
        // Widened before subtracting so that extreme values cannot overflow; an overfull guild
        // gets a negative number and sorts late.
        const int64_t freeX = int64_t{x.capacity} - x.members;
        const int64_t freeY = int64_t{y.capacity} - y.members;
        if (freeX != freeY) return freeX > freeY;
        if (x.capacity != y.capacity) return x.capacity > y.capacity;
        if (x.level != y.level) return x.level > y.level;
        // The index as last key makes the order total, so equal guilds keep their places even if
        // the sort is not stable.
        return a < b;
    });
    return order;
}

Age logAge(int64_t nowMs, uint64_t logMs) {
    int64_t s = 0;
    // The comparison must precede the unsigned subtraction, which would wrap for an entry dated
    // after now. Such an entry, or a clock at or below 0, counts as 0 seconds. An age of 7,500,000
    // ms is 7500 s, giving 5004 with 2.
    if (nowMs > 0 && logMs < static_cast<uint64_t>(nowMs)) s = static_cast<int64_t>((static_cast<uint64_t>(nowMs) - logMs) / 1000);
    if (s < 3600) return {5003, s / 60};
    if (s < 86400) return {5004, s / 3600};
    return {5005, s / 86400};
}

namespace {

std::string nameOr(const std::function<std::optional<std::string>(int)>& lookup, int row) {
    if (!lookup) return {};
    return lookup(row).value_or(std::string());
}

}  // namespace

ActionLine actionLine(const pto::guild::PBGuildLogInfo& e, const LogNames& names) {
    ActionLine line;
    line.built = true;
    switch (static_cast<int>(e.logtype())) {
        case 1:
            line.textId = 15022;
            line.args = {std::to_string(e.addexp().exp())};
            break;
        case 2:
            line.textId = 15021;
            line.args = {std::to_string(e.levelup().level())};
            break;
        case 3: {
            line.textId = 15037;
            std::optional<std::string> name;
            if (names.fightLevel) {
                name = names.fightLevel(fightLevelRow(e.levelup().level()));
                if (!name) name = names.fightLevel(kFightLevelFallbackRow);
            }
            // Unlike the other names, which fall back to an empty argument, a missing level name
            // here leaves the whole line unbuilt.
            if (!name) return ActionLine{};
            line.args = {*name};
            break;
        }
        case 4:
            line.textId = 15023;
            line.args = {nameOr(names.enhance, static_cast<int>(e.enhance().enhanceid()))};
            break;
        case 5: line.textId = 15044; break;
        case 6: line.textId = 15045; break;
        case 7: line.textId = 15046; break;
        case 8:
            line.textId = 15051;
            line.args = {nameOr(names.post, postRow(e.post().post()))};
            break;
        case 9:
            line.textId = 15052;
            line.args = {std::to_string(e.upgrade().star()), nameOr(names.hero, e.upgrade().heroid())};
            break;
        default: return ActionLine{};
    }
    return line;
}

float keptOffsetY(float offsetY, float oldContent, float newContent, float viewHeight) {
    const float top = viewHeight - newContent;
    if (newContent <= viewHeight || oldContent <= viewHeight) return top;
    // Keeps the distance from the top: with view 100, content growing from 300 to 350 turns offset
    // -120 into -170, 80 below the top both times. The early return guarantees top < 0, which
    // clamp needs for its bounds.
    return std::clamp(offsetY + oldContent - newContent, top, 0.f);
}

float touchedRowOffset(float y, float h, int n, int selected, float V) {
    const float content = h * static_cast<float>(n);
    if (content <= V) return y;
    // Rows count from the top, so the touched row spans y + h * (k - 1) to y + h * k. With h 50, n
    // 10, V 200 and y -100, row 8 starts at -50, and one step up brings y to -50.
    const float k = static_cast<float>(n - selected);
    if (y + h * (k - 1) < 0) {
        y += h;
        if (y > 0) y = 0;
    } else if (y + h * k > V) {
        y -= h;
        if (y < V - content) y = V - content;
    }
    return y;
}

std::string recruitPayload(uint64_t guildId, const std::string& sender) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("type");
    w.Int(2);
    w.Key("value");
    w.Int64(static_cast<int64_t>(guildId));
    w.Key("sender");
    // The explicit length keeps any text after an embedded NUL, and the writer escapes quotes.
    w.String(sender.c_str(), static_cast<rapidjson::SizeType>(sender.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace guildrules
