// The level-up popup, the course viewer and the returning player's gift as the app opens them
// in the lobby: level-up and gift messages arrive as server frames on 127.0.0.1, the stores
// hand them to the store views installed at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backpack/backpack.pb.h"
#include "testkit/AppWays.h"
#include "common/common.pb.h"
#include "engine/EventDispatcher.h"
#include "engine/Director.h"
#include "engine/Timeline.h"
#include "engine/audio/Studio.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "platform/DeviceManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "tests/support/RecordCopy.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/ui/rewards/RewardRows.h"
#include "ui/features/growup/MissionHUD.h"
#include "ui/features/profile/CourseHUD.h"
#include "ui/features/profile/PlayerBackGift.h"
#include "ui/features/profile/UserLevelUp.h"
#include "ui/neighbours/LobbyMatchCalls.h"

namespace lobbypopupstest {

using profilelinks::Touch;

// The events a closing popup fires, as lines.
struct EventLog : ILogicEventHandler {
    // Holds one line for each event, in firing order. The first word tells the kind, so a single
    // comparison checks the values, the order and the number of events together.
    std::vector<std::string> lines;
    // The singleton is used here without a null check, so the event system must exist by now:
    // SetUp calls this after the base fixture's SetUp. The callbacks capture this log, so it has
    // to stay alive until stop() has unregistered them.
    void listen() {
        LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
        e->PanelClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            lines.push_back("closed " + static_cast<const StringArgs&>(a).text);
            return false;
        });
        e->RewardPopupClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int3Args&>(a);
            // The three numbers keep the order of the event's fields: a gift of 500 of item 10110
            // and 20 of item 20110 gives "gains 500 20 0".
            lines.push_back("gains " + std::to_string(v.value1) + " " + std::to_string(v.value2) + " " +
                            std::to_string(v.value3));
            return false;
        });
        e->ExpMushGain.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            lines.push_back("mush " + std::to_string(static_cast<const IntArgs&>(a).value));
            return false;
        });
    }
    // Unregisters under the same handler pointer that listen() registered with. Unlike listen(),
    // it allows for an event system that is already gone, when there is nothing left to unregister
    // from.
    void stop() {
        if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton) {
            e->PanelClosed.UnRegisterCallback(engine::doors::key(), this);
            e->RewardPopupClosed.UnRegisterCallback(engine::doors::key(), this);
            e->ExpMushGain.UnRegisterCallback(engine::doors::key(), this);
        }
    }
    // Returns the lines and leaves the log empty, so the next check sees only what fired after
    // this call. Tests also call it without using the result, to drop earlier events.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// The lobby's queues of pieces and stories, recorded; the rest as the app answers it.
struct RecordingLobbyQueues : ui::neighbours::LobbyMatchCalls {
    // The implementation that was installed before this one. SetUp fills it from swap(), and
    // isLobbyScene() dereferences it unchecked, so this object can't answer that call before then.
    ui::neighbours::LobbyMatchCalls* app = nullptr;
    std::vector<std::string> handed;
    bool isLobbyScene() override { return app->isLobbyScene(); }
    // Both push calls stop here and are not passed on to app, so a test can compare the ids and
    // their order without the lobby queueing anything.
    void pushPiecesGetAnims(int id) override { handed.push_back("piece " + std::to_string(id)); }
    void pushReadStoryGetTipsHUD(int id) override { handed.push_back("story " + std::to_string(id)); }
};

// Builds the item message a gift carries. Each entry of items is an id with a count; each entry of
// convs is a source and what it became, so {{720110, 3}, {10110, 300}} says that three of 720110
// turned into 300 of 10110. A conversion gets exactly one target here, and counts must not be
// negative, since they are cast to unsigned.
pto::backpack::SOptItemNotice notice(std::vector<std::pair<int, int>> items,
                                     std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> convs = {}) {
    pto::backpack::SOptItemNotice n;
    n.set_opttype(1);
    for (auto [id, count] : items) {
        auto* i = n.add_itemlist();
        i->set_itemid(static_cast<uint32_t>(id));
        i->set_itemnums(static_cast<uint32_t>(count));
    }
    for (auto [src, des] : convs) {
        auto* c = n.add_convitemlist();
        c->mutable_srcitem()->set_itemid(static_cast<uint32_t>(src.first));
        c->mutable_srcitem()->set_itemnums(static_cast<uint32_t>(src.second));
        auto* d = c->add_desitemlist();
        d->set_itemid(static_cast<uint32_t>(des.first));
        d->set_itemnums(static_cast<uint32_t>(des.second));
    }
    return n;
}

