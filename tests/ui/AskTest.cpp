// The ask: which window an answer reaches, its waiting box, a refused send, a closed
// connection, and a kind that takes its message from the logic connection.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "config/TableConfigs.h"
#include "data/StoreEvents.h"
#include "engine/AsyncTasks.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "tests/support/ActFaults.h"
#include "tests/support/FireSet.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "testkit/LoopbackTcpServer.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/Ask.h"
#include "ui/common/MessageTip.h"
#include "tests/ui/BoxSceneTest.h"
#include "ui/common/PopBoxesManager.h"

namespace {

using ui::common::Answers;
using ui::common::Asker;
using ui::common::AskKind;
using ui::common::AskKindBase;

// A store's event: value1 names the record (0 names nothing), value2 < 0 is no answer at all
// (a push, a clear).
std::optional<Answers> readPiece(const Int2Args& a) {
    if (a.value2 < 0) return std::nullopt;
    return a.value1 == 0 ? Answers::nothing() : Answers::of(a.value1);
}

AskKind<Int2Args>& pieceAsk() {
    static AskKind<Int2Args> kind("the piece", &LogicEventSystem::PiecesInfoUpdate, readPiece);
    return kind;
}

AskKind<Int2Args>& sharedAsk() {
    static AskKind<Int2Args> kind("the shared list", &LogicEventSystem::CurrencyUpdate, readPiece,
                                  AskKindBase::Reach::kEvery);
    return kind;
}

// One request out at a time, as the host's screenshot: a new ask ends the earlier.
AskKind<Int2Args>& latestAsk() {
    static AskKind<Int2Args> kind("the latest", &LogicEventSystem::PiecesInfoUpdate, readPiece,
                                  AskKindBase::Reach::kLatest);
    return kind;
}

// A read of a page: a drop that cut it asks it again on the resumed session.
AskKind<Int2Args>& pageAsk() {
    static AskKind<Int2Args> kind("the page", &LogicEventSystem::PiecesInfoUpdate, readPiece, AskKindBase::Reach::kOldest,
                                  AskKindBase::Channel::kLogicRead);
    return kind;
}

AskKind<pto::logic::SPetFightPveSweep>& sweepAsk() {
    static AskKind<pto::logic::SPetFightPveSweep> kind(
        "the sweep", AskKind<pto::logic::SPetFightPveSweep>::FromMessage{},
        [](const pto::logic::SPetFightPveSweep&) { return std::optional(Answers::nothing()); });
    return kind;
}

bool sent() { return true; }

class AskTest : public uitest::BoxSceneTest {
protected:
    void TearDown() override {
        BoxSceneTest::TearDown();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    template <class S>
    static void fire(S LogicEventSystem::*set, int64_t about, int64_t kind = 0) {
        Int2Args a;
        a.value1 = about;
        a.value2 = kind;
        // As the store fires it in its handling of the answer.
        tresk::testsupport::asHandlingOf(
            "the answer", [&] { testsupport::fireSet(Singleton<LogicEventSystem>::ms_Singleton->*set, a); });
    }
    static bool boxShown() {
        LinkingBox* box = PopBoxesManager::Instance()->m_pLinkingBox;
        return box != nullptr && box->isVisible();
    }
    static std::string tipText() { return tresk::testsupport::shownTip(); }

};

// Which asker an answer reaches: each case asks in order, then the answers come.
TEST_F(AskTest, AnAnswerReachesOnlyTheAskItBelongsTo) {
    struct Ask {
        int window;
        int64_t about;
    };
    struct Case {
        const char* name;
        std::vector<Ask> asks;
        int closes;  // a window closed before the answers (-1 none)
        std::vector<int64_t> answers;
        std::vector<std::string> reacted;  // "window:about" in order
    };
    const std::vector<Case> cases = {
        {"a named answer goes to the ask about it", {{0, 5}, {1, 6}}, -1, {6, 5}, {"1:6", "0:5"}},
        {"an answer about nothing asked reaches no one", {{0, 5}}, -1, {7, 5}, {"0:5"}},
        {"an answer naming nothing goes to the oldest ask", {{0, 5}, {1, 6}}, -1, {0, 0}, {"0:5", "1:6"}},
        {"a closed window's answer is used up, not handed on", {{0, 5}, {1, 5}}, 0, {5, 5}, {"1:5"}},
        {"so is one naming nothing", {{0, 5}, {1, 6}}, 0, {0, 0}, {"1:6"}},
        {"a window's ask about another piece replaces its earlier one", {{0, 5}, {0, 6}}, -1, {5, 6}, {"0:6"}},
        {"no answer at all takes no ask", {{0, 5}}, -1, {-1, 5}, {"0:5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Asker>> windows;
        windows.push_back(std::make_unique<Asker>("first"));
        windows.push_back(std::make_unique<Asker>("second"));
        std::vector<std::string> reacted;
        for (const Ask& a : c.asks)
            tresk::testsupport::asPressOf("the asking window", [&] {
                pieceAsk().ask(*windows[a.window], a.about, sent, [&reacted, a](const Int2Args&) {
                    reacted.push_back(std::to_string(a.window) + ":" + std::to_string(a.about));
                });
            });
        if (c.closes >= 0) tresk::testsupport::asPressOf("the asking window", [&] { windows[c.closes].reset(); });
        for (int64_t answer : c.answers) {
            if (answer < 0)
                fire(&LogicEventSystem::PiecesInfoUpdate, 5, -1);
            else
                fire(&LogicEventSystem::PiecesInfoUpdate, answer);
        }
        EXPECT_EQ(reacted, c.reacted);
        windows.clear();
        // What is left of the case is used up before the next.
        for (int i = 0; i < 4; ++i) fire(&LogicEventSystem::PiecesInfoUpdate, 0);
        EXPECT_EQ(pieceAsk().size(), 0u);
    }
}

// A request several windows share reaches every live asker of it, and the closed one's ask is
// gone with the answer.
TEST_F(AskTest, ASharedRequestReachesEveryLiveAsker) {
    Asker first("first");
    auto second = std::make_unique<Asker>("second");
    Asker third("third");
    int drawn = 0;
    auto draw = [&drawn](const Int2Args&) { ++drawn; };
    tresk::testsupport::asPressOf("the asking window", [&] { sharedAsk().ask(first, 9, sent, draw); });
    sharedAsk().join(*second, 9, draw);
    sharedAsk().join(third, 9, draw);
    tresk::testsupport::asPressOf("the asking window", [&] { second.reset(); });
    fire(&LogicEventSystem::CurrencyUpdate, 9);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(sharedAsk().size(), 0u);
    EXPECT_FALSE(sharedAsk().pending(9));
}

// Each wait is its ask's: an answer hides only its own box, another kind's answer none, and a
// closed window takes its box with it.
TEST_F(AskTest, AnAnswerEndsOnlyTheWaitOfItsAsk) {
    Asker window("window");
    tresk::testsupport::asPressOf("the asking window",
                                  [&] { pieceAsk().ask(window, 5, sent, {}, {.wait = "Waiting"}); });
    EXPECT_TRUE(boxShown());
    fire(&LogicEventSystem::CurrencyUpdate, 5);  // another store's answer
    fire(&LogicEventSystem::PiecesInfoUpdate, 6);  // an answer about another piece
    EXPECT_TRUE(boxShown());
    EXPECT_TRUE(pieceAsk().out(window, 5));

    auto other = std::make_unique<Asker>("other");
    tresk::testsupport::asPressOf("the asking window",
                                  [&] { pieceAsk().ask(*other, 7, sent, {}, {.wait = "Other"}); });
    fire(&LogicEventSystem::PiecesInfoUpdate, 5);
    EXPECT_TRUE(boxShown()) << "the other window still waits";
    EXPECT_FALSE(pieceAsk().out(window));
    tresk::testsupport::asPressOf("the asking window", [&] { other.reset(); });
    EXPECT_FALSE(boxShown());
    fire(&LogicEventSystem::PiecesInfoUpdate, 7);  // used up by the closed window's ask
    EXPECT_EQ(pieceAsk().size(), 0u);
    EXPECT_TRUE(h->logs.contains("other: an answer to the piece came for a request it no longer waits on"));
}

// A state rebuilt from the start forgets every ask: a closed window's ask left out no longer uses
// up the answer of the next request, and its wait ends.
TEST_F(AskTest, ForgettingEveryAskEndsTheWaitsAndLeavesTheNextAnswerToTheNextAsk) {
    int newerDrew = 0;
    auto closed = std::make_unique<Asker>("closed");
    tresk::testsupport::asPressOf("the asking window",
                                  [&] { pieceAsk().ask(*closed, 0, sent, {}, {.wait = "Waiting"}); });
    Asker lives("lives");
    tresk::testsupport::asPressOf("the asking window",
                                  [&] { sharedAsk().ask(lives, 2, sent, {}, {.wait = "Waiting too"}); });
    tresk::testsupport::asPressOf("the asking window", [&] { closed.reset(); });
    ASSERT_EQ(pieceAsk().size(), 1u);
    ASSERT_TRUE(boxShown());
    // As the session's end forgets them, in the running scene's leave.
    tresk::testsupport::asSessionClear([] { AskKindBase::forgetEvery(); });
    EXPECT_EQ(pieceAsk().size(), 0u);
    EXPECT_EQ(sharedAsk().size(), 0u);
    EXPECT_FALSE(boxShown());
    Asker newer("newer");
    tresk::testsupport::asPressOf(
        "the asking window", [&] { pieceAsk().ask(newer, 0, sent, [&](const Int2Args&) { ++newerDrew; }); });
    fire(&LogicEventSystem::PiecesInfoUpdate, 0);
    EXPECT_EQ(newerDrew, 1);
}

// A window that asked while on screen and left it (closed, alive until its frame ends) reacts to
// nothing: its answer is used up by its ask, not handed to a newer one. One moved to another
// parent, or one that asked before it was ever shown, still reacts.
TEST_F(AskTest, AWindowThatLeftTheScreenReactsToNothing) {
    // Each a stand-in window opened as the app opens one; all but the unshown one go up.
    struct Window {
        engine::RefPtr<engine::Node> node{
            tresk::testsupport::asSceneEntry([] { return tresk::testsupport::standInWindow("AskingWindow"); })};
        Asker asker{"window", node.get()};
    };
    int closedDrew = 0, newerDrew = 0, movedDrew = 0, unshownDrew = 0;
    Window closed, newer, moved, unshown;
    for (Window* w : {&closed, &newer, &moved}) {
        ASSERT_NE(w->node.get(), nullptr);
        scene->addChild(w->node.get());
    }
    tresk::testsupport::asPressOf("the asking window", [&] {
        pieceAsk().ask(closed.asker, 0, sent, [&](const Int2Args&) { ++closedDrew; });
    });
    tresk::testsupport::asPressOf("the asking window", [&] {
        pieceAsk().ask(newer.asker, 0, sent, [&](const Int2Args&) { ++newerDrew; });
    });
    tresk::testsupport::closeAsPress(closed.node.get());
    fire(&LogicEventSystem::PiecesInfoUpdate, 0);
    EXPECT_EQ(closedDrew, 0);
    EXPECT_EQ(newerDrew, 0) << "the closed window's answer went to a newer ask";
    EXPECT_TRUE(h->logs.contains("window: an answer to the piece came after the window left the screen"));
    fire(&LogicEventSystem::PiecesInfoUpdate, 0);
    EXPECT_EQ(newerDrew, 1);

    tresk::testsupport::asPressOf("the asking window", [&] {
        pieceAsk().ask(moved.asker, 3, sent, [&](const Int2Args&) { ++movedDrew; });
    });
    tresk::testsupport::asPressOf("the asking window", [&] {
        pieceAsk().ask(unshown.asker, 4, sent, [&](const Int2Args&) { ++unshownDrew; });
    });
    tresk::testsupport::asPressOf(moved.node.get(), [&] {
        moved.node->removeFromParent();
        newer.node->addChild(moved.node.get());
    });
    fire(&LogicEventSystem::PiecesInfoUpdate, 3);
    fire(&LogicEventSystem::PiecesInfoUpdate, 4);
    EXPECT_EQ(movedDrew, 1);
    EXPECT_EQ(unshownDrew, 1);
    EXPECT_EQ(pieceAsk().size(), 0u);
}

// A press again while the window's ask about the same is out sends nothing and its wait goes on:
// the one answer reaches it once. A kind whose requests are each their own sends each.
TEST_F(AskTest, ARepeatedAskSendsOnceAndReactsOnce) {
    struct Case {
        const char* name;
        AskKind<Int2Args>& (*kind)();
        bool keepEarlier;
        std::vector<int64_t> asks;
        int sends;
        int reactions;  // to one answer about the first ask's piece, then one about the second's
    };
    const std::vector<Case> cases = {
        {"the same piece twice", pieceAsk, false, {5, 5}, 1, 1},
        {"another piece replaces it", pieceAsk, false, {5, 6}, 2, 1},
        {"kept earlier asks are each their own", pieceAsk, true, {5, 5}, 2, 2},
        {"the latest ask takes the answer", latestAsk, false, {5, 5}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<Asker>("window");
        int sends = 0, reactions = 0;
        for (int64_t about : c.asks)
            EXPECT_TRUE(tresk::testsupport::asPressOf("the asking window", [&] {
                return c.kind().ask(
                    *window, about,
                    [&sends] {
                        ++sends;
                        return true;
                    },
                    [&reactions](const Int2Args&) { ++reactions; }, {.wait = "Waiting", .keepEarlier = c.keepEarlier});
            }));
        EXPECT_EQ(sends, c.sends);
        EXPECT_TRUE(boxShown()) << "the wait shows while the answer is out";
        fire(&LogicEventSystem::PiecesInfoUpdate, c.asks.front());
        fire(&LogicEventSystem::PiecesInfoUpdate, c.asks.back());
        EXPECT_EQ(reactions, c.reactions);
        EXPECT_FALSE(boxShown());
        for (int i = 0; i < 4; ++i) fire(&LogicEventSystem::PiecesInfoUpdate, 0);
        // The window goes in the press that closes it; an ask still out ends its wait there.
        tresk::testsupport::asPressOf("the asking window", [&] { window.reset(); });
    }
    EXPECT_TRUE(h->logs.contains("window: the request for the piece is out already; nothing more is sent"));

    // The one answer runs the newest press's reaction: a refresh that reacts to nothing, then a
    // press that opens on the answer.
    {
        Asker lobby("lobby");
        std::vector<std::string> reacted;
        tresk::testsupport::asPressOf("the asking window", [&] {
            pieceAsk().ask(lobby, 0, sent, [&reacted](const Int2Args&) { reacted.push_back("refresh"); });
        });
        tresk::testsupport::asPressOf("the asking window", [&] {
            pieceAsk().ask(lobby, 0, sent, [&reacted](const Int2Args&) { reacted.push_back("open"); });
        });
        fire(&LogicEventSystem::PiecesInfoUpdate, 0);
        EXPECT_EQ(reacted, std::vector<std::string>{"open"});
    }

    // Once answered, the same press asks again.
    Asker window("window");
    int sends = 0;
    const auto send = [&sends] { return ++sends > 0; };
    tresk::testsupport::asPressOf("the asking window", [&] { pieceAsk().ask(window, 5, send, {}); });
    fire(&LogicEventSystem::PiecesInfoUpdate, 5);
    tresk::testsupport::asPressOf("the asking window", [&] { pieceAsk().ask(window, 5, send, {}); });
    EXPECT_EQ(sends, 2);
    fire(&LogicEventSystem::PiecesInfoUpdate, 5);
}

// A refused send asks nothing and says so; the window can press again.
TEST_F(AskTest, ARefusedSendAsksNothingAndSaysSo) {
    Asker window("window");
    bool reacted = false;
    tresk::testsupport::asPressOf("the asking window", [&] {
        EXPECT_FALSE(pieceAsk().ask(
            window, 5, [] { return false; }, [&](const Int2Args&) { reacted = true; }, {.wait = "Waiting"}));
    });
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(pieceAsk().out(window));
    EXPECT_EQ(tipText(), "Not sent");
    fire(&LogicEventSystem::PiecesInfoUpdate, 5);
    EXPECT_FALSE(reacted);
    tresk::testsupport::asPressOf("the asking window", [&] {
        EXPECT_TRUE(pieceAsk().ask(window, 5, sent, [&](const Int2Args&) { reacted = true; }));
    });
    fire(&LogicEventSystem::PiecesInfoUpdate, 5);
    EXPECT_TRUE(reacted);
}

// No wait outlives its connection: the asks end, their boxes go, the window hears it and may
// ask again, and a lost connection (not the player's own close) says so once.
TEST_F(AskTest, AClosedConnectionEndsItsAsks) {
    for (bool serverHangsUp : {true, false}) {
        SCOPED_TRACE(serverHangsUp ? "the server hung up" : "the client closed");
        ASSERT_TRUE(h->connect());
        MessageTip::deinit();
        Asker window("window");
        Asker other("other");
        int ended = 0;
        tresk::testsupport::asPressOf("the asking window", [&] {
            pieceAsk().ask(window, 5, sent, {}, {.wait = "Waiting", .ended = [&ended] { ++ended; }});
        });
        tresk::testsupport::asPressOf("the asking window", [&] { pieceAsk().ask(other, 6, sent, {}); });
        ASSERT_TRUE(tresk::testsupport::asHandlingOf("the logic connection's loss",
                                                     [&] { return h->loseConnection(serverHangsUp); }));
        EXPECT_FALSE(boxShown());
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(pieceAsk().out(window));
        EXPECT_EQ(pieceAsk().size(), 0u);
        EXPECT_EQ(tipText(), serverHangsUp ? "Not sent" : "");
        // The answer of the next connection is the new ask's own.
        bool reacted = false;
        tresk::testsupport::asPressOf("the asking window", [&] {
            pieceAsk().ask(window, 5, sent, [&](const Int2Args&) { reacted = true; });
        });
        fire(&LogicEventSystem::PiecesInfoUpdate, 5);
        EXPECT_TRUE(reacted);
    }
}

// A read that a drop cut is sent again once the session resumes, while its window still waits
// and has not asked again itself; the player's own close, a login of its own, a closed window or
// a kind that is no read ask nothing again, and a refused resend ends the ask and says so.
TEST_F(AskTest, AReadCutByADropIsAskedAgainOnTheResumedSession) {
    enum class Then { kResume, kLoginThenResume, kWindowClosed, kAskedItself, kResendRefused };
    struct Case {
        const char* name;
        bool read;
        bool serverHangsUp;
        Then then;
        int resent;       // sends of the cut ask at the resume
        bool reacts;      // the cut ask's reaction runs on the answer
        int ended;
        const char* tip;  // after the resume
    };
    const Case cases[] = {
        {"a read cut by a drop is sent again and keeps its wait", true, true, Then::kResume, 1, true, 0, ""},
        {"the player's own close ends it", true, false, Then::kResume, 0, false, 1, ""},
        {"a login of its own ends it", true, true, Then::kLoginThenResume, 0, false, 1, ""},
        {"a window closed since asks nothing", true, true, Then::kWindowClosed, 0, false, 0, ""},
        {"a window that asked again itself keeps only that ask", true, true, Then::kAskedItself, 0, false, 0, ""},
        {"a refused resend ends it and says so", true, true, Then::kResendRefused, 1, false, 1, "Not sent"},
        {"an ask that is no read ends at the drop", false, true, Then::kResume, 0, false, 1, ""},
    };
    auto fireEvent = [](const char* what, auto member) {
        tresk::testsupport::asHandlingOf(what, [&] {
            auto* bus = Singleton<LogicEventSystem>::ms_Singleton;
            if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(bus->*member)>>)
                (bus->*member)->FireEvent(engine::doors::key(), LogicEventArgs(), true);
            else
                (bus->*member).FireEvent(engine::doors::key(), LoginCodeEventArgs(0, "", "", "", -1), true);
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!h->connected()) {
            ASSERT_TRUE(h->connect());
        }
        MessageTip::deinit();
        AskKind<Int2Args>& kind = c.read ? pageAsk() : pieceAsk();
        auto window = std::make_unique<Asker>("window");
        int sends = 0, ended = 0, reacted = 0, ownReacted = 0;
        bool accept = true;
        tresk::testsupport::asPressOf("the asking window", [&] {
            ASSERT_TRUE(kind.ask(
                *window, 5, [&] { return ++sends, accept; }, [&](const Int2Args&) { ++reacted; },
                {.wait = "Waiting", .ended = [&ended] { ++ended; }}));
        });
        ASSERT_EQ(sends, 1);
        ASSERT_TRUE(tresk::testsupport::asHandlingOf("the logic connection's loss",
                                                     [&] { return h->loseConnection(c.serverHangsUp); }));
        EXPECT_FALSE(boxShown()) << "the drop's own wait is the reconnect's";
        EXPECT_FALSE(kind.out(*window));
        if (c.read && c.serverHangsUp) {
            EXPECT_EQ(tipText(), "") << "nothing went unanswered: it is asked again";
        }
        EXPECT_EQ(ended, c.read && c.serverHangsUp ? 0 : 1);
        ASSERT_TRUE(h->connect());
        MessageTip::deinit();
        if (c.then == Then::kLoginThenResume) fireEvent("the login's answer", &LogicEventSystem::LoginResult);
        if (c.then == Then::kWindowClosed) tresk::testsupport::asPressOf("the asking window", [&] { window.reset(); });
        if (c.then == Then::kAskedItself)
            tresk::testsupport::asPressOf("the asking window", [&] {
                kind.ask(*window, 5, sent, [&](const Int2Args&) { ++ownReacted; });
            });
        if (c.then == Then::kResendRefused) accept = false;
        fireEvent("the reconnect's answer", &LogicEventSystem::SessionResumed);
        EXPECT_EQ(sends, 1 + c.resent);
        EXPECT_EQ(boxShown(), c.resent == 1 && accept) << "the resent ask waits as the first did";
        EXPECT_EQ(tipText(), c.tip);
        fire(&LogicEventSystem::PiecesInfoUpdate, 5);
        EXPECT_EQ(reacted, c.reacts ? 1 : 0);
        EXPECT_EQ(ownReacted, c.then == Then::kAskedItself ? 1 : 0);
        EXPECT_EQ(ended, c.ended);
        EXPECT_FALSE(boxShown());
        // A later resume asks nothing more.
        fireEvent("the reconnect's answer", &LogicEventSystem::SessionResumed);
        EXPECT_EQ(sends, 1 + c.resent);
        if (window) window->end();
        EXPECT_EQ(kind.size(), 0u);
    }
}

// A kind of a message no store handles takes it from the logic connection itself, and only
// while it is asked.
TEST_F(AskTest, AMessageKindTakesItsMessageFromTheConnection) {
    ASSERT_TRUE(h->connect());
    Asker window("window");
    int reacted = 0;
    tresk::testsupport::asPressOf("the asking window", [&] {
        sweepAsk().ask(window, 0, sent,
                       [&](const pto::logic::SPetFightPveSweep& m) { reacted += m.prize_size(); });
    });
    pto::logic::SPetFightPveSweep reply;
    auto* prize = reply.add_prize()->add_prize();
    prize->set_itemid(1);
    prize->set_itemnum(2);
    reply.mutable_notice()->set_opttype(0);
    ASSERT_TRUE(reply.IsInitialized());
    const int id = data::LogicLink::idOf<pto::logic::SPetFightPveSweep>();
    ASSERT_TRUE(h->deliver(id, reply));
    h->handleAll();
    EXPECT_EQ(reacted, 1);
    ASSERT_TRUE(h->deliver(id, reply));  // nobody asked
    h->handleAll();
    EXPECT_EQ(reacted, 1);
}

struct WebProbe {
    bool succeeded = false;
};

// A web reply comes on the client's pump. Heard through an ask, it runs as the reaction of the
// asker's ask, which may act; heard by a bare callback of a request sent in no context, it runs
// in none, and what it does is refused.
TEST_F(AskTest, AWebReplyActsAsTheReactionOfItsAskAndInNoContextIsRefused) {
    static AskKind<WebProbe> web("a web probe", AskKindBase::Reach::kOldest, AskKindBase::Channel::kOther);
    const std::string url = "http://127.0.0.1:" + std::to_string(tresk::testsupport::LoopbackTcpServer::closedPort()) + "/probe";
    using engine::net::HttpClient;
    using engine::net::HttpRequest;
    using engine::net::HttpResponse;

    Asker window("window");
    std::string reactedIn;
    bool mayOpen = false;
    tresk::testsupport::asPressOf("the asking window", [&] {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url);
        web.answerReplyOf(*r, [](HttpResponse* response) {
            return std::optional(std::pair(Answers::nothing(), WebProbe{response != nullptr && response->isSucceed()}));
        });
        ASSERT_TRUE(web.ask(window, 0, [r] { HttpClient::getInstance().send(r); return true; },
                            [&](const WebProbe&) {
                                reactedIn = engine::acts::current() ? engine::acts::current()->describe() : "none";
                                mayOpen = engine::acts::allow(engine::acts::Act::Open, "the reply's window");
                            }));
    });
    engine::AsyncTasks::getInstance().pump();
    EXPECT_EQ(reactedIn, "the reaction of window's ask");
    EXPECT_TRUE(mayOpen);
    EXPECT_EQ(web.size(), 0u);

    tresk::testsupport::ExpectActFaults expected;
    bool opened = true;
    HttpRequest* bare = HttpRequest::create();
    bare->setUrl(url);
    bare->setResponseCallback(engine::doors::key(), [&opened](HttpResponse*) {
        opened = engine::acts::allow(engine::acts::Act::Open, "the reply's window");
    });
    HttpClient::getInstance().send(bare);
    engine::AsyncTasks::getInstance().pump();
    EXPECT_FALSE(opened);
    ASSERT_EQ(expected.lines().size(), 1u);
    EXPECT_EQ(expected.lines()[0], "acts: refused the opening of the reply's window in no context: it came in by a way "
                                   "that names none");
}

}  // namespace
