// The practice window (single-game steps, matched modes, the jewel-box tip) and the tournament
// sign-up form (rows by status, required rows, the deadline, the server's answer).

#include <climits>

#include "data/StoreEvents.h"
#include "data/recharge/RechargeManager.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/matchflow/DifficultyHUD.h"
#include "ui/features/matchflow/MatchSignUpHUD.h"

namespace matchflowtest {
namespace {

class PracticeTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        registerText(5036, "left #1");
        registerText(5037, "none #1");
        box().unlockState = 1;
    }
    void TearDown() override {
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
        RoleInfoManager::s_Instance.m_difficulty = 0;
        MatchFlowTest::TearDown();
    }
    static JewelBoxData& box() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }
    DifficultyHUD* open() {
        DifficultyHUD* hud = tresk::testsupport::openedOnScene<DifficultyHUD>(scene, "DifficultyHUD", 0, []() -> DifficultyHUD* {
            DifficultyHUD* made = DifficultyHUD::create();
            if (made != nullptr) made->show();
            return made;
        });
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    static void ok(DifficultyHUD* hud) { pressAt(hud->getRootNode(), "Root/Wnd/Main/Btn_Yes"); }
};

TEST_F(PracticeTest, ALevelStartsASingleGameOnThePracticeMap) {
    DifficultyHUD* hud = open();
    EXPECT_EQ(hud->getTimeline()->getCurrentAnimation(), "Birth");
    EXPECT_EQ(RoleInfoManager::s_Instance.m_difficulty, 1);
    RoleInfoManager::s_Instance.m_watching = true;
    pressAt(hud->getRootNode(), "Root/Wnd/Main/Level_4");
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/Wnd/Main/Level_4/Select"));
    EXPECT_FALSE(shown(hud->getRootNode(), "Root/Wnd/Main/Level_1/Select"));
    ok(hud);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_difficulty, 4);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_mapInfo.mapId, DifficultyHUD::kSingleGameMap);
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_watching);
    ASSERT_EQ(services.calls.size(), 3u);
    // The status goes first: once the switch cuts the lobby, the lobby sends nothing.
    EXPECT_EQ(services.calls[0], "status 1 -1");
    EXPECT_EQ(services.calls[1], "enterSingleGame");
    EXPECT_EQ(services.calls[2], "start " + std::to_string(tresk::testsupport::ScreenTestHarness::serverSeconds.load()));
    EXPECT_EQ(tipText(), "");
    services.statusOk = false;
    ok(hud);
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(PracticeTest, AMatchedModeAsksForItsTeamRoomAndKeepsTheAiLevel) {
    DifficultyHUD* hud = open();
    pressAt(hud->getRootNode(), "Root/Wnd/Main/Match_2");
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/Wnd/Main/Match_2/Select"));
    ok(hud);
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"createGroupTeam 120223 ''"}));
    EXPECT_EQ(RoleInfoManager::s_Instance.m_difficulty, 1);
    EXPECT_TRUE(services.calls.empty());
    lobby.sendOk = false;
    ok(hud);
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(PracticeTest, JewelBoxTip) {
    struct Case {
        int games;
        bool card;
        int state;
        const char* tip;  // null: hidden
    };
    for (const Case& c : {Case{2, false, 1, "left 3"}, Case{7, true, 1, "T5063"}, Case{0, true, 1, "T5060"},
                          Case{5, false, 1, "none 5"}, Case{2, false, 0, nullptr},
                          // Counts the server may send at the ends of an int's range.
                          Case{INT_MIN, false, 1, "left 2147483647"}, Case{INT_MAX, false, 1, "none 5"}}) {
        box().dailyAiGameTimes = c.games;
        box().unlockState = c.state;
        box().openBoxLimit = 3;
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd =
            c.card ? tresk::testsupport::ScreenTestHarness::serverSeconds.load() + 100 : 0;
        DifficultyHUD* hud = open();
        if (c.tip == nullptr) {
            EXPECT_FALSE(shown(hud->getRootNode(), "Root/Wnd/Main/Tips")) << c.games;
        } else {
            EXPECT_TRUE(shown(hud->getRootNode(), "Root/Wnd/Main/Tips")) << c.games;
            EXPECT_EQ(textOf(hud->getRootNode(), "Root/Wnd/Main/Tips/Tag"), c.tip) << c.games;
        }
        tresk::testsupport::asPressOf(hud, [hud] { hud->hide(); });
    }
}