// Drives the popups from the outside: messages go in as server frames, the windows are looked up
// among the lobby's children, and the outcome is read from the event log and the recorded queues.
class LobbyPopupsTest : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        // "#1" marks where the number goes: a gift with 12 offline days is expected to read "Back
        // after 12 days".
        tresk::testsupport::addUiText(UserLevelUp::kTextLevel, "Level #1");
        tresk::testsupport::addUiText(PlayerBackGift::kTextDays, "Back after #1 days");
        RoleInfoManager::s_Instance.init();
        ItemManager::s_pItemManager.init();
        events.listen();
        // swap() installs the recorder and returns the one it replaces, which is kept both for
        // forwarding and for TearDown to put back.
        queues.app = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&queues);
    }
    void TearDown() override {
        // The recorder is a member of this fixture and dies with it, so the earlier implementation
        // goes back before anything else is taken down. The remaining steps undo SetUp in reverse
        // order.
        ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(queues.app);
        events.stop();
        ItemManager::s_pItemManager.unregisterHandlers();
        RoleInfoManager::s_Instance.unregisterHandlers();
        ProfileLinks::TearDown();
    }
    void levelUp(int from, int to) {
        pto::common::SNoticeUpgrade m;
        m.set_oldlevel(static_cast<uint32_t>(from));
        m.set_newlevel(static_cast<uint32_t>(to));
        serverSends(m);
    }
    UserLevelUp* popup() { return dynamic_cast<UserLevelUp*>(lobby()->getChildByName("UserLevelUp")); }
    int popups() {
        int n = 0;
        // Counts by class, adding 1 for each match, because a lookup by name returns a single
        // child and would not reveal a second popup.
        for (engine::Node* c : lobby()->getChildren()) n += dynamic_cast<UserLevelUp*>(c) != nullptr;
        return n;
    }
    // The gift message; the lobby's next frame opens it.
    PlayerBackGift* giftArrives(int days, const pto::backpack::SOptItemNotice& n) {
        pto::logic::SBackGift m;
        m.set_offlinedays(static_cast<uint32_t>(days));
        *m.mutable_notice() = n;
        serverSends(m);
        // The lobby's popup gate opens a moment after it was entered.
        h->frames(6);
        return gift();
    }
    PlayerBackGift* gift() { return dynamic_cast<PlayerBackGift*>(lobby()->getChildByName("BackGiftLayer")); }
    // Opened, taken, and the frames until it has gone.
    void openAndTake(PlayerBackGift* g) {
        // The order matters: the first touch opens the gift and the second takes it. The popup
        // stays up while it closes, so callers can expect it gone, and its events fired, only
        // after the frames below.
        release(at(g->root(), "Root/Space"));
        release(at(g->root(), "Root/Wnd/Main/Btn_Buy"));
        h->frames(40);
    }
    CourseHUD* course() { return dynamic_cast<CourseHUD*>(lobby()->getChildByName("CourseHUD")); }
    // One swipe towards the next page across the page view.
    void swipe(engine::Node* page) {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        // The finger goes 160 to the left in two moves at the same height, all under touch id 9.
        // The frames after the release let the page view settle before a test reads the page index
        // or looks for the viewer.
        const engine::Vec2 from = centre(page);
        d.touchBegan(9, from);
        d.touchMoved(9, engine::Vec2(from.x - 80, from.y));
        d.touchMoved(9, engine::Vec2(from.x - 160, from.y));
        d.touchEnded(9, engine::Vec2(from.x - 160, from.y));
        h->frames(12);
    }

    EventLog events;
    RecordingLobbyQueues queues;
};

// --- the level-up popup

