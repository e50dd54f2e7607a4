// The player list: order and medals, the praise/report switch and the button-state table,
// the top player's signature, follow and praise of AI, human and unknown players, the report
// mask, hidden scores and the hero's two looks, the skill popup and the honour tips.

#include "ResultFixture.h"
#include "testkit/AppWays.h"
#include "config/achieve/AchieveRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/ScrollView.h"
#include "room/room.pb.h"

namespace resulttest {
namespace {

// Opens the standard result screen and works on its player list. A row's tag is the seat index of
// its player, which is how the tests and the click handlers get from a row to a player.
class ResultPlayerList : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        // The second number is the map type. This one shows the scores; the test for hidden scores
        // calls setMap again before it opens the screen.
        setMap(2, 2);
    }
    // Two teams of two, held in standings order; the own player (seat 0) has place 2.
    void twoTeams() {
        // The arguments are seat, camp, team rank and place, so seat 2 is in camp 2, whose team
        // came second, and has place 3 overall.
        addPlayer(2, 2, 2, 3);
        addPlayer(0, 1, 1, 2);
        addPlayer(3, 2, 2, 4);
        addPlayer(1, 1, 1, 1);
    }
    // The items are copied into a new vector at each call, so a list taken earlier does not follow
    // later changes to the rows.
    static std::vector<engine::ui::Widget*> rows(BattleResult2* s) { return s->playerList().getListView()->getItems(); }
    // Each entry is account id, signature and whether the player can be praised. An empty
    // signature or a false flag leaves its field unset in the message, so the list is also tested
    // on absent fields.
    void gameOver(BattleResult2* s, std::vector<std::tuple<std::string, std::string, bool>> good) {
        pto::room::SGameOver m;
        for (auto& [id, signature, praisable] : good) {
            auto* g = m.add_goodperformplayers();
            g->set_userid(id);
            if (!signature.empty()) g->set_signature(signature);
            if (praisable) g->set_canbepraise(true);
        }
        handle(&s->playerList(), &battleresult::PlayerList::processSGameOver, m);
    }
    // Gives null when the row has no such child or the child is not a widget.
    static engine::ui::Widget* button(engine::Node* row, const char* name) {
        return dynamic_cast<engine::ui::Widget*>(row->getChildByName(name));
    }
    static bool pressedLook(engine::Node* b) { return !shown(b, "Normal") && shown(b, "Press"); }
};

// Places 1 to 4 belong to seats 1, 0, 2 and 3, while the players were added as 2, 0, 3, 1, so the
// order added would not pass. The medal carries the team's rank and appears once per team, on rows
// 0 and 2.
TEST_F(ResultPlayerList, SortedByTeamRankThenPlaceWithAMedalOnEachTeamsFirstRow) {
    twoTeams();
    BattleResult2* s = open();
    auto list = rows(s);
    ASSERT_EQ(list.size(), 4u);
    const int seats[] = {1, 0, 2, 3};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(list[i]->getTag(), seats[i]) << i;
    EXPECT_TRUE(shown(list[0], "Rank") && shown(list[0], "Rank/1") && !shown(list[0], "Rank/2"));
    EXPECT_FALSE(shown(list[1], "Rank"));
    EXPECT_TRUE(shown(list[2], "Rank") && shown(list[2], "Rank/2") && !shown(list[2], "Rank/1"));
    EXPECT_FALSE(shown(list[3], "Rank"));
    // The own player is drawn twice: in the list and in this separate cell. The cell shows the
    // team's medal even though the own list row, second of its team, has none.
    engine::Node* own = s->getPageRoot()->getChildByPath("Page/Table/Cell_Slef");
    EXPECT_TRUE(shown(own, "Rank/1"));
    EXPECT_TRUE(shown(own, "Self"));
    EXPECT_FALSE(shown(list[0], "Self"));
    EXPECT_TRUE(shown(list[1], "Self"));
}

