/*
 * Keeps the account's chat: private conversations in chatInfos and the channel lines in globalMsg,
 * both filled from server messages by parseSSendMessage. Outgoing text passes through sendLine,
 * which checks it, sends it and only then moves the counters and cool-downs. Windows learn of
 * changes through ChatMessageUpdate, which carries either a new line or just the channel to
 * redraw. Init must run before any message is handled and starts with clear, which saves the
 * conversations before dropping them. Channel lines live on the heap and are trimmed, so a pointer
 * to one lasts only until a later line is pushed.
 */
#include "data/chat/CChatDataMgr.h"

#include <algorithm>
#include <cstdio>

#include "common/common.pb.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/equip/EquiDataMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

constexpr int kInviteCoolRow = 300240;
constexpr int kRecruitCoolRow = 330240;
constexpr int kWorldLevelRow = 310240;
constexpr int kTextEmptyLine = 10305;
constexpr int kTextLevelTooLow = 702;
constexpr int kTextNotSent = 3004;
constexpr int kTextBattleReply = 695;
constexpr int kTextVoiceLine = 534;
constexpr int kTextGoldenHorn = 714;
constexpr int kReportType = 999999;
constexpr int kSceneBattle = 4;

std::unique_ptr<CChatDataMgr>& chatInstance() {
    static std::unique_ptr<CChatDataMgr> instance;
    return instance;
}

const std::string& ownUserId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }
int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }
std::string chatText(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }

// Only the space is stripped, not other blanks.
std::string stripSpaces(const std::string& text) {
    // Text of nothing but spaces has no first character to keep and becomes empty, which sendLine
    // refuses. For "  hi " first is 2 and last is 3, so two bytes are kept.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The longest prefix of at most `max` bytes that does not end inside a UTF-8 character.
std::string cutAtCharacter(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte left out. While it is a continuation byte the cut would split a
    // character, so it moves back: "abc" plus a two-byte character cut at 4 gives "abc". The size
    // check above keeps text[end] in range.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The event holds pointers, not copies, so the strings passed in must live until fireEvent
// returns. A null becomes a pointer to one shared empty string, which spares listeners a null
// check.
void fireChatEvent(int channel, const std::string* userId, const std::string* nickName, int chatType,
                   const std::string* text, const std::string* payload, bool relisted = false) {
    static const std::string empty;
    GetMessageEventArgs args;
    args.channel = channel;
    args.text1 = userId != nullptr ? userId : &empty;
    args.text2 = nickName != nullptr ? nickName : &empty;
    args.value = chatType;
    args.text3 = text != nullptr ? text : &empty;
    args.text4 = payload != nullptr ? payload : &empty;
    args.relisted = relisted;
    data::fireEvent(&LogicEventSystem::ChatMessageUpdate, args);
}

void fireRelisted(int channel) { fireChatEvent(channel, nullptr, nullptr, 1, nullptr, nullptr, true); }

constexpr pto::chat::ChannelType kListedChannels[] = {pto::chat::CHANNEL_TYPE_WORLD, pto::chat::CHANNEL_TYPE_PRIVATE,
                                                      pto::chat::CHANNEL_TYPE_TEAM, pto::chat::CHANNEL_TYPE_GUILD,
                                                      pto::chat::CHANNEL_TYPE_SPECTATOR};

data::DeviceNeighbour& device() { return data::Neighbour<data::DeviceNeighbour>::get(); }

}  // namespace

std::string CChatDataMgr::appid;
std::string CChatDataMgr::secret_key;

// Creates the store on first use, and again if it is asked for after destroyInstance. The new
// object registers nothing until Init runs.
CChatDataMgr* CChatDataMgr::Instance() {
    auto& instance = chatInstance();
    if (!instance) instance.reset(new CChatDataMgr());
    return instance.get();
}

// Null when no store is alive; unlike Instance it never creates one, which suits teardown code.
CChatDataMgr* CChatDataMgr::existing() { return chatInstance().get(); }

void CChatDataMgr::destroyInstance() { chatInstance().reset(); }

CChatDataMgr::CChatDataMgr() = default;

CChatDataMgr::~CChatDataMgr() { Deinit(); }

// May run again on a live store: clear saves and empties the old account's data, and earlier
// handlers are removed before new ones go in, so a message is not stored twice.
bool CChatDataMgr::Init() {
    clear();
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
    using data::LogicLink;
    m_handlers.push_back(LogicLink::on<pto::chat::SSendMessage>(engine::doors::key(), this, &CChatDataMgr::processSSendMessage));
    m_handlers.push_back(LogicLink::on<pto::chat::SSendSystemMsg>(engine::doors::key(), this, &CChatDataMgr::processSSendSystemMsg));
    m_handlers.push_back(LogicLink::on<pto::chat::SChatData>(engine::doors::key(), [this](const pto::chat::SChatData& m) {
        worldRateCount = m.counts();
        worldRateWindow = m.intervalinmills();
        parseFastChats(m.fastchats());
    }));
    m_handlers.push_back(LogicLink::on<pto::chat::SChatTranslateInfo>(engine::doors::key(), [](const pto::chat::SChatTranslateInfo& m) {
        // Only a field the message carries replaces the held value. Both strings are static, so
        // they outlive clear and the store itself.
        if (m.has_userid()) appid = m.userid();
        if (m.has_passwd()) secret_key = m.passwd();
    }));
    m_handlers.push_back(LogicLink::on<pto::chat::SSetSelfFastChat>(engine::doors::key(),
        [this](const pto::chat::SSetSelfFastChat& m) { parseFastChats(m.fastchats()); }));
    m_handlers.push_back(
        LogicLink::on<pto::chat::SGetHistoryChatRecords>(engine::doors::key(), this, &CChatDataMgr::processSGetHistoryChatRecords));
    if (LogicEventSystem* events = Singleton<LogicEventSystem>::ms_Singleton) {
        // The callback is removed under the same owner first, so a repeated Init leaves one, not
        // two.
        events->SpeechToText.UnRegisterCallback(engine::doors::key(), this);
        events->SpeechToText.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) { return onSpeechToText(a); });
        m_subscribed = true;
    }
    // Seconds to milliseconds in 64 bits: a setting past 24 days overflowed an int into no cool-down.
    if (const std::string* v = data::serverSetting(kInviteCoolRow))
        inviteCoolTime = data::clampToInt32(int64_t{util::textToInt(*v)} * 1000);
    // A missing row leaves the earlier value in place. 2147483 seconds still fits as 2147483000
    // milliseconds; 2147484 would give 2147484000 and is held at 2147483647.
    if (const std::string* v = data::serverSetting(kRecruitCoolRow))
        recruitCoolTime = data::clampToInt32(int64_t{util::textToInt(*v)} * 1000);
    needResave = false;
    return true;
}

