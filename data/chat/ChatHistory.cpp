// The private conversations kept in the persisted settings, one JSON text per player.
#include <cjson/cJSON.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "util/JsonValue.h"
#include "util/KorvoSort.h"

namespace {

// Saves the private conversations as JSON text in the user defaults and joins them back to the
// held ones. On saving, `saveChatData` has `transToJson` build one object per conversation, which
// uses `addCell` for its lines, then stores the print under the prefix plus the player's user id.
// On loading, `loadChatData` parses that text, and `loadHistory` and `loadCell` fill a temporary
// conversation that is merged into `chatInfos`. Both directions need the own user id to be known
// and do nothing without it. The short JSON keys are the stored format, so writer and reader must
// change together.
const char* const kHistoryPrefix = "CHAT_DATA_";

// A stored number in the range of its field (saturated); none for another JSON type.
template <class T>
bool storedNumber(const cJSON* item, T& out) {
    if (!cJSON_IsNumber(item)) return false;
    const double v = item->valuedouble;
    if (std::isnan(v)) return false;
    // The limits are compared as doubles before the cast, because casting an out-of-range double
    // to an integer is undefined. For a 32-bit field, a stored 3000000000 becomes 2147483647.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (v <= lo) out = std::numeric_limits<T>::min();
    else if (v >= hi) out = std::numeric_limits<T>::max();
    else out = static_cast<T>(v);
    return true;
}

bool storedText(const cJSON* item, std::string& out) {
    // On any other JSON type `out` stays untouched, so the field keeps the value it had before the
    // read.
    if (!cJSON_IsString(item) || item->valuestring == nullptr) return false;
    out = item->valuestring;
    return true;
}

// Whole numbers go out as their digits: exact for 64-bit values, and much cheaper to print
// than cJSON's round-trip checked float printing.
void addNumber(cJSON* object, const char* name, int64_t v) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters. `to_chars` writes no
    // terminator, so one byte is held back for it.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, v).ptr;
    *end = '\0';
    cJSON_AddItemToObject(object, name, cJSON_CreateRaw(digits));
}

// The payload and translation are written only when set; a missing key leaves the loaded field as
// it was. The time is stored in whole seconds, without its microseconds.
void addCell(cJSON* array, const SChatDataCell& cell) {
    cJSON* line = cJSON_CreateObject();
    cJSON_AddItemToObject(line, "id", cJSON_CreateString(cell.senderId.c_str()));
    addNumber(line, "ty", cell.chatType);
    cJSON_AddItemToObject(line, "c1", cJSON_CreateString(cell.text.c_str()));
    if (!cell.payload.empty()) cJSON_AddItemToObject(line, "c2", cJSON_CreateString(cell.payload.c_str()));
    if (!cell.translation.empty()) cJSON_AddItemToObject(line, "tr", cJSON_CreateString(cell.translation.c_str()));
    addNumber(line, "t", static_cast<int64_t>(cell.time.tv_sec));
    cJSON_AddItemToArray(array, line);
}

// Adds the conversation under its user id; lines older than the kept span are left out.
void transToJson(const SChatInfo& info, cJSON* element, int64_t nowSec) {
    cJSON* c = cJSON_CreateObject();
    cJSON_AddItemToObject(c, "n", cJSON_CreateString(info.name.c_str()));
    addNumber(c, "h", info.headIcon);
    addNumber(c, "sex", info.sex);
    addNumber(c, "fl", info.fightLevel);
    addNumber(c, "fs", info.fightStar);
    addNumber(c, "f", info.nationalFlag);
    addNumber(c, "m", info.monthlyCard ? 1 : 0);
    addNumber(c, "s", info.onlineStatus);
    addNumber(c, "gi", info.guildId);
    cJSON_AddItemToObject(c, "gn", cJSON_CreateString(info.guildName.c_str()));
    addNumber(c, "l", static_cast<int64_t>(info.readTime.tv_sec));
    cJSON_AddItemToObject(c, "ch", cJSON_CreateString(info.customHeadIcon.c_str()));
    if (!info.cells.empty()) {
        cJSON* lines = cJSON_CreateArray();
        for (const SChatDataCell& cell : info.cells)
            if (nowSec - static_cast<int64_t>(cell.time.tv_sec) <= CChatDataMgr::kHistoryKeepSeconds - 1)
                addCell(lines, cell);
        cJSON_AddItemToObject(c, "c", lines);
    }
    // The user id is the element's only key, and `loadChatData` takes it back from the name of the
    // first member.
    cJSON_AddItemToObject(element, info.userId.c_str(), c);
}

// Walks the sibling list by name, so the order of members doesn't matter and unknown keys are
// skipped.
void loadCell(SChatDataCell& cell, const cJSON* member) {
    for (; member != nullptr; member = member->next) {
        if (member->string == nullptr) continue;
        const std::string key = member->string;
        if (key == "id") storedText(member, cell.senderId);
        else if (key == "c1") storedText(member, cell.text);
        else if (key == "c2") storedText(member, cell.payload);
        else if (key == "tr") storedText(member, cell.translation);
        else if (key == "ty") storedNumber(member, cell.chatType);
        else if (key == "t") {
            int64_t sec = 0;
            if (storedNumber(member, sec)) cell.time.tv_sec = static_cast<time_t>(sec);
        }
    }
}