TEST_F(ResultPlayerList, TiesKeepTheStoresOrder) {
    addPlayer(5, 1, 1, 1);
    addPlayer(4, 1, 1, 1);
    addPlayer(6, 1, 1, 1);
    // Equal players must not compare as less, which a sort's ordering requires. Seat 4 against
    // seat 5 gives false, so the seat number does not break the tie.
    EXPECT_FALSE(battleresult::PlayerList::sortByRank(PlayerInfoManager::Instance().getPlayInfoByIndex(4),
                                           PlayerInfoManager::Instance().getPlayInfoByIndex(5)));
    BattleResult2* s = open();
    auto list = rows(s);
    ASSERT_EQ(list.size(), 3u);
    // The order is that of the addPlayer calls, 5, 4, 6, and not that of the seats.
    EXPECT_EQ(list[0]->getTag(), 5);
    EXPECT_EQ(list[1]->getTag(), 4);
    EXPECT_EQ(list[2]->getTag(), 6);
    EXPECT_FALSE(shown(s->getPageRoot(), "Page/Table/Cell_Slef"));  // no own player
}

TEST_F(ResultPlayerList, ButtonStatesBeforeAndAfterTheGameOverInBothModes) {
    addPlayer(0, 1, 1, 1);             // own
    // The seat of an AI player is read back from the record, as the rows are tagged with it. It is
    // negative, which is asserted further down.
    const int ai = addPlayer(-1, 1, 1, 2)->common.seatIndex;
    addPlayer(2, 2, 2, 3, "praised");  // praisable
    addPlayer(3, 2, 2, 4, "other");    // not in the list
    BattleResult2* s = open();
    auto rowOf = [&](int seat) -> engine::Node* {
        for (auto* r : rows(s))
            if (r->getTag() == seat) return r;
        return nullptr;
    };
    struct Expect {
        int seat;
        bool visible;
        bool pressed;
        bool enabled;
    };
    for (auto* r : rows(s)) {  // before the game-over message nothing is offered
        EXPECT_FALSE(button(r, "Btn_Like")->isVisible()) << r->getTag();
        EXPECT_FALSE(button(r, "Btn_Report")->isVisible()) << r->getTag();
    }
    // Seat 2 arrives with the praise flag and seat 3 without it. That flag alone separates their
    // buttons below.
    gameOver(s, {{"praised", "", true}, {"other", "", false}});
    ASSERT_LT(ai, 0);
    // The own player gets no button and an AI player a usable one without being named in the
    // message. Seat 2 can be pressed, while seat 3 looks pressed already and is disabled.
    const Expect praiseMode[] = {{0, false, false, true}, {ai, true, false, true}, {2, true, false, true}, {3, true, true, false}};
    for (const Expect& e : praiseMode) {
        engine::Node* r = rowOf(e.seat);
        SCOPED_TRACE(e.seat);
        EXPECT_EQ(button(r, "Btn_Like")->isVisible(), e.visible);
        EXPECT_FALSE(button(r, "Btn_Report")->isVisible());
        // A hidden button is checked for nothing more, so the last two values in the own player's
        // line are not read.
        if (!e.visible) continue;
        EXPECT_EQ(pressedLook(button(r, "Btn_Like")), e.pressed);
        EXPECT_EQ(button(r, "Btn_Like")->isEnabled(), e.enabled);
    }
    EXPECT_FALSE(button(rowOf(0), "Btn_Follow")->isVisible());
    EXPECT_TRUE(button(rowOf(ai), "Btn_Follow")->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickReportPraiseSwitch(nullptr, kEnded); });  // report mode
    EXPECT_TRUE(shown(s->getPageRoot(), "Page/Table/Btn_Switch/2"));
    // Report mode swaps which of the two buttons is visible. The state behind it stays the same,
    // so the one table serves both modes.
    for (const Expect& e : praiseMode) {
        engine::Node* r = rowOf(e.seat);
        SCOPED_TRACE(e.seat);
        EXPECT_FALSE(button(r, "Btn_Like")->isVisible());
        EXPECT_EQ(button(r, "Btn_Report")->isVisible(), e.visible);
        if (!e.visible) continue;
        EXPECT_EQ(pressedLook(button(r, "Btn_Report")), e.pressed);
        EXPECT_EQ(button(r, "Btn_Report")->isEnabled(), e.enabled);
    }
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickReportPraiseSwitch(nullptr, kEnded); });  // back to praise mode
    EXPECT_TRUE(button(rowOf(2), "Btn_Like")->isVisible());
}

