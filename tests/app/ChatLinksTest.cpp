// The chat store as the app links it: translations fetched from a server on 127.0.0.1, the
// answers the lobby, the rooms and the connections get from it, and the lobby chat strip.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "chat/chat.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/LogicLink.h"
#include "data/Neighbours.h"
#include "data/chat/CChatDataMgr.h"
#include "data/notice/NoticeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/AsyncTasks.h"
#include "engine/WindowPart.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "protocol/PtoRegistry.h"
#include "session/SessionLinks.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RoomLobbyCalls.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/store/ChatStrip.h"

namespace {

using tresk::testsupport::LoopbackHttpServer;
using Strings = std::vector<std::string>;

// Exercises the chat store through the links the app installs, with a loopback HTTP server in the
// role of the translation service and a send sink catching what would go to the logic server. The
// ChatLinks fixture sets this up; its tests feed lines in through parseSSendMessage, start a
// translation on a held line and call pump() before they look at the outcome. ChatSceneLinks adds
// a running scene for the horn notice. ChatStripTest adds a small widget tree and a recording
// lobby, and steps the scene so that the strip shows what the store received.
std::string md5Of(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    // EVP_Digest writes the real length here, 16 bytes for MD5, so the loop yields 32 hex digits
    // and ignores the rest of the buffer.
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned i = 0; i < size; ++i) {
        // The two-digit padding matters: a byte of 10 must become "0a", or the text would be
        // shorter than a real signature. The third char of the buffer holds the terminating NUL.
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// The value of a query parameter, as sent.
std::string param(const std::string& query, const std::string& name) {
    // With the "=" in the key, and comparing only where a parameter starts, a short name cannot
    // match inside a longer one. For "appid=APP&q=x" and the name "q", the compare at 0 fails, at
    // becomes 10, "q=" matches there and one character, "x", is returned.
    const std::string key = name + "=";
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        // The last parameter has no "&" after it. Its end is the end of the query, and the step
        // past it then ends the loop.
        if (end == std::string::npos) end = query.size();
        if (query.compare(at, key.size(), key) == 0) return query.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    // A marker rather than an empty string, so that a parameter that is absent can be told from
    // one sent without a value.
    return "<none>";
}

// Builds a plain line from "bob" on the world channel. Tests turn it into a private, team, guild
// or horn line by overwriting single fields afterwards, and pass 0 as the number for lines that
// are not world lines. The nickname carries a "#77" part because the strip shows it cut to "Bob"
// while the horn notice and the team line show it whole.
pto::chat::SSendMessage worldLine(int64_t no, const std::string& text) {
    pto::chat::SSendMessage m;
    m.set_channeltype(pto::chat::CHANNEL_TYPE_WORLD);
    m.set_chattype(1);
    m.set_msg(text);
    m.mutable_fromuser()->set_userid("bob");
    m.mutable_fromuser()->set_nickname("Bob#77");
    m.mutable_fromuser()->set_headicon(1);
    m.set_chatno(no);
    return m;
}

class ChatLinks : public ::testing::Test {
protected:
    // Members are already built when this body runs, so the scratch folder and the HTTP server can
    // be used at once. The settings file is moved into the scratch folder first, because
    // setEndpoint writes the translation address into those settings.
    ChatLinks() {
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        pto::PtoRegistry::initRegistry();
        // The sink stores the bytes at the moment of sending, so later changes to a message do not
        // alter what was recorded. It captures this fixture, which is why the destructor has to
        // put the earlier sink back.
        previousSink = data::LogicLink::setSendSink(
            [this](int id, const google::protobuf::MessageLite& m) { sent.push_back({id, m.SerializeAsString()}); });
        app::installLinks();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        chat().Init();
        // Known credentials let a test work out the expected signature itself.
        CChatDataMgr::appid = "APP";
        CChatDataMgr::secret_key = "KEY";
        // A fixed seed makes the salt repeatable; the signing test seeds with 7 again and expects
        // the same salt.
        CChatDataMgr::seedTranslateSalt(7);
        setEndpoint(http.url());
        // Notes the channel of each chat update event in order of arrival: 2 for a world line, 3
        // for a private one.
        events.ChatMessageUpdate.RegisterCallback(engine::doors::key(), &handler, [this](const LogicEventArgs& a) {
            announced.push_back(static_cast<const GetMessageEventArgs&>(a).channel);
            return true;
        });
    }
    // Undoes the constructor's global changes. The store goes while the links are still installed,
    // and the task queue is cleared last, so that a translation started but not pumped does not
    // carry over into the next test.
    ~ChatLinks() override {
        CChatDataMgr::destroyInstance();
        app::uninstallLinks();
        data::LogicLink::setSendSink(previousSink);
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        CChatDataMgr::appid.clear();
        CChatDataMgr::secret_key.clear();
        engine::AsyncTasks::getInstance().clear();
    }
    static CChatDataMgr& chat() { return *CChatDataMgr::Instance(); }
    static void setEndpoint(const std::string& e) {
        engine::UserDefault::getInstance().setStringForKey(CChatDataMgr::kTranslateEndpointKey, e);
    }
    // Stores a world line with number 1 and returns the newest line of the world list, which is
    // the one just added. The reference is good only as long as the store keeps that line, so code
    // that goes on after more lines came reads the list again.
    SGlobalMsgCell& heldLine(const std::string& text) {
        chat().parseSSendMessage(worldLine(1, text), false);
        return *chat().globalMsg.worldMsgs.back();
    }
    // Runs the queued tasks. After one call the tests find both the request at the server and its
    // reply in the line, so no further wait is needed.
    static void pump() { engine::AsyncTasks::getInstance().pump(); }
    template <class T>
    std::vector<T> sentOf() {
        // Picks the recorded messages of type T by their id and parses them back from bytes, in
        // sending order. Other types are passed over, and the record itself stays as it is until a
        // test clears it.
        std::vector<T> out;
        for (const auto& [id, bytes] : sent)
            if (id == data::LogicLink::idOf<T>()) {
                T m;
                m.ParseFromString(bytes);
                out.push_back(m);
            }
        return out;
    }

    // Declared first and so destroyed last, after the other members.
    configtest::ScratchRoot root;
    LogicEventSystem events;
    ILogicEventHandler handler;
    LoopbackHttpServer http;
    std::vector<std::pair<int, std::string>> sent;
    std::vector<int> announced;
    data::LogicLink::SendSink previousSink;
};

// Follows one translation from request to stored text. The reply's text holds a plus sign, a "%22"
// and escaped quotes: the JSON escapes are resolved, but the plus and the percent sequence must
// stay as they are, since the reply is not URL-encoded.
TEST_F(ChatLinks, TranslationRequestIsSignedAndItsReplyKeptAsSent) {
    http.route(CChatDataMgr::kTranslatePath,
               {200, R"({"from":"en","trans_result":[{"src":"a b&c","dst":"1+1=2 %22quoted%22 \"q\""}]})"});
    SGlobalMsgCell& l = heldLine("a b&c");
    l.Translate();
    pump();
    ASSERT_EQ(http.requests().size(), 1u);
    const auto request = http.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, CChatDataMgr::kTranslatePath);
    const std::string salt = param(request.query, "salt");
    EXPECT_EQ(salt.size(), 59u);
    EXPECT_EQ(salt.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    EXPECT_EQ(param(request.query, "appid"), "APP");
    // In the address the text is form-encoded: the space becomes "+" and "&" becomes "%26",
    // otherwise the "&" would end the parameter and cut the text to "a b".
    EXPECT_EQ(param(request.query, "q"), "a+b%26c");
    EXPECT_EQ(param(request.query, "from"), "auto");
    EXPECT_EQ(param(request.query, "to"), "zh");
    // The signature covers the raw text, not the encoded one: app id, text, salt and key joined
    // without separators. Signing "a+b%26c" instead would give another digest.
    EXPECT_EQ(param(request.query, "sign"), md5Of("APPa b&c" + salt + "KEY"));
    EXPECT_EQ(chat().globalMsg.worldMsgs.back()->translation, "1+1=2 %22quoted%22 \"q\"");
    EXPECT_EQ(announced, std::vector<int>{2});
    // The same seed gives the same salt.
    CChatDataMgr::seedTranslateSalt(7);
    // The old translation is removed so that the second round starts from a line without one, as
    // the first did.
    chat().globalMsg.worldMsgs.back()->translation.clear();
    chat().globalMsg.worldMsgs.back()->Translate();
    pump();
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(param(http.requests()[1].query, "salt"), salt);
}

