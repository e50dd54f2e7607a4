// The lobby's clocks and state displays: the chest's key slots and looks, the sale gift's
// countdown, the preorder gift, the activity-mode button, the pieces queue, the gift windows'
// opening replay and the new fight-reward box hint.

#include "common/common.pb.h"
#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Skeleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "recharge/recharge.pb.h"
#include "tests/support/StandInOpenings.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "ui/common/UiEvents.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

// "name" or "name loop" of what the chest animation plays.
std::string playing(engine::Node* n) {
    // A node that is no skeleton, or one with an empty track 0, yields a marker text instead of a
    // null dereference, so a failed comparison names the cause.
    auto* s = dynamic_cast<engine::SkeletonAnimation*>(n);
    if (s == nullptr) return "<no spine>";
    const engine::TrackEntry* e = s->getCurrent(0);
    if (e == nullptr) return "<none>";
    return e->animation + (e->loop ? " loop" : "");
}

// The lobby reads its data from process-wide singletons and a static timestamp. Tests here fill
// those in before or after entering the lobby, and TearDown puts them back.
class TimersTest : public LobbyTest {
protected:
    // These values outlive a single test, so a leftover gift, open map or reward flag would show
    // up in the next test's lobby. They are reset before the base class does its own teardown.
    void TearDown() override {
        RechargeManager::s_Instance.m_limitGiftItems.clear();
        MainScene::s_nLastRechargeRefreshTime = 0;
        auto& store = *CStoreDataInfoMgr::Instance();
        store.m_tomorrowStatus = 0;
        store.m_tomorrowEndTime = 0;
        store.m_tomorrowShown = false;
        CTimeMgr::Instance()->mapOpenInfos.clear();
        RoleInfoManager::s_Instance.m_newFightRewardBox = 0;
        LobbyTest::TearDown();
    }
    // Hands out a reference into the role data itself, so a test's writes are what the next
    // showJewelBoxPanel call draws from.
    JewelBoxData& box() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }
    // Collects names in the fixed order Key_1 to Key_3, so results can be compared as whole
    // vectors and an extra visible slot fails as surely as a missing one.
    std::vector<std::string> keysShown() {
        std::vector<std::string> out;
        for (const char* k : {"Key_1", "Key_2", "Key_3"})
            if (at(std::string("Root/Battle/Btn_2/Chest/") + k)->isVisible()) out.push_back(k);
        return out;
    }
    // The harness clock counts whole seconds and stands still until a test adds to it. The long
    // long factor keeps the product in 64 bits, which a millisecond timestamp needs.
    int64_t nowMs() { return ScreenTestHarness::serverSeconds.load() * 1000LL; }
};