TEST_F(LobbyPopupsTest, ALevelUpMessageOpensThePopupThatAnimatesAndClosesOnce) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    FMODAudioEngine::setEventOpen(true);
    SceneManager::Instance()->setIsSoundEffectOn(true);
    // Cleared after the sound switches are set and right before the message, so that the count of
    // one below covers the popup's opening alone.
    engine::audio::StudioSystem::clearCallLog();
    levelUp(7, 10);
    UserLevelUp* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLocalZOrder(), 700);
    const auto log = engine::audio::StudioSystem::getCallLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "system.getEvent event:/UI/matchover"), 1);
    // Opened whole on its level: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(p, lobby());
    engine::Node* root = p->root();
    // The skill points shown are the levels gained, 10 - 7 = 3, while the level text shows the new
    // level itself.
    EXPECT_EQ(textAt(root, "Root/NewSklllPoint/Num"), "3");
    EXPECT_EQ(textAt(root, "Root/Level"), "10");
    EXPECT_EQ(textAt(root, "Root/NewLevel/Num"), "Level " + DeviceManager::s_Instance.ReplaceLv(10, "LV."));
    // These parts stay hidden at first and appear in two stages as frames pass: the numbers by
    // frame 13, the button and the tips by frame 33.
    for (const char* path : {"Root/NewLevel", "Root/NewSklllPoint", "Root/Level", "Root/Btn_Ok", "Root/Tips"})
        EXPECT_FALSE(shownAt(root, path)) << path;
    ASSERT_NE(p->spine(), nullptr);
    EXPECT_EQ(p->spine()->getParent(), at(root, "Root/Title"));
    EXPECT_EQ(p->spine()->getCurrent(0)->animation, "animation");

    // "Animation0" shows the numbers and starts the intro timeline.
    h->frames(13);
    EXPECT_TRUE(shownAt(root, "Root/NewLevel"));
    EXPECT_TRUE(shownAt(root, "Root/NewSklllPoint"));
    EXPECT_TRUE(shownAt(root, "Root/Level"));
    EXPECT_FALSE(shownAt(root, "Root/Btn_Ok"));
    EXPECT_EQ(p->introTimeline()->getCurrentAnimation(), "Animation0");
    // "hit" adds the particle, the intro's end the button, the tips and the loop.
    EXPECT_EQ(rewardrows::childrenOf<engine::ParticleSystem>(at(root, "Root/Title")), 0);
    h->frames(10);
    EXPECT_EQ(rewardrows::childrenOf<engine::ParticleSystem>(at(root, "Root/Title")), 1);
    h->frames(10);
    EXPECT_TRUE(shownAt(root, "Root/Btn_Ok"));
    EXPECT_TRUE(shownAt(root, "Root/Tips"));
    EXPECT_EQ(p->loopTimeline()->getCurrentAnimation(), "Animation1");
    // The skeleton's intro completes into its loop, which keeps looping.
    h->frames(30);
    EXPECT_EQ(p->spine()->getCurrent(0)->animation, "animation2");
    EXPECT_TRUE(p->spine()->getCurrent(0)->loop);
    // Another 40 frames check that the second animation stays in place and the skeleton doesn't
    // fall back to its intro.
    h->frames(40);
    EXPECT_EQ(p->spine()->getCurrent(0)->animation, "animation2");

    // Drops whatever was logged while the popup opened, so the comparison after the press holds
    // the closing event alone.
    events.take();
    release(at(root, "Root/Btn_Ok"));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(events.take(), std::vector<std::string>{"closed UserLevelUp"});
    // The back key closes another one the same way, once.
    levelUp(10, 11);
    ASSERT_NE(popup(), nullptr);
    h->key(engine::KeyCode::Back);
    // The second press finds the popup already closed. The single "closed" line below shows that
    // it didn't fire the event again.
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(events.take(), std::vector<std::string>{"closed UserLevelUp"});
}

TEST_F(LobbyPopupsTest, TwoLevelUpMessagesLeaveOnePopup) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    levelUp(7, 8);
    levelUp(8, 9);
    EXPECT_EQ(popups(), 1);
    EXPECT_EQ(textAt(popup()->root(), "Root/Level"), "9");
    // The count comes from the latest message alone: 9 - 8 = 1. Adding up both messages would show
    // 2.
    EXPECT_EQ(textAt(popup()->root(), "Root/NewSklllPoint/Num"), "1");
}

// --- the course viewer