void CChatDataMgr::clear() {
    // The save has to come first, since the next line drops the conversations it would write.
    saveChatData();
    chatInfos.clear();
    globalMsg.ClearChatHistory();
    systemMsg.mails.clear();
    // The sizes are taken before the lists are emptied, because the events at the end report the
    // change as a negative count: three quick lines gone are told as -3.
    const int32_t quickBefore[2] = {static_cast<int32_t>(fastChats[0].size()), static_cast<int32_t>(fastChats[1].size())};
    fastChats[0].clear();
    fastChats[1].clear();
    voiceFileOwners.clear();
    msgSeq = 0;
    lastTabIndex = 0;
    lastInputText.clear();
    lastTargetId.clear();
    recentIndex = -1;
    battleReplied.clear();
    // Makes the next GetGuildCheckTime read the stored value again, as another account may log in.
    m_guildCheckRead = false;
    // After everything is gone: an open mail box reloads on this one, an open chat window
    // draws the old account's lines until it hears that each list is empty.
    GetSystemMessageEventArgs mailsGone;
    mailsGone.flag = true;
    data::fireEvent(&LogicEventSystem::SystemMessageUpdate, mailsGone);
    for (int channel : kListedChannels) fireRelisted(channel);
    // The quick lines' windows redraw from the emptied lists, as on their sync.
    for (int list = 0; list < 2; ++list) {
        Int2Args quickGone;
        quickGone.value1 = -quickBefore[list];
        quickGone.value2 = list;
        data::fireEvent(&LogicEventSystem::QuickMessagesUpdate, quickGone);
    }
}

void CChatDataMgr::clearTeamLines() {
    globalMsg.teamMsgs.clear();
    fireRelisted(pto::chat::CHANNEL_TYPE_TEAM);
}

void CChatDataMgr::announceConversations() { fireRelisted(pto::chat::CHANNEL_TYPE_PRIVATE); }

// Also run by the destructor. It drops the conversations without a save or an event, so whoever
// wants them kept has to run clear or saveChatData before.
void CChatDataMgr::Deinit() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
    if (m_subscribed) {
        if (LogicEventSystem* events = Singleton<LogicEventSystem>::ms_Singleton)
            events->SpeechToText.UnRegisterCallback(engine::doors::key(), this);
        m_subscribed = false;
    }
    chatInfos.clear();
}

// ---- conversations

SChatInfo* CChatDataMgr::GetChatInfoByUserId(const std::string& userId, bool makeRecent) {
    // An empty id means the first conversation in the list, not an unknown one, and gives null
    // only when there is none. Any other id that is not found gets a new conversation, so use
    // FindChatInfo for a mere lookup.
    if (userId.empty()) {
        if (chatInfos.empty()) return nullptr;
        if (makeRecent) recentIndex = 0;
        return chatInfos.front().get();
    }
    for (size_t i = 0; i < chatInfos.size(); ++i) {
        if (chatInfos[i]->userId != userId) continue;
        if (makeRecent) recentIndex = static_cast<int32_t>(i);
        return chatInfos[i].get();
    }
    chatInfos.push_back(std::make_unique<SChatInfo>(userId, "", 0, ""));
    // The list holds unique_ptrs, so the sort moves the pointers and this address stays good. The
    // new entry's position is known only after sorting, which is why it is searched for by address
    // below.
    SChatInfo* created = chatInfos.back().get();
    korvo_util::sort(chatInfos.begin(), chatInfos.end(),
                     [](const std::unique_ptr<SChatInfo>& a, const std::unique_ptr<SChatInfo>& b) {
                         return more_second(a.get(), b.get());
                     });
    if (makeRecent)
        for (size_t i = 0; i < chatInfos.size(); ++i)
            if (chatInfos[i].get() == created) recentIndex = static_cast<int32_t>(i);
    return created;
}