// Without a key table every box needs three keys.
TEST_F(TimersTest, ChestKeySlotsFollowTheBoxesOpenedAndTheKeysHeld) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The cases below index the groups by number, so a missing group has to end the test here
    // rather than be read out of bounds.
    ASSERT_EQ(s->m_vecKeyGroupSpines.size(), 3u);
    ASSERT_EQ(s->m_vecKeyGroupSpines[2].size(), 3u);
    struct Case {
        int opened;
        int keys;  // collected today
        std::vector<std::string> shown;
        size_t group;
        std::vector<std::string> plays;  // the group's animations, not animated
        std::vector<std::string> animated;
    };
    // Keys held are the keys collected minus three for each box opened. With 2 opened and 7
    // collected, 7 - 6 = 1 is held, so one spine plays "yaoshi1 loop" and two play "yaoshi2 loop".
    // The slot follows the boxes opened but stops at the third: 4 opened still uses Key_3 and
    // group 2, and 12 - 12 leaves none held.
    const Case cases[] = {
        {0, 0, {"Key_1"}, 0, {"yaoshi2 loop"}, {"yaoshi2 loop"}},
        {0, 1, {"Key_1"}, 0, {"yaoshi1 loop"}, {"yaoshi3"}},
        {1, 5, {"Key_2"}, 1, {"yaoshi1 loop", "yaoshi1 loop"}, {"yaoshi1 loop", "yaoshi3"}},
        {2, 7, {"Key_3"}, 2, {"yaoshi1 loop", "yaoshi2 loop", "yaoshi2 loop"}, {"yaoshi3", "yaoshi2 loop", "yaoshi2 loop"}},
        {4, 12, {"Key_3"}, 2, {"yaoshi2 loop", "yaoshi2 loop", "yaoshi2 loop"}, {"yaoshi2 loop", "yaoshi2 loop", "yaoshi2 loop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opened) + " opened, " + std::to_string(c.keys) + " keys");
        box().unlockState = 1;
        box().openBoxTimes = c.opened;
        box().boxKeyNums = c.keys;
        box().openBoxLimit = 5;
        s->showJewelBoxPanel(false);
        EXPECT_EQ(keysShown(), c.shown);
        std::vector<std::string> plays;
        for (engine::Node* n : s->m_vecKeyGroupSpines[c.group]) plays.push_back(playing(n));
        EXPECT_EQ(plays, c.plays);
        // With true, the last held key plays "yaoshi3" once instead of its loop, while earlier
        // held keys and empty places stay as they were. With 1 opened and 5 collected, two are
        // held and the second is the one that changes. With none held nothing differs from the
        // plain drawing.
        s->showChestKeys(true);
        plays.clear();
        for (engine::Node* n : s->m_vecKeyGroupSpines[c.group]) plays.push_back(playing(n));
        EXPECT_EQ(plays, c.animated);
        EXPECT_FALSE(s->m_pChestTimeText->isVisible());
        EXPECT_FALSE(s->m_bKeyAnimPending);
    }
    // All the day's boxes opened: the reset countdown instead of the keys.
    box().openBoxTimes = 5;
    // Emptied so that the image found below can only come from the redraw that follows, not from
    // one of the cases above.
    h->logs.clear();
    s->showJewelBoxPanel(false);
    EXPECT_TRUE(keysShown().empty());
    EXPECT_TRUE(s->m_pChestTimeText->isVisible());
    EXPECT_TRUE(h->logs.contains("Ver_6/_MainScene/card_a2_box_2.png"));
}

TEST_F(TimersTest, ALockedOrJustUnlockedChestShowsTheLocksAndTheUnlockBurst) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The second pair has unlockState 1 yet must look just like the locked one: newlyUnlocked
    // keeps the locks and the closed image up until the unlock animation has had its turn.
    for (auto [state, just] : {std::pair{0, false}, std::pair{1, true}}) {
        SCOPED_TRACE(state);
        box().unlockState = state;
        box().newlyUnlocked = just;
        box().openBoxTimes = 0;
        box().openBoxLimit = 3;
        h->logs.clear();
        s->showJewelBoxPanel(false);
        EXPECT_TRUE(s->m_bKeyAnimPending);
        for (engine::Node* lock : s->m_pChestKeySpines) EXPECT_EQ(playing(lock), "suo loop");
        EXPECT_TRUE(h->logs.contains("Ver_6/_MainScene/card_a2_box_0.png"));
    }
    // The unlock animation's hit adds the two bursts to the lock.
    auto* lock = dynamic_cast<engine::SkeletonAnimation*>(s->m_pChestKeySpines[0]);
    ASSERT_NE(lock, nullptr);
    const size_t before = lock->getChildren().size();
    // Starting the animation adds nothing by itself. The update of half a second has to carry it
    // past its hit, since the children are counted straight afterwards.
    lock->setAnimation(0, "jiesuosuo", false);
    lock->update(0.5f);
    EXPECT_EQ(lock->getChildren().size(), before + 2);

    // unlockState is still 1 from the last round of the loop, so clearing this flag alone takes
    // the chest from the locks to the ordinary key display, with its own image.
    box().newlyUnlocked = false;
    h->logs.clear();
    s->showJewelBoxPanel(false);
    EXPECT_TRUE(h->logs.contains("Ver_6/_MainScene/card_a2_box_1.png"));
    EXPECT_EQ(playing(s->m_pChestKeySpines[0]), "yaoshi2 loop");
}

// The key counts the banner's stand-in was opened on.
std::vector<int> g_keyBanners;