// A private line is found through the other person's id, here the sender "bob", and not through
// the world list. Its number is 0, so the reply has to reach the right cell without a
// distinguishing number.
TEST_F(ChatLinks, PrivateLineTranslationFindsItsConversation) {
    http.route(CChatDataMgr::kTranslatePath, {200, R"({"trans_result":[{"dst":"bonjour"}]})"});
    pto::chat::SSendMessage m = worldLine(0, "hello");
    m.set_channeltype(pto::chat::CHANNEL_TYPE_PRIVATE);
    chat().parseSSendMessage(m, false);
    chat().FindChatInfo("bob")->cells[0].Translate();
    pump();
    EXPECT_EQ(chat().FindChatInfo("bob")->cells[0].translation, "bonjour");
    EXPECT_EQ(announced, std::vector<int>{3});
}

// Runs four replies through the same steps, each under its own path prefix on one server. A
// numeric error code is reported and leaves no text; a code sent as a string is reported as 0 and
// the text is still taken; a status of 500 and a translation that is not a string give neither a
// text nor a report.
TEST_F(ChatLinks, ErrorCodeIsReportedAndFailuresLeaveNoTranslation) {
    http.route("/err" + std::string(CChatDataMgr::kTranslatePath), {200, R"({"error_code":54001,"error_msg":"sign"})"});
    http.route("/late" + std::string(CChatDataMgr::kTranslatePath),
               {200, R"({"error_code":"52003","trans_result":[{"dst":"ok"}]})"});
    http.route("/down" + std::string(CChatDataMgr::kTranslatePath), {500, R"({"trans_result":[{"dst":"no"}]})"});
    http.route("/odd" + std::string(CChatDataMgr::kTranslatePath), {200, R"({"trans_result":[{"dst":5}]})"});
    struct Case {
        const char* prefix;
        std::string translation;
        std::vector<uint32_t> codes;
    };
    for (const Case& c : {Case{"/err", "", {54001}}, Case{"/late", "ok", {0}}, Case{"/down", "", {}},
                          Case{"/odd", "", {}}}) {
        // Empties the record so that the codes gathered below belong to this case alone.
        sent.clear();
        setEndpoint(http.url(c.prefix));
        SGlobalMsgCell& l = heldLine("text");
        l.translation.clear();
        // The line's translate button's press: its reply comes back in it.
        tresk::testsupport::asPressOf("Chat", [&] { l.Translate(); });
        pump();
        EXPECT_EQ(chat().globalMsg.worldMsgs.back()->translation, c.translation) << c.prefix;
        std::vector<uint32_t> codes;
        for (const auto& r : sentOf<pto::chat::CChatTranslateInfo>()) codes.push_back(r.code());
        EXPECT_EQ(codes, c.codes) << c.prefix;
    }
}

