// The chat store's private history in the persisted settings, its quick lines and its mail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/AppWays.h"
#include "tests/data/ChatFixture.h"

namespace {

using chattest::ChatStore;
using chattest::compact;
using chattest::line;
using Strings = std::vector<std::string>;

// The moment the tests treat as now. It has to equal the seconds the fake clock starts with, since
// ages are counted back from it while the store asks the clock.
constexpr long kNow = 1700000000;

// Adds shortcuts to the saved history of the player "me", whose setting key is CHAT_DATA_ followed
// by the user id.
class ChatHistory : public ChatStore {
protected:
    // A private line from `from` at `secondsAgo`.
    void privateLine(const std::string& from, const std::string& text, long secondsAgo) {
        // Channel 3 is the private channel, so the line is filed in the sender's conversation.
        auto m = line(3, from, text);
        m.set_chattimestamp((kNow - secondsAgo) * 1000LL);
        deliver(m);
    }
    // Goes through compact, so expectations do not depend on the spacing of the stored text.
    std::string saved() { return compact(setting("CHAT_DATA_me")); }
    // Plants a saved history before a load. This overload would hide the inherited store()
    // accessor, which the using declaration brings back.
    void store(const std::string& json) { engine::UserDefault::getInstance().setStringForKey("CHAT_DATA_me", json); }
    using ChatStore::store;
};

TEST_F(ChatHistory, LinesOf15DaysOrMoreAreLeftOut) {
    // 15 days are 15 * 86400 = 1296000 seconds. A line one second younger is kept; one of exactly
    // that age is dropped.
    privateLine("bob", "kept", 1295999);
    privateLine("bob", "dropped", 1296000);
    store().saveChatData();
    const std::string json = saved();
    EXPECT_NE(json.find("\"kept\""), std::string::npos);
    EXPECT_EQ(json.find("\"dropped\""), std::string::npos);
    // A successful save lowers the flag, so the next save has nothing to do until something
    // changes.
    EXPECT_FALSE(store().getNeedResave());
}

TEST_F(ChatHistory, SavedConversationHasItsMembersInOrder) {
    SChatInfo* bob = store().GetChatInfoByUserId("bob", false);
    bob->name = "Bob";
    // 2147483649 does not fit a signed 32-bit int, and the guild id below does not fit 32 bits at
    // all. Both must come out of the JSON undamaged.
    bob->headIcon = 0x80000001u;
    bob->guildId = 5000000000LL;
    bob->monthlyCard = true;
    bob->nationalFlag = -3;
    SChatInfo* old = store().GetChatInfoByUserId("old", false);
    SChatDataCell cell;
    cell.senderId = "old";
    cell.text = "ancient";
    // 2000000 seconds is more than the 1296000 allowed, so this conversation's only line is too
    // old to be saved.
    cell.time.tv_sec = kNow - 2000000;
    old->cells.push_back(cell);
    // The records were edited directly, which raises no flag, and without it saveChatData would
    // write nothing.
    store().setNeedResave(true);
    store().saveChatData();
    korvo_util::JsonDoc doc = korvo_util::jsonParse(setting("CHAT_DATA_me"));
    ASSERT_TRUE(doc);
    const cJSON* d = cJSON_GetObjectItem(doc.get(), "d");
    ASSERT_EQ(cJSON_GetArraySize(d), 2);
    char* printed = cJSON_PrintUnformatted(cJSON_GetObjectItem(cJSON_GetArrayItem(d, 0), "bob"));
    const std::string bobJson = printed != nullptr ? printed : "";
    cJSON_free(printed);
    // Compared as text, because the order of the members is part of what is checked. "l" is the
    // read time, which a new conversation sets to one second before now. Bob never had a line, so
    // he gets an empty "ch" and no "c".
    EXPECT_EQ(bobJson, "{\"n\":\"Bob\",\"h\":2147483649,\"sex\":0,\"fl\":0,\"fs\":0,\"f\":-3,\"m\":1,\"s\":3,"
                       "\"gi\":5000000000,\"gn\":\"\",\"l\":" + std::to_string(kNow - 1) + ",\"ch\":\"\"}");
    const cJSON* oldJson = cJSON_GetObjectItem(cJSON_GetArrayItem(d, 1), "old");
    ASSERT_NE(oldJson, nullptr);
    // Here the conversation did have a line that was too old. It is still saved, with an empty "c"
    // array.
    EXPECT_TRUE(cJSON_IsArray(cJSON_GetObjectItem(oldJson, "c")));
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(oldJson, "c")), 0);
}

