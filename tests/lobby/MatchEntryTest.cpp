// Battle pages to match types, the room and match requests, the minimised matching and the
// last chosen page on disk.

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/base/FileUtils.h"
#include "session/FilePtoHelper.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/LeaveProbe.h"
#include "ui/common/PopBoxesManager.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

// Presses the lobby's match entry and looks for the result in three places: the scene's child
// windows, the frames sent to the server, and the last-page file on disk. The usual path sets
// m_nMatchTypeTab, runs MatchUp inside pressLobby and then compares. The file, the logged tips and
// the sent frames outlive a single press, so tests delete, clear or count them between steps. The
// last two tests leave the lobby in the middle of its frame and check that nothing more of it ran.
// readFile gives an empty string for a missing file too, which is how an unsaved page is
// recognised.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// can be read back by the very next one.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
std::string lastMatchPath() { return engine::FileUtils::getInstance().getWritablePath() + "lastMatchType.txt"; }

TEST_F(LobbyTest, MatchTypeTableAndPageLookup) {
    // The index is the battle page and the value its match type. Type 0 stands at pages 0 and 4,
    // so the reverse lookup below has two candidates and must answer with the lower one, while a
    // type absent from the table gives -1.
    EXPECT_EQ(std::vector<int>(MATCH_TYPE, MATCH_TYPE + 6), (std::vector<int>{0, 2, 3, 4, 0, 5}));
    EXPECT_EQ(MainScene::getBattlePageIndexByMatchTypeTab(MatchType_Difficulty), 0);
    EXPECT_EQ(MainScene::getBattlePageIndexByMatchTypeTab(MatchType_Single), -1);
    EXPECT_EQ(MainScene::getBattlePageIndexByMatchTypeTab(MatchType_Activity), 3);
    // The version is the ini value with an a appended. The group-up requests in the next test are
    // expected to carry the bare suffix.
    ReadIniConfig::MATCH_VERSION = "9.9";
    EXPECT_EQ(MainScene::getMatchVersion(), "9.9a");
}

TEST_F(LobbyTest, EachPageDoesItsMatchTypesAction) {
    // A null window only skips the window check, it does not assert that none opened. The map is
    // compared only when groupUp is set.
    struct Case {
        int page;
        const char* window;  // the scene child it opens
        bool groupUp;
        uint64_t map;
    };
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    // Sent frames add up over the loop, so each group-up waits for a total one higher: 1 for page
    // 1, then 2 for page 3. Taking back() of the list then reads the newest request.
    size_t groupUps = 0;
    // Pages 6 and -1 lie just outside the six-entry table on either side. Page 5 is inside it, so
    // it is saved although neither a window nor a group-up is expected.
    for (const Case& c : {Case{0, "DifficultyHUD", false, 0}, Case{4, "DifficultyHUD", false, 0},
                          Case{1, nullptr, true, 50223}, Case{2, "GameLobby", false, 0},
                          Case{3, nullptr, true, 20223}, Case{5, nullptr, false, 0}, Case{6, nullptr, false, 0},
                          Case{-1, nullptr, false, 0}}) {
        SCOPED_TRACE(c.page);
        // Windows of the previous case have to go first, or page 4 would pass on the DifficultyHUD
        // that page 0 opened.
        tresk::testsupport::closeAsPress(s->getChildByName("DifficultyHUD"));
        tresk::testsupport::closeAsPress(s->getChildByName("GameLobby"));
        // Without this the out-of-range pages would find the file of the page before them, and the
        // null check below would fail.
        std::remove(lastMatchPath().c_str());
        s->m_nMatchTypeTab = c.page;
        pressLobby([&] { s->MatchUp(); });
        if (c.window != nullptr) {
            EXPECT_NE(s->getChildByName(c.window), nullptr);
        }
        if (c.groupUp) {
            ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>(), ++groupUps));
            auto up = h->sentOf<pto::room::CGroupUp>(idOf<pto::room::CGroupUp>()).back();
            EXPECT_EQ(up.mapinfo().systemmapinfo().mapid(), c.map);
            EXPECT_EQ(up.version(), "a");
            EXPECT_TRUE(up.memberinfo().iscaptain());
            EXPECT_EQ(up.memberinfo().userid(), "U1");
            EXPECT_FALSE(up.has_passwd());
            EXPECT_TRUE(linkingShown());
        }
        // The reader hands over a message the caller must delete, and gives null when there is no
        // file.
        std::unique_ptr<pto::temp_cpp::LastMatchType> saved(
            FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::LastMatchType>(lastMatchPath().c_str()));
        if (c.page >= 0 && c.page <= 5) {
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->page(), static_cast<uint32_t>(c.page));
        } else {
            EXPECT_EQ(saved, nullptr);
        }
    }
}