// Three messages reach the same open screen. u2 has a signature but is not first, u1 is first but
// sends none, and only the third message has both, so the first two must leave the line hidden.
TEST_F(ResultPlayerList, SignatureOnlyForTheTopPlayer) {
    twoTeams();
    BattleResult2* s = open();
    engine::Node* signature = s->getPageRoot()->getChildByPath("Page/Table/Signature");
    gameOver(s, {{"u2", "not first", false}});
    EXPECT_FALSE(signature->isVisible());
    gameOver(s, {{"u1", "", false}});
    EXPECT_FALSE(signature->isVisible());
    gameOver(s, {{"u1", "hello", false}});
    EXPECT_TRUE(signature->isVisible());
    EXPECT_EQ(textAt(signature, "Tag"), "hello");
}

TEST_F(ResultPlayerList, FollowAndPraiseGoToTheFriendStoreAndShowWhatWasSent) {
    addPlayer(0, 1, 1, 1);
    addPlayer(-1, 1, 1, 2);
    addPlayer(2, 2, 2, 3, "human");
    BattleResult2* s = open();
    gameOver(s, {{"human", "", true}});
    // Sorted by place, the rows are the own player, the AI player and the human, hence the indexes
    // 1 and 2.
    auto list = rows(s);
    engine::Node* ai = list[1];
    engine::Node* human = list[2];
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickFollow(button(ai, "Btn_Follow"), kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickPraise(button(ai, "Btn_Like"), kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickFollow(button(human, "Btn_Follow"), kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickPraise(button(human, "Btn_Like"), kEnded); });
    // Both requests for an AI player go through one call that differs by number, 1 for the follow
    // and 5 for the praise. A human has a call of its own for each. Comparing the whole list also
    // catches a request sent twice.
    EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"ai 1", "ai 5", "follow 1 human", "praise human"}));
    EXPECT_TRUE(pressedLook(button(human, "Btn_Follow")));
    EXPECT_TRUE(pressedLook(button(human, "Btn_Like")));
    // After a praise that was sent the button is disabled, and its string tag "1" marks it as
    // used.
    EXPECT_FALSE(button(human, "Btn_Like")->isEnabled());
    EXPECT_EQ(button(human, "Btn_Like")->getStringTag(), "1");

    // An unknown player: nothing is sent and the look stays.
    auto* stray = engine::ui::Button::create();
    // The handlers swap the children Normal and Press, so the stray button needs both, starting in
    // the normal look. Its tag 42 is no player's seat.
    stray->addChild(engine::Node::create(), 0, "Normal");
    stray->addChild(engine::Node::create(), 0, "Press");
    stray->getChildByName("Press")->setVisible(false);
    stray->setTag(42);
    s->addChild(stray);
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickFollow(stray, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickPraise(stray, kEnded); });
    EXPECT_FALSE(pressedLook(stray));
    EXPECT_EQ(neighbours.calls.size(), 4u);

    // A request the store did not send: the tip, and the normal look.
    BattleResult2* t = open();
    // The new screen offers no praise before a game-over message of its own. It is opened because
    // the human's button on the first screen is already used up.
    gameOver(t, {{"human", "", true}});
    neighbours.sends = false;
    engine::Node* row = rows(t)[2];
    tresk::testsupport::asPressOf(t, [&] { t->playerList().onClickPraise(button(row, "Btn_Like"), kEnded); });
    EXPECT_FALSE(pressedLook(button(row, "Btn_Like")));
    // A refused praise leaves the button enabled, so the player can try again.
    EXPECT_TRUE(button(row, "Btn_Like")->isEnabled());
    EXPECT_NE(static_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);
}

