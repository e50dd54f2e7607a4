/*
 * Fills, copies, orders and clears the records that the chat store holds for channel lines,
 * private conversations and mails. A received channel line is copied out of its protobuf message,
 * and its JSON payload is kept both as text and as a parsed record that is rebuilt whenever the
 * text is set or the line is copied. Conversations and mails carry local clock times, against
 * which unread lines are counted and mails are judged readable. The comparison functions give the
 * sort orders, and clearing the channel lines fires an event to the listeners.
 */
#include "data/chat/ChatRecords.h"

#include <rapidjson/document.h>

#include <cstring>

#include "chat/chat.pb.h"
#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"

namespace {

// Starts a view or read time one second in the past, so that what arrives at the same moment still
// counts as newer. A conversation made at 100.0 s has read time 99.0 s, and a line stamped 100.0 s
// is new; with equal times the strict comparison in NewMessageCount would miss it.
void nowMinusOneSecond(struct timeval& tv) {
    CTimeMgr::Instance()->GetCurTime(&tv, nullptr);
    tv.tv_sec -= 1;
}

// The first member of that exact name, or null.
const rapidjson::Value* firstMember(const rapidjson::Value& object, const char* name) {
    // The value must be an object, which callers check first. Lengths are compared before bytes,
    // so memcmp stays within both names and a longer name with the same start does not match. The
    // result points into the document and dies with it.
    const size_t length = std::strlen(name);
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        if (it->name.GetStringLength() == length && std::memcmp(it->name.GetString(), name, length) == 0)
            return &it->value;
    return nullptr;
}

// Members of another JSON type read as missing.
void takeInt(const rapidjson::Value& o, const char* name, int32_t& out) {
    // IsInt also fails for a fraction or a number beyond 32 bits; the output then keeps the value
    // it had, which for JsonInfo is the member's default.
    if (const auto* v = firstMember(o, name); v != nullptr && v->IsInt()) out = v->GetInt();
}
void takeInt64(const rapidjson::Value& o, const char* name, int64_t& out) {
    if (const auto* v = firstMember(o, name); v != nullptr && v->IsInt64()) out = v->GetInt64();
}
void takeText(const rapidjson::Value& o, const char* name, std::string& out) {
    if (const auto* v = firstMember(o, name); v != nullptr && v->IsString()) out.assign(v->GetString(), v->GetStringLength());
}

}  // namespace

// ---- channel lines

SGlobalMsgCell::SGlobalMsgCell() { CTimeMgr::Instance()->GetCurTime(&time, nullptr); }

// Copies the message field by field; optional fields that are absent get a fixed value, such as -1
// for numbers where 0 could be a real one, or an empty text. The payload comes last and only when
// present, so a line without it has an empty jsonString and no jsonInfo.
SGlobalMsgCell::SGlobalMsgCell(const pto::chat::SSendMessage& message, int64_t stampMs) {
    const pto::chat::ChatUserInfo& from = message.fromuser();
    userId = from.userid();
    nickName = from.nickname();
    headIcon = from.headicon();
    customHeadIcon = from.customheadicon();
    // A line without a number goes to the end of its list.
    chatNo = message.has_chatno() ? message.chatno() : -1;
    sex = from.sex();
    fightLevel = from.fightlevel();
    fightStar = from.fightstar();
    chatType = message.chattype();
    nationalFlag = from.nationalflag();
    monthlyCard = from.monthlycard();
    guildId = from.has_guildid() ? static_cast<int64_t>(from.guildid()) : 0;
    guildName = from.has_guildname() ? from.guildname() : std::string();
    msg = message.msg();
    if (stampMs == 0) {
        CTimeMgr::Instance()->GetCurTime(&time, nullptr);
    } else {
        // Splits milliseconds into seconds and microseconds: 5250 becomes 5 s and 250000 us.
        time.tv_sec = static_cast<time_t>(stampMs / 1000);
        time.tv_usec = static_cast<suseconds_t>((stampMs % 1000) * 1000);
    }
    chatNodeNo = message.has_chatnodeno() ? message.chatnodeno() : -1;
    officialVerify = from.officialverify();
    groupMatchArea = message.has_groupmatcharea() ? static_cast<int32_t>(message.groupmatcharea()) : -1;
    equipInfo = message.has_equipinfo() ? message.equipinfo() : std::string();
    vipLevel = from.has_viplevel() ? static_cast<int32_t>(from.viplevel()) : 0;
    frozen = from.has_frozen() && from.frozen();
    groupId = message.has_groupid() ? message.groupid() : -1;
    if (message.has_msg1()) SetJsonString(message.msg1());
}