TEST_F(TimersTest, NewKeysShowTheBannerOnce) {
    // The list is a global, so counts from an earlier run of this test in the same process would
    // otherwise remain in it.
    g_keyBanners.clear();
    tresk::testsupport::installStandInOpening<"NewKey">([](int count) -> engine::Node* {
        g_keyBanners.push_back(count);
        return engine::Layer::create();
    });
    // Set before entering, because it is the lobby's entry that looks for gained keys and opens
    // the banner.
    box().gainedKeys = 2;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->getChildByName("NewJewelBoxKey"), nullptr);
    EXPECT_EQ(g_keyBanners, std::vector<int>{2});
    // Showing the banner uses up the count. This zero is what keeps the redraw below from opening
    // a second one.
    EXPECT_EQ(box().gainedKeys, 0);
    s->showJewelBoxPanel(false);
    EXPECT_EQ(g_keyBanners.size(), 1u);
    ui::neighbours::WindowMakers::remove("NewKey");
}

// The box after the new-keys banner offers to open the chest; its Yes re-checks that the keys
// still open it (a box opened elsewhere meanwhile spent them) and otherwise does nothing.
TEST_F(TimersTest, TheOpenChestBoxsYesReChecksTheKeys) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    for (bool spentMeanwhile : {false, true}) {
        SCOPED_TRACE(spentMeanwhile ? "spent meanwhile" : "still held");
        // A JewelBox window still open from the previous round would make the null check at the
        // end of this round meaningless.
        tresk::testsupport::closeAsPress(s->getChildByName("JewelBox"));
        box().unlockState = 1;
        box().openBoxTimes = 0;
        box().openBoxLimit = 5;
        // Three keys pay for exactly one box, so the offer is valid now and stops being valid as
        // soon as one box counts as opened.
        box().boxKeyNums = 3;
        noticeToLobby([&] { s->onKeyBannerClosed(); });
        ASSERT_TRUE(boxes->m_pConfirmBox->isVisible());
        // Changed only after the confirm box is up, so the condition held when the offer was made
        // and fails when Yes is pressed: 3 collected minus 3 spent leaves no key for the second
        // box.
        if (spentMeanwhile) box().openBoxTimes = 1;
        h->logs.clear();
        tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        // Compared with the flag itself, so the round with keys still held also proves that the
        // refusal was not logged.
        EXPECT_EQ(h->logs.contains("no longer holds (the keys no longer open the chest)"), spentMeanwhile);
        if (spentMeanwhile) {
            EXPECT_EQ(s->getChildByName("JewelBox"), nullptr);
        }
    }
}

TEST_F(TimersTest, TheSaleGiftCountsDownThenAsksForFreshDataOnceAnHour) {
    // Builds a gift running from 10 seconds ago to 5 seconds ahead, measured from the clock at the
    // moment of the call. A gift made later in the test therefore starts again with 5 seconds
    // left.
    auto item = [this](bool taken) {
        pto::recharge::RechargeFiledItem r;
        auto* g = r.mutable_limitgift();
        // One empty entry is enough to make the gift count as having items; without it the button
        // would stay hidden whatever the times say.
        g->add_itemlist();
        g->set_begintime(static_cast<uint64_t>(nowMs() - 10000));
        g->set_endtime(static_cast<uint64_t>(nowMs() + 5000));
        g->set_rewardtaked(taken);
        return r;
    };
    RechargeManager::s_Instance.m_limitGiftItems = {item(false)};
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* button = at("Root/BtnBar_2/Btn_Sale");
    auto text = [s] { return dynamic_cast<engine::ui::Text*>(s->m_pLimitSaleTimeText)->getString(); };
    h->step();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(text(), "00:00:05");
    // The clock now stands exactly on the end time. That moment still belongs to the gift: the
    // button stays, with a zero countdown.
    ScreenTestHarness::serverSeconds += 5;
    h->step();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(text(), "00:00:00");
    ScreenTestHarness::serverSeconds += 2;  // two seconds past the end
    h->step();
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(text(), "00:00:00");
    // The lobby stamps the server time in milliseconds when it asks for fresh data. The stamp is
    // kept to tell a repeated ask from a suppressed one.
    const int64_t firstAsk = MainScene::s_nLastRechargeRefreshTime;
    EXPECT_EQ(firstAsk, nowMs());
    // Ten minutes after the first ask is within the hour, so the stamp must not move. The next
    // jump brings the distance to 4200 seconds, past the hour, and the stamp then follows the
    // clock.
    ScreenTestHarness::serverSeconds += 600;
    h->step();
    EXPECT_EQ(MainScene::s_nLastRechargeRefreshTime, firstAsk);
    ScreenTestHarness::serverSeconds += 3600;
    h->step();
    EXPECT_EQ(MainScene::s_nLastRechargeRefreshTime, nowMs());

    // A claimed gift stays hidden while it still counts.
    RechargeManager::s_Instance.m_limitGiftItems = {item(true)};
    h->step();
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(text(), "00:00:05");
    // No gift items, or one not begun: hidden.
    RechargeManager::s_Instance.m_limitGiftItems.front().mutable_limitgift()->set_begintime(
        static_cast<uint64_t>(nowMs() + 1000));
    h->step();
    EXPECT_FALSE(button->isVisible());
}