// Never creates a conversation and takes an empty id as not found, unlike GetChatInfoByUserId.
SChatInfo* CChatDataMgr::FindChatInfo(const std::string& userId) {
    if (userId.empty()) return nullptr;
    for (auto& c : chatInfos)
        if (c->userId == userId) return c.get();
    return nullptr;
}

SChatInfo* CChatDataMgr::GetRecentChatInfo() {
    // recentIndex is a plain position and is -1 when nothing is chosen, so it is checked against
    // the list on each use.
    if (recentIndex < 0 || recentIndex >= static_cast<int32_t>(chatInfos.size())) return nullptr;
    return chatInfos[recentIndex].get();
}

// An empty id removes nothing and just moves the recent choice to the first conversation, without
// an event or a save mark. An id that is not found changes nothing at all.
void CChatDataMgr::RemoveChatInfo(const std::string& userId) {
    if (!userId.empty()) {
        auto it = std::find_if(chatInfos.begin(), chatInfos.end(), [&](const auto& c) { return c->userId == userId; });
        if (it == chatInfos.end()) return;
        chatInfos.erase(it);
    }
    recentIndex = chatInfos.empty() ? -1 : 0;
    if (userId.empty()) return;
    fireChatEvent(pto::chat::CHANNEL_TYPE_PRIVATE, nullptr, nullptr, 1, nullptr, nullptr);
    needResave = true;
}

int CChatDataMgr::NewMessageCount() const {
    int n = 0;
    for (const auto& c : chatInfos) n += c->NewMessageCount();
    return n;
}

void CChatDataMgr::markConversationRead(const std::string& userId) {
    SChatInfo* info = FindChatInfo(userId);
    if (info == nullptr) return;
    // Sampled before the read time and the flags change, since afterwards there would be nothing
    // new left to see.
    const bool hadNew = info->NewMessageCount() != 0;
    CTimeMgr::Instance()->GetCurTime(&info->readTime, nullptr);
    for (SChatDataCell& c : info->cells) c.isNew = false;
    // Set even when nothing was new, because the read time has moved and has to reach the file.
    setNeedResave(true);
    saveChatData();
    // Only a change is told: a window that marks while it draws hears its own event once.
    if (hadNew) fireChatEvent(pto::chat::CHANNEL_TYPE_PRIVATE, nullptr, nullptr, 1, nullptr, nullptr);
}

void CChatDataMgr::setLastChatInfo(const std::string& inputText, int tabIndex, const std::string& targetId) {
    lastInputText = inputText;
    lastTabIndex = tabIndex;
    lastTargetId = targetId;
}

void CChatDataMgr::getLastChatInfo(std::string& inputText, int& tabIndex, std::string& targetId) const {
    inputText = lastInputText;
    tabIndex = lastTabIndex;
    targetId = lastTargetId;
}

// ---- received lines

void CChatDataMgr::processSSendMessage(const pto::chat::SSendMessage& message) {
    parseSSendMessage(message, true);
    // A line of the player's own that comes back from the server confirms the send, and its msgid
    // is passed on. The empty check keeps a line without a sender from counting as own before the
    // user id is known. The line is already stored when the event fires.
    if (message.has_fromuser() && !ownUserId().empty() && message.fromuser().userid() == ownUserId()) {
        IntArgs args;
        args.value = static_cast<int32_t>(message.msgid());
        data::fireEvent(&LogicEventSystem::ChatMessageSent, args);
    }
}

void CChatDataMgr::processSGetHistoryChatRecords(const pto::chat::SGetHistoryChatRecords& message) {
    // History lines are stored without an event each. The channels seen are collected so that one
    // event per channel follows when all lines are in place.
    std::set<int> touched;
    for (const auto& record : message.chatrecords()) {
        parseSSendMessage(record, false);
        touched.insert(record.channeltype());
    }
    fireChatEvent(pto::chat::CHANNEL_TYPE_WORLD, nullptr, nullptr, 1, nullptr, nullptr);
    fireChatEvent(pto::chat::CHANNEL_TYPE_PRIVATE, nullptr, nullptr, 1, nullptr, nullptr);
    // The guild's history lines are drawn too, not only the world's (and so any other channel's).
    for (int channel : {pto::chat::CHANNEL_TYPE_TEAM, pto::chat::CHANNEL_TYPE_GUILD, pto::chat::CHANNEL_TYPE_SPECTATOR})
        if (touched.count(channel) != 0) fireRelisted(channel);
}