TEST_F(ChatHistory, NothingIsWrittenUntilSomethingChanged) {
    // Opening a conversation creates its record but does not count as a change worth saving.
    store().GetChatInfoByUserId("bob", false);
    store().saveChatData();
    EXPECT_EQ(setting("CHAT_DATA_me"), "");
}

TEST_F(ChatHistory, ReadsBackNumbersInTheirWidthAndStatusAsOffline) {
    // Bob's numbers try each width: an unsigned 32-bit icon, a 64-bit guild id and a negative
    // flag. The empty object and the entry with an empty id must both be skipped, which leaves two
    // conversations.
    store(R"({"d":[{"bob":{"n":"Bob","h":2147483649,"m":2,"s":1,"gi":5000000000,"f":-2,"l":1600000000,
                   "c":[{"id":"bob","ty":2,"c1":"hi","c2":"/v.amr","tr":"salut","t":1699999000}]}},
                  {"ann":{"m":0,"s":9}}, {}, {"":{"n":"nobody"}}]})");
    store().loadChatData();
    SChatInfo* bob = store().FindChatInfo("bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->headIcon, 0x80000001u);
    EXPECT_EQ(bob->guildId, 5000000000LL);
    EXPECT_EQ(bob->nationalFlag, -2);
    // The stored "m" is 2, and any number but 0 is meant to read as true; ann's 0 reads as false.
    EXPECT_TRUE(bob->monthlyCard);
    // Stored as 1 for bob and 9 for ann, yet both load as 4: a saved status says nothing about who
    // is online now.
    EXPECT_EQ(bob->onlineStatus, 4);
    EXPECT_EQ(bob->readTime.tv_sec, 1600000000);
    ASSERT_EQ(bob->cells.size(), 1u);
    EXPECT_EQ(bob->cells[0].payload, "/v.amr");
    EXPECT_EQ(bob->cells[0].translation, "salut");
    EXPECT_EQ(bob->cells[0].chatType, 2);
    // Lines from the saved history count as read, so a login does not light the unread marker for
    // them.
    EXPECT_FALSE(bob->cells[0].isNew);
    SChatInfo* ann = store().FindChatInfo("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_FALSE(ann->monthlyCard);
    EXPECT_EQ(ann->onlineStatus, 4);
    EXPECT_EQ(store().chatInfos.size(), 2u);
    // Loading is not a change, otherwise each login would cause a needless save.
    EXPECT_FALSE(store().getNeedResave());
}

TEST_F(ChatHistory, DeletingEveryConversationStaysDeleted) {
    privateLine("bob", "hi", 10);
    store().saveChatData();
    store().RemoveChatInfo("bob");
    store().saveChatData();
    // The empty list has to be written. If an empty store skipped the save, the old text would
    // stay and bob would be back after the next load.
    EXPECT_EQ(saved(), "{\"d\":[]}");
    store().clear();
    store().loadChatData();
    EXPECT_TRUE(store().chatInfos.empty());
}

TEST_F(ChatHistory, LoadMergesIntoALiveConversation) {
    store(R"({"d":[{"bob":{"n":"Bob","c":[{"id":"bob","ty":1,"c1":"yesterday","t":1699900000},
                                           {"id":"bob","ty":1,"c1":"now","t":1700000000}]}}]})");
    // The stored "now" has the same sender, text and second as this live line, so the load must
    // recognise it as a repeat.
    privateLine("bob", "now", 0);  // arrived before the load: the same line as the stored one
    store().loadChatData();
    Strings texts;
    for (const auto& c : store().FindChatInfo("bob")->cells) texts.push_back(c.text);
    // The older stored line is put in front of the live one, and the repeated line appears once.
    EXPECT_EQ(texts, (Strings{"yesterday", "now"}));
    EXPECT_EQ(store().FindChatInfo("bob")->name, "Nbob#12");  // the live record wins
}

TEST_F(ChatHistory, CorruptOrForeignSettingsLoadNothing) {
    for (const char* text : {"not json", "{\"d\":{}}", "[]", "{}", "{\"d\":[1,\"x\",[]]}", "{\"d\":[{\"bob\":5}]}"}) {
        store().clear();
        store(text);
        store().loadChatData();
        EXPECT_TRUE(store().chatInfos.size() <= 1u) << text;
        // The last text names bob but gives a number where his record should be. An empty
        // conversation for him is accepted; lines are not.
        if (!store().chatInfos.empty()) {
            EXPECT_TRUE(store().chatInfos[0]->cells.empty()) << text;
        }
    }
}