TEST_F(LobbyTest, APasswordTravelsOnlyWhenGiven) {
    ASSERT_TRUE(h->connect());
    enter(false);
    // The call is static and needs no scene pointer, only a lobby that has been entered. The
    // opposite case, a request without a password field, is checked in the page test above.
    EXPECT_TRUE(pressLobby([] { return MainScene::CreateGroupTeam(SMapInfo(123), "42"); }));
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>()));
    auto up = h->sentOf<pto::room::CGroupUp>(idOf<pto::room::CGroupUp>());
    EXPECT_EQ(up[0].passwd(), "42");
    EXPECT_EQ(up[0].mapinfo().systemmapinfo().mapid(), 123u);
    EXPECT_FALSE(up[0].has_ymtalkserverinfo());
}

TEST_F(LobbyTest, LastMatchTypeFileBytesAndBadFiles) {
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    s->m_nMatchTypeTab = 5;
    s->saveMatchTypeInfo();
    // Length 5 (big-endian), id 1000004 as the transport's varint, then Page = 5.
    const std::string bytes = readFile(lastMatchPath());
    // Four length bytes and two bytes of the page field are the least the substr calls and the
    // subtraction below can work on.
    ASSERT_GE(bytes.size(), 6u);
    // The prefix does not count itself: three id bytes and two field bytes make 5 in a file of 9.
    // The explicit count of 3 is needed because a plain literal would end at its first zero byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0", 3) + static_cast<char>(bytes.size() - 4));
    // 0x08 is the protobuf tag of field 1 as a varint, and 0x05 is the page saved above.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x08\x05", 2));

    struct Case {
        const char* name;
        std::string content;
        bool exists;
    };
    const std::string good = bytes;
    // The cut file still announces 5 bytes but holds 4. The foreign one is consistent in length, 3
    // bytes after the prefix, but carries a different message id in front of the same page field.
    for (const Case& c : {Case{"missing", "", false}, Case{"cut", good.substr(0, good.size() - 1), true},
                          Case{"foreign", std::string("\0\0\0\x03\x01\x08\x05", 7), true}}) {
        SCOPED_TRACE(c.name);
        std::remove(lastMatchPath().c_str());
        if (c.exists) writeFile(lastMatchPath(), c.content);
        // The preset differs from the 5 inside the bad files, so even a partly accepted read would
        // show.
        s->m_nMatchTypeTab = 2;
        s->ReadMatchTypeInfo();
        EXPECT_EQ(s->m_nMatchTypeTab, 2);
    }
    // The intact bytes must still load, which proves that the refusals above came from the content
    // and not from a reader that never sets the page.
    writeFile(lastMatchPath(), good);
    s->ReadMatchTypeInfo();
    EXPECT_EQ(s->m_nMatchTypeTab, 5);
}

// A team room the lobby opened and hid (a stand-in of its window), as the minimised matching
// leaves it.
engine::Node* hiddenRoom(engine::Scene* s) {
    return tresk::testsupport::asSceneEntry([s] {
        engine::Node* room = tresk::testsupport::standInWindow("CreateTeam");
        // Returning room and not nullptr keeps both returns of the lambda the same type, which
        // return type deduction demands. Callers assert on the null.
        if (room == nullptr) return room;
        room->setVisible(false);
        s->addChild(room, 100, "CreateTeam");
        return room;
    });
}