TEST_F(LobbyPopupsTest, TheCourseViewerShowsFivePicturesAndClosesOnTheSixthPage) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    // A press that has only begun must not open the viewer; the same handler opens it once the
    // touch ends.
    tresk::testsupport::asPressOf(s, [&] { s->touchCourse(s, Touch::Began); });
    EXPECT_EQ(course(), nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchCourse(s, Touch::Ended); });
    CourseHUD* c = course();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getLocalZOrder(), 0);
    engine::ui::PageView* pages = c->pageView();
    ASSERT_NE(pages, nullptr);
    // Five pages carry a picture and the sixth is empty. Reaching the empty one is what closes the
    // viewer, so a swipe past the last picture leaves it.
    ASSERT_EQ(pages->getPageCount(), 6u);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(pages->getPages()[i]->getChildren().size(), 1u);
        engine::Node* picture = pages->getPages()[i]->getChildren()[0];
        const engine::Size size = picture->getContentSize();
        // The pictures may have any size of their own; what counts is size times scale, which has
        // to be 960 by 540. With the anchor at (0, 0), each is placed by its lower left corner.
        EXPECT_FLOAT_EQ(size.width * picture->getScaleX(), 960.f);
        EXPECT_FLOAT_EQ(size.height * picture->getScaleY(), 540.f);
        EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.f, 0.f));
    }
    EXPECT_TRUE(pages->getPages()[5]->getChildren().empty());

    // Four swipes go from index 0 to index 4, the last picture. The fifth swipe reaches index 5
    // and ends the viewer.
    for (int k = 0; k < 4; ++k) swipe(pages);
    EXPECT_EQ(pages->getCurrentPageIndex(), 4);
    EXPECT_EQ(course(), c);  // the fifth picture keeps it open
    swipe(pages);
    EXPECT_EQ(course(), nullptr);
}

TEST_F(LobbyPopupsTest, OpeningTheCourseAgainReplacesItOnTheFirstPage) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchCourse(s, Touch::Ended); });
    // The reference keeps the first viewer alive after the lobby drops it. Without it, reading its
    // parent below would touch a freed object, and a new viewer at the same address could pass for
    // the old one.
    engine::RefPtr<CourseHUD> first(course());
    ASSERT_NE(first.get(), nullptr);
    swipe(first->pageView());
    EXPECT_EQ(first->pageView()->getCurrentPageIndex(), 1);
    tresk::testsupport::asPressOf(s, [&] { s->touchCourse(s, Touch::Ended); });
    CourseHUD* second = course();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->pageView()->getCurrentPageIndex(), 0);
    // Counted by class over the scene's children, since course() would return one viewer even if
    // the replaced one were still attached.
    int viewers = 0;
    for (engine::Node* n : s->getChildren()) viewers += dynamic_cast<CourseHUD*>(n) != nullptr;
    EXPECT_EQ(viewers, 1);
    // The close button and the back key close it.
    release(at(second->root(), "Root/Btn_Close"));
    EXPECT_EQ(course(), nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchCourse(s, Touch::Ended); });
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(course(), nullptr);
}

// The lobby's own course and mission buttons open their windows.
TEST_F(LobbyPopupsTest, TheCourseAndMissionButtonsOpenTheirWindows) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    engine::Node* courseButton = at(s->m_pRootNode, "Root/BtnBar_2/Btn_Course");
    engine::Node* missionButton = at(s->m_pRootNode, "Root/BtnBar_2/Btn_Mission");
    ASSERT_NE(courseButton, nullptr);
    ASSERT_NE(missionButton, nullptr);
    release(courseButton);
    EXPECT_NE(course(), nullptr);
    // The course viewer is not closed in between, so this also covers opening the mission window
    // while the other is still there.
    release(missionButton);
    EXPECT_NE(dynamic_cast<MissionHUD*>(s->getChildByName("Mission")), nullptr);
}

// --- the returning player's gift

TEST_F(LobbyPopupsTest, TakingTheGiftHandsItsCurrenciesOn) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    PlayerBackGift* g = giftArrives(12, notice({{10110, 500}, {20110, 20}}));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getLocalZOrder(), 500);
    EXPECT_EQ(textAt(g->root(), "Root/Wnd/Main/Tips"), "Back after 12 days");
    EXPECT_TRUE(shownAt(g->root(), "Root/Wnd/Main/Item_1"));
    EXPECT_TRUE(shownAt(g->root(), "Root/Wnd/Main/Item_2"));
    EXPECT_FALSE(shownAt(g->root(), "Root/Wnd/Main/Item_3"));
    EXPECT_FALSE(shownAt(g->root(), "Root/Particle_Out"));
    // By now the frames in giftArrives() have run the show step. Two steps are left, opening and
    // taking, each started by a touch of its own.
    EXPECT_FALSE(g->showPending());
    release(at(g->root(), "Root/Space"));
    EXPECT_FALSE(shownAt(g->root(), "Root/Space"));
    EXPECT_TRUE(shownAt(g->root(), "Root/Particle_Out"));
    EXPECT_TRUE(shownAt(g->root(), "Root/Particle_In"));
    release(at(g->root(), "Root/Wnd/Main/Btn_Buy"));
    // Taking doesn't remove the popup at once, and no gains are reported yet. Both happen within
    // the next 40 frames.
    EXPECT_EQ(gift(), g);
    EXPECT_TRUE(events.take().empty());
    h->frames(40);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(events.take(), std::vector<std::string>{"gains 500 20 0"});
}