// The online-time activities count the lobby's seconds on the lobby's own timer; the activity
// store holds no timer of a window.
TEST_F(TimersTest, TheOnlineActivitiesCountTheLobbysSecondsOnItsOwnTimer) {
    struct Counting : data::ActivityStoreNeighbour {
        void updateOnlineActivity() override { ++seconds; }
        int seconds = 0;
    } counting;
    // The store is replaced before entering, so the lobby's timer calls the counter from its
    // start.
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::swap(&counting);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // Entering may already have run the timer, so only the difference from here is checked: three
    // steps of one second give three calls.
    const int before = counting.seconds;
    for (int i = 0; i < 3; ++i) h->step(1.0f);
    EXPECT_EQ(counting.seconds, before + 3);
    // The counter is a local of this test, so it is withdrawn before it goes out of scope.
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::install(nullptr);
}

TEST_F(TimersTest, ThePreorderButtonFollowsItsStateAndStopsAtTheEnd) {
    auto& store = *CStoreDataInfoMgr::Instance();
    store.m_tomorrowStatus = 2;
    store.m_tomorrowEndTime = nowMs() + 10000;
    store.m_tomorrowShown = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* button = at("Root/BtnBar_2/Btn_Preorder");
    auto* tag = dynamic_cast<engine::ui::Text*>(at("Root/BtnBar_2/Btn_Preorder/Tag"));
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(tag->isVisible());
    EXPECT_EQ(tag->getString(), "00:00:10");
    EXPECT_FALSE(at("Root/BtnBar_2/Btn_Preorder/Tag_1")->isVisible());
    ScreenTestHarness::serverSeconds += 4;
    // Server time and frames move separately in the harness: the clock was set 4 seconds on, and
    // the frames give the button's schedule the chance to run and redraw, 10 - 4 = 6.
    h->frames(31);
    EXPECT_EQ(tag->getString(), "00:00:06");
    ScreenTestHarness::serverSeconds += 7;
    h->frames(31);
    EXPECT_FALSE(button->isVisible());
    // The schedule ended: a later state change is not picked up by it.
    store.m_tomorrowStatus = 3;
    // Shown again by hand, since the end has just hidden it. Status 3 would bring up "Tag_1" if
    // the schedule still ran, so a hidden "Tag_1" after 62 frames proves that it stopped.
    button->setVisible(true);
    h->frames(62);
    EXPECT_FALSE(at("Root/BtnBar_2/Btn_Preorder/Tag_1")->isVisible());

    // Each state, drawn as the pre-order window's closing tells it: visibility of the button,
    // "Tag" and "Tag_1".
    StringArgs closed;
    // The text names the window that closed. With the schedule ended, this event is what makes the
    // button redraw in the cases below.
    closed.text = "TomorrowGiftView";
    struct Case {
        int status;
        int64_t endIn;  // seconds from now
        bool shown, button, tag, tag1;
    };
    // Status 3 shows "Tag_1" even past the end time. Statuses 2 and 4 show the countdown up to and
    // including the end second, as the case with 0 seconds left proves. Status 4 past its end
    // hides the button, and a false m_tomorrowShown hides it as well, though "Tag" is still set to
    // visible underneath.
    for (const Case& c : {Case{3, -5, true, true, false, true}, Case{4, 5, true, true, true, false},
                          Case{4, -5, true, false, false, true}, Case{2, 0, true, true, true, false},
                          Case{2, 5, false, false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.endIn));
        store.m_tomorrowStatus = c.status;
        store.m_tomorrowEndTime = nowMs() + c.endIn * 1000;
        store.m_tomorrowShown = c.shown;
        ui::common::fireUi(&LogicEventSystem::PanelClosed, closed);
        EXPECT_EQ(button->isVisible(), c.button);
        EXPECT_EQ(tag->isVisible(), c.tag);
        EXPECT_EQ(at("Root/BtnBar_2/Btn_Preorder/Tag_1")->isVisible(), c.tag1);
    }
}