TEST_F(PracticeTest, AMissingLevelButtonLeavesTheOthersWorkingAndBackCloses) {
    engine::FileUtils::getInstance().setSearchPaths({TRESK_FIXTURES + "/matchflow"});
    DifficultyHUD* hud = open();
    EXPECT_EQ(hud->getRootNode()->getChildByPath("Root/Wnd/Main/Level_5"), nullptr);
    pressAt(hud->getRootNode(), "Root/Wnd/Main/Level_6");
    ok(hud);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_difficulty, 6);
    backKey();
    EXPECT_EQ(scene->getChildByName("DifficultyHUD"), nullptr);
}

// ---- the tournament sign-up

class SignUpTest : public MatchFlowTest {
protected:
    pto::logic::SMatchConfigInfo_MatchConfigInfo& record() {
        auto& role = RoleInfoManager::s_Instance;
        if (!role.m_matchConfig) role.m_matchConfig = std::make_unique<pto::logic::SMatchConfigInfo>();
        if (role.m_matchConfig->matchconfiginfo_size() == 0) {
            auto* r = role.m_matchConfig->add_matchconfiginfo();
            r->set_id(12);
            r->set_name("Cup");
            r->set_endtime(static_cast<uint32_t>(now() + 3600));
        }
        return *role.m_matchConfig->mutable_matchconfiginfo(0);
    }
    static long now() { return tresk::testsupport::ScreenTestHarness::serverSeconds.load(); }
    MatchSignUpHUD* open() {
        MatchSignUpHUD* hud = tresk::testsupport::openedOnScene<MatchSignUpHUD>(
            scene, MatchSignUpHUD::kChildName, 200, [] { return MatchSignUpHUD::create(); });
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    static void type(MatchSignUpHUD* hud, const std::string& row, const std::string& text) {
        hud->getRootNode()->getChildByPathAs<engine::ui::TextField>("Root/TeamInfo/" + row + "/Input/Field")->setString(text);
    }
    static void ok(MatchSignUpHUD* hud) { pressAt(hud->getRootNode(), "Root/Btn_Enter"); }
    std::vector<pto::logic2::CMatchUserInfo> entries() { return sent<pto::logic2::CMatchUserInfo>(3080); }
};

TEST_F(SignUpTest, APhoneOnlyTournamentShowsOneRowAndSendsTheEntriesWithThePrefill) {
    connect();
    record().set_phonestatus(pto::logic::ShowStatus(2));
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u-55";
    MatchSignUpHUD* hud = open();
    int rows = 0;
    for (engine::Node* r : hud->getRootNode()->getChildByPath("Root/TeamInfo")->getChildren()) rows += r->isVisible();
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/TeamInfo/PhoneNumber/Text_1"));
    EXPECT_FALSE(shown(hud->getRootNode(), "Root/TeamInfo/PhoneNumber/Text"));

    ok(hud);
    EXPECT_EQ(tipText(), "T190011");
    EXPECT_TRUE(entries().empty());
    type(hud, "PhoneNumber", "13800000000");
    ok(hud);
    auto sentEntries = entries();
    ASSERT_EQ(sentEntries.size(), 1u);
    const auto& m = sentEntries[0];
    EXPECT_EQ(m.id(), 12u);
    EXPECT_EQ(m.phone(), "13800000000");
    EXPECT_EQ(m.nickname(), "Me#01");
    EXPECT_EQ(m.playerid(), "u-55");
    for (const std::string* s : {&m.groupname(), &m.position(), &m.tribename(), &m.idnumber(), &m.qq()}) EXPECT_EQ(*s, "");
    EXPECT_TRUE(m.has_qq());
    EXPECT_FALSE(h->logs.contains("13800000000"));
    EXPECT_NE(scene->getChildByName(MatchSignUpHUD::kChildName), nullptr);  // open until the server answers
}

TEST_F(SignUpTest, OnlyTheFirstEmptyRequiredRowIsReported) {
    record().set_positionstatus(pto::logic::ShowStatus(2));
    record().set_idnumberstatus(pto::logic::ShowStatus(2));
    record().set_qqstatus(pto::logic::ShowStatus(1));
    MatchSignUpHUD* hud = open();
    ok(hud);
    EXPECT_EQ(tipText(), "T190006");
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/TeamInfo/QQ/Text"));
}

TEST_F(SignUpTest, TheDeadlineAndTheDates) {
    connect();
    record().set_starttime(1714492800);  // 2024-05-01 00:00, eight hours east
    record().set_endtime(1714665600);    // 2024-05-03 00:00
    MatchSignUpHUD* hud = open();
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Cell/Time"), "2024-05-01-2024-05-03");
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Cell/Text"), "Cup");
    tresk::testsupport::closeAsPress(hud);

    record().set_endtime(static_cast<uint32_t>(now() + 1));
    hud = open();
    ok(hud);
    EXPECT_EQ(entries().size(), 1u);
    tresk::testsupport::closeAsPress(hud);
    record().set_endtime(static_cast<uint32_t>(now()));
    hud = open();
    ok(hud);
    EXPECT_EQ(tipText(), "T190000");
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(SignUpTest, WithoutATournamentOkDoesNothing) {
    connect();
    MatchSignUpHUD* hud = open();
    EXPECT_EQ(hud->getMatchId(), -1);
    ok(hud);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(tipText(), "");
}

// A form up before its tournament is announced draws it when it comes, and always the first
// announced; the prefill follows the role store but never overwrites what the player wrote.
TEST_F(SignUpTest, TheFormDrawsTheTournamentAnnouncedWhileItIsUp) {
    connect();
    MatchSignUpHUD* hud = open();
    EXPECT_FALSE(shown(hud->getRootNode(), "Root/TeamInfo/PlayerName"));
    pto::logic::SMatchConfigInfo announced;
    auto* cup = announced.add_matchconfiginfo();
    cup->set_id(31);
    cup->set_name("Spring");
    cup->set_endtime(static_cast<uint32_t>(now() + 3600));
    cup->set_nicknamestatus(pto::logic::ShowStatus(2));
    cup->set_playeridstatus(pto::logic::ShowStatus(1));
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u-1";
    tresk::testsupport::asHandlingOf("SMatchConfigInfo", [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(announced); });
    EXPECT_EQ(hud->getMatchId(), 31);
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Cell/Text"), "Spring");
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/TeamInfo/PlayerName/Text_1"));
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/TeamInfo/PlayerId/Text"));
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerId/Input/Field"), "u-1");

    type(hud, "PlayerName", "Typed");
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u-2";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerName/Input/Field"), "Typed");
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerId/Input/Field"), "u-2");

