// The spectator HUD's praise, share, observer chat and observer list.

#include "testkit/AppWays.h"
#include "tests/battle_ui/WatchFixture.h"

#include "engine/base/DoorKeyRing.h"
#include "session/NetworkStatusManager.h"

using namespace watchtest;

namespace {

// Checks the spectator HUD's social part: praise, sharing to chat, the observers' chat and the
// observer list. Presses go to the handlers of the HUD's social object, and the results are read
// from the messages recorded by the social double, the tips and the nodes. Sending and confirming
// are separate steps: a message is first queued under an id, and its effects follow when an event
// brings that same id back. Pauses run down through updateOB, while the gap between chat lines is
// measured on the fixture's clock.
class SpectatorSocialTest : public WatchTest {
protected:
    // The base set-up runs first, and the texts and the watched player are then added to it. In
    // these texts #1 is the place for a number or a name: text 722 with 1 reads "wait 1".
    void SetUp() override {
        WatchTest::SetUp();
        text(722, "wait #1");
        text(719, "share in #1");
        text(718, "shared");
        text(80004, "watch #1!");
        text(721, "#1 watching");
        text(3004, "not sent");
        SpectatorSystem::getInstance()->SetWatchedName("star");
        SpectatorSystem::getInstance()->SetWatchedPlayer("u-star");
    }
    // Builds an observer with fixed values for the fields that the tests do not vary. The id may
    // be empty, which one test uses for a row that cannot be followed.
    static pto::room::OBPlayerInfo observer(const std::string& id, const std::string& name) {
        pto::room::OBPlayerInfo o;
        o.set_userid(id);
        o.set_nickname(name);
        o.set_sex(1);
        o.set_headicon(1);
        o.set_status(0);
        return o;
    }
    // Plays the store's confirmation of one sent message. In these tests the first message queued
    // has the id 41 and the next 42, so any other number stands for someone else's message.
    void confirm(int id) {
        IntArgs a;
        a.value = id;
        tresk::testsupport::asSceneStep([&] { ev().ChatMessageSent.FireEvent(engine::doors::key(), a, true); });
    }
    // The field is looked up below the share panel, so the panel must have been opened once before
    // this is called.
    engine::ui::TextField* shareField(BattleHUD_Spectator* h) {
        return dynamic_cast<engine::ui::TextField*>(h->social().getSharePanel()->getChildByPath("Root/Wnd/Input/Field"));
    }
};

TEST_F(SpectatorSocialTest, PraisePausesFiveSecondsOnlyWhenTheMessageWasQueued) {
    const int praiseId = zeph::net::ProtocolMap::idOf<pto::room::CMatchObservePraise>();
    // The number is pinned because the other side of the connection knows the message by it; a
    // change in the map would otherwise pass unnoticed here.
    EXPECT_EQ(praiseId, 2038);
    auto* hud = make<BattleHUD_Spectator>();
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickLike(nullptr, T::Ended); });
    EXPECT_EQ(sentCount(praiseId), 1);
    // Of the 5 s pause 1.9 s remain. The button shows whole seconds rounded down, so it reads 1,
    // and so does the tip on a press that comes too early.
    hud->updateOB(3.1f);
    EXPECT_EQ(textOf(at(hud, "Root/Node_RT/Btn_Like/Time")), "1");
    EXPECT_FALSE(visible(at(hud, "Root/Node_RT/Btn_Like/Particle_1")));
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickLike(nullptr, T::Ended); });  // 1.9 s left
    EXPECT_EQ(tip(), "wait 1");
    EXPECT_EQ(sentCount(praiseId), 1);
    // Another 2 s takes the total to 5.1 s, just past the pause, and the next press sends again.
    hud->updateOB(2.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickLike(nullptr, T::Ended); });
    EXPECT_EQ(sentCount(praiseId), 2);

    // Without a connection the praise is not queued: no pause, the not-sent tip.
    data::LogicLink::setSendSink(nullptr);
    // The pause from the second praise has to run out first. Otherwise the press would be stopped
    // by the pause and would not reach the missing connection.
    hud->updateOB(5.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickLike(nullptr, T::Ended); });
    EXPECT_EQ(tip(), "not sent");
    // A pause here would punish the player for a praise that was never sent, so the countdown has
    // to stay at 0.
    EXPECT_FLOAT_EQ(hud->social().getPraiseCooldown(), 0.f);

    // The number on the button comes from the store and is redrawn on the event, whatever the
    // player's own presses did.
    SpectatorInfoManager::s_Instance.m_obPraiseCount = 12;
    tresk::testsupport::asSceneStep([&] { ev().ObservePraise.FireEvent(engine::doors::key(), LogicEventArgs(), true); });
    EXPECT_EQ(textOf(at(hud, "Root/Node_RT/Btn_Like/Num")), "12");
}