TEST_F(TimersTest, TheActivityButtonFollowsTheOpenMaps) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* button = dynamic_cast<engine::ui::Button*>(s->m_pChickenButton);
    ASSERT_NE(button, nullptr);
    // Packs the four title flags into one string in the order chicken, time, solo, all, so "0010"
    // means that only the solo title shows. A missing node reads as hidden.
    auto titles = [s] {
        std::string t;
        for (engine::Node* n : {s->m_pChickenTitleChicken, s->m_pChickenTitleTime, s->m_pChickenTitleSolo,
                                s->m_pChickenTitleAll})
            t += n != nullptr && n->isVisible() ? "1" : "0";
        return t;
    };
    // Replaces the whole list on each call. The listed maps get open time 0 and so count as open
    // already; the entry added last must be ignored, or the row with 120223 alone would look like
    // two open maps.
    auto open = [](std::vector<int> maps) {
        auto& infos = CTimeMgr::Instance()->mapOpenInfos;
        infos.clear();
        for (int m : maps) {
            SOpenInfo o;
            o.mapId = m;
            o.openTime = 0;
            infos.push_back(o);
        }
        SOpenInfo later;  // opens at a later second: not open now
        later.mapId = 20223;
        later.openTime = 1900000000;
        infos.push_back(later);
    };
    struct Case {
        std::vector<int> maps;
        const char* image;
        const char* titles;
    };
    // With 480223 and 120223 both open, 480223 decides the image and title. All three open and
    // none open give the same image and the same title, so only the marker checked below tells
    // those two rows apart.
    for (const Case& c : {Case{{120223}, "_Sennaru/moregame_6.png", "0010"},
                          Case{{480223, 120223}, "_Sennaru/moregame_5.png", "0100"},
                          Case{{20223}, "_Sennaru/card_2.png", "1000"},
                          Case{{20223, 480223, 120223}, "_Sennaru/moregame_4.png", "0001"},
                          Case{{}, "_Sennaru/moregame_4.png", "0001"}}) {
        SCOPED_TRACE(c.image);
        open(c.maps);
        h->step();
        EXPECT_EQ(button->getCurrentTexture(), c.image);
        EXPECT_EQ(titles(), c.titles);
        // The first-win marker: some open map's reward still to come (no record reads as to come).
        EXPECT_EQ(s->m_pChickenDecor->isVisible(), !c.maps.empty());
    }
}

TEST_F(TimersTest, PiecesPlayOneAfterAnotherASecondApart) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* item = at("Root/BtnBar_1/Btn_1/Icon/Item");
    ASSERT_NE(item, nullptr);
    // Ids are queued in the order pushed, not by value: 30 is due at 0.1, 10 at 1.1 and 20 at 2.1.
    // The second 10 is already waiting, so it adds no entry and does not move the first one's
    // time.
    for (int id : {30, 10, 20, 10}) s->pushPiecesGetAnims(id);
    ASSERT_EQ(s->m_mapPiecesGetAnims.size(), 3u);
    EXPECT_FLOAT_EQ(s->m_mapPiecesGetAnims[30], 0.1f);
    EXPECT_FLOAT_EQ(s->m_mapPiecesGetAnims[10], 1.1f);
    EXPECT_FLOAT_EQ(s->m_mapPiecesGetAnims[20], 2.1f);
    struct Step {
        float dt;
        size_t left;
    };
    // The running total is 0.09, 0.11, 1.09, 1.11 and 2.11 seconds. Each pair of short steps
    // straddles a due time, so an entry must still be there just before it and gone just after.
    for (const Step& st : {Step{0.09f, 3u}, Step{0.02f, 2u}, Step{0.98f, 2u}, Step{0.02f, 1u}, Step{1.0f, 0u}}) {
        s->updatePiecesAnims(st.dt);
        EXPECT_EQ(s->m_mapPiecesGetAnims.size(), st.left);
    }
    EXPECT_TRUE(item->isVisible());
    // The item stays visible after the queue has run empty; it is this callback that hides it.
    s->piecesAnimCallback();
    EXPECT_FALSE(item->isVisible());
    s->pushPiecesGetAnims(40);  // the queue has emptied: starts 0.1 s later
    EXPECT_FLOAT_EQ(s->m_mapPiecesGetAnims[40], 0.1f);
}

