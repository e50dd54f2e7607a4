// What the lobby does when its popups close (the key banner, the level-up window, a guild
// reward) and the popups it opens on store reports (packages, the preorder gift, the web share,
// the new growth-task tip).

#include "config/common/CommonRecords.h"
#include "testkit/AppWays.h"
#include "data/WindowNotices.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Skeleton.h"
#include "platform/SDKManager_Android.h"
#include "room/room.pb.h"
#include "shop/shop.pb.h"
#include "tests/lobby/FeatureDoubles.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/store/SalePopups.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

std::string trackAnimation(engine::Node* n) {
    auto* s = dynamic_cast<engine::SkeletonAnimation*>(n);
    const engine::TrackEntry* e = s != nullptr ? s->getCurrent(0) : nullptr;
    return e == nullptr ? "<none>" : e->animation;
}

// Stands in for the platform SDK while a test runs. The strings are kept in the order of the
// override's parameters, so a test checks their positions as well as their values; the trailing
// int is dropped, and a second call replaces the first.
struct ShareRecorder : SDKManager_Android {
    std::vector<std::string> shared;
    void shareLinks(const std::string& link, const std::string& title, const std::string& picture,
                    const std::string& description, int) override {
        shared = {link, title, picture, description};
    }
};

class PanelReturnsTest : public FeaturesTest {
protected:
    // The store and the role manager are singletons that outlive a test, so what a test writes
    // there would reach the next one. The SDK pointer is cleared here because a ShareRecorder
    // lives on the stack of its test body and is gone by now.
    void TearDown() override {
        auto& store = *CStoreDataInfoMgr::Instance();
        store.m_tomorrowStatus = 0;
        store.m_tomorrowEndTime = 0;
        auto& role = RoleInfoManager::s_Instance;
        // -1 means that no level-up is waiting to be pointed at: with it, the level-up test
        // expects no tip at any level.
        role.m_oldLevel = -1;
        SDKManager::setCurrent(nullptr);
        FeaturesTest::TearDown();
    }
    // A reference into the shared role data, so writing through it changes what the lobby reads.
    JewelBoxData& box() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }
    // Reports a window as closed by name alone. No such window has to exist, and handlers run
    // inside the call, which is why the tests can check the outcome on the next line.
    void closed(const std::string& name) {
        StringArgs a;
        a.text = name;
        Singleton<LogicEventSystem>::ms_Singleton->PanelClosed.FireEvent(a);
    }
    // The confirm box may not have been made yet, or may still exist after being hidden, so both
    // the pointer and the visibility count.
    bool confirmShown() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        return box != nullptr && box->isVisible();
    }
};

// Without a key table every box needs three keys.
TEST_F(PanelReturnsTest, TheKeyBannerOffersTheChestOnlyWithKeysAndBoxesLeft) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    struct Case {
        int opened, limit, keys;
        bool offered;
    };
    // 1 of 1 opened leaves no box, whatever the 9 keys; 0 of 2 leaves boxes but 2 keys are one
    // short of three; 1 of 3 with 6 keys has both. The offered case must stay last, because the
    // confirm press after the loop needs its box.
    for (const Case& c : {Case{1, 1, 9, false}, Case{0, 2, 2, false}, Case{1, 3, 6, true}}) {
        SCOPED_TRACE(std::to_string(c.opened) + "/" + std::to_string(c.limit) + " keys " + std::to_string(c.keys));
        // Without this a box left from an earlier round would count as offered in this one.
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
        box().unlockState = 1;
        box().openBoxTimes = c.opened;
        box().openBoxLimit = c.limit;
        box().boxKeyNums = c.keys;
        closed("NewKey");
        EXPECT_EQ(confirmShown(), c.offered);
    }
    // Its confirm opens the jewel box.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, kEnded); });
    EXPECT_NE(s->getChildByName("JewelBox"), nullptr);
    // Other names, in another case, do nothing.
    tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
    // The box data still has the values of the offered case, so a handler that took either of
    // these names would bring the confirm box back.
    closed("newkey");
    closed("GetItemPanel");
    EXPECT_FALSE(confirmShown());
}