TEST_F(SpectatorSocialTest, TheShareExtraIsCompactJsonWithTheFullMatchId) {
    // The id is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // turn the final 3 into a 2. The quote in the user id must come out escaped, or the JSON would
    // break.
    EXPECT_EQ(SpectatorSocial::shareExtra(9007199254740993LL, "u\"1"),
              R"({"type":3,"value":9007199254740993,"userid":"u\"1"})");
}

TEST_F(SpectatorSocialTest, AShareConfirmedStartsItsPauseAndASecondOneWithin30SecondsWaits) {
    NetworkStatusManager::getSingleton()->m_ullMatchId = 9007199254740993ULL;
    auto* hud = make<BattleHUD_Spectator>();
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenShare(nullptr, T::Ended); });
    ASSERT_NE(hud->social().getSharePanel(), nullptr);
    EXPECT_EQ(shareField(hud)->getPlaceHolder(), "watch star!");
    // Blanks alone count as no text, so the placeholder, which already names the watched player,
    // is what gets sent.
    shareField(hud)->setString("   ");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickShare(nullptr, T::Ended); });
    ASSERT_EQ(social.sends.size(), 1u);
    EXPECT_EQ(social.sends[0], (SocialDouble::Send{2, 8, "", "watch star!", R"({"type":3,"value":9007199254740993,"userid":"u-star"})"}));
    // Nothing is told before the store confirms the message.
    EXPECT_EQ(tip(), "");
    EXPECT_FLOAT_EQ(hud->social().getShareCooldown(), 0.f);
    // A second press before the confirmation must not queue the share again. No pause is running
    // yet, so the message still in flight is what stops it.
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickShare(nullptr, T::Ended); });  // still in flight
    EXPECT_EQ(social.sends.size(), 1u);
    // An id that is not the share's leaves everything as it was: no sound, no tip and no pause.
    confirm(40);  // another message
    EXPECT_TRUE(scene.sounds.empty());
    confirm(41);
    EXPECT_EQ(tip(), "shared");
    EXPECT_EQ(scene.sounds, std::vector<int>{324});
    EXPECT_FLOAT_EQ(hud->social().getShareCooldown(), 30.f);
    EXPECT_FALSE(visible(hud->social().getSharePanel()));
    // Ten of the 30 seconds are gone, so the refused press tells the 20 that remain. The panel
    // itself can be opened during the pause.
    hud->updateOB(10.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenShare(nullptr, T::Ended); });
    shareField(hud)->setString("  go  ");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickShare(nullptr, T::Ended); });
    EXPECT_EQ(tip(), "share in 20");
    EXPECT_EQ(social.sends.size(), 1u);
    hud->updateOB(20.5f);
    // The text typed before the refused press is still in the field and goes out now, with the
    // blanks around it cut off: "  go  " becomes "go".
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickShare(nullptr, T::Ended); });
    ASSERT_EQ(social.sends.size(), 2u);
    EXPECT_EQ(std::get<3>(social.sends[1]), "go");

    // A share the store refuses shows the failure and starts nothing.
    social.queue = false;
    // The second share is still waiting, so it is confirmed first and its 30 s are run down. Only
    // then does the next press reach the store and meet its refusal.
    confirm(42);
    hud->updateOB(31.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenShare(nullptr, T::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickShare(nullptr, T::Ended); });
    EXPECT_EQ(tip(), "not sent");
    EXPECT_LE(hud->social().getShareCooldown(), 0.f);
    // The panel stays open after a refusal, unlike after a confirmation, so the player can try
    // again.
    EXPECT_TRUE(visible(hud->social().getSharePanel()));
}