// The mask is opened twice from the same button, closed once by cancelling and once by sending.
// Neither way changes the button's look.
TEST_F(ResultPlayerList, ReportMaskOpensOnAnUnusedButtonAndSendsNothing) {
    // The title is made from this text, with #1 replaced by the name of the reported player:
    // "Report #1" becomes "Report P2".
    addText(333, "Report #1");
    addPlayer(0, 1, 1, 1);
    addPlayer(2, 2, 2, 2, "human");
    BattleResult2* s = open();
    gameOver(s, {{"human", "", true}});
    // Sets report mode outright, where the switch handler would toggle whichever mode is on.
    s->playerList().ChangeReportPraise(true);
    engine::Node* report = button(rows(s)[1], "Btn_Report");
    engine::Node* mask = s->getPageRoot()->getChildByName("ReportMask");
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickReport(report, kEnded); });
    ASSERT_TRUE(mask->isVisible());
    EXPECT_EQ(textAt(mask, "Wnd/Title"), "Report P2");
    tresk::testsupport::asPressOf(s, [&] { s->onClickCloseReport(nullptr, kEnded); });
    EXPECT_FALSE(mask->isVisible());
    EXPECT_FALSE(pressedLook(report));
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickReport(report, kEnded); });  // still unused: opens again
    ASSERT_TRUE(mask->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->onClickSendReport(nullptr, kEnded); });
    EXPECT_FALSE(mask->isVisible());
    EXPECT_FALSE(pressedLook(report));  // nothing was sent, so no "reported" look
    EXPECT_EQ(static_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);
}

TEST_F(ResultPlayerList, ScoresHiddenOnMapTypeFiveAndTheHeroLookByLevel) {
    setMap(1, 5);
    PlayInfo* low = addPlayer(1, 1, 1, 1);
    PlayInfo* high = addPlayer(2, 1, 1, 2);
    // The levels sit on either side of the change: 4 still shows the Hero node, 5 shows HeroX.
    // They are set before the screen opens, because the rows are filled then.
    low->common.heroLevel = 4;
    high->common.heroLevel = 5;
    BattleResult2* s = open();
    auto list = rows(s);
    EXPECT_FALSE(shown(list[0], "Score"));
    EXPECT_FALSE(shown(list[0], "Score_Icon"));
    EXPECT_TRUE(shown(list[0], "Skill/Hero"));
    EXPECT_FALSE(shown(list[0], "Skill/HeroX"));
    EXPECT_FALSE(shown(list[1], "Skill/Hero"));
    EXPECT_TRUE(shown(list[1], "Skill/HeroX"));
    engine::Node* effect = list[1]->getChildByPath("Skill/HeroX/Effect");
    ASSERT_NE(effect->getChildByName("p1"), nullptr);
    ASSERT_NE(effect->getChildByName("p2"), nullptr);
    const size_t count = effect->getChildrenCount();
    // Filling the row a second time must find p1 and p2 in place. Otherwise each refill would
    // stack another pair of effects on the same hero.
    s->playerList().initPlayerListCellHeroIcon(list[1], *high);
    EXPECT_EQ(effect->getChildrenCount(), count);  // made once per row
}