TEST_F(LobbyTest, MinimisedMatchingRefusesOtherPagesAndRestoresItsOwn) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    IntArgs seconds;
    seconds.value = 12;
    // The window is placed only so that the event can be seen to remove it. The 12 seconds in the
    // argument become the clock's starting value.
    tresk::testsupport::standInWindowOnScene(s, "DifficultyHUD", "DifficultyHUD", 100);
    Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.FireEvent(seconds);
    EXPECT_EQ(s->m_nSmallMatchType, 4);
    EXPECT_TRUE(ui::neighbours::Neighbour<ui::neighbours::LobbyCalls>::get().isMatching());
    EXPECT_FLOAT_EQ(s->m_fSmallMatchSeconds, 12.f);
    EXPECT_TRUE(s->m_pSmallMatching->isVisible());
    EXPECT_EQ(s->getChildByName("DifficultyHUD"), nullptr);

    engine::Node* room = hiddenRoom(s);
    ASSERT_NE(room, nullptr);
    // Page 0 is type 0 while type 4 is minimised, so the press ends in a tip and the page is not
    // saved.
    s->m_nMatchTypeTab = 0;
    pressLobby([&] { s->MatchUp(); });
    EXPECT_EQ(tips(), std::vector<int>{2603});
    EXPECT_EQ(readFile(lastMatchPath()), "");
    s->m_nMatchTypeTab = 3;  // type 4, the minimised one
    pressLobby([&] { s->MatchUp(); });
    // Choosing the minimised type brings the same room node back, resets the type to -1 and hides
    // the strip. This path does not write the page file either.
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(s->m_nSmallMatchType, -1);
    EXPECT_FALSE(ui::neighbours::Neighbour<ui::neighbours::LobbyCalls>::get().isMatching());
    EXPECT_FALSE(s->m_pSmallMatching->isVisible());
    EXPECT_EQ(readFile(lastMatchPath()), "");
}

TEST_F(LobbyTest, RefusedSendsShowTheNetworkTipAndNoSuccess) {
    MainScene* s = enter(false);  // disconnected: every send is refused
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(pressLobby([] { return MainScene::CreateGroupTeam(SMapInfo(50223), ""); }));
    EXPECT_FALSE(linkingShown());
    EXPECT_FALSE(pressLobby([] { return MainScene::sendCMatchUp(900, 2); }));
    EXPECT_FALSE(linkingShown());
    EXPECT_FALSE(pressLobby([] { return MainScene::AcceptMapInvite(1, 5, "U2", 1, 50223, 0); }));

    engine::Node* room = hiddenRoom(s);
    ASSERT_NE(room, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->onClickMatchCancel(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(room->isVisible());
    s->m_nMatchTypeTab = 1;
    pressLobby([&] { s->MatchUp(); });  // CGroupUp on the team map
    EXPECT_FALSE(linkingShown());
    // One tip for each refused send, in order: the group-up, the match-up, the invite answer, the
    // cancel and the group-up of page 1.
    EXPECT_EQ(tips(), (std::vector<int>{3004, 3004, 3004, 3004, 3004}));

    // Back from watching: the lobby asks for the live list again, refused too.
    SceneManager::Instance()->m_iLobbyReturnTarget = 1;
    pressLobby([] { SceneManager::Instance()->enterGameScene(false); });
    h->step();
    // Clearing the log leaves only what the next entry produces, so one tip is expected and not
    // six.
    h->logs.clear();
    enter(false);
    EXPECT_EQ(tips(), std::vector<int>{3004});
    EXPECT_FALSE(linkingShown());
}

TEST_F(LobbyTest, TheSmallMatchingClockReadsAndCancelsOnce) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enterMatchingASecondShortOfItsCancel();
    EXPECT_TRUE(h->sentFrames(idOf<pto::room::CMatchCancel>()).empty());
    h->step(0.5f);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchCancel>()));
    // The extra frames give a second cancel the chance to go out, and the count of 1 then shows
    // that it did not.
    h->frames(10);
    EXPECT_EQ(h->sentFrames(idOf<pto::room::CMatchCancel>()).size(), 1u);
    // A hidden strip stops the clock without resetting it.
    s->m_pSmallMatching->setVisible(false);
    // Taken after the strip is hidden, so an equal value three frames later rules out both a
    // running clock and a reset one.
    const float before = s->m_fSmallMatchSeconds;
    h->frames(3);
    EXPECT_FLOAT_EQ(s->m_fSmallMatchSeconds, before);
}