void CChatDataMgr::parseSSendMessage(const pto::chat::SSendMessage& message, bool notify) {
    // The one way in for live lines, with notify set, and for history, without it. Each case
    // stores the line in its own list, and the event at the end goes out after that, so a listener
    // finds the line there. A channel not listed here stores nothing but is still announced when
    // notify is set.
    const pto::chat::ChatUserInfo& from = message.fromuser();
    std::string text = message.msg();
    switch (message.channeltype()) {
        case pto::chat::CHANNEL_TYPE_WORLD: {
            SGlobalMsgCell line(message, 0);
            // Only card type 1 goes to the invite list. Other cards, such as type 2, whose
            // cool-down is kept apart in sendLine, stay among the ordinary world lines.
            const bool invite = line.jsonInfo != nullptr && line.jsonInfo->type == 1;
            auto& list = invite ? globalMsg.worldInviteMsgs : globalMsg.worldMsgs;
            PushMessage(line, list, kListCap);
            // A raw pointer into the list, so it is set after PushMessage, which may sort or trim.
            // It names the last element, which is not the arriving line when that one only
            // replaced an older number.
            globalMsg.latestLine = list.empty() ? nullptr : list.back().get();
            if (!invite && (line.chatType & pto::chat::CHAT_TYPE_GOLDEN_HORN) != 0) {
                // The horn line is a copy of its own, so trimming the world list does not take it
                // away.
                if (!globalMsg.goldenHornMsg) globalMsg.goldenHornMsg = std::make_unique<SGlobalMsgCell>();
                globalMsg.goldenHornMsg->Set(line);
                const std::string banner =
                    TextFormatUtil::getSingleton()->formatText(chatText(kTextGoldenHorn), from.nickname(), line.msg);
                data::StoreNotices<data::GoldenHornNotice>::post(engine::doors::key(), {banner});
            }
            break;
        }
        case pto::chat::CHANNEL_TYPE_PRIVATE: {
            // A conversation is filed under the other side: when A is the player, a line from A to
            // B and one from B to A both go to B.
            const bool own = !ownUserId().empty() && from.userid() == ownUserId();
            const std::string& partner = own ? message.targetuserid() : from.userid();
            // An empty partner must stop here, because GetChatInfoByUserId takes an empty id as
            // the first conversation and the line would land with someone else.
            if (from.userid().empty() || partner.empty()) {
                engine::log("CChatDataMgr: a private line without %s id is dropped",
                            from.userid().empty() ? "a sender" : "a target");
                break;
            }
            needResave = true;
            SChatInfo* conversation = GetChatInfoByUserId(partner, true);
            SChatDataCell cell;
            if (own) {
                cell.senderId = ownUserId();
            } else {
                // The partner's details are refreshed only from the partner's lines; on an own
                // line the sender block describes the player.
                conversation->fightLevel = static_cast<uint32_t>(from.fightlevel());
                conversation->fightStar = static_cast<uint32_t>(from.fightstar());
                conversation->name = from.nickname();
                conversation->headIcon = from.headicon();
                conversation->customHeadIcon = from.customheadicon();
                conversation->sex = static_cast<uint32_t>(from.sex());
                conversation->nationalFlag = from.nationalflag();
                conversation->monthlyCard = from.monthlycard();
                cell.senderId = from.userid();
                if (message.has_chatnodeno()) cell.chatNodeNo = message.chatnodeno();
            }
            cell.chatType = message.chattype();
            cell.text = message.msg();
            if (message.has_msg1()) cell.payload = message.msg1();
            if (message.has_equipinfo()) cell.equipInfo = message.equipinfo();
            if (message.has_chattimestamp()) {
                const int64_t stamp = message.chattimestamp();
                // The stamp is in milliseconds: 1500 becomes 1 second and 500000 microseconds.
                cell.time.tv_sec = static_cast<time_t>(stamp / 1000);
                cell.time.tv_usec = static_cast<suseconds_t>((stamp % 1000) * 1000);
            } else {
                CTimeMgr::Instance()->GetCurTime(&cell.time, nullptr);
            }
            PushPrivateMessage(cell, conversation);
            // Asked for after the line is stored, because onSpeechToText finds the line by its
            // payload in the conversation.
            if (cell.chatType == pto::chat::CHAT_TYPE_VOICE) RequestTranslate(partner, cell.payload.c_str());
            // One automatic answer per sender and battle: two clients in battle would
            // otherwise answer each other for ever.
            if (!own && data::StoreSlots::sceneType() == kSceneBattle && battleReplied.insert(from.userid()).second)
                sendLine(pto::chat::CHANNEL_TYPE_PRIVATE, 1, from.userid(), chatText(kTextBattleReply), "", true);
            break;
        }
        case pto::chat::CHANNEL_TYPE_TEAM: {
            SGlobalMsgCell line(message, 0);
            if (line.chatType == pto::chat::CHAT_TYPE_QUICK) {
                // A quick line carries the number of a text, not the text. The sentence replaces
                // it both in the stored line and in the string the event sends, so the two agree.
                line.msg = chatText(util::textToInt(message.msg()));
                text = line.msg;
            }
            PushMessage(line, globalMsg.teamMsgs, kListCap);
            const int32_t ownGroup = CTeamMgr::Instance()->m_groupId;
            // The line is already in the list at this point; a group number that differs from the
            // player's own adds a report and takes nothing away.
            if (message.groupid() != ownGroup) sendTeamReport(line, message.groupid());
            break;
        }
        case pto::chat::CHANNEL_TYPE_GUILD: {
            SGlobalMsgCell line(message, message.has_chattimestamp() ? message.chattimestamp() : 0);
            PushMessage(line, globalMsg.guildMsgs, kListCap);
            break;
        }
        case pto::chat::CHANNEL_TYPE_SPECTATOR: {
            SGlobalMsgCell line(message, 0);
            PushMessage(line, globalMsg.spectatorMsgs, kListCap);
            break;
        }
        default:
            break;
    }
    if (notify) {
        // A named copy, since the event keeps a pointer to it while listeners run.
        const std::string payload = message.has_msg1() ? message.msg1() : std::string();
        fireChatEvent(message.channeltype(), &from.userid(), &from.nickname(), message.chattype(), &text, &payload);
    }
}