TEST_F(ResultPlayerList, SkillPopupIsReusedAndHonourTipsFollowTheFingerOnAiAndPlayerRows) {
    const std::string picture = std::string(TRESK_FIXTURES) + "/battle_view/Media/corner_1.png";
    for (const char* f : {"honor.png", "pet.png", "unknow_item.png"})
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), f);
    // The row id is built from the achievement type: 7 * 10000 + 162 = 70162. Both players below
    // have type 7 and so get this honour.
    auto* honour = addRow<config::achieve::AchievementConfig>(7 * 10000 + 162);
    honour->Icon = "honor.png";
    honour->Name = "Sharpshooter";
    honour->Description = "most kills";
    addRow<config::skill::HeroSkillConfig>(5005)->Icon = "pet.png";
    addPlayer(0, 1, 1, 3);
    PlayInfo* ai = addPlayer(-1, 1, 1, 1);
    ai->common.nickName = "Bot";
    ai->pet.ids[0] = 5005;
    ai->achieveType = 7;
    PlayInfo* human = addPlayer(2, 2, 2, 2, "human");
    // The popup shows the name only up to the #, so "Hum#12" appears as "Hum".
    human->common.nickName = "Hum#12";
    human->achieveType = 7;
    BattleResult2* s = open();
    engine::Node* popup = s->getPageRoot()->getChildByPath("Page/SkillTips");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    auto rowOf = [&](const PlayInfo* p) -> engine::Node* {
        for (engine::ui::Widget* r : rows(s))
            if (r->getTag() == p->common.seatIndex) return r;
        return nullptr;
    };
    auto petIcon = [&] {
        auto* image = dynamic_cast<engine::ui::ImageView*>(popup->getChildByPath("Root/Wnd/Pet/Icon"));
        return image != nullptr ? image->getTextureFile() : "<none>";
    };
    auto popups = [&] {
        int n = 0;
        // Each comparison adds 0 or 1, so the sum is the number of popups under the parent; a
        // second one made by the next touch would give 2.
        for (engine::Node* c : popup->getParent()->getChildren()) n += c->getName() == "SkillTips";
        return n;
    };
    ASSERT_NE(rowOf(ai), nullptr);
    ASSERT_NE(rowOf(human), nullptr);

    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickSkillInfo(rowOf(ai)->getChildByName("Skill"), kEnded); });
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(textAt(popup, "Root/Wnd/Title"), "Bot");
    EXPECT_EQ(petIcon(), "pet.png");
    // The second touch fills the same popup with the other player: nothing of the first stays.
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickSkillInfo(rowOf(human)->getChildByName("Skill"), kEnded); });
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popups(), 1);
    EXPECT_EQ(textAt(popup, "Root/Wnd/Title"), "Hum");
    // The human has no pet skill, so the placeholder must replace the pet.png left by the AI
    // player.
    EXPECT_EQ(petIcon(), "unknow_item.png");
    tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickSkillInfoSpace(popup->getChildByPath("Root/Space"), kEnded); });
    EXPECT_FALSE(popup->isVisible());

    using T = engine::ui::TouchEventType;
    for (const PlayInfo* p : {static_cast<const PlayInfo*>(ai), static_cast<const PlayInfo*>(human)}) {
        SCOPED_TRACE(p->common.nickName);
        engine::Node* row = rowOf(p);
        ASSERT_TRUE(shown(row, "Honor"));
        engine::Node* icon = row->getChildByPath("Honor/Icon");
        engine::Node* tips = row->getChildByPath("Honor/Tips");
        EXPECT_EQ(textAt(tips, "Name"), "Sharpshooter");
        EXPECT_EQ(textAt(tips, "Info"), "most kills");
        EXPECT_FALSE(tips->isVisible());
        // A touch can end by lifting the finger or by being cancelled. Both have to hide the tips,
        // or they would stay on screen after the touch. Each pass starts with a new Began, so the
        // tips are also shown to open again after being hidden.
        for (T end : {T::Ended, T::Canceled}) {
            tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickHonorTips(icon, T::Began); });
            EXPECT_TRUE(tips->isVisible());
            tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickHonorTips(icon, T::Moved); });
            EXPECT_TRUE(tips->isVisible());
            tresk::testsupport::asPressOf(s, [&] { s->playerList().onClickHonorTips(icon, end); });
            EXPECT_FALSE(tips->isVisible());
        }
    }
}

}  // namespace
}  // namespace resulttest