TEST_F(TimersTest, OpenGiftWindowsReplayTheirOpeningAndTheFightRewardHintShowsOnce) {
    // Has to be set before entering: the entry shows the hint and clears the flag in the same go.
    RoleInfoManager::s_Instance.m_newFightRewardBox = 1;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* hint = at("Root/Battle/FileNode_1");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(RoleInfoManager::s_Instance.m_newFightRewardBox, 0);
    EXPECT_GT(hint->getNumberOfRunningActions(), 0u);
    // Open windows (their layout root under the same name) replay "Birth"; a closed one is skipped.
    for (const char* name : {"FirstPayHUD", "RestrictionView"}) {
        engine::Node* window = tresk::testsupport::standInWindowOnScene(s, name, name);
        ASSERT_NE(window, nullptr);
        window->addChild(engine::Node::create(), 0, name);
    }
    // Only the two windows added above are open, so the replay has to find their roots by name and
    // pass over TomorrowGiftView without creating it.
    pressLobby([&] { s->playRechargeGiftAnimation(); });
    for (const char* name : {"FirstPayHUD", "RestrictionView"}) {
        SCOPED_TRACE(name);
        engine::Node* root = s->getChildByName(name)->getChildByName(name);
        EXPECT_GT(root->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(s->getChildByName("TomorrowGiftView"), nullptr);

    // The flag was cleared by the first entry, so a second lobby must leave the hint hidden. The
    // scene pointer is taken anew because the lobby has been left in between.
    toCity();
    h->step();
    s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(at("Root/Battle/FileNode_1")->isVisible());
}

// Stands in for the pets' idle stay. A start of 0 means not staying, and the steps are lengths in
// seconds, three of 60 by default.
struct StayingPets : data::PetFightingNeighbour {
    int64_t start = 0;
    int cap = 3;
    bool timed = true;
    std::vector<int64_t> steps{60, 60, 60};
    int64_t stayStartMs() override { return start; }
    int getPrizeMaxCount() override { return cap; }
    bool stayLootSteps(std::vector<int64_t>& out) override {
        // The steps are filled in even when the result is false, so the untimed case checks that
        // the lobby goes by the returned flag and not by the list.
        out = steps;
        return timed;
    }
};

// Records each request to show or hide the point. The list pointer has to be set before the first
// call, as it is used without a null check.
struct YulePanel : ui::neighbours::TeamPanel {
    std::vector<bool>* points = nullptr;
    void showYulePoint(bool show) override { points->push_back(show); }
};

TEST_F(TimersTest, TheIdleLootMarkerCountsTheStepsPassed) {
    StayingPets pets;
    korvo_util::Neighbour<data::PetFightingNeighbour>::swap(&pets);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* point = at("Root/Battle/Btn_7/Point");
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(at("Root/Battle/Btn_7/Bar"));
    auto* num = dynamic_cast<engine::ui::Text*>(at("Root/Battle/Btn_7/Point/Num"));
    ASSERT_TRUE(point != nullptr && bar != nullptr && num != nullptr);
    struct Case {
        int64_t elapsed;  // seconds; -1 not staying
        bool timed;
        bool shown;
        const char* num;
        float percent;
        bool effect;
        bool icon2;
    };
    // A step counts once its end lies behind, not on the very second: 120 elapsed gives 1 step of
    // 60, and 130 gives 2. The bar is whole percent of the cap, 1 * 100 / 3 = 33 and 2 * 100 / 3 =
    // 66. At 190 all three are passed, so the effect joins in, and 500 stays at 3.
    for (const Case& c : {Case{120, true, true, "1", 33.f, false, true}, Case{130, true, true, "2", 66.f, false, true},
                          Case{190, true, true, "3", 100.f, true, true}, Case{500, true, true, "3", 100.f, true, true},
                          Case{30, true, false, "", 0.f, false, false}, Case{190, false, false, "", 0.f, false, false},
                          Case{-1, true, false, "", 0.f, false, false}}) {
        SCOPED_TRACE(std::to_string(c.elapsed) + (c.timed ? "" : " untimed"));
        pets.start = c.elapsed < 0 ? 0 : nowMs() - c.elapsed * 1000;
        pets.timed = c.timed;
        // The text and icons are put back to the look of no loot before each step, so a shown case
        // has to write them itself instead of passing on what the last one left.
        num->setString("");
        at("Root/Battle/Btn_7/Icon_1")->setVisible(true);
        at("Root/Battle/Btn_7/Icon_2")->setVisible(false);
        h->step();
        EXPECT_EQ(point->isVisible(), c.shown);
        EXPECT_EQ(bar->isVisible(), c.shown);
        EXPECT_EQ(num->getString(), c.num);
        if (c.shown) {
            // Checked only for a shown bar, since the percentage behind a hidden one does not
            // matter.
            EXPECT_FLOAT_EQ(bar->getPercent(), c.percent);
        }
        EXPECT_EQ(at("Root/Battle/Btn_7/Effect")->isVisible(), c.effect);
        EXPECT_EQ(at("Root/Battle/Btn_7/Icon_2")->isVisible(), c.icon2);
        EXPECT_NE(at("Root/Battle/Btn_7/Icon_1")->isVisible(), c.icon2);
    }
    korvo_util::Neighbour<data::PetFightingNeighbour>::install(nullptr);
}

TEST_F(TimersTest, TheTeamPanelsEntertainmentPointWaitsForTheWeaponRecord) {
    struct Weapons : data::PetWeaponNeighbour {
        std::unique_ptr<pto::common::SPetWeaponInfo> info;
        bool pending = false;
        int64_t total = 0, limit = 10;
        const pto::common::SPetWeaponInfo* weaponInfo() override { return info.get(); }
        bool hasPendingPets() override { return pending; }
        int64_t getTotalExpNow() override { return total; }
        int64_t getExpLimit() override { return limit; }
    } weapons;
    korvo_util::Neighbour<data::PetWeaponNeighbour>::swap(&weapons);
    std::vector<bool> points;
    struct Rooms : RecordingTeamRooms {
        std::vector<bool>* points = nullptr;
        // Gives each panel the test's list, so the calls the lobby makes on its own panel can be
        // read here.
        ui::neighbours::TeamPanel* createTeamPanel() override {
            auto* p = new YulePanel();
            p->points = points;
            return p;
        }
    } yuleRooms;
    // Needs to be set before entering, because createTeamPanel copies the pointer into the panel
    // it makes.
    yuleRooms.points = &points;
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&yuleRooms);
    auto* row = new config::pet::PetWeaponLevelConfig();
    // The leading 2 is the level used in the cases below, giving 30394. No row is registered for
    // level 3, which the later cases rely on.
    row->Id = 2 * 10000 + 10394;
    row->Exp = 50;
    zeph::xconf::TableConfigs::registerConf(config::pet::PetWeaponLevelConfig::runtime_typeid(), row);
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(points.empty());  // no weapon record yet
    struct Case {
        bool pending;
        uint32_t level;
        uint64_t exp;
        int64_t total;
        bool point;
    };
    weapons.info = std::make_unique<pto::common::SPetWeaponInfo>();
    // Any one reason is enough for the point: pending pets, more experience than the row's 50, or
    // a total that has reached the limit of 10. Exactly 50 is not enough. Level 3 has no row, so
    // 99 experience counts for nothing there, while the total still does.
    for (const Case& c : {Case{true, 2, 0, 0, true}, Case{false, 2, 51, 0, true}, Case{false, 2, 50, 0, false},
                          Case{false, 3, 99, 0, false}, Case{false, 3, 0, 10, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.exp));
        weapons.pending = c.pending;
        weapons.info->set_level(c.level);
        weapons.info->set_exp(c.exp);
        weapons.total = c.total;
        points.clear();
        s->updateStayingFlag();
        // Comparing the whole list also demands exactly one call per update, not merely the right
        // last value.
        EXPECT_EQ(points, std::vector<bool>{c.point});
    }
    // The lobby is left before the neighbours are changed back, as its panel writes into a list
    // that belongs to this test.
    toCity();
    h->step();
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&rooms);
    korvo_util::Neighbour<data::PetWeaponNeighbour>::install(nullptr);
}