TEST_F(ChatHistory, NoUserNoHistory) {
    RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
    store().GetChatInfoByUserId("bob", false);
    store().setNeedResave(true);
    store().saveChatData();
    // With an empty user id the key would be the bare prefix, one history shared by whoever has no
    // id yet, so nothing may be written there.
    EXPECT_EQ(setting("CHAT_DATA_"), "");
    store().loadChatData();
    // Still just the bob created above: the load neither added nor removed anything.
    EXPECT_EQ(store().chatInfos.size(), 1u);
}

// ---- quick lines

std::vector<std::pair<int, int>> quickList(const std::vector<pto::chat::FastChat>& list) {
    // Reduces a list to pairs of line number and position, in list order, which is what the
    // expectations below compare.
    std::vector<std::pair<int, int>> out;
    for (const auto& l : list) out.emplace_back(l.fastno(), l.fastpos());
    return out;
}

// An empty content leaves the field unset, which the store reads as a move of an existing line.
// With add false the entry deletes. Type 1 belongs to the first list and type 4 to the second.
pto::chat::FastChat fast(int no, const std::string& content, int pos, bool add = true, int type = 1) {
    pto::chat::FastChat f;
    f.set_fastno(no);
    if (!content.empty()) f.set_content(content);
    f.set_fastpos(pos);
    f.set_addfast(add);
    f.set_fastchattype(static_cast<pto::chat::FastChatType>(type));
    return f;
}

TEST_F(ChatHistory, BuiltInLinesFillBothListsMinusDeletions) {
    // Must be set before the delivery, since the deletions are looked up when the built-in lines
    // are filled in.
    engine::UserDefault::getInstance().setStringForKey("DELETE_MESSAGE_KEY_me", "{\"delete\":[10002]}");
    pto::chat::SChatData data;
    data.set_counts(3);
    data.set_intervalinmills(10);
    deliver(data);
    // 10002 is missing because of the setting. Built-in lines stand at position 100 in the first
    // list and 200 in the second, so lines of the player's own can sort before them.
    EXPECT_EQ(quickList(store().fastChats[0]), (std::vector<std::pair<int, int>>{{10001, 100}}));
    EXPECT_EQ(quickList(store().fastChats[1]), (std::vector<std::pair<int, int>>{{20103, 200}}));
    EXPECT_EQ(store().worldRateCount, 3);
    // One notice for each list, even though they came in one message.
    EXPECT_EQ(recorder.take(), (Strings{"Quick(1,0)", "Quick(1,1)"}));
}

TEST_F(ChatHistory, ServerEntriesMergeMoveAndDelete) {
    pto::chat::SChatData data;
    *data.add_fastchats() = fast(7, "mine", 5);
    *data.add_fastchats() = fast(8, "second", 1, true, 4);
    deliver(data);
    // Lists that were filled get no built-in lines again.
    pto::chat::SSetSelfFastChat change;
    *change.add_fastchats() = fast(7, "", 3);          // no content: only moves
    *change.add_fastchats() = fast(10001, "", 0, false);  // deletes
    *change.add_fastchats() = fast(99, "", 0, false);     // unknown: nothing
    deliver(change);
    // After the first message the list held 7 at 5, 10001 and 10002 at 100. The change moves 7 to
    // 3 and removes 10001, while the unknown 99 does nothing. Had the built-in lines been added
    // again, 10001 would be back.
    EXPECT_EQ(quickList(store().fastChats[0]), (std::vector<std::pair<int, int>>{{7, 3}, {10002, 100}}));
    // The move carried no content, and that must not blank the text already held.
    EXPECT_EQ(store().fastChats[0][0].content(), "mine");
    EXPECT_EQ(quickList(store().fastChats[1]), (std::vector<std::pair<int, int>>{{8, 1}, {20103, 200}}));
}

TEST_F(ChatHistory, OnlyAnEmptyListGetsBuiltInLines) {
    pto::chat::SSetSelfFastChat first;
    *first.add_fastchats() = fast(5, "own", 0);
    deliver(first);  // both lists empty: both filled
    // Only the second list is emptied, so the next message should refill it and leave the first
    // without duplicates.
    store().fastChats[1].clear();
    deliver(pto::chat::SSetSelfFastChat());
    EXPECT_EQ(quickList(store().fastChats[0]), (std::vector<std::pair<int, int>>{{5, 0}, {10001, 100}, {10002, 100}}));
    EXPECT_EQ(quickList(store().fastChats[1]), (std::vector<std::pair<int, int>>{{20103, 200}}));
}