TEST_F(ChatLinks, OnlyHttpsOrThisMachineIsAskedAndAnEmptyEndpointSendsNothing) {
    for (const std::string& e : {std::string("http://example.com"), std::string("ftp://127.0.0.1"), std::string(""),
                                 std::string("https://user@host"), std::string("http://127.0.0.1.evil.com")}) {
        setEndpoint(e);
        EXPECT_EQ(getTranslateURL("x"), "") << e;
    }
    setEndpoint("https://fanyi.example.com/");
    // The endpoint's closing slash is not doubled when the path is added. Searching backwards from
    // position 0 tests only the beginning of the URL, which leaves out the salt and the signature
    // that follow.
    EXPECT_EQ(getTranslateURL("x").rfind("https://fanyi.example.com/api/trans/vip/translate?appid=APP&q=x&", 0), 0u);
    setEndpoint("http://example.com");
    heldLine("x").Translate();
    pump();
    EXPECT_TRUE(http.requests().empty());
}

// The translation is started but not pumped, then 1000 more lines arrive, numbers 2 to 1001,
// enough to push the first one out of the list. The request is still made once, but its reply
// finds no line: no other line may receive the text and no update is announced.
TEST_F(ChatLinks, ReplyForALineTrimmedMeanwhileIsDropped) {
    http.route(CChatDataMgr::kTranslatePath, {200, R"({"trans_result":[{"dst":"late"}]})"});
    heldLine("first").Translate();
    for (int i = 2; i <= 1001; ++i) chat().parseSSendMessage(worldLine(i, "more"), false);
    pump();
    ASSERT_EQ(http.requests().size(), 1u);
    for (const auto& l : chat().globalMsg.worldMsgs) EXPECT_TRUE(l->translation.empty());
    EXPECT_TRUE(announced.empty());
}