TEST_F(TimersTest, TheLuckBonusButtonShowsItsTimeLeft) {
    struct Luck : data::HeroLuckNeighbour {
        int64_t end = -1;
        // Returns false while the end is negative, which stands for no bonus; the first step below
        // relies on that to find the button hidden.
        bool heroLuckEndMs(int64_t& out) override {
            out = end;
            return end >= 0;
        }
    } luck;
    korvo_util::Neighbour<data::HeroLuckNeighbour>::swap(&luck);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* button = at("Root/BtnBar_2/Btn_Buff");
    ASSERT_NE(button, nullptr);
    h->step();
    EXPECT_FALSE(button->isVisible());
    // 3661 seconds is one hour, one minute and one second, so each field of the text is nonzero
    // and must be padded to two digits.
    luck.end = nowMs() + 3661 * 1000;
    h->step();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/BtnBar_2/Btn_Buff/Tag"))->getString(), "01:01:01");
    luck.end = nowMs() - 5000;  // ended but still listed: the zero text
    h->step();
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/BtnBar_2/Btn_Buff/Tag"))->getString(), CTimeMgr::TimeToHMS(0));
    korvo_util::Neighbour<data::HeroLuckNeighbour>::install(nullptr);
}

TEST_F(TimersTest, TheRankingTipShowsOnceAndTheStoreDropsTheNotice) {
    struct Workshop : FakeWorkshop {
        std::unique_ptr<pto::mapeditor::SUpdateMapRank> notice;
        int drops = 0;
        const pto::mapeditor::SUpdateMapRank* pendingMapRank() override { return notice.get(); }
        // Counts the drops and destroys the notice. A pointer obtained earlier from pendingMapRank
        // is dead after this, and the next call returns null.
        void clearPendingMapRank() override {
            ++drops;
            notice.reset();
        }
    } ranks;
    ranks.notice = std::make_unique<pto::mapeditor::SUpdateMapRank>();
    ranks.notice->set_mapid(5);
    ranks.notice->set_rank(7);
    ranks.notice->set_score(-3);
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&ranks);
    auto* text = new config::common::TipsModule();
    text->Id = 100279 * 10000 + 180;
    // The "#1" is the placeholder that the lobby fills with the rank, which makes "rank 7!" out of
    // this row.
    text->Text = "rank #1!";
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), text);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* tip = s->getChildByName("CreativeWorkshop_RankList_Tips");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(tip->getChildByPath("Root/Wnd/Main/Tips_1"))->getString(), "rank 7!");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(tip->getChildByPath("Root/Wnd/Main/Score/Num"))->getString(), "-3");
    press(tip->getChildByPath("Root/Wnd/Btn_Close"));
    h->step();
    EXPECT_EQ(s->getChildByName("CreativeWorkshop_RankList_Tips"), nullptr);
    EXPECT_EQ(ranks.drops, 1);
    // A notice told while the lobby is up shows as a fresh lobby would show it; a second one
    // replaces the first's tip.
    for (uint32_t rank : {3u, 4u}) {
        ranks.notice = std::make_unique<pto::mapeditor::SUpdateMapRank>();
        ranks.notice->set_rank(rank);
        Singleton<LogicEventSystem>::ms_Singleton->MapRankNotice->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        int tips = 0;
        // Counts children by name, because a lookup by name returns just one and would not reveal
        // an old tip left beside the new one.
        for (engine::Node* c : s->getChildren()) tips += c->getName() == "CreativeWorkshop_RankList_Tips";
        EXPECT_EQ(tips, 1);
        // Fetched again in each round, since the new notice has replaced the node that the old
        // pointer referred to.
        tip = s->getChildByName("CreativeWorkshop_RankList_Tips");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(tip->getChildByPath("Root/Wnd/Main/Tips_1"))->getString(),
                  "rank " + std::to_string(rank) + "!");
    }
    press(tip->getChildByPath("Root/Wnd/Btn_Close"));
    h->step();
    // Two more notices were shown but only one tip was closed by its button, and the count rose by
    // one. The drop thus belongs to the closing, not to showing or replacing a tip.
    EXPECT_EQ(ranks.drops, 2);
    toCity();
    h->step();
    s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getChildByName("CreativeWorkshop_RankList_Tips"), nullptr);
    // Puts the fixture's own workshop back before the local one goes out of scope.
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
}

}  // namespace
}  // namespace lobbytest