// Written out by hand because the unique_ptr payload rules out a default copy. Both the copy
// constructor and the assignment come through here, so a field added to the struct must be added
// here too, or copies silently keep its old or default value.
void SGlobalMsgCell::Set(const SGlobalMsgCell& o) {
    userId = o.userId;
    nickName = o.nickName;
    headIcon = o.headIcon;
    customHeadIcon = o.customHeadIcon;
    chatNo = o.chatNo;
    sex = o.sex;
    fightLevel = o.fightLevel;
    fightStar = o.fightStar;
    chatType = o.chatType;
    nationalFlag = o.nationalFlag;
    monthlyCard = o.monthlyCard;
    guildId = o.guildId;
    guildName = o.guildName;
    msg = o.msg;
    translation = o.translation;
    time = o.time;
    chatNodeNo = o.chatNodeNo;
    officialVerify = o.officialVerify;
    groupMatchArea = o.groupMatchArea;
    equipInfo = o.equipInfo;
    vipLevel = o.vipLevel;
    frozen = o.frozen;
    groupId = o.groupId;
    // Clears both parts, so a target that held a payload before does not keep it after taking a
    // line without one.
    if (o.jsonString.empty()) {
        jsonString.clear();
        jsonInfo.reset();
    } else {
        SetJsonString(o.jsonString);
    }
}

// The text is kept even when it does not parse, and the old record is dropped before parsing. A
// non-empty jsonString with a null jsonInfo is therefore a normal state that readers must check
// for.
void SGlobalMsgCell::SetJsonString(const std::string& json) {
    jsonString = json;
    jsonInfo.reset();
    rapidjson::Document doc;
    // Iterative: a deeply nested payload cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return;
    auto info = std::make_unique<JsonInfo>();
    const auto* type = firstMember(doc, "type");
    const auto* value = firstMember(doc, "value");
    // The two are taken as a pair or not at all: {"type":3,"value":"9"} leaves both at 0, because
    // the value is a text. The members below are read independently of each other.
    if (type != nullptr && value != nullptr && type->IsInt() && value->IsInt64()) {
        info->type = type->GetInt();
        info->value = value->GetInt64();
    }
    takeText(doc, "userid", info->userid);
    takeText(doc, "sender", info->sender);
    takeInt(doc, "maptype", info->maptype);
    takeInt(doc, "istestmap", info->istestmap);
    takeInt(doc, "mapversion", info->mapversion);
    takeInt64(doc, "mapid", info->mapid);
    takeText(doc, "inviteuserid", info->inviteuserid);
    jsonInfo = std::move(info);
}

// Microseconds are not compared, so two lines with the same number and second count as equal.
bool sortByChatNum(const SGlobalMsgCell* a, const SGlobalMsgCell* b) {
    if (a->chatNo != b->chatNo) return a->chatNo < b->chatNo;
    return a->time.tv_sec < b->time.tv_sec;
}

SGlobalMsg::SGlobalMsg() { nowMinusOneSecond(viewTime); }

// Goes through the ordinary clearing, so destroying the store part also fires the update event;
// listeners must cope with that during shutdown.
SGlobalMsg::~SGlobalMsg() { ClearChatHistory(); }

void SGlobalMsg::ClearChatHistory() {
    worldMsgs.clear();
    worldInviteMsgs.clear();
    guildMsgs.clear();
    teamMsgs.clear();
    spectatorMsgs.clear();
    goldenHornMsg.reset();
    // A plain pointer that owns nothing, while the lists own their lines. It is reset before the
    // event fires, so a listener calling GetLatestMessage gets an empty text instead of reading a
    // freed line.
    latestLine = nullptr;
    GetSystemMessageEventArgs args;
    args.flag = false;
    data::fireEvent(&LogicEventSystem::SystemMessageUpdate, args);
}

std::string SGlobalMsg::GetLatestMessage() const {
    if (latestLine == nullptr) return {};
    return RoleInfoManager::getSimpleName(latestLine->nickName) + ":" + latestLine->msg;
}

// ---- private lines

SChatDataCell::SChatDataCell() { CTimeMgr::Instance()->GetCurTime(&time, nullptr); }

// The sender id settles lines with identical times, so two parties writing at the same microsecond
// get a stable order.
bool sortByTime(const SChatDataCell& a, const SChatDataCell& b) {
    if (a.time.tv_sec != b.time.tv_sec) return a.time.tv_sec < b.time.tv_sec;
    if (a.time.tv_usec != b.time.tv_usec) return a.time.tv_usec < b.time.tv_usec;
    return a.senderId < b.senderId;
}