// Goes through the calls other parts of the app use and checks that they all read the one store:
// the newest team line, the counts and lines by channel, sending, and the history request after a
// reconnect.
TEST_F(ChatLinks, LobbyConnectionAndRoomCallsReachTheStore) {
    chat().parseSSendMessage(worldLine(3, "w"), false);
    pto::chat::SSendMessage team = worldLine(0, "go");
    team.set_channeltype(pto::chat::CHANNEL_TYPE_TEAM);
    team.set_groupid(-1);
    chat().parseSSendMessage(team, false);
    auto& social = korvo_util::Neighbour<data::SocialStoreNeighbour>::get();
    std::string name, text;
    int type = 0;
    ASSERT_TRUE(social.newestTeamMessage(name, text, type));
    EXPECT_EQ(name + ":" + text + ":" + std::to_string(type), "Bob#77:go:1");
    auto& calls = ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get();
    EXPECT_EQ(calls.channelMessageCount(2), 1);
    EXPECT_EQ(calls.channelMessageCount(3), 0);
    // Channel 4 is the team channel and the index starts at 0. With one line held, index 1 is past
    // the end and is answered with false.
    EXPECT_TRUE(calls.channelMessage(4, 0, name, text));
    EXPECT_FALSE(calls.channelMessage(4, 1, name, text));
    // The chat window's send button's press.
    tresk::testsupport::asPressOf("Chat", [&] {
        EXPECT_TRUE(calls.sendChatMessage(3, 1, "bob", "hi", ""));
        // 99 is no known channel, so the call returns false and nothing goes out; the last check
        // of this test counts just the one message to bob.
        EXPECT_FALSE(calls.sendChatMessage(99, 1, "bob", "hi", ""));
    });
    EXPECT_EQ(calls.nextChatMessageId(), 1);
    // The team lines live in the team manager, so clearing them there also empties the answer the
    // lobby gets.
    CTeamMgr::ClearTeamMessages();
    EXPECT_FALSE(social.newestTeamMessage(name, text, type));
    // As a reconnect's result asks for it.
    tresk::testsupport::asHandlingOf("the logic connection's result",
                                     [] { session::DataLink::get().requestHistoryChatRecords(); });
    auto asked = sentOf<pto::chat::CGetHistoryChatRecords>();
    ASSERT_EQ(asked.size(), 1u);
    // The request names the number of the world line the store holds, 3, which tells the server
    // where the history known here ends.
    EXPECT_EQ(asked[0].chatno(0).chatno(), 3);
    EXPECT_EQ(sentOf<pto::chat::CChatMessage>().size(), 1u);
}

// The chat links over a running scene.
class ChatSceneLinks : public ChatLinks {
protected:
    // As a member of the derived class it is built after the links are installed and destroyed
    // before they are removed.
    tresk::testsupport::ScreenTestHarness h;
};