TEST_F(LobbyTest, BattleButtonsPickTheirPageOnRelease) {
    MainScene* s = enter(false);
    ASSERT_NE(s->m_pBattleButtons[3], nullptr);
    touch(s->m_pBattleButtons[3], engine::ui::TouchEventType::Began);
    // Began alone must leave the page as it was on entry, and only Ended moves it to 3.
    EXPECT_EQ(s->m_nMatchTypeTab, 0);
    touch(s->m_pBattleButtons[3], engine::ui::TouchEventType::Ended);
    EXPECT_EQ(s->m_nMatchTypeTab, 3);
    press(s->m_pBattleButtons[0]);
    EXPECT_EQ(s->m_nMatchTypeTab, 0);
    // Picking a button also performs its page's action, here the window of page 0.
    EXPECT_NE(s->getChildByName("DifficultyHUD"), nullptr);
}

// A leave read where the app reads it, inside the lobby's chain, in the frame the small matching's
// cancel falls due: nothing more of the lobby runs, neither its own step (the cancel) nor its
// windows' timers, store events and web answers.
TEST_F(LobbyTest, ALeaveReadInTheLobbysChainRunsNothingMoreOfIt) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enterMatchingASecondShortOfItsCancel();
    // The extra reference keeps the scene object alive after the scene manager has let go of it,
    // while the probe and the frames still run.
    const engine::RefPtr<MainScene> held(s);
    // The half-second step is the one that sends the cancel in the clock test above, so its
    // absence below is due to the leave and not to a clock that was still short.
    EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(
                    s, [] { SceneManager::Instance()->enterSingleGame(); }, [this] { h->step(0.5f); }),
                ::testing::IsEmpty());
    h->frames(3);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    EXPECT_TRUE(h->sentFrames(idOf<pto::room::CMatchCancel>()).empty());
    EXPECT_TRUE(h->sentFrames(idOf<pto::logic::CHeroList>()).empty());
}

// The server's kick-off of the session (the login answer that switches reconnection off) leaves
// the lobby by its box's button, pressed in the lobby's chain; the player's logout is read there
// too: nothing more of the lobby runs.
TEST_F(LobbyTest, AKickOffOrALogoutLeavesTheLobbyRunningNothingMoreOfIt) {
    struct Way {
        const char* name;
        bool kicked;
    };
    // Each way ends in the start scene, so the connection and the lobby are set up anew for the
    // second one.
    for (const Way way : {Way{"the kick-off's box", true}, Way{"a logout", false}}) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(h->connect());
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        const engine::RefPtr<MainScene> held(s);
        std::function<void()> leave = [] { SceneManager::logoutCallBack(false); };
        if (way.kicked) {
            LoginCodeEventArgs kicked(6, "", "", "", -1);
            Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(), kicked);
            NetErrorBox* box = PopBoxesManager::Instance()->m_pNetErrorBox;
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            // The kick-off replaces the plain logout with a press of the box's own button. It runs
            // later, inside the stepped frame, and so captures the box pointer by value.
            leave = [box] {
                tresk::testsupport::asPressOf(box->getRoot(),
                                              [box] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
            };
        }
        EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(s, leave, [this] { h->step(); }), ::testing::IsEmpty());
        h->frames(3);
        EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Start);
        EXPECT_TRUE(h->sentFrames(idOf<pto::logic::CHeroList>()).empty());
    }
}

}  // namespace
}  // namespace lobbytest