// Reads a stored conversation object into `info`, starting at its first member.
void loadHistory(SChatInfo& info, const cJSON* member) {
    for (; member != nullptr; member = member->next) {
        if (member->string == nullptr) continue;
        const std::string key = member->string;
        if (key == "n") storedText(member, info.name);
        else if (key == "gn") storedText(member, info.guildName);
        else if (key == "ch") storedText(member, info.customHeadIcon);
        else if (key == "h") storedNumber(member, info.headIcon);
        else if (key == "sex") storedNumber(member, info.sex);
        else if (key == "fl") storedNumber(member, info.fightLevel);
        else if (key == "fs") storedNumber(member, info.fightStar);
        else if (key == "f") storedNumber(member, info.nationalFlag);
        else if (key == "gi") storedNumber(member, info.guildId);
        else if (key == "m") {
            if (cJSON_IsNumber(member)) info.monthlyCard = member->valuedouble > 0;
        } else if (key == "l") {
            int64_t sec = 0;
            if (storedNumber(member, sec)) info.readTime.tv_sec = static_cast<time_t>(sec);
        } else if (key == "s") {
            // The stored number is not used: whenever the key is present the status becomes 4.
            info.onlineStatus = 4;
        } else if (key == "c" && cJSON_IsArray(member)) {
            info.cells.clear();
            for (const cJSON* e = member->child; e != nullptr; e = e->next) {
                SChatDataCell cell;
                // Stands for a line stored without a numeric "ty"; `loadCell` overwrites it
                // otherwise.
                cell.chatType = 1;
                loadCell(cell, e->child);
                info.cells.push_back(std::move(cell));
            }
        }
    }
}

// Compares seconds only, since stored lines carry no microseconds. The translation is not part of
// the comparison.
bool sameLine(const SChatDataCell& a, const SChatDataCell& b) {
    return a.time.tv_sec == b.time.tv_sec && a.senderId == b.senderId && a.chatType == b.chatType &&
           a.text == b.text && a.payload == b.payload;
}

}  // namespace

void CChatDataMgr::saveChatData() {
    const std::string& uid = RoleInfoManager::s_Instance.m_selfInfo.userId;
    // With no conversation left the save still goes out: a deleted history stays deleted.
    if (uid.empty() || !needResave) return;
    // Milliseconds to seconds, the unit of the lines' `tv_sec`.
    const int64_t nowSec = CTimeMgr::Instance()->GetTimeStamp(nullptr) / 1000;
    korvo_util::JsonDoc root(cJSON_CreateObject());
    cJSON* d = cJSON_CreateArray();
    for (const auto& info : chatInfos) {
        cJSON* element = cJSON_CreateObject();
        transToJson(*info, element, nowSec);
        cJSON_AddItemToArray(d, element);
    }
    cJSON_AddItemToObject(root.get(), "d", d);
    char* printed = cJSON_Print(root.get());
    // `needResave` stays set here, so a later call tries again.
    if (printed == nullptr) {
        engine::log("CChatDataMgr: the chat history could not be printed; not saved");
        return;
    }
    engine::UserDefault::getInstance().setStringForKey(kHistoryPrefix + uid, printed);
    // The text was allocated by cJSON and must go back through its own free, after the settings
    // call has used it.
    cJSON_free(printed);
    needResave = false;
}

void CChatDataMgr::loadChatData() {
    const std::string& uid = RoleInfoManager::s_Instance.m_selfInfo.userId;
    if (uid.empty()) return;
    const std::string text = engine::UserDefault::getInstance().getStringForKey(kHistoryPrefix + uid, "");
    if (text.empty()) return;
    korvo_util::JsonDoc root = korvo_util::jsonParse(text);
    // The first member of the root is taken whatever its name, as the save writes just the one
    // array.
    if (!root || root->child == nullptr || !cJSON_IsArray(root->child)) {
        engine::log("CChatDataMgr: the stored chat history does not read; nothing loaded");
        return;
    }
    for (const cJSON* element = root->child->child; element != nullptr; element = element->next) {
        const cJSON* member = element->child;
        if (member == nullptr || member->string == nullptr || member->string[0] == '\0') continue;
        // Lines that arrived before the load stay; stored lines join them.
        SChatInfo* held = FindChatInfo(member->string);
        // A held conversation with neither lines nor a name counts as a bare placeholder, and the
        // stored record may replace it whole.
        const bool live = held != nullptr && (!held->cells.empty() || !held->name.empty());
        SChatInfo stored(member->string, "", 0, "");
        // Seeds the read time, so a record without "l" doesn't reset the held one when it replaces
        // the conversation.
        if (held != nullptr) stored.readTime = held->readTime;
        loadHistory(stored, member->child);
        SChatInfo* info = held != nullptr ? held : GetChatInfoByUserId(member->string, false);
        if (!live) {
            // The assignment below overwrites the whole record, so lines already in it are moved
            // out first and appended afterwards.
            std::vector<SChatDataCell> cells = std::move(info->cells);
            *info = std::move(stored);
            for (SChatDataCell& c : cells) info->cells.push_back(std::move(c));
        } else {
            // For a live conversation the held profile wins; of the status, only a held 3 gives
            // way to the stored value.
            if (held->onlineStatus == 3) held->onlineStatus = stored.onlineStatus;
            // The later read time wins, so loading never moves it back to an earlier second.
            if (stored.readTime.tv_sec > held->readTime.tv_sec) held->readTime = stored.readTime;
            // Each stored line is checked against the lines joined so far too, so loading the same
            // text twice, or a line stored twice, adds it once.
            for (SChatDataCell& c : stored.cells) {
                bool present = false;
                for (const SChatDataCell& h : held->cells) present = present || sameLine(h, c);
                if (!present) held->cells.push_back(std::move(c));
            }
        }
        // Both branches append at the end, so the joined lines are out of time order until this
        // sort.
        korvo_util::sort(info->cells.begin(), info->cells.end(),
                         [](const SChatDataCell& a, const SChatDataCell& b) { return sortByTime(a, b); });
    }
    // An open chat window (a reconnect's login loads again) draws the joined list.
    announceConversations();
}