TEST_F(PanelReturnsTest, TheUnlockPlaysOnAllSlotsThenTheFirstKeyArrives) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    box().unlockState = 1;
    // This flag asks for the unlock animation and is used up as soon as the banner closes, whereas
    // m_bKeyAnimPending stays set until that animation has ended.
    box().newlyUnlocked = true;
    box().openBoxTimes = 0;
    box().openBoxLimit = 3;
    box().boxKeyNums = 1;
    s->m_bKeyAnimPending = true;
    closed("NewKey");
    for (engine::Node* slot : s->m_pChestKeySpines) EXPECT_EQ(trackAnimation(slot), "jiesuosuo");
    EXPECT_FALSE(box().newlyUnlocked);
    h->frames(40);  // the unlock ends
    EXPECT_FALSE(s->m_bKeyAnimPending);
    // One key is held, so the first slot, index 0, gets the key animation.
    EXPECT_EQ(trackAnimation(s->m_pChestKeySpines[0]), "yaoshi3");
    // A later locked look's loops are no unlock: the slot keeps its lock.
    s->m_bKeyAnimPending = true;
    // A looping track in a Spine-style runtime reports completion after each pass. Completion
    // alone therefore cannot stand for the end of the unlock; the handler has to tell which
    // animation completed, or the pending flag would be lost here.
    dynamic_cast<engine::SkeletonAnimation*>(s->m_pChestKeySpines[0])->setAnimation(0, "suo", true);
    h->frames(70);
    EXPECT_TRUE(s->m_bKeyAnimPending);
    EXPECT_EQ(trackAnimation(s->m_pChestKeySpines[0]), "suo");
    s->m_bKeyAnimPending = false;
    // Without the pending unlock the held keys pick the slot: 2 the second, 3 the third.
    for (auto [held, slot] : {std::pair{2, 1}, std::pair{3, 2}}) {
        SCOPED_TRACE(held);
        for (engine::Node* n : s->m_pChestKeySpines) dynamic_cast<engine::SkeletonAnimation*>(n)->clearTracks();
        box().boxKeyNums = held;
        closed("NewKey");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(trackAnimation(s->m_pChestKeySpines[i]), i == slot ? "yaoshi3" : "<none>");
    }
}

TEST_F(PanelReturnsTest, TheLevelUpPointsAtTheGuildAndThePetPveOnce) {
    addSetting(6770240, "10");
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& role = RoleInfoManager::s_Instance;
    engine::Node* tips = at("Root/BtnBar_1/Btn_5/Tips");
    engine::Node* pet = at("Root/PetPVETips");
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(pet, nullptr);
    struct Case {
        int before, after, guild;
        bool guildTip, petTip;
    };
    // A tip belongs to the step that crosses its level. 2 to 3 shows the guild tip and 3 to 4 does
    // not; 1 to 3 crosses it too, but the player already has guild 5. 9 to 10 starts the pet tip
    // and 10 to 11 does not. -1 to 10 passes both levels and shows neither.
    const Case cases[] = {
        {2, 3, 0, true, false},  {3, 4, 0, false, false}, {1, 3, 5, false, false},
        {9, 10, 0, false, true}, {10, 11, 0, false, false}, {-1, 10, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after));
        tips->setVisible(false);
        // A half-faded start value: the check for 255 passes only if the handler restores the
        // opacity itself.
        tips->setOpacity(40);
        // The pet tip is recognised by its running actions, so those of an earlier case must be
        // gone first.
        pet->stopAllActions();
        role.m_oldLevel = c.before;
        role.m_selfInfo.level = static_cast<uint32_t>(c.after);
        role.m_selfInfo.guildId = c.guild;
        closed("UserLevelUp");
        // The old level is used up by the close, with or without a tip, so closing the window
        // again points at nothing.
        EXPECT_EQ(role.m_oldLevel, -1);
        EXPECT_EQ(tips->isVisible(), c.guildTip);
        if (c.guildTip) {
            EXPECT_EQ(tips->getOpacity(), 255);
        }
        EXPECT_EQ(pet->getNumberOfRunningActions() != 0, c.petTip);
        // No frame runs inside the loop, so a hide timer started by the first case would still be
        // waiting when the timed part below begins.
        s->engine::Node::unschedule("hideGuildTips");
    }
    // The guild tip stays 2.5 s, then fades for 0.5 s and hides.
    role.m_oldLevel = 2;
    role.m_selfInfo.level = 3;
    closed("UserLevelUp");
    h->frames(70);  // 2.33 s
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->getOpacity(), 255);
    // 80 frames in all are 2.67 s, about 0.17 s into the fade.
    h->frames(10);  // into the fade
    EXPECT_TRUE(tips->isVisible());
    EXPECT_LT(tips->getOpacity(), 255);
    // 95 frames are 3.17 s, past the 3 s at which the fade is over.
    h->frames(15);
    EXPECT_FALSE(tips->isVisible());
    // This fixture's TearDown resets only the old level of the role, so the level and guild
    // changed here are set by hand.
    role.m_selfInfo.level = 10;
    role.m_selfInfo.guildId = -1;
}