    // Another tournament announced first, its own still held: the form is of the first, as a form
    // opened now is, and signs up for it with what the player wrote.
    auto* other = announced.add_matchconfiginfo();
    *other = *cup;
    cup->set_id(40);
    cup->set_name("Summer");
    tresk::testsupport::asHandlingOf("SMatchConfigInfo", [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(announced); });
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Cell/Text"), "Summer");
    ok(hud);
    auto sentEntries = entries();
    ASSERT_EQ(sentEntries.size(), 1u);
    EXPECT_EQ(sentEntries[0].id(), 40u);
    EXPECT_EQ(sentEntries[0].nickname(), "Typed");
}

// A tournament withdrawn while its form is up: no rows, and the sign-up says it is closed.
TEST_F(SignUpTest, AWithdrawnTournamentIsDrawnGoneAndRefused) {
    connect();
    record().set_phonestatus(pto::logic::ShowStatus(1));
    MatchSignUpHUD* hud = open();
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/TeamInfo/PhoneNumber"));
    tresk::testsupport::asHandlingOf("SMatchConfigInfo", [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(pto::logic::SMatchConfigInfo()); });
    EXPECT_FALSE(shown(hud->getRootNode(), "Root/TeamInfo/PhoneNumber"));
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Cell/Text"), "");
    ok(hud);
    EXPECT_EQ(tipText(), "T190000");
    EXPECT_TRUE(entries().empty());
}