// The line reaches the horn channel through the banner the app gives every scene, while it is on
// the running scene; with none on screen nothing takes it.
TEST_F(ChatSceneLinks, GoldenHornLineBecomesTheHornNotice) {
    tresk::testsupport::addUiText(714, "#1: #2");
    pto::chat::SSendMessage horn = worldLine(5, "big news");
    // Chat type 33 is what turns this world line into a horn line.
    horn.set_chattype(33);
    engine::Scene* scene = engine::Scene::create();
    h.runScene(scene);
    // A reference to the live list, so the checks below see lines added after this point.
    const auto& pending = NoticeMgr::getInstance()->getContentList(NoticeMgr::kHornChannel);
    chat().parseSSendMessage(horn, false);
    EXPECT_TRUE(pending.empty());
    ASSERT_TRUE(CommonSceneNeighbours::get().makeNoticeLayer);
    // The banner is made by the hook the app installed, and it takes lines only once it is a child
    // of the running scene. The same horn line sent before that left the list empty.
    engine::Node* banner = tresk::testsupport::asSceneEntry([] { return CommonSceneNeighbours::get().makeNoticeLayer(); });
    ASSERT_NE(banner, nullptr);
    scene->addChild(banner);
    chat().parseSSendMessage(horn, false);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.back().text, "Bob#77: big news");
    // The notice manager is shared, so it is dropped here with the line it still holds.
    NoticeMgr::destroyInstance();
}

// ---- the lobby chat strip

class StripLobby : public ui::neighbours::LobbyMatchCalls {
public:
    bool isLobbyScene() override { return lobby; }
    void touchGlobalChat(engine::Node* sender) override { touches.push_back("global:" + std::to_string(sender->getTag())); }
    void touchChat(engine::Node* sender, engine::ui::TouchEventType type) override {
        // A touch reports several phases; counting its end alone gives one entry per tap.
        if (type == engine::ui::TouchEventType::Ended) touches.push_back("chat:" + std::to_string(sender->getTag()));
    }
    bool lobby = true;
    Strings touches;
};