TEST_F(SpectatorSocialTest, ChatKeepsASecondApartOnAClockThatNeverJumpsBack) {
    auto* hud = make<BattleHUD_Spectator>();
    engine::ui::TextField* input = hud->social().getChatInput();
    ASSERT_NE(input, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickChatEnter(nullptr, T::Ended); });  // empty: nothing
    input->setString("hi");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickChatEnter(nullptr, T::Ended); });
    ASSERT_EQ(social.sends.size(), 1u);
    // The line goes out with 6 as its first value, the channel that the observer chat's update
    // events carry; the share uses 2.
    EXPECT_EQ(social.sends[0], (SocialDouble::Send{6, 8, "", "hi", ""}));
    // After exactly 1000 ms a press is still ignored. The one that goes through below comes 1 ms
    // later, at 1001.
    watch.clock += 1000;
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickChatEnter(nullptr, T::Ended); });
    EXPECT_EQ(social.sends.size(), 1u);
    EXPECT_EQ(input->getString(), "hi");  // ignored, the text stays
    confirm(7);  // an older message's confirmation
    EXPECT_EQ(input->getString(), "hi");
    // The field is emptied by the confirmation of its own line and not by the press, so a line
    // that gets lost would still be there to send again.
    confirm(41);
    EXPECT_EQ(input->getString(), "");
    // The server clock jumping back has no say: the gap is measured on the monotonic clock.
    harness->serverSeconds -= 3600;
    watch.clock += 1;
    input->setString("again");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickChatEnter(nullptr, T::Ended); });
    EXPECT_EQ(social.sends.size(), 2u);
    harness->serverSeconds += 3600;
}

TEST_F(SpectatorSocialTest, ChatTheStoreRefusesTellsSoAndKeepsItsTextFromALaterConfirmation) {
    auto* hud = make<BattleHUD_Spectator>();
    engine::ui::TextField* input = hud->social().getChatInput();
    ASSERT_NE(input, nullptr);
    // The double now refuses messages and records none, so the press can leave no trace but the
    // tip.
    social.queue = false;
    input->setString("hi");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickChatEnter(nullptr, T::Ended); });
    EXPECT_TRUE(social.sends.empty());
    EXPECT_EQ(tip(), "not sent");
    // The id it would have had goes to the next message sent; its confirmation is not this line's.
    social.queue = true;
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenShare(nullptr, T::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickShare(nullptr, T::Ended); });
    ASSERT_EQ(social.sends.size(), 1u);
    confirm(41);
    // The refused line must not leave an id behind to wait for. If it did, the share's
    // confirmation with 41 would match it and wipe the text.
    EXPECT_EQ(input->getString(), "hi");
}

TEST_F(SpectatorSocialTest, ChatScrolledBackScrollsToTheNewestLineAndSendsLater) {
    auto* hud = make<BattleHUD_Spectator>();
    GetMessageEventArgs other;
    other.channel = 2;
    tresk::testsupport::asSceneStep([&] { ev().ChatMessageUpdate.FireEvent(engine::doors::key(), other, true); });
    EXPECT_EQ(hud->social().numberOfCellsInTableView(hud->social().getChatTable()), 0);
    for (int i = 0; i < 20; ++i) social.observerChat.emplace_back("p" + std::to_string(i) + "#3", "line " + std::to_string(i));
    GetMessageEventArgs chat;
    chat.channel = 6;
    tresk::testsupport::asSceneStep([&] { ev().ChatMessageUpdate.FireEvent(engine::doors::key(), chat, true); });
    engine::ui::TableView* table = hud->social().getChatTable();
    EXPECT_EQ(hud->social().numberOfCellsInTableView(table), 20);
    // An offset of 0 is the newest end of the chat; minContainerOffset is the other end, with the
    // oldest lines.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0.f);
    engine::ui::TableViewCell* cell = hud->social().tableCellAtIndex(table, 3);
    EXPECT_EQ(textOf(cell->getChildByPath("Cell/Word")), "p3:line 3");
    // From the oldest end a press first scrolls down and keeps the message back. Nothing is sent
    // within three frames, and by the sixth the line has gone out once.
    table->setContentOffset(engine::Vec2(0.f, table->minContainerOffset().y));
    hud->social().getChatInput()->setString("later");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickChatEnter(nullptr, T::Ended); });
    EXPECT_TRUE(social.sends.empty());
    harness->frames(3);
    EXPECT_TRUE(social.sends.empty());
    harness->frames(3);
    ASSERT_EQ(social.sends.size(), 1u);
    EXPECT_EQ(std::get<3>(social.sends[0]), "later");
}