// Its tournament withdrawn while another is announced: the form is of the first announced then,
// as one opened then is, and its sign-up is for that one.
TEST_F(SignUpTest, AFormWhoseTournamentWasWithdrawnTakesTheFirstAnnouncedThen) {
    connect();
    pto::logic::SMatchConfigInfo announced;
    auto* cup = announced.add_matchconfiginfo();
    cup->set_id(31);
    cup->set_name("Spring");
    cup->set_endtime(static_cast<uint32_t>(now() + 3600));
    tresk::testsupport::asHandlingOf("SMatchConfigInfo", [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(announced); });
    MatchSignUpHUD* hud = open();
    ASSERT_EQ(textOf(hud->getRootNode(), "Root/Cell/Text"), "Spring");
    cup->set_id(40);
    cup->set_name("Summer");
    tresk::testsupport::asHandlingOf("SMatchConfigInfo", [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(announced); });
    EXPECT_EQ(hud->getMatchId(), 40);
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Cell/Text"), "Summer");
    ok(hud);
    auto sentEntries = entries();
    ASSERT_EQ(sentEntries.size(), 1u);
    EXPECT_EQ(sentEntries[0].id(), 40u);
}

// The role store's own id moves while no tournament shows (withdrawn, then announced again): the
// form prefills the id the store holds now, as a form opened then does.
TEST_F(SignUpTest, ThePrefillFollowsTheRoleWhileNoTournamentShows) {
    connect();
    record().set_playeridstatus(pto::logic::ShowStatus(1));
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u-1";
    MatchSignUpHUD* hud = open();
    ASSERT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerId/Input/Field"), "u-1");
    const pto::logic::SMatchConfigInfo withdrawn;
    tresk::testsupport::asHandlingOf("SMatchConfigInfo", [&] { RoleInfoManager::s_Instance.processSMatchConfigInfo(withdrawn); });
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u-2";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerId/Input/Field"), "u-2");
    // An id the store lost leaves the field empty, as in a form opened now: the prefill is the
    // form's own drawing, which its redraw takes back (no act refused).
    RoleInfoManager::s_Instance.m_selfInfo.userId = "";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerId/Input/Field"), "");
}

// A name the role store lost is not signed up with: the form draws it gone and its required row
// stops the sign-up, as a form opened now does.
TEST_F(SignUpTest, ANameTheRoleLostIsNotSignedUpWith) {
    connect();
    record().set_nicknamestatus(pto::logic::ShowStatus(2));
    RoleInfoManager::s_Instance.m_selfInfo.nickName = "Monkey";
    MatchSignUpHUD* hud = open();
    ASSERT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerName/Input/Field"), "Monkey");
    RoleInfoManager::s_Instance.m_selfInfo.nickName = "";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/TeamInfo/PlayerName/Input/Field"), "");
    ok(hud);
    EXPECT_EQ(tipText(), "T190008");
    EXPECT_TRUE(entries().empty());
}

// The answer closes only the form whose own sign-up it answers: the late answer of a form
// closed since is used up by it, a form that sent nothing stays, and the newer form's own
// answer closes it.
TEST_F(SignUpTest, OnlyTheAnswerToItsOwnSignUpClosesTheForm) {
    connect();
    record();
    engine::RefPtr<MatchSignUpHUD> first(open());
    ok(first.get());
    ASSERT_EQ(entries().size(), 1u);
    tresk::testsupport::closeAsPress(first.get());
    first = nullptr;
    MatchSignUpHUD* second = open();
    pto::logic2::SMatchUserInfo answer;
    answer.set_id(12);
    data::LogicLink::dispatch(engine::doors::key(), 3081, &answer);
    EXPECT_NE(second->getParent(), nullptr) << "the closed form's answer";
    data::LogicLink::dispatch(engine::doors::key(), 3081, &answer);
    EXPECT_NE(second->getParent(), nullptr) << "nothing asked";
    ok(second);
    ASSERT_EQ(entries().size(), 2u);
    data::LogicLink::dispatch(engine::doors::key(), 3081, &answer);
    EXPECT_EQ(second->getParent(), nullptr);
}

}  // namespace
}  // namespace matchflowtest