// Builds by hand the nodes the strip code looks up by name: "Text" for the line, "Btn_Chat" for
// the button, "Point" for the mark on it and "Num" for the count inside the mark.
class ChatStripTest : public ChatLinks {
protected:
    ChatStripTest() {
        // swap returns the lobby that was installed before. The destructor puts it back before the
        // member lobby is destroyed, so no pointer to it stays behind.
        previousLobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
        h.runScene(engine::Scene::create());
        strip = engine::ui::Widget::create();
        // Inside the lobby's own layout, a part of its scene (a stand-in).
        engine::Node* layout = engine::ScenePartNode::create();
        h.runningScene()->addChild(layout);
        layout->addChild(strip);
        strip->setContentSize({200, 40});
        strip->setTouchEnabled(true);
        strip->setPosition({100, 100});
        auto* t = engine::ui::Text::create();
        t->setName("Text");
        strip->addChild(t);
        button = engine::ui::Button::create();
        button->setName("Btn_Chat");
        button->setContentSize({30, 30});
        // The position is relative to the strip, whose own area is 200 by 40, so the button at
        // 300, 300 lies outside it and a tap on one does not land on the other.
        button->setPosition({300, 300});
        strip->addChild(button);
        point = engine::Node::create();
        point->setName("Point");
        button->addChild(point);
        auto* num = engine::ui::Text::create();
        num->setName("Num");
        point->addChild(num);
    }
    ~ChatStripTest() override { ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previousLobby); }
    // A touch on the middle of the node, through the dispatcher.
    void tap(engine::Node* n) {
        // The middle is taken in the node's own coordinates, for the strip 100, 20, and then
        // converted to the world position the dispatcher needs.
        const engine::Size& size = n->getContentSize();
        h.tap(n->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    std::string shown() { return strip->getChildByPathAs<engine::ui::Text>("Text")->getString(); }
    std::string count() { return point->getChildByPathAs<engine::ui::Text>("Num")->getString(); }

    tresk::testsupport::ScreenTestHarness h;
    StripLobby lobby;
    ui::neighbours::LobbyMatchCalls* previousLobby = nullptr;
    engine::ui::Widget* strip = nullptr;
    engine::ui::Button* button = nullptr;
    engine::Node* point = nullptr;
};

TEST_F(ChatStripTest, ShowsTheLatestWorldLineAndUnreadCount) {
    // The lobby sets its chat strip at its entry.
    tresk::testsupport::asSceneEntry([&] { storeview::SetChatRoot(chat(), strip, false); });
    // Without the guild flag the strip and its button are tagged 2, the world channel's number,
    // and the recorded touches below show that tag arriving in the lobby's calls.
    EXPECT_EQ(strip->getTag(), 2);
    EXPECT_EQ(button->getTag(), 2);
    EXPECT_FALSE(point->isVisible());
    chat().parseSSendMessage(worldLine(1, "hello all"), false);
    pto::chat::SSendMessage dm = worldLine(0, "psst");
    dm.set_channeltype(pto::chat::CHANNEL_TYPE_PRIVATE);
    chat().parseSSendMessage(dm, false);
    h.step(0.5f);
    // Of the two lines the world line stays on show, with the nickname cut before "#", while the
    // private one does not replace it. The count is 1, not 2.
    EXPECT_EQ(shown(), "Bob:hello all");
    EXPECT_TRUE(point->isVisible());
    EXPECT_EQ(count(), "1");
    tap(strip);
    tap(button);
    EXPECT_EQ(lobby.touches, (Strings{"global:2", "chat:2"}));
}

// With the guild flag set, the mark depends on time: it shows when a guild line is newer than the
// last look at the guild chat. With that look at 1000, a line stamped 999 leaves it hidden and one
// stamped 1001 shows it, without a number. Moving the look to 5000 hides it again.
TEST_F(ChatStripTest, GuildMarkForANewerGuildLineShowsNoCount) {
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 4;
    chat().SetGuildCheckTime(1000);
    strip->setTag(9);
    // The lobby sets its chat strip at its entry.
    tresk::testsupport::asSceneEntry([&] { storeview::SetChatRoot(chat(), strip, true); });
    EXPECT_EQ(strip->getTag(), 9);  // tags kept
    pto::chat::SSendMessage g = worldLine(0, "guild");
    g.set_channeltype(pto::chat::CHANNEL_TYPE_GUILD);
    g.set_chattimestamp(999);
    chat().parseSSendMessage(g, false);
    h.step(0.5f);
    EXPECT_FALSE(point->isVisible());
    g.set_chattimestamp(1001);
    chat().parseSSendMessage(g, false);
    h.step(0.5f);
    EXPECT_TRUE(point->isVisible());
    EXPECT_EQ(count(), "");
    // The strip reads the setting again only after the store wrote it.
    chat().SetGuildCheckTime(5000);
    h.step(0.5f);
    EXPECT_FALSE(point->isVisible());
}

// Covers the strip's optional parts: without a button the latest line is still shown, outside the
// lobby the widget keeps its tag 9, and a null root is accepted.
TEST_F(ChatStripTest, NoButtonAndNoLobbyAreSkipped) {
    button->removeFromParent();
    // The lobby sets its chat strip at its entry.
    tresk::testsupport::asSceneEntry([&] { storeview::SetChatRoot(chat(), strip, false); });
    chat().parseSSendMessage(worldLine(1, "x"), false);
    h.step(0.5f);
    EXPECT_EQ(shown(), "Bob:x");
    // This widget has no parent, so the RefPtr is what keeps it alive through the calls below.
    engine::RefPtr<engine::ui::Widget> other(engine::ui::Widget::create());
    other->setTag(9);
    lobby.lobby = false;
    // The lobby sets its chat strip at its entry.
    tresk::testsupport::asSceneEntry([&] { storeview::SetChatRoot(chat(), other.get(), false); });
    EXPECT_EQ(other->getTag(), 9);
    tresk::testsupport::asSceneEntry([&] { storeview::SetChatRoot(chat(), nullptr, false); });
}

// Takes the room lobby's road to the strip, through its installed call instead of SetChatRoot
// directly. The tag set beforehand must survive, yet the latest world line is shown as in the
// lobby.
TEST_F(ChatStripTest, RoomLobbyStripKeepsItsTags) {
    strip->setTag(9);
    // The room lobby sets its strip up in its opening.
    tresk::testsupport::asSceneEntry(
        [&] { ui::neighbours::Neighbour<ui::neighbours::RoomLobbyCalls>::get().setChatRoot(strip, 1); });
    EXPECT_EQ(strip->getTag(), 9);
    chat().parseSSendMessage(worldLine(1, "room"), false);
    h.step(0.5f);
    EXPECT_EQ(shown(), "Bob:room");
}

}  // namespace
