// Quick chat lines and the system mail box of the chat store.
#include <cjson/cJSON.h>

#include <algorithm>
#include <set>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/StoreEvents.h"
#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "util/JsonValue.h"
#include "util/KorvoSort.h"

namespace {

const char* const kDeletedKeyPrefix = "DELETE_MESSAGE_KEY_";
const char* const kNoDeletions = "{\"delete\":[]}";
// Indexed by list: list 0 takes the config records of Kind 2 and list 1 those of Kind 3; records
// of another Kind are built into neither.
constexpr int kBuiltInListKind[2] = {2, 3};

// Position decides and the line number breaks ties. Ties are ordinary here, because built-in lines
// whose ids share the same ten-thousands get the same position: ids 30001 and 30002 both stand at
// 300.
bool sortFastChats(const pto::chat::FastChat& a, const pto::chat::FastChat& b) {
    if (a.fastpos() != b.fastpos()) return a.fastpos() < b.fastpos();
    return a.fastno() < b.fastno();
}

// The built-in lines the player deleted, as the quick-message screen stored them.
std::set<int> deletedBuiltIns() {
    // The key ends in the player's user id, so each account on a device has its own deletions, and
    // m_selfInfo must already hold that id when this runs.
    const std::string key = kDeletedKeyPrefix + RoleInfoManager::s_Instance.m_selfInfo.userId;
    auto& settings = engine::UserDefault::getInstance();
    korvo_util::JsonDoc root = korvo_util::jsonParse(settings.getStringForKey(key, kNoDeletions));
    std::set<int> out;
    // The first member of the object is taken whatever its name. A text that does not parse, or an
    // empty object, is overwritten with the empty default, so the next read succeeds without the
    // log line.
    if (!root || root->child == nullptr) {
        engine::log("CChatDataMgr: the deleted quick lines do not read; reset");
        settings.setStringForKey(key, kNoDeletions);
        return out;
    }
    if (!cJSON_IsArray(root->child)) return out;
    // Elements that are not numbers are skipped one by one and the rest still count; the set
    // absorbs repeated ids.
    for (const cJSON* e = root->child->child; e != nullptr; e = e->next)
        if (cJSON_IsNumber(e)) out.insert(korvo_util::jsonNumberToInt(e));
    return out;
}

}  // namespace

// Works in three steps whose order matters: fill the empty lists with built-in lines, apply the
// received entries on top, then sort and announce. Built-in lines carry their config id as fastno,
// so a received entry with the same number can replace, move or remove one, which works only if
// they are in the list first.
void CChatDataMgr::parseFastChats(const google::protobuf::RepeatedPtrField<pto::chat::FastChat>& entries) {
    // Taken before anything is added. The sizes tell which lists need built-in lines and later
    // serve as the base of the reported change.
    const int before[2] = {static_cast<int>(fastChats[0].size()), static_cast<int>(fastChats[1].size())};
    // Built-in lines fill only a list that is empty, so the other list never holds them twice.
    if (before[0] == 0 || before[1] == 0) {
        const std::set<int> deleted = deletedBuiltIns();
        using config::common::QuickChatConfig;
        for (const auto& [id, rec] :
             zeph::xconf::TableConfigs::getTableConf_internal(QuickChatConfig::runtime_typeid())) {
            const auto* q = static_cast<const QuickChatConfig*>(rec);
            if (q == nullptr || deleted.count(id) != 0) continue;
            for (int list = 0; list < 2; ++list) {
                if (before[list] != 0 || q->Kind != kBuiltInListKind[list]) continue;
                pto::chat::FastChat line;
                line.set_fastno(id);
                line.set_content(q->Content);
                // Integer division drops the last four digits of the id: 30012 gives 3 and so
                // position 300. The gaps of 100 leave room for received positions in between.
                line.set_fastpos((id / 10000) * 100);
                line.clear_addfast();
                fastChats[list].push_back(line);
            }
        }
    }
    for (const pto::chat::FastChat& entry : entries) {
        // Anything but FastChatType_4 lands in list 0, including an entry that names no type.
        auto& list = fastChats[entry.fastchattype() == pto::chat::FastChatType_4 ? 1 : 0];
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const pto::chat::FastChat& l) { return l.fastno() == entry.fastno(); });
        // An add for a number already held never makes a second line: with text it replaces the
        // whole line, without text it only moves the line to the new position. An entry without
        // the add flag removes the line, and does nothing when the number is not held.
        if (entry.addfast()) {
            if (it == list.end()) list.push_back(entry);
            else if (entry.has_content() && !entry.content().empty()) *it = entry;
            else it->set_fastpos(entry.fastpos());
        } else if (it != list.end()) {
            list.erase(it);
        }
    }
    for (int list = 0; list < 2; ++list) {
        korvo_util::sort(fastChats[list].begin(), fastChats[list].end(), sortFastChats);
        Int2Args args;
        // The net change, built-in lines included. A list that was empty, got 8 built-in lines and
        // lost one to a removal reports 7; one add and one removal in a filled list report 0. The
        // event fires for both lists even when nothing changed.
        args.value1 = static_cast<int32_t>(fastChats[list].size()) - before[list];
        args.value2 = list;
        data::fireEvent(&LogicEventSystem::QuickMessagesUpdate, args);
    }
}