TEST_F(PanelReturnsTest, AClosedGuildRewardShowsTheNextOne) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    stores.guildRewards = {{30110, 2}, {30120, 1}};
    closed("GuildReward");
    EXPECT_EQ(features.calls, std::vector<std::string>{"reward 30110 2 guild"});
    ASSERT_NE(s->getChildByName("GuildReward"), nullptr);
    EXPECT_EQ(s->getChildByName("GuildReward")->getLocalZOrder(), 400);
    // Two rewards were queued and the first is already up. This close shows the second, and the
    // next one finds the queue empty, so the calls stay at two.
    closed("GuildReward");
    closed("GuildReward");
    EXPECT_EQ(features.calls.size(), 2u);
}

TEST_F(PanelReturnsTest, PackagePopups) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& events = *Singleton<LogicEventSystem>::ms_Singleton;
    Int2Args a;
    a.value1 = 3;
    a.value2 = 7;
    events.ShowRestrictionView->FireEvent(engine::doors::key(), a);
    engine::Node* view = s->getChildByName("RestrictionView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLocalZOrder(), 100);
    EXPECT_TRUE(features.has("RestrictionView 3 7"));
    // The window joins the scene at once but hidden. 44 frames fall just short of 1.5 s and 46 are
    // 1.53 s, so the two checks enclose the moment it appears.
    h->frames(44);  // 1.47 s
    EXPECT_FALSE(view->isVisible());
    h->frames(2);
    EXPECT_TRUE(view->isVisible());

    events.ShowHeroExpView->FireEvent(engine::doors::key(), a);
    // Unlike a window that opens once, each report adds its own under the same name, and it is
    // visible without a delay.
    events.ShowHeroExpView->FireEvent(engine::doors::key(), a);
    EXPECT_EQ(named(s, "Recharge_HeroExpView"), 2);
    EXPECT_TRUE(s->getChildByName("Recharge_HeroExpView")->isVisible());
    // A package window that cannot be built leaves nothing to show later.
    tresk::testsupport::closeAsPress(s->getChildByName("RestrictionView"));
    features.failing.insert("RestrictionView");
    events.ShowRestrictionView->FireEvent(engine::doors::key(), a);
    // 50 frames are 1.67 s, longer than the delay, so a show still scheduled for the failed window
    // would have run by now.
    h->frames(50);
    EXPECT_EQ(s->getChildByName("RestrictionView"), nullptr);
}

TEST_F(PanelReturnsTest, ThePreorderGiftOpensByItselfOnceEver) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& store = *CStoreDataInfoMgr::Instance();
    // Posts the notice and returns whether it was taken; that is true even when no window opens.
    auto tomorrow = [] { return data::StoreNotices<data::TomorrowGiftNotice>::post(engine::doors::key(), {}); };
    engine::Node* button = at("Root/BtnBar_2/Btn_Preorder");
    ASSERT_NE(button, nullptr);
    // Ended with no window: nothing, the button not refreshed.
    store.m_tomorrowStatus = 5;
    // Hidden by hand as a marker: a refresh of the button would show up as a change.
    button->setVisible(false);
    EXPECT_TRUE(tomorrow());
    EXPECT_FALSE(button->isVisible());

    store.m_tomorrowStatus = 2;
    // The store keeps milliseconds while the harness clock counts seconds; the long long factor
    // keeps the product in 64 bits. The offer ends an hour from now.
    store.m_tomorrowEndTime = (ScreenTestHarness::serverSeconds.load() + 3600) * 1000LL;
    EXPECT_TRUE(tomorrow());
    ASSERT_NE(dynamic_cast<TomorrowGiftView*>(s->getChildByName("TomorrowGiftView")), nullptr);
    EXPECT_EQ(s->getChildByName("TomorrowGiftView")->getLocalZOrder(), 100);
    // The saved flag is what stops the next two notices, with status 2 and then 3, from opening
    // the window again.
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("SHOW_TOMORROW_GIFT", false));
    tresk::testsupport::closeAsPress(s->getChildByName("TomorrowGiftView"));
    EXPECT_TRUE(tomorrow());
    store.m_tomorrowStatus = 3;
    EXPECT_TRUE(tomorrow());
    EXPECT_EQ(s->getChildByName("TomorrowGiftView"), nullptr);
    // Ended with the window open: it goes.
    tresk::testsupport::asPressOf(s, [&] { s->touchTomorrowGift(nullptr, kEnded); });
    store.m_tomorrowStatus = 5;
    EXPECT_TRUE(tomorrow());
    EXPECT_EQ(s->getChildByName("TomorrowGiftView"), nullptr);
}