TEST_F(ChatHistory, BadDeletionSettingIsResetAndDeletesNothing) {
    for (const char* bad : {"{", "{}", "{\"delete\":5}"}) {
        store().clear();
        engine::UserDefault::getInstance().setStringForKey("DELETE_MESSAGE_KEY_me", bad);
        deliver(pto::chat::SChatData());
        // Whatever the damage, both built-in lines of the first list are there.
        EXPECT_EQ(store().fastChats[0].size(), 2u) << bad;
    }
    // Read after the loop, so this is the last of the three texts, left as it was.
    EXPECT_EQ(setting("DELETE_MESSAGE_KEY_me"), "{\"delete\":5}");  // an array-less list is kept
    engine::UserDefault::getInstance().setStringForKey("DELETE_MESSAGE_KEY_me", "{}");
    store().clear();
    deliver(pto::chat::SChatData());
    // An object without the "delete" member is replaced by one with an empty list, so that later
    // deletions have an array to go into.
    EXPECT_EQ(setting("DELETE_MESSAGE_KEY_me"), "{\"delete\":[]}");
}

TEST_F(ChatHistory, SwapRenumbersAndChecksBounds) {
    deliver(pto::chat::SChatData());
    pto::chat::SSetSelfFastChat more;
    *more.add_fastchats() = fast(30, "c", 900);
    deliver(more);
    // Discards the notices of the two deliveries, so the last expectation sees those of the swaps
    // alone.
    recorder.take();
    ASSERT_EQ(store().fastChats[0].size(), 3u);
    EXPECT_TRUE(store().SwapQuickMessagePos(0, 1, CChatDataMgr::DATATYPE_FIRST));
    // The first two lines changed places, and then the whole list was renumbered by index: the
    // third line went from 900 to 2 although it did not move.
    EXPECT_EQ(quickList(store().fastChats[0]), (std::vector<std::pair<int, int>>{{10002, 0}, {10001, 1}, {30, 2}}));
    // The list has indexes 0 to 2, so 3 is one past the end.
    EXPECT_FALSE(store().SwapQuickMessagePos(2, 3, CChatDataMgr::DATATYPE_FIRST));
    EXPECT_FALSE(store().SwapQuickMessagePos(-1, 0, CChatDataMgr::DATATYPE_FIRST));
    // One notice for the one swap that worked; the two refused swaps tell nobody.
    EXPECT_EQ(recorder.take(), Strings{"Quick(0,0)"});
}

TEST_F(ChatHistory, UploadSendsTheChosenListWithItsType) {
    deliver(pto::chat::SChatData());
    // The quick-line editor's save button.
    auto save = [](auto type) {
        return tresk::testsupport::asPressOf(std::string("ChatQuickMsgEdit"),
                                             [type] { return store().UploadChangeQuickPos(type); });
    };
    ASSERT_TRUE(save(CChatDataMgr::DATATYPE_FIRST));
    ASSERT_TRUE(save(CChatDataMgr::DATATYPE_SECOND));
    auto sentPos = takeSent<pto::chat::CChangeFastPos>();
    ASSERT_EQ(sentPos.size(), 2u);
    ASSERT_EQ(sentPos[0].fastpos_size(), 2);
    EXPECT_EQ(sentPos[0].fastpos(1).fastno(), 10002);
    // The first list goes out with no type set, while the second names FastChatType_4. The type is
    // the only thing in the message that tells the lists apart.
    EXPECT_FALSE(sentPos[0].has_fastchattype());
    ASSERT_EQ(sentPos[1].fastpos_size(), 1);
    EXPECT_EQ(sentPos[1].fastpos(0).fastno(), 20103);
    EXPECT_EQ(sentPos[1].fastchattype(), pto::chat::FastChatType_4);
}

TEST_F(ChatHistory, TeamRoomQuickMessages) {
    // The valid indexes 0 to 12 map to 650 plus the index; either side of that range gives -1.
    EXPECT_EQ(CChatDataMgr::GetQuickMessage(0), 650);
    EXPECT_EQ(CChatDataMgr::GetQuickMessage(12), 662);
    EXPECT_EQ(CChatDataMgr::GetQuickMessage(13), -1);
    EXPECT_EQ(CChatDataMgr::GetQuickMessage(-1), -1);
}