// The store replaces a line it holds when the same message comes again (a reconnect's history):
// the lines keep their number, and the chat shows the line the store holds now, where the
// player left the scroll.
TEST_F(SpectatorSocialTest, ALineTheStoreReplacedIsShownWhileTheNumberOfLinesStays) {
    auto* hud = make<BattleHUD_Spectator>();
    for (int i = 0; i < 20; ++i) social.observerChat.emplace_back("p" + std::to_string(i) + "#3", "line " + std::to_string(i));
    GetMessageEventArgs chat;
    chat.channel = 6;
    tresk::testsupport::asSceneStep([&] { ev().ChatMessageUpdate.FireEvent(engine::doors::key(), chat, true); });
    engine::ui::TableView* table = hud->social().getChatTable();
    ASSERT_EQ(hud->social().numberOfCellsInTableView(table), 20);
    const float back = table->minContainerOffset().y;
    table->setContentOffset(engine::Vec2(0.f, back));
    social.observerChat[0] = {"q0#7", "again"};
    tresk::testsupport::asSceneStep([&] { ev().ChatMessageUpdate.FireEvent(engine::doors::key(), chat, true); });
    // The cell is taken from the table's own rows and not requested anew from the data source, so
    // the check covers what is really drawn.
    engine::ui::TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(first->getChildByPath("Cell/Word")), "q0:again");
    EXPECT_FLOAT_EQ(table->getContentOffset().y, back) << "no line came: the scroll stays";
    // A line more scrolls back to the newest.
    social.observerChat.emplace_back("p20#3", "line 20");
    tresk::testsupport::asSceneStep([&] { ev().ChatMessageUpdate.FireEvent(engine::doors::key(), chat, true); });
    EXPECT_EQ(hud->social().numberOfCellsInTableView(table), 21);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0.f);
}