void CChatDataMgr::sendTeamReport(const SGlobalMsgCell& line, int32_t groupId) {
    // Two ints of at most 11 characters and the fixed parts stay well within the buffer. With own
    // group 7 and line group 9 the text begins "-7  -9  -".
    char head[64];
    std::snprintf(head, sizeof head, "-%d  -%d  -", CTeamMgr::Instance()->m_groupId, groupId);
    std::string content = head + line.userId + "  -" + ownUserId() + "  -" + line.msg;
    pto::common::CReportMsg report;
    report.set_type(kReportType);
    report.set_content(cutAtCharacter(content, kReportMaxBytes));
    report.set_deversion(device().buildVersion());
    report.set_gameversion(device().detailVersionName());
    report.set_channel("Phone Brand: " + device().phoneBrand() + "   Phone Model:" + device().phoneModel());
    if (!data::LogicLink::send(report)) engine::log("CChatDataMgr: the team report was not sent");
}

void CChatDataMgr::PushMessage(const SGlobalMsgCell& line, std::vector<std::unique_ptr<SGlobalMsgCell>>& list,
                               int cap) {
    // The usual case: a number above the last one, or -1 for a line without a number, goes to the
    // end with no search or sort. Anything else is a repeat or a late line and needs the slower
    // path.
    if (list.empty() || line.chatNo == -1 || line.chatNo > list.back()->chatNo) {
        list.push_back(std::make_unique<SGlobalMsgCell>(line));
    } else {
        bool replaced = false;
        for (auto& held : list)
            if (held->chatNo == line.chatNo) {
                // A repeated number rewrites the held line in place, so the list does not grow and
                // pointers to that line stay valid.
                held->Set(line);
                replaced = true;
            }
        if (!replaced) {
            list.push_back(std::make_unique<SGlobalMsgCell>(line));
            korvo_util::sort(list.begin(), list.end(),
                             [](const std::unique_ptr<SGlobalMsgCell>& a, const std::unique_ptr<SGlobalMsgCell>& b) {
                                 return sortByChatNum(a.get(), b.get());
                             });
        }
    }
    // Trimming drops to half the cap instead of by one, so it does not run on every line. With a
    // cap of 100, the line that makes it 101 leaves the last 50. The dropped lines are freed, so
    // no pointer to them may be kept.
    if (cap > 0 && list.size() > static_cast<size_t>(cap)) {
        const size_t keep = static_cast<size_t>(cap / 2);
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(keep));
    }
}

void CChatDataMgr::PushPrivateMessage(const SChatDataCell& line, SChatInfo* conversation) {
    if (conversation == nullptr) return;
    auto& cells = conversation->cells;
    // Compared in whole seconds. A line of the same second as the last is not newer, so it takes
    // the repeat check and the sort.
    const bool newer = cells.empty() || cells.back().time.tv_sec < line.time.tv_sec;
    if (!newer) {
        // A repeat is the same line again, not merely another line of that second.
        for (const SChatDataCell& held : cells)
            if (held.time.tv_sec == line.time.tv_sec && held.senderId == line.senderId &&
                held.chatType == line.chatType && held.text == line.text && held.payload == line.payload)
                return;
    }
    cells.push_back(line);
    // Every stored line starts as new, the player's own and those from history too;
    // markConversationRead takes the mark off.
    cells.back().isNew = true;
    // Needed just for a late or same-second line. Sorting moves the cells themselves, so a pointer
    // to a cell may name another line afterwards.
    if (!newer)
        korvo_util::sort(cells.begin(), cells.end(),
                         [](const SChatDataCell& a, const SChatDataCell& b) { return sortByTime(a, b); });
}

// ---- voice lines

bool CChatDataMgr::RequestTranslate(const std::string& conversationUserId, const char* recordingPath) {
    // Returns true whether or not a recognition starts, so the result tells a caller nothing about
    // it. A language other than 0 skips it.
    if (engine::getCurrentLanguage() != 0 || recordingPath == nullptr) return true;
    // The path is remembered only when the device took the job (0). It is the one link from the
    // later SpeechToText event back to the conversation; a path already present keeps its first
    // owner.
    if (device().speechToText(recordingPath, 60000) == 0) voiceFileOwners.emplace(recordingPath, conversationUserId);
    return true;
}