bool CChatDataMgr::SwapQuickMessagePos(int a, int b, DATATYPE list) {
    if (list != DATATYPE_FIRST && list != DATATYPE_SECOND) return false;
    auto& lines = fastChats[list];
    // Both indexes must lie inside the list; equal ones pass, and then only the renumbering and
    // the event take place.
    if (std::max(a, b) >= static_cast<int>(lines.size()) || std::min(a, b) < 0) return false;
    std::swap(lines[a], lines[b]);
    // Positions are rewritten for the whole list, not just for the two lines. The sort in
    // parseFastChats goes by fastpos, so without this the next received entries would put the
    // swapped lines back. The change stays local until UploadChangeQuickPos sends it.
    for (size_t i = 0; i < lines.size(); ++i) lines[i].set_fastpos(static_cast<int32_t>(i));
    Int2Args args;
    args.value1 = 0;
    args.value2 = list;
    data::fireEvent(&LogicEventSystem::QuickMessagesUpdate, args);
    return true;
}

// Sends the number and position of each line in the list, not only of those that moved. On failure
// the local order is kept, so the call can be repeated.
bool CChatDataMgr::UploadChangeQuickPos(DATATYPE list) {
    if (list != DATATYPE_FIRST && list != DATATYPE_SECOND) return false;
    pto::chat::CChangeFastPos m;
    for (const auto& line : fastChats[list]) {
        auto* p = m.add_fastpos();
        p->set_fastno(line.fastno());
        p->set_fastpos(line.fastpos());
    }
    // The second list is told apart by its type; the first goes without one.
    if (list == DATATYPE_SECOND) m.set_fastchattype(pto::chat::FastChatType_4);
    if (!data::LogicLink::send(m)) {
        engine::log("CChatDataMgr: the quick line order was not sent");
        return false;
    }
    return true;
}

// Maps 0 to 12 onto 650 to 662 and any other index to -1.
int CChatDataMgr::GetQuickMessage(int index) { return index >= 0 && index <= 12 ? 650 + index : -1; }

// Applies each received mail as an insert, an update or a delete, then sorts once and announces
// once, even for a message without mails. A mail is identified by id and type together, so the
// same id under two types is two mails.
void CChatDataMgr::processSSendSystemMsg(const pto::chat::SSendSystemMsg& message) {
    bool deleted = false;
    auto& mails = systemMsg.mails;
    for (const pto::chat::SystemMsg& m : message.systemmsglist()) {
        // Searched again for each entry, since an insert or erase in the previous round
        // invalidates iterators. It also lets a later entry of the same message update or delete a
        // mail that an earlier one brought in.
        auto it = std::find_if(mails.begin(), mails.end(), [&](const SSystemMsgCell& c) {
            return c.msgId == m.msgid() && c.msgType == m.msgtype();
        });
        const bool remove = m.has_operate() && m.operate() == pto::chat::SYSTEM_MSG_OPERATE_DELETE;
        if (it == mails.end()) {
            // Deleting a mail not held must not bring it in.
            if (remove) {
                engine::log("CChatDataMgr: delete of unknown mail %llu/%u ignored",
                            static_cast<unsigned long long>(m.msgid()), m.msgtype());
                continue;
            }
            mails.emplace_back(m);
        } else if (remove) {
            mails.erase(it);
            deleted = true;
        } else {
            it->UpdateEmail(m);
        }
    }
    // Needed after updates too, not just inserts: UpdateEmail can change the received flag and the
    // start stamp, which are the sort keys.
    korvo_util::sort(mails.begin(), mails.end(), sortByIsReceive);
    GetSystemMessageEventArgs args;
    // True when at least one held mail was removed; an ignored delete of an unknown mail leaves it
    // false.
    args.flag = deleted;
    data::fireEvent(&LogicEventSystem::SystemMessageUpdate, args);
}

// Counts by the read flag alone, so a mail whose items are already received still counts until it
// is marked read.
int CChatDataMgr::NewEmailCount() const {
    return static_cast<int>(std::count_if(systemMsg.mails.begin(), systemMsg.mails.end(),
                                          [](const SSystemMsgCell& c) { return !c.isRead; }));
}