TEST_F(LobbyPopupsTest, WhatTheGiftCountsFollowsItsEntries) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    rewardrows::itemRow(720110, rewards::kPieceType);
    rewardrows::itemRow(740110, rewards::kStoryType);
    rewardrows::itemRow(750110, rewards::kPieceType, 21);  // hidden sub-type, not shown in the bag
    struct Case {
        const char* what;
        pto::backpack::SOptItemNotice gift;
        // What is expected in the log and in the lobby's queues. A "gains" line is there even when
        // all three values are zero, as for a gift that holds only pieces.
        std::vector<std::string> events;
        std::vector<std::string> handed;
    } cases[] = {
        {"an item converted into coins shows the coins, counts the source",
         notice({}, {{{720110, 3}, {10110, 300}}}), {"gains 0 0 0"}, {}},
        {"an item converted into an item counts what it became",
         notice({}, {{{10110, 3}, {720110, 2}}}), {"gains 0 0 0"}, {"piece 720110"}},
        {"two mushroom entries keep the last", notice({{910440110, 5}, {910440110, 7}}), {"gains 0 0 0", "mush 7"}, {}},
        {"a piece and a story go to the lobby", notice({{720110, 1}, {740110, 1}, {750110, 2}}), {"gains 0 0 0"},
         {"piece 720110", "story 740110"}},
        {"entries past the last cell count nowhere",
         notice({{10110, 1}, {10110, 2}, {10110, 3}, {10110, 4}, {10110, 50}, {20110, 60}}), {"gains 10 0 0"}, {}},
    };
    // The cases share one lobby, so the log and the queues are emptied before each gift. In the
    // last case only the first four entries count, 1 + 2 + 3 + 4 = 10; the 50 and the 60 of the
    // other item add nothing. Repeated mushroom entries don't add up either: 5 and then 7 reports
    // 7, not 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.take();
        queues.handed.clear();
        PlayerBackGift* g = giftArrives(3, c.gift);
        ASSERT_NE(g, nullptr);
        openAndTake(g);
        EXPECT_EQ(gift(), nullptr);
        EXPECT_EQ(events.take(), c.events);
        EXPECT_EQ(queues.handed, c.handed);
    }
}

TEST_F(LobbyPopupsTest, AConvertedEntryShowsWhatTheItemBecame) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    PlayerBackGift* g = giftArrives(3, notice({{20110, 5}}, {{{720110, 3}, {10110, 300}}}));
    ASSERT_NE(g, nullptr);
    // The plain item comes first and the conversion after it, which is why index 1 below is the
    // converted entry.
    ASSERT_EQ(g->entries().size(), 2u);
    EXPECT_EQ(g->entries()[1].convertedId, 10110);
    EXPECT_EQ(textAt(g->root(), "Root/Wnd/Main/Item_1/Num"), "5");
    EXPECT_EQ(textAt(g->root(), "Root/Wnd/Main/Item_2/Num"), "300");
    // The 300 coins appear in the cell but stay out of the gains, because a converted entry counts
    // its source. The plain entry of 20110 does count, as 5 booty.
    EXPECT_EQ(g->gains().coins, 0);
    EXPECT_EQ(g->gains().booty, 5);
}

TEST_F(LobbyPopupsTest, TheBackKeyRunsTheNextStepOnce) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    PlayerBackGift* g = giftArrives(3, notice({{10110, 500}}));
    ASSERT_NE(g, nullptr);
    h->key(engine::KeyCode::Back);  // the show step has run: this opens
    EXPECT_FALSE(g->openPending());
    EXPECT_TRUE(g->getPending());
    h->key(engine::KeyCode::Back);  // takes
    EXPECT_FALSE(g->getPending());
    // This press comes while the popup is still on its way out. A second take would show up as
    // another "gains" line in the final check.
    h->key(engine::KeyCode::Back);  // nothing more
    h->frames(40);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(events.take(), std::vector<std::string>{"gains 500 0 0"});
}