bool CChatDataMgr::onSpeechToText(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const SpeechToTextArgs*>(&args);
    if (a == nullptr || a->path.empty()) return true;
    // A result for a recording this store did not ask about is left alone. The entry is not
    // removed on use, so a second result for the same file is applied as well.
    auto owner = voiceFileOwners.find(a->path);
    if (owner == voiceFileOwners.end()) return true;
    for (auto& conversation : chatInfos) {
        if (conversation->userId != owner->second) continue;
        for (SChatDataCell& cell : conversation->cells) {
            if (cell.chatType != pto::chat::CHAT_TYPE_VOICE || cell.payload != a->path) continue;
            cell.text = a->text;
            // The recognised text replaces the line's placeholder, so the conversation has to be
            // saved again.
            needResave = true;
            fireChatEvent(pto::chat::CHANNEL_TYPE_PRIVATE, nullptr, nullptr, 1, nullptr, nullptr);
            break;
        }
    }
    return true;
}

// ---- sending

void CChatDataMgr::fillOwnUser(pto::chat::ChatUserInfo& info) const {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    info.set_userid(self.userId);
    info.set_nickname(self.nickName);
    info.set_headicon(self.headIcon);
    info.set_fightlevel(static_cast<int32_t>(self.fightLevel));
    info.set_fightstar(static_cast<int32_t>(self.fightStar));
    info.set_userlevel(self.userLevel);
    info.set_sex(static_cast<int32_t>(self.sex));
    info.set_age(static_cast<int32_t>(self.age));
    info.set_nationalflag(self.nationalFlag);
    // A guild id is 64 bits on the wire; a negative one (none) goes as 0.
    const int64_t guild = static_cast<int64_t>(self.guildId);
    info.set_guildid(guild > 0 ? static_cast<uint64_t>(guild) : 0);
    info.set_guildname(self.guildName);
    // Worked out from the time left at the moment of sending, so a card that has run out is not
    // shown on the line.
    info.set_monthlycard(RechargeManager::s_Instance.getMonthCardLeftTime() > 0);
    info.set_customheadicon(self.customHeadIcon);
    info.set_officialverify(false);
    // Held at 0 first, as -1 cast to unsigned would go out as 4294967295.
    info.set_viplevel(static_cast<uint32_t>(std::max(0, self.vipLevel)));
    info.set_frozen(self.vipFrozen);
}

// The log line is written either way, but an automatic answer shows no tip, since the player sent
// nothing.
void CChatDataMgr::refused(bool automatic, const char* what) {
    engine::log("CChatDataMgr: %s was not sent", what);
    if (!automatic) data::showTip(engine::doors::key(), chatText(kTextNotSent));
}

bool CChatDataMgr::SendChatMessage(pto::chat::ChannelType channel, int chatType, const std::string& targetUserId,
                                   const std::string& text, const std::string& payload) {
    return sendLine(channel, chatType, targetUserId, text, payload, false);
}

bool CChatDataMgr::SendChatMessage(pto::chat::ChannelType channel, const std::string& text,
                                   const std::string& targetUserId) {
    return sendLine(channel, 1, targetUserId, text, "", false);
}