// ---- mail

pto::chat::SystemMsg mailOf(uint64_t id, uint32_t type) {
    // The id and the type together identify a mail. The other fields stay unset, so an update
    // built from this touches only what the test adds.
    pto::chat::SystemMsg m;
    m.set_msgid(id);
    m.set_msgtype(type);
    return m;
}

TEST_F(ChatHistory, MailsAddUpdateDeleteAndSort) {
    pto::chat::SSendSystemMsg first;
    auto a = mailOf(1, 1);
    a.set_title("a");
    a.set_startstamp(10);
    *first.add_systemmsglist() = a;
    auto b = mailOf(2, 1);
    b.set_isreceived(false);
    b.set_startstamp(5);
    b.add_itemlist()->set_itemid(100);
    *first.add_systemmsglist() = b;
    auto c = mailOf(1, 2);  // same id, another type: another mail
    c.set_startstamp(20);
    c.set_isread(true);
    *first.add_systemmsglist() = c;
    deliver(first);
    auto order = [&] {
        Strings out;
        for (const auto& m : store().systemMsg.mails) out.push_back(std::to_string(m.msgId) + "/" + std::to_string(m.msgType));
        return out;
    };
    // 2/1 has the earliest start stamp, 5, but comes first as the mail with an item not yet
    // received. The other two follow with the newer start first, 20 before 10.
    EXPECT_EQ(order(), (Strings{"2/1", "1/2", "1/1"}));
    // 1/2 arrived already read, which leaves two.
    EXPECT_EQ(store().NewEmailCount(), 2);
    pto::chat::SSendSystemMsg second;
    auto update = mailOf(1, 1);
    // Sets content and nothing else. The title from the first message must survive, as checked
    // below.
    update.set_content("body");
    *second.add_systemmsglist() = update;
    auto remove = mailOf(1, 2);
    remove.set_operate(pto::chat::SYSTEM_MSG_OPERATE_DELETE);
    *second.add_systemmsglist() = remove;
    // Deleting a mail that is not held must neither fail nor create one.
    auto unknown = mailOf(9, 9);
    unknown.set_operate(pto::chat::SYSTEM_MSG_OPERATE_DELETE);
    *second.add_systemmsglist() = unknown;
    deliver(second);
    EXPECT_EQ(order(), (Strings{"2/1", "1/1"}));
    EXPECT_EQ(store().systemMsg.mails[1].title, "a");
    EXPECT_EQ(store().systemMsg.mails[1].content, "body");
    EXPECT_EQ(store().systemMsg.mails[0].items.size(), 1u);
    deliver(pto::chat::SSendSystemMsg());
    // One notice for each delivery, the empty one included. The flag is true only for the second,
    // which carried the deletions.
    EXPECT_EQ(recorder.take(), (Strings{"Mail(false)", "Mail(true)", "Mail(false)"}));
}

TEST_F(ChatHistory, OpeningTheMailBoxReadsWhatCanBeReadNow) {
    pto::chat::SSendSystemMsg in;
    const uint64_t nowMs = kNow * 1000ULL;
    // The id is 2^32 + 1, chosen so that its low 32 bits are 1 and differ from the full id.
    auto readable = mailOf(0x100000001ULL, 1);
    readable.set_endstamp(nowMs + 1);
    *in.add_systemmsglist() = readable;
    auto expired = mailOf(2, 1);
    // A mail whose end equals the present millisecond has already ended; the one above, ending a
    // millisecond later, has not.
    expired.set_endstamp(nowMs);
    *in.add_systemmsglist() = expired;
    auto withItems = mailOf(3, 1);
    // A mail with items still to be received is not marked read just by opening the box.
    withItems.set_isreceived(false);
    withItems.add_itemlist()->set_itemid(5);
    withItems.set_endstamp(nowMs + 1000);
    *in.add_systemmsglist() = withItems;
    deliver(in);
    tresk::testsupport::asOpeningOf("EmailPanel", [] { store().systemMsg.UpdateLastTime(); });
    auto ops = takeSent<pto::chat::COperateSystemMsg>();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].msgid(), 1u);  // the low 32 bits
    EXPECT_EQ(ops[0].operate(), pto::chat::SYSTEM_MSG_OPERATE_READ);
    // The expired mail and the one with items remain unread.
    EXPECT_EQ(store().NewEmailCount(), 2);
    EXPECT_EQ(store().systemMsg.viewTime.tv_sec, kNow);
}

}  // namespace