// The preorder offer sent again (a reconnect's sync, or after the purchase) redraws an open
// window with the lobby's next frame: bought, it offers the claim instead of the purchase.
TEST_F(PanelReturnsTest, APreorderOfferSentAgainRedrawsTheOpenWindow) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::UserDefault::getInstance().setBoolForKey("SHOW_TOMORROW_GIFT", true);  // opened by itself once already
    pto::shop::STomorrowGiftInfo offer;
    offer.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(2));
    offer.set_endtime(static_cast<uint64_t>(ScreenTestHarness::serverSeconds.load() + 3600) * 1000);
    // The offer has to be in the store before the press, so that the window opens in its purchase
    // state.
    receive(offer);
    h->step();
    tresk::testsupport::asPressOf(s, [&] { s->touchTomorrowGift(nullptr, kEnded); });
    auto* view = dynamic_cast<TomorrowGiftView*>(s->getChildByName("TomorrowGiftView"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getRootNode(), nullptr);
    engine::Node* buy = view->getRootNode()->getChildByPath("Root/Wnd/Btn_Buy");
    engine::Node* get = view->getRootNode()->getChildByPath("Root/Wnd/Btn_Get");
    ASSERT_TRUE(buy != nullptr && get != nullptr);
    ASSERT_TRUE(buy->isVisible());
    ASSERT_FALSE(get->isVisible());

    offer.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(3));
    receive(offer);
    h->step();
    // The same pointer shows that the window was redrawn in place, which also keeps the two button
    // pointers taken earlier valid for the checks below.
    EXPECT_EQ(s->getChildByName("TomorrowGiftView"), view);
    EXPECT_FALSE(buy->isVisible());
    EXPECT_TRUE(get->isVisible());
}

TEST_F(PanelReturnsTest, TheWebShareHandsItsTextsOverInTheirOrder) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ShareRecorder sdk;
    SDKManager::setCurrent(&sdk);
    // The event carries the link last, while shareLinks takes it first, so the lobby must reorder
    // the texts and not just pass them along.
    AnniversaryWebShareArgs a("title", "picture", "text", "https://example.org/page");
    Singleton<LogicEventSystem>::ms_Singleton->AnniversaryWebShare->FireEvent(a);
    EXPECT_EQ(sdk.shared, (std::vector<std::string>{"https://example.org/page", "title", "picture", "text"}));
}

TEST_F(PanelReturnsTest, TheNewGrowthTaskTipWaitsASecondAndShowsOnlyInARoom) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& events = *Singleton<LogicEventSystem>::ms_Singleton;
    // Outside a room: the report is taken, no tip.
    stores.newRewardTask = true;
    events.TaskInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    // 31 frames are 1.03 s, just past the delay, so a tip that was going to come would be there.
    h->frames(31);
    EXPECT_FALSE(stores.newRewardTask);
    EXPECT_FALSE(features.has("NewFans"));
    // A room window deeper in the lobby is not the lobby's room: no tip.
    engine::Node* holder = tresk::testsupport::standInWindowOnScene(s, "Holder", "Holder");
    ASSERT_NE(holder, nullptr);
    // The room hangs under Holder and not directly under the scene, so a search through all
    // descendants would wrongly find it.
    tresk::testsupport::standInWindowOnScene(holder, "CreateTeam", "CreateTeam", 0);
    stores.newRewardTask = true;
    events.TaskInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    h->frames(31);
    EXPECT_FALSE(features.has("NewFans"));
    tresk::testsupport::closeAsPress(s->getChildByName("Holder"));
    // In a room, with the growth road open: no tip either.
    engine::Node* room = tresk::testsupport::standInWindowOnScene(s, "CreateTeam", "CreateTeam", 10);
    ASSERT_NE(room, nullptr);
    tresk::testsupport::standInWindowOnScene(s, "GrowupHUD", "GrowupHUD", 0);
    // Each report uses up the flag, so it is raised again before every one; otherwise a missing
    // tip would prove nothing.
    stores.newRewardTask = true;
    events.TaskInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    h->frames(31);
    EXPECT_FALSE(features.has("NewFans"));
    tresk::testsupport::closeAsPress(s->getChildByName("GrowupHUD"));
    stores.newRewardTask = true;
    events.TaskInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    // 28 frames are 0.93 s, still within the delay; the three after them pass it.
    h->frames(28);
    EXPECT_FALSE(features.has("NewFans"));
    h->frames(3);
    EXPECT_EQ(features.calls.back(), "show tip 4");
    // The tip is a child of the room window, not of the scene.
    ASSERT_NE(room->getChildByName("NewGrowupTaskTips"), nullptr);
    EXPECT_EQ(room->getChildByName("NewGrowupTaskTips")->getLocalZOrder(), 100);
    // The team store's quit hides it.
    receive(pto::room::SQuitGroup());
    EXPECT_EQ(features.calls.back(), "hide tip 4");
}

}  // namespace
}  // namespace lobbytest