bool CChatDataMgr::sendLine(pto::chat::ChannelType channel, int chatType, const std::string& targetUserId,
                            const std::string& text, const std::string& payload, bool automatic) {
    // Every check that can refuse comes before anything is changed, so a refused line costs no
    // quota and starts no cool-down. The stripped text is what gets sent, not the text as typed.
    const std::string stripped = stripSpaces(text);
    if (stripped.empty()) {
        if (!automatic) data::showTip(engine::doors::key(), chatText(kTextEmptyLine));
        return false;
    }
    const int64_t now = nowMs();
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const bool world = channel == pto::chat::CHANNEL_TYPE_WORLD;
    if ((world || channel == pto::chat::CHANNEL_TYPE_SPECTATOR) && (chatType & pto::chat::ChatType_8) != 0) {
        // Without this server row there is no minimum level and the line passes.
        if (const std::string* minimum = data::serverSetting(kWorldLevelRow)) {
            if (static_cast<int64_t>(self.fightLevel) < util::textToInt(*minimum)) {
                if (!automatic) data::showTip(engine::doors::key(), chatText(kTextLevelTooLow));
                return false;
            }
        }
    }
    // Both are only noted here and applied after the send has succeeded.
    bool countLine = false;
    int inviteKind = 0;
    if (world) {
        if (payload.empty()) {
            // 0 means no limit and has to be ruled out first: an empty queue would match a count
            // of 0, and front() on it is undefined.
            if (worldRateCount != 0) {
                // The queue may be longer than the count, by the line just sent or because the
                // server lowered the limit, so the oldest times go first.
                while (worldSendTimes.size() > static_cast<size_t>(std::max(0, worldRateCount)))
                    worldSendTimes.pop_front();
                // A sliding window over the last sends. With a count of 3, sends at 0, 4000 and
                // 6000 and a window of 10000 after the multiplication, a line at 9000 has 1000
                // left and is refused; at 10000 nothing is left and it passes.
                if (worldSendTimes.size() == static_cast<size_t>(worldRateCount) &&
                    worldSendTimes.front() + static_cast<int64_t>(worldRateWindow) * 1000 - now >= 1) {
                    engine::log("[ERROR]: SendChatMessage failed!  in cool time!");
                    return false;
                }
            }
            countLine = true;
        } else if ((chatType & pto::chat::CHAT_TYPE_VOICE) != 0) {
            // A voice line uses up a place in the window but is not held back by it here.
            countLine = true;
        } else {
            // A throwaway cell parses the payload to learn the card's type. A payload without card
            // data leaves the kind at 0, so no cool-down starts.
            SGlobalMsgCell card;
            card.SetJsonString(payload);
            if (card.jsonInfo != nullptr) inviteKind = card.jsonInfo->type;
        }
    }

    pto::chat::CChatMessage m;
    m.set_channeltype(channel);
    m.set_chattype(chatType);
    m.set_msg(stripped);
    if (channel == pto::chat::CHANNEL_TYPE_TEAM) m.set_groupid(CTeamMgr::Instance()->m_groupId);
    if (world) m.set_groupmatcharea(static_cast<uint32_t>(CTeamMgr::Instance()->m_groupMatchArea));
    fillOwnUser(*m.mutable_chatuserinfo());
    // The server's copy of an own line brings this number back, and processSSendMessage hands it
    // to ChatMessageSent. It moves on only after a successful send, so a failed line's number is
    // used again.
    m.set_msgid(static_cast<uint32_t>(msgSeq));
    if (!payload.empty()) m.set_msg1(payload);
    m.set_targetuserid(targetUserId);
    // An equipment share: the line still holds the whole pending share text.
    EquiDataMgr* equip = EquiDataMgr::Instance();
    const std::string& share = equip->getShareEquipChatMsg();
    // If the player edited the share text so that it is no longer found whole, the line goes out
    // as an ordinary one and the share stays pending.
    const bool sharing = (chatType == 1 || chatType == 8) && !share.empty() && stripped.find(share) != std::string::npos;
    if (sharing) {
        // Overwrites the type set above, keeping its bits and adding the link's.
        m.set_chattype(chatType | pto::chat::CHAT_TYPE_EQUIP_LINK);
        m.set_equipinfo(equip->getShareEquipInfo());
    }
    if (!data::LogicLink::send(m)) {
        refused(automatic, "a chat line");
        return false;
    }
    ++msgSeq;
    if (countLine) worldSendTimes.push_back(now);
    if (inviteKind == 2) lastRecruitTime = now;
    if (inviteKind == 1) lastInviteTime = now;
    if (sharing) {
        // The share is used up; left pending, it would turn a later line with the same text into a
        // share again.
        lastInputText.clear();
        equip->setShareEquipChatMsg("");
    }
    return true;
}

bool CChatDataMgr::SendChatVoiceMessage(pto::chat::ChannelType channel, const std::string& payload,
                                        const std::string& targetUserId) {
    // Skips the world limit and the level check of sendLine. The visible text is a fixed sentence
    // and the recording travels in the payload. The message counter is shared with text lines, so
    // numbers do not repeat between the two.
    pto::chat::CChatMessage m;
    m.set_channeltype(channel);
    m.set_chattype(pto::chat::CHAT_TYPE_VOICE);
    m.set_msg(chatText(kTextVoiceLine));
    m.set_msg1(payload);
    m.set_targetuserid(targetUserId);
    fillOwnUser(*m.mutable_chatuserinfo());
    m.set_msgid(static_cast<uint32_t>(msgSeq));
    if (!data::LogicLink::send(m)) {
        refused(false, "a voice line");
        return false;
    }
    ++msgSeq;
    return true;
}

int64_t CChatDataMgr::GetWorldChatCoolTime() {
    // Applies the same test as sendLine, so a window's countdown and the refusal agree. It is not
    // const because it trims the queue too.
    if (worldRateCount == 0) return 0;
    while (worldSendTimes.size() > static_cast<size_t>(std::max(0, worldRateCount))) worldSendTimes.pop_front();
    // While fewer lines than allowed were sent, there is nothing to wait for. A negative count
    // empties the queue and, cast to size_t, cannot equal its size, so it sets no limit.
    if (worldSendTimes.size() != static_cast<size_t>(worldRateCount)) return 0;
    const int64_t left = worldSendTimes.front() + static_cast<int64_t>(worldRateWindow) * 1000 - nowMs();
    return left > 0 ? left : 0;
}

namespace {
// What is left of a cool-down of that length after a line sent at `sent`; none before the first.
int64_t coolLeft(int32_t length, const std::optional<int64_t>& sent) {
    if (!sent) return 0;
    // With a length of 60000 and a line sent 45000 ago, 15000 is left. The clock values are 64
    // bits, so the subtraction is done in 64 bits too.
    const int64_t left = length - (nowMs() - *sent);
    return left > 0 ? left : 0;
}
}  // namespace

int64_t CChatDataMgr::GetWorldInviteCoolTime() const { return coolLeft(inviteCoolTime, lastInviteTime); }

int64_t CChatDataMgr::GetWorldGuildRecruitCoolTime() const { return coolLeft(recruitCoolTime, lastRecruitTime); }