SChatInfo::SChatInfo(const std::string& id, const std::string& n, uint32_t icon, const std::string& custom)
    : userId(id), name(n), headIcon(icon), customHeadIcon(custom) {
    nowMinusOneSecond(readTime);
}

// Only lines whose sender is the conversation's userId count, so the player's own never do. Times
// compare in whole milliseconds: with a read time of 5000 ms, a line at 5000.9 ms is cut to 5000
// and is not newer, while one at 5001 ms is. The isNew mark counts a line whatever its time.
int SChatInfo::NewMessageCount() const {
    const int64_t read = readTimeMs();
    int n = 0;
    for (const SChatDataCell& cell : cells)
        if (cell.senderId == userId && (cell.timeMs() > read || cell.isNew)) ++n;
    return n;
}

// Strictly greater, so equal read times compare as equivalent, as a sort comparison requires.
bool more_second(const SChatInfo* a, const SChatInfo* b) { return a->readTimeMs() > b->readTimeMs(); }

// ---- mail

SSystemMsgCell::SSystemMsgCell(const pto::chat::SystemMsg& m)
    : msgId(m.msgid()),
      msgType(m.msgtype()),
      title(m.has_title() ? m.title() : std::string()),
      content(m.has_content() ? m.content() : std::string()),
      isReceived(m.has_isreceived() ? m.isreceived() : true),
      isRead(m.has_isread() && m.isread()),
      startStamp(m.has_startstamp() ? m.startstamp() : 0),
      endStamp(m.has_endstamp() ? m.endstamp() : 0) {
    for (const auto& item : m.itemlist()) items.emplace_back(item.itemid(), item.itemnum());
    // The local clock at creation, not a stamp from the message. UpdateEmail leaves it alone, so
    // an updated mail keeps its first arrival time.
    CTimeMgr::Instance()->GetCurTime(&arrivalTime, nullptr);
}

// Only fields present in the message overwrite, so a short update carrying just the read flag
// leaves title and text intact. A repeated field cannot show whether it was sent empty or not
// sent; a non-empty item list replaces the old one entirely rather than adding to it.
void SSystemMsgCell::UpdateEmail(const pto::chat::SystemMsg& m) {
    if (m.has_title()) title = m.title();
    if (m.has_content()) content = m.content();
    if (m.has_isreceived()) isReceived = m.isreceived();
    if (m.has_isread()) isRead = m.isread();
    if (m.has_startstamp()) startStamp = m.startstamp();
    if (m.has_endstamp()) endStamp = m.endstamp();
    if (m.itemlist_size() > 0) {
        items.clear();
        for (const auto& item : m.itemlist()) items.emplace_back(item.itemid(), item.itemnum());
    }
}

// The start stamp matters only between mails with the same received state: an unreceived mail with
// stamp 10 comes before a received one with stamp 90.
bool sortByIsReceive(const SSystemMsgCell& a, const SSystemMsgCell& b) {
    if (a.isReceived != b.isReceived) return !a.isReceived;
    return a.startStamp > b.startStamp;
}

SSystemMsg::SSystemMsg() { nowMinusOneSecond(viewTime); }

void SSystemMsg::UpdateLastTime() {
    CTimeMgr::Instance()->GetCurTime(&viewTime, nullptr);
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // The clock gives milliseconds while arrivalTime counts seconds, so 7999 becomes 7 for that
    // comparison; endStamp below is compared in milliseconds.
    const int64_t nowSec = now / 1000;
    for (SSystemMsgCell& mail : mails) {
        // A mail with items still to be received stays unread, however often the box is opened;
        // one without items needs no receiving.
        if (mail.isRead || !(mail.isReceived || mail.items.empty())) continue;
        if (static_cast<int64_t>(mail.arrivalTime.tv_sec) > nowSec) continue;
        // The clamp to 0 precedes the unsigned cast, because a negative clock value would turn
        // into a huge number and make practically every mail look expired.
        if (mail.endStamp <= static_cast<uint64_t>(now > 0 ? now : 0)) continue;
        pto::chat::COperateSystemMsg op;
        op.set_msgid(static_cast<uint32_t>(mail.msgId));
        op.set_msgtype(mail.msgType);
        op.set_operate(pto::chat::SYSTEM_MSG_OPERATE_READ);
        if (!data::LogicLink::send(op)) {
            engine::log("SSystemMsg: the read mark of mail %llu was not sent", static_cast<unsigned long long>(mail.msgId));
            continue;
        }
        // Set only once the message was handed over. After a failed send the mail stays unread,
        // still counts in NewEmailCount and is tried again at the next call.
        mail.isRead = true;
    }
}