TEST_F(SpectatorSocialTest, ObserverListFollowsOthersAndKeepsItsOffsetAfterTheFirstFilling) {
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u05";
    for (int i = 0; i < 12; ++i) {
        // The zero in front keeps the ids in number order when they are sorted as text; without it
        // "u10" would come before "u2".
        const std::string id = "u" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        // Observer 3 gets an empty id, which sorts before the others and so lands in row 0.
        SpectatorInfoManager::s_Instance.addOBPlayerInfo(observer(i == 3 ? "" : id, "n" + std::to_string(i)));
    }
    auto* hud = make<BattleHUD_Spectator>();
    // The count takes in the local player and the observer without an id, so it reads 12.
    EXPECT_EQ(textOf(at(hud, "Root/Node_MB/ChatPanel/Viewer")), "12 watching");
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenSpectator(nullptr, T::Ended); });
    ASSERT_NE(hud->social().getObserverTable(), nullptr);
    engine::ui::TableView* table = hud->social().getObserverTable();
    EXPECT_EQ(hud->social().numberOfCellsInTableView(table), 12);
    // In the store's order (by user id); the local player has no follow button.
    const auto& obs = hud->social().getObservers();
    // The row is searched for and not assumed. The empty id comes first and u03 is absent, so u05
    // is found at index 5 here.
    long self = -1;
    for (size_t i = 0; i < obs.size(); ++i)
        if (obs[i].userid() == "u05") self = static_cast<long>(i);
    ASSERT_GE(self, 0);
    EXPECT_FALSE(visible(hud->social().tableCellAtIndex(table, self)->getChildByPath("Cell/Cell_1/Btn_Follow")));
    engine::Node* follow = hud->social().tableCellAtIndex(table, self + 1)->getChildByPath("Cell/Cell_1/Btn_Follow");
    EXPECT_TRUE(visible(follow));
    // The button's tag is its row, and the follow handler gets nothing but the button, so the tag
    // has to match the row it stands in.
    EXPECT_EQ(follow->getTag(), self + 1);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickFollowSpectator(follow, T::Ended); });
    // The double is changed between two presses on the same button, so the handler has to ask for
    // the current state at the press: first operation 1, then 2.
    social.following = {obs[static_cast<size_t>(self + 1)].userid()};
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickFollowSpectator(follow, T::Ended); });
    // The row without a user id cannot be followed.
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickFollowSpectator(
        hud->social().tableCellAtIndex(table, 0)->getChildByPath("Cell/Cell_1/Btn_Follow"), T::Ended); });
    ASSERT_EQ(social.operations.size(), 2u);
    EXPECT_EQ(social.operations[0].second, 1);
    EXPECT_EQ(social.operations[1].second, 2);

    // Refreshed while open, the scrolled list stays where it was.
    table->setContentOffset(engine::Vec2(0.f, table->minContainerOffset().y / 2.f));
    const float scrolled = table->getContentOffset().y;
    // The id u99 sorts last, so the list grows from 12 to 13 rows below the others, and the offset
    // must still be the same.
    SpectatorInfoManager::s_Instance.addOBPlayerInfo(observer("u99", "late"));
    tresk::testsupport::asSceneStep([&] { ev().ObservePlayerUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true); });
    EXPECT_EQ(hud->social().numberOfCellsInTableView(table), 13);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, scrolled);
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickCloseSpectator(nullptr, T::Ended); });
    EXPECT_FALSE(visible(hud->social().getObserverListWnd()));
}

TEST_F(SpectatorSocialTest, TheOwnRoleSyncMovesTheMissingFollowButtonsToTheNewLocalPlayer) {
    // The list compares the rows with the local user id, so it is set before the HUD is built and
    // the list opened.
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u1";
    for (const char* id : {"u0", "u1", "u2"}) SpectatorInfoManager::s_Instance.addOBPlayerInfo(observer(id, id));
    auto* hud = make<BattleHUD_Spectator>();
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenSpectator(nullptr, T::Ended); });
    engine::ui::TableView* table = hud->social().getObserverTable();
    ASSERT_NE(table, nullptr);
    // Reads the button from the rows the table holds at the moment, so it shows whether an event
    // redrew them. A row without a cell counts as not shown.
    auto followShown = [&](long idx) {
        engine::ui::TableViewCell* cell = table->cellAtIndex(idx);
        return cell != nullptr && visible(cell->getChildByPath("Cell/Cell_1/Btn_Follow"));
    };
    EXPECT_TRUE(followShown(0));
    EXPECT_FALSE(followShown(1));
    EXPECT_TRUE(followShown(2));
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u2";
    // Changing the id alone redraws nothing. The role event has to refresh the open list, which
    // gives row 1 its button back and takes the one in row 2 away.
    tresk::testsupport::asSceneStep([&] { ev().RoleLevelInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true); });
    EXPECT_TRUE(followShown(0));
    EXPECT_TRUE(followShown(1));
    EXPECT_FALSE(followShown(2));
}

TEST_F(SpectatorSocialTest, TheBackKeyClosesTheSharePanelOnlyWhileItShows) {
    auto* hud = make<BattleHUD_Spectator>();
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenShare(nullptr, T::Ended); });
    harness->key(engine::KeyCode::Back);
    EXPECT_FALSE(visible(hud->social().getSharePanel()));
    tresk::testsupport::asPressOf(hud, [&] { hud->social().onClickOpenSpectator(nullptr, T::Ended); });
    // The share panel is hidden by now but still exists. It must let this second key press pass,
    // or the observer list would stay open.
    harness->key(engine::KeyCode::Back);
    EXPECT_FALSE(visible(hud->social().getObserverListWnd()));
}

}  // namespace