TEST_F(LobbyPopupsTest, AReplacedGiftHandsOnAndOneGoneWithTheLobbyDoesNot) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    PlayerBackGift* first = giftArrives(3, notice({{10110, 100}}));
    ASSERT_NE(first, nullptr);
    // The open gift holds the lobby's gate; the item store replaces it when it shows the next.
    pto::logic::SBackGift next;
    next.set_offlinedays(4);
    *next.mutable_notice() = notice({{10110, 200}});
    serverSends(next);
    // Called directly because the waiting gift would not be shown while the first popup is open.
    ItemManager::s_pItemManager.showBackGiftLayer();
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->entries().front().count, 200);
    // The popup that was replaced reports its own 100, although the store already shows the gift
    // of 200.
    EXPECT_EQ(events.take(), std::vector<std::string>{"gains 100 0 0"});

    // The lobby goes away with the gift still open: its gains are the server's already.
    h->logs.clear();
    h->runScene(engine::Scene::create());
    h->frames(3);
    // Unlike a replaced popup, one that leaves together with its scene reports nothing, so the
    // gift of 200 leaves no line here.
    EXPECT_TRUE(events.take().empty());
    EXPECT_TRUE(h->logs.contains("gone with its scene"));
}

TEST_F(LobbyPopupsTest, TheGiftDrawsTheStoresShownGiftAsACopyOpenedOnItsRecordDoes) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    PlayerBackGift* g = giftArrives(7, notice({{10110, 500}, {20110, 20}}));
    ASSERT_NE(g, nullptr);
    // A copy taken down hands the gift on no second time: the gains go once for each gift.
    tresk::testsupport::expectCopyDrawsAsWindow(g, s);
    // The popup itself is still open and untaken here, so this one line comes from taking down the
    // copy.
    EXPECT_EQ(events.take(), std::vector<std::string>{"gains 500 20 0"});
    // A logout's clear takes the gift from the store: the popup still up draws none, as a copy
    // opened now does.
    ItemManager::s_pItemManager.clear();
    // Nothing sends the popup a new gift: it follows the store, so its text falls to zero days and
    // its cells are hidden while it stays open.
    EXPECT_EQ(textAt(g->root(), "Root/Wnd/Main/Tips"), "Back after 0 days");
    EXPECT_FALSE(shownAt(g->root(), "Root/Wnd/Main/Item_1"));
    tresk::testsupport::expectCopyDrawsAsWindow(g, s);
    openAndTake(g);
    EXPECT_EQ(gift(), nullptr);
    // One line is for the second copy and one for the popup taken here. Both are zeros, because
    // the store's gift was cleared before either was handed on.
    EXPECT_EQ(events.take(), (std::vector<std::string>{"gains 0 0 0", "gains 0 0 0"}));
    // The next gift is handed on by the popup the player takes.
    g = giftArrives(2, notice({{10110, 40}}));
    ASSERT_NE(g, nullptr);
    openAndTake(g);
    EXPECT_EQ(events.take(), std::vector<std::string>{"gains 40 0 0"});
}

TEST_F(LobbyPopupsTest, AGiftWithoutItsLayoutStillHandsOnZeros) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    // What a failed layout leaves: a popup without a root.
    PlayerBackGift* g = tresk::testsupport::openedOnScene<PlayerBackGift>(
        s, "BackGiftLayer", 500, [] { return PlayerBackGift::create(); });
    EXPECT_NE(g, nullptr);
    EXPECT_EQ(g->root(), nullptr);
    // Both calls have to get by without a root. The check after them shows that hide() doesn't
    // remove the popup in this state; it goes only when it is closed below.
    g->playGetGiftAnim();
    g->hide();
    EXPECT_EQ(gift(), g);
    tresk::testsupport::closeAsPress(s->getChildByName("BackGiftLayer"));
    // Closing still reports the gains exactly once, with zeros, so a listener gets its event even
    // from a popup that could draw nothing.
    EXPECT_EQ(events.take(), std::vector<std::string>{"gains 0 0 0"});
}

}  // namespace lobbypopupstest
