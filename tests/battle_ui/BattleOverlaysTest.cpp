/*
 * Opens the battle overlays on the fixture's stage and checks what they draw: the ready
 * countdowns, the floating damage numbers, the how-to-play window and the battle royale HUD.
 * Results are read mainly from the overlay's own layout by node path, so renaming a node in a
 * layout breaks these checks. Director frames, stepped with run(), move the animations, while the
 * battle royale HUD ages its countdown and kill lines by the battle time in links.time. PubgTest
 * must have its world, players and followed hero in place before it opens the HUD, because the HUD
 * draws from them at the opening.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "testkit/AppWays.h"
#include "battle/model/Entity.h"
#include "battle/ui/BattleHUD_HowToPlay.h"
#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/ui/BattleHUD_PveDamage.h"
#include "battle/ui/BattleHUD_Ready.h"
#include "battle/view/ViewEntity.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "tests/support/OpenedWindows.h"

namespace {

using engine::Node;
using engine::ui::Text;
using overlaytest::OverlayTest;

std::string textAt(Node* root, const std::string& path) {
    auto* t = root ? root->getChildByPathAs<Text>(path) : nullptr;
    return t ? t->getString() : "<none>";
}
// A null root or a missing node counts as not shown. A false result therefore does not prove that
// the node exists; only a true one does.
bool shown(Node* root, const std::string& path) {
    Node* n = root ? root->getChildByPath(path) : nullptr;
    return n && n->isVisible();
}

// ---------------------------------------------------------------- ready countdowns

TEST_F(OverlayTest, ReadyCountdownsCountThreeTwoOneGoAndCompleteOnce) {
    // Both countdowns go through the same steps; only the particle lit by "hit2" differs between
    // them.
    for (int football = 0; football < 2; ++football) {
        SCOPED_TRACE(football ? "football" : "red packet");
        // The cast to the base class gives both arms of the choice one type, so the rest of the
        // loop can work through the base pointer.
        BattleHUD_ReadyCountdown* r =
            football ? static_cast<BattleHUD_ReadyCountdown*>(
                           tresk::testsupport::openedOnScene<BattleHUD_FootBallReady>(
                               stage, "FootBallReady", 12, [] { return BattleHUD_FootBallReady::create(); }))
                     : tresk::testsupport::openedOnScene<BattleHUD_RedPacketReady>(
                           stage, "RedPacketReady", 12, [] { return BattleHUD_RedPacketReady::create(); });
        ASSERT_NE(r, nullptr);
        r->retain();  // to look at it after it removed itself
        int done = 0;
        std::vector<std::string> seen;
        tresk::testsupport::asSceneStep([&] { r->show([&] { ++done; }); });
        tresk::testsupport::asSceneStep([&] { r->show([&] { ++done; }); });  // shown again before the end: one completion, the last one
        ASSERT_NE(r->getLayout(), nullptr);
        Node* layout = r->getLayout();
        // The layout is read after the overlay has left the stage, so it needs a reference of its
        // own. Both references are given back at the end of the pass.
        layout->retain();
        std::string last;
        // At 1/60 of a second per pass the limit is ten seconds, so a countdown that never
        // completes fails the checks below instead of hanging the test.
        for (int i = 0; i < 600 && done == 0; ++i) {
            run(1.f / 60.f, 1.f / 60.f);
            const std::string now = textAt(layout, "Root/Wnd/Time");
            // A text is kept only when it differs from the frame before, which turns many frames
            // of "3" into one entry. Empty texts are left out but still remembered as the last
            // one.
            if (now != last && !now.empty()) seen.push_back(now);
            last = now;
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "GO"}));
        EXPECT_EQ(done, 1);
        // The countdown takes itself off the stage when it completes; nothing in this test removes
        // it.
        EXPECT_EQ(r->getParent(), nullptr);
        // The frame events: "hit1" on both, "hit2" only on the football one.
        EXPECT_TRUE(shown(layout, "Root/Wnd/Particle_16"));
        EXPECT_TRUE(shown(layout, "Root/Wnd/Particle_18"));
        EXPECT_EQ(shown(layout, "Root/Wnd/Particle_14"), football == 1);
        layout->release();
        r->release();
        // A little more time after the end shows that the completion is not called a second time.
        run(0.1f);
        EXPECT_EQ(done, 1);
    }
    BattleHUD_FootBallReady* f = tresk::testsupport::openedOnScene<BattleHUD_FootBallReady>(
        stage, "", 0, [] { return BattleHUD_FootBallReady::create(); });
    ASSERT_NE(f, nullptr);
    // A null completion must be accepted, and the layout must be there right after show().
    tresk::testsupport::asSceneStep([&] { f->show(nullptr); });
    // An event name the countdown does not know must light no particle, even on the football
    // overlay, which reacts to both known names.
    f->onFrameEvent("other", 3);
    EXPECT_FALSE(shown(f->getLayout(), "Root/Wnd/Particle_14"));
    EXPECT_FALSE(shown(f->getLayout(), "Root/Wnd/Particle_16"));
}

// The kind of countdown follows from map type and room type together: type 4 in room type 2 gives
// football, type 5 in room type 2 gives red packet. The same type 4 in room type 1 completes at
// once, as does the one red packet map named by the constant. Being an observer comes before all
// this: {true, 4, 2, 1} gives Nothing although the map alone would give football.
TEST_F(OverlayTest, ReadyCountdownChoice) {
    struct Case {
        bool observer;
        int mapType, roomType, mapId;
        ReadyCountdown want;
    };
    for (const Case& c : std::vector<Case>{{false, 4, 2, 1, ReadyCountdown::FootBall},
                                           {false, 5, 2, 1, ReadyCountdown::RedPacket},
                                           {false, 5, 2, kRedPacketMapWithoutCountdown, ReadyCountdown::CompleteNow},
                                           {false, 4, 1, 1, ReadyCountdown::CompleteNow},
                                           {false, 2, 2, 1, ReadyCountdown::CompleteNow},
                                           {true, 4, 2, 1, ReadyCountdown::Nothing},
                                           {true, 1, 1, 1, ReadyCountdown::Nothing}})
        EXPECT_EQ(chooseReadyCountdown(c.observer, c.mapType, c.roomType, c.mapId), c.want) << c.mapType << " " << c.mapId;
}

// ---------------------------------------------------------------- damage numbers

TEST_F(OverlayTest, DamageNumbersOnePerHitRemovedAtTheirLastFrame) {
    // The second argument after the window size picks the group that shows the number: kind 0 is
    // Hit and kind 1 is Crit. Kind 2 matches none of the three groups, so its overlay is added but
    // draws nothing.
    Node* hud = hudWindow();
    ASSERT_NE(hud, nullptr);
    Node* container = Node::create();
    hud->addChild(container, 0, BattleHUD_PveDamage::kContainerName);
    const engine::Size win(1280, 720);
    BattleHUD_PveDamage* a = tresk::testsupport::asSceneStep([&] { return BattleHUD_PveDamage::addTo(container, engine::Vec2(700, 400), win, 0, 120); });
    // Gives the first number a lead of 0.2 seconds, which the removal checks below depend on.
    run(0.2f);
    BattleHUD_PveDamage* b = tresk::testsupport::asSceneStep([&] { return BattleHUD_PveDamage::addTo(container, engine::Vec2(700, 400), win, 1, 999); });
    BattleHUD_PveDamage* c = tresk::testsupport::asSceneStep([&] { return BattleHUD_PveDamage::addTo(container, engine::Vec2(700, 400), win, 1, 5); });
    BattleHUD_PveDamage* none = tresk::testsupport::asSceneStep([&] { return BattleHUD_PveDamage::addTo(container, engine::Vec2(700, 400), win, 2, 7); });
    ASSERT_TRUE(a && b && c && none);
    // Hits at the same point are not merged: four calls give four children, the one that draws
    // nothing included.
    EXPECT_EQ(container->getChildrenCount(), 4u);
    // The place is counted from the middle of the window: 700 less half of 1280 is 60. For the
    // height, 400 less half of 720 is 40, and the expected 100 lies 60 above that.
    EXPECT_FLOAT_EQ(b->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(b->getPositionY(), 100.f);
    EXPECT_TRUE(shown(a->getLayout(), "Root/Hit"));
    EXPECT_FALSE(shown(a->getLayout(), "Root/Crit"));
    EXPECT_TRUE(shown(b->getLayout(), "Root/Crit"));
    EXPECT_FALSE(shown(b->getLayout(), "Root/Recovery"));
    auto num = [](BattleHUD_PveDamage* d, const char* path) {
        auto* t = d->getLayout()->getChildByPathAs<engine::ui::TextBMFont>(path);
        return t ? t->getString() : std::string("<none>");
    };
    EXPECT_EQ(num(a, "Root/Hit/Num"), "120");
    EXPECT_EQ(num(b, "Root/Crit/Num"), "999");
    EXPECT_EQ(num(c, "Root/Crit/Num"), "5");
    for (const char* g : {"Root/Hit", "Root/Crit", "Root/Recovery"}) EXPECT_FALSE(shown(none->getLayout(), g)) << g;
    // The first number ends first; the later ones run their own animations from the start.
    a->retain();
    // The first number is now 0.75 seconds old and gone, while the second is 0.55 seconds old and
    // still up. The retain above keeps the first one readable after its removal.
    run(0.55f);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), container);
    a->release();
    // The two crit numbers reach 0.85 seconds here and are gone too.
    run(0.3f);
    EXPECT_EQ(container->getChildrenCount(), 1u);  // the kind-2 one shows nothing and stays
    // Without a container nothing is created, and the caller gets null.
    EXPECT_EQ(tresk::testsupport::asSceneStep([&] { return BattleHUD_PveDamage::addTo(nullptr, engine::Vec2(), win, 0, 1); }), nullptr);
}

// ---------------------------------------------------------------- how to play

struct WorkshopDouble : data::WorkshopNeighbour {
    // These two texts differ from those of the table row below, so the window's text tells which
    // source it was read from.
    std::string GetCurMapDesc() override { return "Build and race"; }
    std::string GetCurMapDetailDesc() override { return "First to the flag wins"; }
};

// Custom and map-file maps take their texts from the workshop neighbour, even when a table row is
// set as well. Official maps take them from the row, and without a row both texts are empty.
TEST_F(OverlayTest, HowToPlayTextsByMapKindAndOneWindowAtATime) {
    WorkshopDouble workshop;
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
    SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
    // The map is a reference into the process-wide role info, so a copy is kept and put back at
    // the end; later tests would otherwise start with this test's map.
    const SMapInfo saved = map;
    auto* row = battletest::addRow<config::fight::GameOpenConfig>(4001);
    row->Introduction = "Last one standing";
    row->Rule2 = "Stay in the zone";
    struct Case {
        int kind;
        const config::fight::GameOpenConfig* row;
        const char* intro;
        const char* rule;
    };
    Node* hud = hudWindow();
    ASSERT_NE(hud, nullptr);
    for (const Case& c : std::vector<Case>{{SMapInfo::kCustom, nullptr, "Build and race", "First to the flag wins"},
                                           {SMapInfo::kMapFile, row, "Build and race", "First to the flag wins"},
                                           {SMapInfo::kOfficial, row, "Last one standing", "Stay in the zone"},
                                           {SMapInfo::kOfficial, nullptr, "", ""}}) {
        map.kind = c.kind;
        // Row id 0 stands for no official row, which the cases without a row need.
        map.SetOfficialRow(c.row != nullptr ? c.row->Id : 0);
        BattleHUD_HowToPlay* w =
            tresk::testsupport::asPressOf(hud, [hud] { return BattleHUD_HowToPlay::openIn(hud); });
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getIntroText()->getString(), c.intro);
        EXPECT_EQ(w->getRuleText()->getString(), c.rule);
        // The background starts hidden; ShowBg(true) further down is what turns it on.
        EXPECT_FALSE(w->getBackNode()->isVisible());
    }
    EXPECT_EQ(hud->getChildrenCount(), 1u);  // reopening replaced the window each time
    run(0.f);

    // The back key closes it once and stops the event; a listener behind it hears nothing.
    int behind = 0;
    // This listener hangs on the stage, behind the window on the HUD. It counts only events that
    // reach it unstopped, so the count stays 0 as long as the window takes the key.
    auto* back = engine::EventListenerKeyboard::create();
    back->onKeyReleased = [&](engine::KeyCode, engine::Event* e) {
        if (!e->isStopped()) ++behind;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(back, stage);
    // The false marks the key as released, and onKeyReleased answers to the release, not to the
    // press.
    auto press = [] {
        engine::EventKeyboard e(engine::KeyCode::Back, false);
        engine::Director::getInstance().getEventDispatcher().dispatchEvent(&e);
    };
    press();
    EXPECT_EQ(hud->getChildByName(BattleHUD_HowToPlay::kName), nullptr);
    EXPECT_EQ(behind, 0);
    // The window is gone by now, so the same key passes through to the listener behind.
    press();
    EXPECT_EQ(behind, 1);

    // A window hidden with its parent does not take the key.
    BattleHUD_HowToPlay* w =
        tresk::testsupport::asPressOf(hud, [hud] { return BattleHUD_HowToPlay::openIn(hud); });
    tresk::testsupport::asSceneStep([hud] { hud->setVisible(false); });  // the scene hides its HUD
    press();
    // The very same window must still be there, neither closed nor replaced by the key.
    EXPECT_EQ(hud->getChildByName(BattleHUD_HowToPlay::kName), w);
    hud->setVisible(true);
    w->ShowBg(true);
    EXPECT_TRUE(w->getBackNode()->isVisible());
    // Only the end of a touch closes the window; its beginning leaves it in place.
    tresk::testsupport::asPressOf(w, [&] { w->onClickCloseBtn(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_EQ(w->getParent(), hud);
    tresk::testsupport::asPressOf(w, [&] { w->onClickCloseBtn(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(hud->getChildByName(BattleHUD_HowToPlay::kName), nullptr);

    map = saved;
    // The neighbour lives on this test's stack, so it must be unregistered before the test
    // returns.
    korvo_util::Neighbour<data::WorkshopNeighbour>::install(nullptr);
}

// ---------------------------------------------------------------- battle royale

class PubgTest : public OverlayTest {
protected:
    // The texts, the image frames, the world and the players come first and the HUD last, since it
    // already draws the alive count when it opens.
    void SetUp() override {
        OverlayTest::SetUp();
        // In the kill texts #1 is the victim and #2 the killer. Scripts name a text by its id
        // times 10000, so 5000000 reads text 500, "Zone closing", and 6010000 reads text 601,
        // "Map".
        for (auto [id, s] : std::vector<std::pair<int, std::string>>{
                 {12013, "SAFE"}, {12014, "DANGER"}, {14000, "#1 fell"}, {14001, "#2 killed #1"}, {14002, "#2 betrayed #1"},
                 {14003, "trap3 #1"}, {14004, "trap4 #1"}, {14005, "trap5 #1"}, {14006, "monster got #1"}, {14007, "trap7 #1"},
                 {500, "Zone closing"}, {501, "Zone stops"}, {600, "Key"}, {601, "Map"}})
            text(id, s);
        frames({"BattleHUD/bd_huge_weixian.png", "BattleHUD/bd_huge_daojishi.png", "rune/beibao.png", "rune/r2.png", "a.png", "b.png",
                "c.png"});
        bm = makeWorld();
        // The first two heroes share camp 1 and the third is in camp 2, which gives the kill feed
        // both a betrayal and a plain kill.
        for (int camp : {1, 1, 2}) {
            // The size is read before the hero is added, so the heroes stand at x 400, 500 and
            // 600.
            Entity* h = addHero(bm, camp, b2Vec2(400.f + 100.f * static_cast<float>(heroes.size()), 400.f));
            ASSERT_NE(h, nullptr);
            heroes.push_back(h);
            PlayInfo::DataForInit d;
            // The hero is already in the list here, so seats run from 1 to 3, with the names A, B
            // and C to match.
            d.common.seatIndex = static_cast<int>(heroes.size());
            d.common.key = h->getKey();
            d.common.camp = camp;
            d.common.accountId = "acc" + std::to_string(heroes.size());
            // The feed lines read "A fell" and not "A#tag fell": the part of a nickname from the #
            // on must not be drawn.
            d.common.nickName = std::string(1, static_cast<char>('A' + heroes.size() - 1)) + "#tag";
            PlayerInfoManager::Instance().addPlayer(d);
        }
        view = ViewEntity::create();
        // Holds the view for the whole test, also while a test empties the scene's view list;
        // TearDown gives it back.
        view->retain();
        // Hero A is the followed one. The HUD acts on a script only when the script is for this
        // hero and the scene has a view for him.
        scene.mainKey = heroes[0]->getKey();
        scene.views[scene.mainKey] = view;
        hud = tresk::testsupport::openedOnScene<BattleHUD_PUBG>(stage, BattleHUD_PUBG::kName, 0,
                                                                [] { return BattleHUD_PUBG::create(); });
        ASSERT_NE(hud, nullptr);
        root = hud->getLayout();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        view->release();
        OverlayTest::TearDown();
    }
    // A default argument cannot read the member heroes, so -2 marks the followed hero and is
    // replaced by his key here. Tests pass another key or event id to check that the HUD ignores
    // it.
    void script(const std::string& text, int key = -2, int id = BattleHUD_PUBG::kEntityFuncId) {
        EntityFunctionEventArgs a;
        a.entityKey = key == -2 ? heroes[0]->getKey() : key;
        a.eventId = id;
        a.param = text;
        tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    }
    // A death as the model tells it: the kill counts note it in the player store, then the event.
    void kill(int killed, int killer) {
        // The store takes the killer first, the reverse of this helper's own order. The battle
        // time noted here is what the line's five seconds are counted from.
        PlayerInfoManager::Instance().noteKill(killer, killed, links.time);
        KillEventArgs a;
        a.killedKey = killed;
        a.killerKey = killer;
        tresk::testsupport::asSceneStep([&] { events_->HeroKilled.FireEvent(a, true); });
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& k : hud->getKillInfos()) out.push_back(k.text);
        return out;
    }
    std::string lamp() const { return textAt(root, "Root/Node_MT/ShadowTimer/Lamp/Tag"); }
    bool timerShown() const { return shown(root, "Root/Node_MT/ShadowTimer"); }
    // The shadow timer's animation now playing (empty when none).
    std::string timerAnimation() const {
        // The timer node's timeline runs as an action under the node's own tag, so that tag finds
        // it. A timeline that has stopped gives the empty string, just as a missing one does.
        Node* t = root->getChildByPath("Root/Node_MT/ShadowTimer");
        auto* tl = dynamic_cast<engine::Timeline*>(t->getActionByTag(t->getTag()));
        return tl && tl->isPlaying() ? tl->getCurrentAnimation() : "";
    }
    // Steps the HUD through battle time.
    void advance(float seconds) {
        // Goes in steps of 1/30 second; the small margin keeps rounding from adding a step, so
        // advance(1/30) makes exactly one. Battle time moves before the update, so the HUD sees
        // the new time. No director frame runs here, and only this HUD is stepped, not a second
        // overlay a test has opened.
        for (float t = 0.f; t < seconds - 1e-4f; t += 1.f / 30.f) {
            links.time += 1.f / 30.f;
            hud->update(1.f / 30.f);
        }
    }

    BattleManager* bm = nullptr;
    // In seat order: index 0 is A, the followed hero, index 1 is B of the same camp and index 2 is
    // C of the other camp.
    std::vector<Entity*> heroes;
    ViewEntity* view = nullptr;
    BattleHUD_PUBG* hud = nullptr;
    // The layout of hud, not of any copy a test opens later.
    Node* root = nullptr;
};

// A copy opened now draws the players alive before any frame steps it, as the overlay that
// lived through the deaths does.
TEST_F(PubgTest, TheAliveCountIsDrawnAtTheOpening) {
    EXPECT_EQ(textAt(root, "Root/Node_RT/Alive/Num"), "3");
    // The death is noted before the copy opens, so its 2 can only come from reading the store at
    // the opening.
    PlayerInfoManager::Instance().setPlayerLive(heroes[1]->getKey(), false);
    BattleHUD_PUBG* copy = tresk::testsupport::openedOnScene<BattleHUD_PUBG>(
        stage, "", 0, [] { return BattleHUD_PUBG::create(); });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(textAt(copy->getLayout(), "Root/Node_RT/Alive/Num"), "2");
    tresk::testsupport::asSceneStep([copy] { copy->hide(); });
}

TEST_F(PubgTest, StartStateAndAliveCount) {
    for (const char* p : {"Root/Node_MT/ShadowTimer", "Root/Node_MT/ShadowBanner", "Root/Node_MT/ReadyTime", "Root/Node_RT/Pack",
                          "Root/Node_RT/Pack/Cell", "Root/Node_LT/KillInfo/Cell_1", "Root/Node_LT/KillInfo/Cell_2",
                          "Root/Node_MT/MiniMap"})
        EXPECT_FALSE(shown(root, p)) << p;
    EXPECT_EQ(textAt(root, "Root/Node_MT/ShadowTimer/Lamp/Mask/Tag"), "DANGER");
    // A step of no time is enough to draw the count; it follows the store and not the battle time.
    hud->update(0.f);
    EXPECT_EQ(textAt(root, "Root/Node_RT/Alive/Num"), "3");
    PlayerInfoManager::Instance().setPlayerLive(heroes[2]->getKey(), false);
    hud->update(0.f);
    EXPECT_EQ(textAt(root, "Root/Node_RT/Alive/Num"), "2");
}

TEST_F(PubgTest, ScriptsActOnlyForTheFollowedHeroWithEventThree) {
    const std::string danger = R"({"opt":[{"dangrous_area":true}]})";
    // Each of these three calls breaks one condition: another hero's key, another event id and an
    // empty text.
    script(danger, heroes[1]->getKey());
    script(danger, heroes[0]->getKey(), 4);
    script("");
    EXPECT_FALSE(hud->isInDanger());
    scene.views.clear();  // no view for the followed hero
    script(danger);
    EXPECT_FALSE(hud->isInDanger());
    scene.views[scene.mainKey] = view;
    // The same text works once the view is back, so the refusals above came from the conditions
    // and not from the script.
    script(danger);
    EXPECT_TRUE(hud->isInDanger());
}

TEST_F(PubgTest, SafeZoneModes) {
    // One element carries the mode, the seconds and the text id together, and all three are
    // applied at once.
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":12,"text":5000000}]})");
    EXPECT_TRUE(timerShown());
    EXPECT_EQ(hud->getShadowMode(), 1);
    EXPECT_EQ(hud->getShadowCountDown(), 12);
    EXPECT_EQ(lamp(), "12");
    EXPECT_EQ(textAt(root, "Root/Node_MT/ShadowTimer/Tips"), "Zone closing");
    // A repeated mode 1 is ignored with the rest of its list.
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":99},{"dangrous_area":true}]})");
    EXPECT_EQ(hud->getShadowCountDown(), 12);
    EXPECT_FALSE(hud->isInDanger());
    // Mode 2 plays the star banner, which hides itself at the end of "Birth".
    script(R"({"opt":[{"show_dark_spreed":2}]})");
    EXPECT_TRUE(shown(root, "Root/Node_MT/ShadowBanner"));
    EXPECT_TRUE(shown(root, "Root/Node_MT/ShadowBanner/Star"));
    EXPECT_FALSE(shown(root, "Root/Node_MT/ShadowBanner/Stop"));
    // Long enough for "Birth" to end, after which the banner must be hidden without a further
    // script.
    run(1.6f);
    EXPECT_FALSE(shown(root, "Root/Node_MT/ShadowBanner"));
    // A repeated mode 2 also ends its list: the danger flag behind it is not reached.
    script(R"({"opt":[{"show_dark_spreed":2},{"dangrous_area":true}]})");
    EXPECT_FALSE(hud->isInDanger());
    // Mode 3 every time: the danger or safe words.
    script(R"({"opt":[{"show_dark_spreed":3,"text":5010000},{"dangrous_area":true}]})");
    // The flag comes after the mode in this list, so the words and the glow must follow a later
    // change of the flag as well.
    EXPECT_TRUE(hud->isInDanger());
    EXPECT_EQ(lamp(), "DANGER");
    EXPECT_TRUE(shown(root, "Root/Node_MT/ShadowTimer/Glow"));
    EXPECT_EQ(timerAnimation(), "danger");
    auto* lampImage = root->getChildByPathAs<engine::ui::ImageView>("Root/Node_MT/ShadowTimer/Lamp");
    EXPECT_EQ(lampImage->getTextureFile(), "BattleHUD/bd_huge_weixian.png");
    // Here the flag comes first and mode 3 is repeated. Unlike modes 1 and 2 it is applied again,
    // so the rest of the list is not lost.
    script(R"({"opt":[{"dangrous_area":false},{"show_dark_spreed":3,"text":5010000}]})");
    EXPECT_EQ(lamp(), "SAFE");
    EXPECT_FALSE(shown(root, "Root/Node_MT/ShadowTimer/Glow"));
    EXPECT_EQ(lampImage->getTextureFile(), "BattleHUD/bd_huge_daojishi.png");
    EXPECT_EQ(textAt(root, "Root/Node_MT/ShadowTimer/Tips"), "Zone stops");
    // Mode 4 the stop banner; below 1 hides the timer and keeps the mode.
    script(R"({"opt":[{"show_dark_spreed":4}]})");
    EXPECT_TRUE(shown(root, "Root/Node_MT/ShadowBanner/Stop"));
    EXPECT_FALSE(shown(root, "Root/Node_MT/ShadowBanner/Star"));
    script(R"({"opt":[{"show_dark_spreed":0},{"show_dark_spreed":4}]})");
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(hud->getShadowMode(), 4);
    // The value -1 means that no countdown is running, the same as after one that has run out.
    EXPECT_EQ(hud->getShadowCountDown(), -1);
}

TEST_F(PubgTest, CountdownAnimatesOnceASecondFromNineAndEnds) {
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":11,"text":5000000}]})");
    std::vector<std::string> shownSeconds;
    int plays = 0;
    std::string lastLamp;
    // The limit is 12 seconds of battle time, one more than the countdown, so a timer that never
    // hides cannot hang the test.
    for (int i = 0; i < 30 * 12 && timerShown(); ++i) {
        // The second is taken before the step, because a change of it is the sign that the
        // animation was started again.
        const int before = hud->getLastCountdownSecond();
        advance(1.f / 30.f);
        if (hud->getLastCountdownSecond() != before) {
            ++plays;
            EXPECT_EQ(timerAnimation(), "countdown");
        }
        if (lamp() != lastLamp) shownSeconds.push_back(lamp());
        lastLamp = lamp();
    }
    // The lamp shows the whole seconds left. The first reading comes after one step, when about
    // 10.97 seconds remain, so the list starts at 10 and not at 11.
    EXPECT_EQ(shownSeconds, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // The second 10 changes the lamp but starts no animation, so eleven texts go with ten plays.
    EXPECT_EQ(plays, 10);  // 9 down to 0
    EXPECT_FALSE(timerShown());
    EXPECT_EQ(hud->getShadowCountDown(), -1);
    EXPECT_EQ(hud->getLastCountdownSecond(), 0);
    // A new countdown waits for another mode first.
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":5}]})");
    // The HUD still holds mode 1 after the countdown has ended, so this script counts as a repeat
    // and is ignored.
    EXPECT_FALSE(timerShown());
    // Passing through mode 3 within the same list is enough to let mode 1 start again.
    script(R"({"opt":[{"show_dark_spreed":3},{"show_dark_spreed":1,"count_down":5}]})");
    EXPECT_TRUE(timerShown());
    EXPECT_EQ(hud->getShadowCountDown(), 5);
}

// A countdown given as 0 is not one that has run out: the timer stays up without a number, and two
// seconds of battle time do not hide it.
TEST_F(PubgTest, ZeroCountdownHidesTheNumberAndRunsNothing) {
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":0}]})");
    EXPECT_TRUE(timerShown());
    EXPECT_FALSE(shown(root, "Root/Node_MT/ShadowTimer/Lamp/Tag"));
    advance(2.f);
    EXPECT_TRUE(timerShown());
    EXPECT_EQ(hud->getLastCountdownSecond(), 0);
}

TEST_F(PubgTest, TwoHudsInSequenceDoNotShareTheCountdownSecond) {
    // The first HUD stops at second 5; the next battle's HUD must still animate its 5.
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":6}]})");
    advance(1.5f);
    // Of 6 seconds 1.5 have passed, which leaves 4.5 and so the whole second 4.
    EXPECT_EQ(hud->getLastCountdownSecond(), 4);
    tresk::testsupport::asSceneStep([this] { hud->hide(); });
    BattleHUD_PUBG* next = tresk::testsupport::openedOnScene<BattleHUD_PUBG>(
        stage, "", 0, [] { return BattleHUD_PUBG::create(); });
    ASSERT_NE(next, nullptr);
    // A new HUD starts from 0, not from the 4 the first one reached; a value shared between them
    // would fail here.
    EXPECT_EQ(next->getLastCountdownSecond(), 0);
    next->applyScript(R"({"opt":[{"show_dark_spreed":1,"count_down":5}]})");
    // The time is moved by hand because advance() would step the first HUD. Of 5 seconds 4.5 are
    // left, so the new HUD animates its own 4.
    links.time += 0.5f;
    next->update(0.f);
    EXPECT_EQ(next->getLastCountdownSecond(), 4);
    // The hidden HUD no longer hears events.
    script(R"({"opt":[{"dangrous_area":true}]})");
    EXPECT_FALSE(hud->isInDanger());
    EXPECT_TRUE(next->isInDanger());
}

TEST_F(PubgTest, KillFeedTextsAndSummonersAndExpiry) {
    const int a = heroes[0]->getKey(), b = heroes[1]->getKey(), c = heroes[2]->getKey();
    // Map objects and other creatures.
    for (int id : {51870000, 31890000, 31860000, 31900000, 7080000, 4242}) battletest::addEntity(id, 2, 201, 0);
    // Makes a creature or map object with the given summoner, where -1 means none, and returns its
    // key to serve as the killer.
    auto make = [&](int configId, int summoner) {
        Entity::DataForInit d;
        d.configId = configId;
        d.position = b2Vec2(300, 300);
        Entity* e = bm->createEntity(d);
        EXPECT_NE(e, nullptr);
        if (e) e->setSummoner(summoner);
        return e ? e->getKey() : -1;
    };
    struct Case {
        int killed, killer;
        const char* line;
    };
    // A killer that is one of the map objects gets its trap text whatever its summoner. A creature
    // counts as its summoner, so one called by B that kills A reads "B betrayed A"; without a
    // summoner it is a monster. After that, killing oneself is a fall, the same camp a betrayal,
    // and the rest a kill. Two of the object ids share the trap5 text.
    const std::vector<Case> cases = {
        {a, a, "A fell"},
        {a, c, "C killed A"},
        {a, b, "B betrayed A"},
        {a, make(51870000, -1), "trap3 A"},
        {a, make(31890000, -1), "trap4 A"},
        {a, make(31860000, -1), "trap5 A"},
        {a, make(31900000, -1), "trap5 A"},
        {a, make(7080000, c), "trap7 A"},  // a map object wins over a summoner
        {a, make(4242, -1), "monster got A"},
        {a, make(4242, a), "A fell"},       // a creature of the victim's own
        {a, make(4242, b), "B betrayed A"},
        {c, make(4242, a), "A killed C"},
        {a, 99999, ""},  // a killer that is gone leaves an empty line
    };
    for (const Case& k : cases) {
        kill(k.killed, k.killer);
        EXPECT_EQ(hud->getKillInfos().back().text, k.line) << k.line;
    }
    // The check below still finds the last two cases, so this call neither added a line nor pushed
    // one out.
    kill(77777, a);  // a victim without a player record adds nothing
    // The feed holds the two latest lines, oldest first. An empty line takes a place like any
    // other, and its cell is shown.
    EXPECT_EQ(lines(), (std::vector<std::string>{"A killed C", ""}));
    EXPECT_TRUE(shown(root, "Root/Node_LT/KillInfo/Cell_1"));
    EXPECT_TRUE(shown(root, "Root/Node_LT/KillInfo/Cell_2"));
    EXPECT_EQ(textAt(root, "Root/Node_LT/KillInfo/Cell_1/Info"), "A killed C");

    // Lines live five seconds of battle time; the newer one keeps its own five.
    advance(3.f);
    // The third line pushes out the oldest, "A killed C", before its time is up.
    kill(b, c);
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "C killed B"}));
    // The empty line is now 5.1 seconds old and goes, while the newer one is 2.1 seconds old and
    // moves up to the first cell.
    advance(2.1f);
    EXPECT_EQ(lines(), (std::vector<std::string>{"C killed B"}));
    EXPECT_FALSE(shown(root, "Root/Node_LT/KillInfo/Cell_2"));
    EXPECT_EQ(textAt(root, "Root/Node_LT/KillInfo/Cell_1/Info"), "C killed B");
    // The last line reaches 5.1 seconds of its own, and the feed is empty.
    advance(3.f);
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(shown(root, "Root/Node_LT/KillInfo/Cell_1"));
}

// The feed is the player store's latest deaths: an overlay opened after them draws the same
// cells, and both let a line go at the same battle time.
TEST_F(PubgTest, AnOverlayOpenedAfterTheKillsDrawsTheSameFeed) {
    const int a = heroes[0]->getKey(), b = heroes[1]->getKey(), c = heroes[2]->getKey();
    kill(a, c);
    advance(2.f);
    kill(b, c);
    BattleHUD_PUBG* copy = tresk::testsupport::openedOnScene<BattleHUD_PUBG>(stage, BattleHUD_PUBG::kName, 0,
                                                                             [] { return BattleHUD_PUBG::create(); });
    ASSERT_NE(copy, nullptr);
    // Compares the dumped trees of both cells instead of single texts, so other differences that
    // show up in a dump are caught too.
    const auto same = [&](const char* when) {
        for (const char* path : {"Root/Node_LT/KillInfo/Cell_1", "Root/Node_LT/KillInfo/Cell_2"})
            EXPECT_EQ(root->getChildByPath(path)->dumpTree(), copy->getLayout()->getChildByPath(path)->dumpTree())
                << when << " " << path;
    };
    same("opened");
    EXPECT_EQ(textAt(copy->getLayout(), "Root/Node_LT/KillInfo/Cell_2/Info"), "C killed B");
    // The first line is 5.1 seconds old by now and the second 3.1, so exactly one must be left in
    // both overlays.
    advance(3.1f);  // the first line's five seconds are over
    engine::Director::getInstance().mainLoop(1.f / 30.f);  // the copy, which no HUD steps, on its own timer
    same("aged");
    EXPECT_EQ(textAt(copy->getLayout(), "Root/Node_LT/KillInfo/Cell_1/Info"), "C killed B");
    EXPECT_FALSE(shown(copy->getLayout(), "Root/Node_LT/KillInfo/Cell_2"));
    tresk::testsupport::asSceneEntry([&] { copy->hide(); });
}

TEST_F(PubgTest, CollectedAndDroppedItems) {
    // Writes a row as text, number and icon joined by colons; a row without a number shows as two
    // colons in a row.
    auto items = [&] {
        std::vector<std::string> out;
        auto* list = root->getChildByPathAs<engine::ui::ListView>("Root/Node_RT/Pack/List");
        for (Node* item : list->getItems())
            out.push_back(textAt(item, "Info") + ":" + textAt(item, "Num") + ":" +
                          dynamic_cast<engine::ui::ImageView*>(item->getChildByName("Icon"))->getTextureFile());
        return out;
    };
    // The first icon is listed three times and ends at 2, the other is listed once and shows 0.
    // The last element has no description, and the item keeps the "Map" it already had.
    script(R"({"opt":[{"collect_item":"rune/r2.png","collect_item_des":"6010000"},{"collect_item":"rune/beibao.png","collect_item_des":"6000000"},
                      {"collect_item":"rune/r2.png","collect_item_des":"6010000"},{"collect_item":"rune/r2.png"}]})");
    EXPECT_TRUE(shown(root, "Root/Node_RT/Pack"));
    // Title_2 heads the collected items and Title_1 the dropped ones, never both at once.
    EXPECT_FALSE(shown(root, "Root/Node_RT/Pack/Title_1"));
    EXPECT_TRUE(shown(root, "Root/Node_RT/Pack/Title_2"));
    EXPECT_EQ(items(), (std::vector<std::string>{"Key:0:rune/beibao.png", "Map:2:rune/r2.png"}));  // in key order

    // The player store's counts win when the HUD re-checks the followed hero.
    PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(heroes[0]->getKey());
    // The package count goes to the rune/beibao.png row, and the rune count to the row whose icon
    // is runePath, so the 0 and 2 of the script become 4 and 9.
    p->packages = 4;
    p->runes = 9;
    p->runePath = "rune/r2.png";
    hud->checkMain();
    EXPECT_EQ(items(), (std::vector<std::string>{"Key:4:rune/beibao.png", "Map:9:rune/r2.png"}));

    // Drops: as many items as the shorter list.
    script(R"({"opt":[{"show_drop":true,"drop_item_icon":"a.png|b.png|c.png","drop_item_des":"6000000|6010000"}]})");
    // The drops replace the collected items in the same list. Icons and texts are split at the
    // bars and paired by position: three icons and two texts give two rows, without a number.
    EXPECT_TRUE(shown(root, "Root/Node_RT/Pack/Title_1"));
    EXPECT_FALSE(shown(root, "Root/Node_RT/Pack/Title_2"));
    EXPECT_EQ(items(), (std::vector<std::string>{"Key::a.png", "Map::b.png"}));
    script(R"({"opt":[{"show_drop":true,"drop_item_icon":"a.png","drop_item_des":"6000000|6010000|1"}]})");
    EXPECT_EQ(items(), (std::vector<std::string>{"Key::a.png"}));
    // A false show_drop hides the whole pack, not just the list.
    script(R"({"opt":[{"show_drop":false}]})");
    EXPECT_FALSE(shown(root, "Root/Node_RT/Pack"));
}

TEST_F(PubgTest, ScriptTextsOfTheWrongShapeAreSkipped) {
    // Here the text as a whole is unusable: broken JSON, a top level that is no object, an opt
    // that is no array, or no opt at all. Nothing of it may reach the HUD.
    for (const char* t : {"{", "[]", R"({"opt":3})", R"({"opt":{"show_drop":true}})", R"({"nope":[]})"}) {
        script(t);
        EXPECT_FALSE(shown(root, "Root/Node_RT/Pack")) << t;
    }
    // Elements that are not objects, or carry a member of the wrong type, are skipped alone.
    script(R"({"opt":[7, "x", null, {"show_dark_spreed":"1"}, {"show_dark_spreed":1,"count_down":"9"}, {"show_drop":1},
                      {"dangrous_area":"yes"}, {"collect_item":5}, {"collect_item":"k.png","collect_item_des":60},
                      {"show_drop":true,"drop_item_icon":["a"]}, {"unknown":1}, {"dangrous_area":true}]})");
    // Mode 1 with a count given as a string must not set the mode either, so an element is applied
    // whole or not at all.
    EXPECT_EQ(hud->getShadowMode(), -1);
    EXPECT_TRUE(hud->getCollectItems().empty());
    EXPECT_FALSE(shown(root, "Root/Node_RT/Pack"));
    // The last element of the list still takes effect. Bad elements are passed over, whereas a
    // repeated mode 1 or 2 ends the list.
    EXPECT_TRUE(hud->isInDanger());
    EXPECT_TRUE(logged("of the wrong type"));
    EXPECT_TRUE(logged("is not an object"));
    // Numbers out of range saturate.
    script(R"({"opt":[{"show_dark_spreed":1,"count_down":99999999999999,"text":-99999999999999999}]})");
    // The count is far beyond the range of a 32-bit int and becomes its largest value instead of
    // wrapping round.
    EXPECT_EQ(hud->getShadowCountDown(), 2147483647);
}

}  // namespace