bool CChatDataMgr::GetHistoryChatRecords() {
    // An empty list reports 0, meaning no line is held yet.
    auto lastNo = [](const std::vector<std::unique_ptr<SGlobalMsgCell>>& list) -> int64_t {
        return list.empty() ? 0 : list.back()->chatNo;
    };
    pto::chat::CGetHistoryChatRecords m;
    auto* world = m.add_chatno();
    world->set_channeltype(pto::chat::CHANNEL_TYPE_WORLD);
    // Invite cards come over the world channel but sit in their own list, so the last number is
    // taken over both: 120 and 125 give 125.
    world->set_chatno(std::max(lastNo(globalMsg.worldMsgs), lastNo(globalMsg.worldInviteMsgs)));
    const int64_t guild = static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.guildId);
    // A guild id of 0 or below means no guild, and then its channel is left out of the request.
    if (guild > 0) {
        auto* g = m.add_chatno();
        g->set_channeltype(pto::chat::CHANNEL_TYPE_GUILD);
        g->set_chatno(lastNo(globalMsg.guildMsgs));
        m.set_guildid(guild);
    }
    if (!data::LogicLink::send(m)) {
        engine::log("CChatDataMgr: the channel history request was not sent");
        return false;
    }
    return true;
}

int64_t CChatDataMgr::GetGuildCheckTime() {
    const std::string& uid = ownUserId();
    // The stored time is cached with the user it belongs to, so a change of account reads again
    // even without clear.
    if (!m_guildCheckRead || m_guildCheckUser != uid) {
        const std::string v = engine::UserDefault::getInstance().getStringForKey("CHECK_GUILD_MSG_TIME_" + uid, "0");
        const auto parsed = util::parseWholeInt64(v);
        // A sign is refused even where the number would be valid: "+5" and "-0" both count as 0,
        // as does text that does not parse.
        m_guildCheckMs = parsed && *parsed >= 0 && !v.empty() && v[0] != '-' && v[0] != '+' ? *parsed : 0;
        m_guildCheckUser = uid;
        m_guildCheckRead = true;
    }
    return m_guildCheckMs;
}

void CChatDataMgr::SetGuildCheckTime(int64_t ms) {
    engine::UserDefault::getInstance().setStringForKey("CHECK_GUILD_MSG_TIME_" + ownUserId(), std::to_string(ms));
    // The cache is not updated but dropped, so the next read returns what was really stored.
    m_guildCheckRead = false;
}

// ---- translation keys

int CChatDataMgr::listIndexOf(const SGlobalMsgCell* line) const {
    // The order has to match listAt, since the index returned here is given back there to find the
    // list again. Lines are compared by address, so a copy such as the golden horn line gives -1.
    const std::vector<std::unique_ptr<SGlobalMsgCell>>* lists[] = {&globalMsg.worldMsgs, &globalMsg.worldInviteMsgs,
                                                                   &globalMsg.guildMsgs, &globalMsg.teamMsgs,
                                                                   &globalMsg.spectatorMsgs};
    for (int i = 0; i < 5; ++i)
        for (const auto& held : *lists[i])
            if (held.get() == line) return i;
    return -1;
}

std::vector<std::unique_ptr<SGlobalMsgCell>>* CChatDataMgr::listAt(int index) {
    // The counterpart of listIndexOf; its -1 and any other number outside 0 to 4 give null.
    switch (index) {
        case 0: return &globalMsg.worldMsgs;
        case 1: return &globalMsg.worldInviteMsgs;
        case 2: return &globalMsg.guildMsgs;
        case 3: return &globalMsg.teamMsgs;
        case 4: return &globalMsg.spectatorMsgs;
        default: return nullptr;
    }
}

// Finds a line again by its values, since a pointer kept across a wait could name a line trimmed
// meanwhile. The time is part of the key because lines without a number all share -1. Null means
// the line is gone.
SGlobalMsgCell* CChatDataMgr::findChannelLine(int list, int64_t chatNo, int64_t sec, int64_t usec) {
    auto* lines = listAt(list);
    if (lines == nullptr) return nullptr;
    for (auto& held : *lines)
        if (held->chatNo == chatNo && held->time.tv_sec == sec && held->time.tv_usec == usec) return held.get();
    return nullptr;
}

// Matches by address, so the pointer must be to the stored cell; a copy of it finds nothing.
SChatInfo* CChatDataMgr::conversationOf(const SChatDataCell* line) {
    for (auto& c : chatInfos)
        for (const SChatDataCell& cell : c->cells)
            if (&cell == line) return c.get();
    return nullptr;
}

// A private line has no number, so sender and time to the microsecond identify it within its
// conversation. If two lines share both, the first is returned.
SChatDataCell* CChatDataMgr::findPrivateLine(const std::string& conversation, const std::string& sender, int64_t sec,
                                             int64_t usec) {
    SChatInfo* c = FindChatInfo(conversation);
    if (c == nullptr) return nullptr;
    for (SChatDataCell& cell : c->cells)
        if (cell.senderId == sender && cell.time.tv_sec == sec && cell.time.tv_usec == usec) return &cell;
    return nullptr;
}
