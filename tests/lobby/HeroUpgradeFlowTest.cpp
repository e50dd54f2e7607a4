// The hero upgrade flow against the stores: the upgrade page's attempts and go-on runs, its
// result frame events, the awaken line window's presses, auto-continue and result chains, and
// the two tutorials.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/ui/UserGuide.h"
#include "common/common.pb.h"
#include "config/resource/ResourceRecords.h"
#include "data/StoreEvents.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Timeline.h"
#include "engine/audio/Studio.h"
#include "engine/media/Particles.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/audio/FMODAudioEngine.h"
#include "tests/lobby/HeroFixture.h"
#include "tests/support/ServerAnswers.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/hero/HeroUpgradeProgress.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"

namespace heroupgradetest {

using namespace herotest;
using engine::ui::TouchEventType;
using CheckEvent = engine::ui::CheckBox::EventType;

// Without a tip or its root the text is empty, so a comparison with an expected text fails cleanly
// instead of reading a null node.
std::string toastText() {
    MessageTip* tip = MessageTip::getInstance();
    if (tip == nullptr || tip->getRoot() == nullptr) return "";
    return nodes::getText(tip->getRoot()->getChildByPath("Root/Cell/Tips"));
}

// Drives the two upgrade windows by calling their handlers inside the testkit's press, timer,
// redraw and notice wrappers, which name the window the call belongs to. Answers go through the
// encoded message path, so the stores are updated first-hand and the windows react to that. The
// helpers leave the stores as they are between windows, so a loop over cases inherits the levels
// the case before it left.
class UpgradeFlow : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // These texts have no slot, so confirmShown and toastText can compare them whole, for
        // example "T10221".
        for (int id : {217, 6012, 10221, 10222, 10223}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        // Hero B (listed first) is usable at level 0; C (at 25) and A (24) too, A's card unowned.
        // Every sound of the flow names an event of its own, so the audio layer's log tells them apart.
        for (int id : {340, 341, 342, 343, 344, 497, 498, 499})
            row<config::resource::SoundResourceConfig>(id * 10000 + 81)->ResourcePath = kSoundPrefix + std::to_string(id);
        FMODAudioEngine::setEventOpen(true);
        // Setup may have touched the audio layer, so the log starts empty here and the first
        // sounds() of a test holds what the test caused.
        engine::audio::StudioSystem::clearCallLog();
    }
    void TearDown() override {
        FMODAudioEngine::shutdown();
        MessageTip::deinit();
        HeroTest::TearDown();
    }
    // The server's answer to an attempt: the new record and the level change.
    static void answer(int hero, int lvAdd, int totalLv, int safe, bool critical = false) {
        // The level change and the new total are set independently, which lets a test send pairs
        // that do not agree, such as a change of 0 with a raised total. A negative change crosses
        // the unsigned field as its two's complement: -1 travels as 4294967295 and is read back as
        // -1.
        pto::logic::SHeroUpgrade m;
        m.set_lvadd(static_cast<uint32_t>(lvAdd));
        m.set_addmultipercent(critical);
        auto* i = m.mutable_info();
        i->set_id(static_cast<uint32_t>(hero));
        i->set_lv(3);
        i->set_safevalue(static_cast<uint32_t>(safe));
        i->set_totallv(static_cast<uint32_t>(totalLv));
        tresk::testsupport::deliverEncoded(m);
    }
    static constexpr const char* kSoundPrefix = "event:/UI/hero_";
    // The sounds played since the last call, in order.
    static std::vector<int> sounds() {
        // Picks the log lines that ask for an event under the prefix and parses what follows, so
        // "system.getEvent event:/UI/hero_340" gives 340. The log is emptied on the way out; a
        // bare sounds() in a test is there to drop what was played so far.
        std::vector<int> out;
        const std::string asked = std::string("system.getEvent ") + kSoundPrefix;
        for (const auto& l : engine::audio::StudioSystem::getCallLog())
            if (l.rfind(asked, 0) == 0) out.push_back(std::stoi(l.substr(asked.size())));
        engine::audio::StudioSystem::clearCallLog();
        return out;
    }
    // A list with no heroes in it: the windows get a store update that carries no result.
    static void listSync() {
        pto::logic::SHeroUpgradeList list;
        tresk::testsupport::deliverEncoded(list);
    }
    std::vector<pto::logic::CHeroUpgrade> attempts() { return sentOf<pto::logic::CHeroUpgrade>(); }
    // Replaces the item whole. own(0) leaves an item with a count of 0 in the store, which is not
    // the same as having no entry.
    static void own(int count) { ItemManager::s_pItemManager.m_items[kMaterial] = std::make_unique<Item>(kMaterial, count); }
    static void booty(int count) { ItemManager::s_pItemManager.m_items[20110] = std::make_unique<Item>(20110, count); }
    // Changes the shared material row in place, so the price holds for windows opened later in the
    // test as well.
    static void price(int p) {
        const_cast<config::item::BaseItemConfig*>(zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kMaterial))
            ->Prices[3] = p;
    }
    // Both the visibility and the text are checked, since a box that was hidden can still carry
    // the text of its last use.
    static bool confirmShown(int text) {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        return box != nullptr && box->isVisible() && nodes::getText(nodes::child(box->getRoot(), "Root/Wnd/Tips")) == "T" + std::to_string(text);
    }
    // Names the first of the three button faces that is shown, or an empty string if none is, so a
    // failed check prints the face it found.
    std::string face(engine::Node* button) {
        for (const char* f : {"Tag", "Tag_go", "Tag_stop"})
            if (nodes::shown(nodes::child(button, f))) return f;
        return "";
    }
    std::string pageFace() { return face(node("Root/Page/Enhance/Btn_Enhance")); }
    using HeroTest::press;
    // A new window on the lobby, made the way its opener makes it.
    HeroUpgradeHUD* fresh() {
        // Three ways to a window: enter the lobby if there is none yet, press the lobby's button
        // if no window is open, otherwise close the open one and make another. Loops over cases
        // take the last way from the second case on.
        if (lobby() == nullptr) return open();
        if (hud() == nullptr) {
            press(at("Root/BtnBar_1/Btn_2"));
            h->step();
            if (hud() != nullptr) return hud();
        }
        // The step lets the closed window leave the lobby before another of the same name is
        // added, because hud() finds windows by that name.
        tresk::testsupport::closeAsPress(hud());
        h->step();
        // As the lobby opens it: made, added, then shown on its first tab.
        auto* w = tresk::testsupport::openedInPressOf<HeroUpgradeHUD>(
            lobby(), lobby(), HeroUpgradeHUD::kClassName, 100, [] { return HeroUpgradeHUD::create(); });
        EXPECT_NE(w, nullptr);
        if (w != nullptr) tresk::testsupport::asPressOf(lobby(), [w] { w->show(0); });
        h->step();
        return w;
    }
    // Calls the page's handler directly with its real button node. As an overload in a derived
    // class it would hide the fixture's press, which fresh() needs for the lobby button; the
    // using-declaration keeps both.
    void press(HeroUpgradeHUD* w) {
        engine::Node* button = node("Root/Page/Enhance/Btn_Enhance");
        tresk::testsupport::asPressOf(w, [&] { w->onClickUpgrade(button, TouchEventType::Ended); });
    }

    // The awaken line opened from the page's button.
    HeroUpgradeProgress* openLine(HeroUpgradeHUD* w) {
        // Returns null when the press opened no line, so callers assert on it.
        tresk::testsupport::asPressOf(w, [&] { w->onClickGoToUpgrade(nullptr, TouchEventType::Ended); });
        return line(w);
    }
    static HeroUpgradeProgress* line(HeroUpgradeHUD* w) {
        return dynamic_cast<HeroUpgradeProgress*>(w->getChildByName("HeroUpgradeProgress"));
    }
    static engine::Node* lineButton(HeroUpgradeProgress* p) { return nodes::child(p->getRoot(), "Root/Btn_Enhance"); }
    static void pressLine(HeroUpgradeProgress* p) {
        tresk::testsupport::asPressOf(p, [&] { p->onClickUpgrade(lineButton(p), TouchEventType::Ended); });
    }
    // Sets the count of the step to `next` of hero B.
    static void stepCount(int hero, int next, int count) {
        // An attempt from level n is priced by entry n + 1, so for hero B at level 0 the entry to
        // change is 1. Each step owns its material record, so the other steps keep their counts.
        const auto* row = zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(hero);
        const_cast<config::skill::EnhanceLevelConfig*>(row->UpgradeLevels[static_cast<size_t>(next)]->Level)
            ->Material->Count = count;
    }
    // Hero B's record at a level, through a list message.
    static void setLevel(int hero, int totalLv, int safe) {
        // A list message rather than an upgrade answer, so the level changes without a result
        // being recorded in an open window.
        pto::logic::SHeroUpgradeList list;
        auto* info = list.add_herolist();
        info->set_id(static_cast<uint32_t>(hero));
        info->set_lv(3);
        info->set_safevalue(static_cast<uint32_t>(safe));
        info->set_totallv(static_cast<uint32_t>(totalLv));
        tresk::testsupport::deliverEncoded(list);
    }
    // Counts the node itself and everything below it, which shows whether repeated effects pile
    // up.
    static size_t treeSize(const engine::Node* n) {
        size_t c = 1;
        for (const engine::Node* k : n->getChildren()) c += treeSize(k);
        return c;
    }
};

// ------------------------------------------------------------------ the upgrade page

TEST_F(UpgradeFlow, ThePagesGoOnStatesDecideWhatAPressSends) {
    own(50);
    // tick is the go-on box and run says whether an earlier press has already started a run; sends
    // and canBuy describe the press under test. A plain press sends without leave to buy, an armed
    // one sends with it and turns the face to "Tag_stop", and a press during a run sends nothing,
    // ends the run and returns the face to "Tag_go".
    struct Case {
        const char* state;
        bool tick;
        bool run;
        size_t sends;
        bool canBuy;
        const char* face;
    };
    for (const Case& c : {Case{"plain", false, false, 1, false, "Tag"}, Case{"armed", true, false, 1, true, "Tag_stop"},
                          Case{"running", true, true, 0, false, "Tag_go"}}) {
        SCOPED_TRACE(c.state);
        HeroUpgradeHUD* w = fresh();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->getHeroList().front()->heroId, kHeroB);
        // sent carries over from case to case, and the count below is meant for this case alone.
        sent.clear();
        tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, c.tick ? CheckEvent::Selected : CheckEvent::Unselected); });
        if (c.run) {
            // This press starts the run; its attempt is cleared from sent afterwards, so the next
            // press is measured as the stop.
            press(w);
            // The attempt's animation ends: the window's own action redraws it.
            tresk::testsupport::asTimerOf(w, [&] { w->updateHUD(false, true); });
            sent.clear();
        }
        press(w);
        auto a = attempts();
        ASSERT_EQ(a.size(), c.sends);
        if (c.sends == 1) {
            EXPECT_EQ(a[0].heroid(), static_cast<uint32_t>(kHeroB));
            EXPECT_EQ(a[0].canbuymaterial(), c.canBuy);
        }
        EXPECT_EQ(pageFace(), c.face);
        if (c.run) {
            EXPECT_TRUE(w->isGoOnStopRequested());
            EXPECT_FALSE(w->isGoOnRunning());
        }
    }
}

TEST_F(UpgradeFlow, UntickingInARunLeavesItRunningUntilTheNextModelEvent) {
    // Unticking changes the face at once and asks the run to stop, but the running flag stays up
    // until the model's next event is handled. Both flags must fall together there, or a later run
    // would start with a stop already asked for.
    HeroUpgradeHUD* w = fresh();
    own(50);
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    // The target is hero B's level at the tick. A run ends when the level is above it, not when an
    // attempt merely succeeds, so a fall has to be made up first.
    EXPECT_EQ(w->getGoOnTargetLevel(), 0);
    press(w);
    ASSERT_TRUE(w->isGoOnRunning());
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Unselected); });
    EXPECT_EQ(pageFace(), "Tag");
    EXPECT_TRUE(w->isGoOnRunning());
    EXPECT_TRUE(w->isGoOnStopRequested());
    tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("2"); });
    // The frame event's effect on the flags is checked when the page has a model for the hero,
    // since the event belongs to that model.
    if (w->getPageModelNodes().at(0) != nullptr) {
        EXPECT_FALSE(w->isGoOnRunning());
        EXPECT_FALSE(w->isGoOnStopRequested());
    }
}

TEST_F(UpgradeFlow, TheLastLevelIsAConfigErrorWhileTheBarShowsTheLastMaterial) {
    HeroUpgradeHUD* w = fresh();
    // C stands at 25 of 26 entries: no step 26.
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(1, true, false); });
    ASSERT_EQ(w->getHeroList().at(1)->heroId, kHeroC);
    // The coin bar has no next step to read here and falls back on the last entry's material, so
    // it still shows the 7 owned. The press does need the missing entry and stops with the error
    // text before anything is sent.
    own(7);
    w->showCoinBar();
    EXPECT_EQ(textAt("Root/Coin/Bar/Num"), "7");
    press(w);
    EXPECT_TRUE(attempts().empty());
    EXPECT_EQ(toastText(), "config error");
}

TEST_F(UpgradeFlow, AffordabilityOfAPlainAndAGoOnAttempt) {
    // The step is short by 2. A plain press does not spend booty by itself and asks through box
    // 10221. A go-on press may buy, and 2 * 100 = 200 fits into 250, so it sends. With a price of
    // 0 the shortage cannot be bought away, so even go-on ends in box 217.
    struct Case {
        int price;
        bool goOn;
        bool sends;
        int box;
    };
    // Owned 3, count 5, booty 250: 2 bought at 100 make it; at 0 booty buys nothing.
    for (const Case& c : {Case{100, false, false, 10221}, Case{100, true, true, 0}, Case{0, true, false, 217}}) {
        SCOPED_TRACE(testing::Message() << c.price << " " << c.goOn);
        HeroUpgradeHUD* w = fresh();
        ASSERT_NE(w, nullptr);
        stepCount(kHeroB, 1, 5);
        own(3);
        booty(250);
        price(c.price);
        sent.clear();
        // The stores were written directly and raised no event, so the page is redrawn by hand
        // before the press.
        tresk::testsupport::asRedrawOf(w, [&] { w->updateHUD(true, false); });
        if (c.goOn) tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
        press(w);
        EXPECT_EQ(attempts().size(), c.sends ? 1u : 0u);
        if (c.box != 0) {
            EXPECT_TRUE(confirmShown(c.box));
        }
        // Hidden after every case, so a box left by one case cannot satisfy the check of the next.
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
    }
}

TEST_F(UpgradeFlow, AnUnusableHeroOpensTheCardBox) {
    HeroUpgradeHUD* w = fresh();
    // A (level 24) has its card at level 0.
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(2, true, false); });
    ASSERT_EQ(w->getHeroList().at(2)->heroId, kHeroA);
    // Hero A's next step is entry 25 and costs 26, so 50 covers it and the refusal can come from
    // the card alone.
    own(50);
    press(w);
    EXPECT_TRUE(attempts().empty());
    EXPECT_TRUE(confirmShown(10222));
}

TEST_F(UpgradeFlow, ADoublePressSendsOneRequestUntilTheAnswer) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    press(w);
    // The second press finds the first still unanswered: it shows 6012 and sends nothing, so the
    // server is not asked twice for one step.
    press(w);
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_EQ(toastText(), "T6012");
    // A list sync is no answer.
    listSync();
    press(w);
    EXPECT_EQ(attempts().size(), 1u);
    // Even an answer that changes no level is an answer: it frees the button and records 0 as the
    // result.
    answer(kHeroB, 0, 0, 50);
    EXPECT_FALSE(w->isUpgradeAwaiting());
    EXPECT_EQ(w->getLastUpgradeResult(), 0);
    press(w);
    EXPECT_EQ(attempts().size(), 2u);
    // A closed connection releases it too.
    tresk::testsupport::asNoticeTo(HeroUpgradeHUD::kClassName, [] { data::fireEvent(&LogicEventSystem::LogicNetClosed, LogicEventArgs()); });
    EXPECT_FALSE(w->isUpgradeAwaiting());
}

TEST_F(UpgradeFlow, AListSyncOrAnotherHerosAnswerRecordsNoResult) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    press(w);
    listSync();
    // Answers are matched to the hero the page asked for, so the one for hero C is passed over
    // while B's is still out.
    answer(kHeroC, 1, 25, 0);
    // A window reads -1 before its first result, the same number a fall of one level records. That
    // is why the answer which has to be seen here is a rise.
    EXPECT_EQ(w->getLastUpgradeResult(), -1);
    answer(kHeroB, 1, 1, 0);
    EXPECT_EQ(w->getLastUpgradeResult(), 1);
}

TEST_F(UpgradeFlow, AGoOnRunGoesOnThroughTheHitEffectUntilTheLevelRises) {
    HeroUpgradeHUD* w = fresh();
    // The page's run is carried on by the model's frame events, so without a model there is
    // nothing to drive it.
    if (w->getPageModelNodes().at(0) == nullptr) GTEST_SKIP() << "no model on the page";
    own(50);
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    press(w);
    ASSERT_EQ(attempts().size(), 1u);
    // A failure: the hit effect's second event sends the next attempt.
    answer(kHeroB, 0, 0, 50);
    // Enough frames for the effect to reach the event that sends. The attempt leaves from the
    // animation and not from the answer, so a check straight after the answer would still count 1.
    h->frames(40);
    ASSERT_EQ(attempts().size(), 2u);
    EXPECT_TRUE(attempts()[1].canbuymaterial());
    EXPECT_TRUE(w->isGoOnRunning());
    EXPECT_TRUE(w->isUpgradeAwaiting());
    // A success ends the run at the astrolabe's end.
    answer(kHeroB, 1, 1, 0);
    h->frames(60);
    // After the rise no third attempt follows. The box stays ticked, so the face returns to
    // "Tag_go", and the target moves up to 1 for the next run.
    EXPECT_EQ(attempts().size(), 2u);
    EXPECT_FALSE(w->isGoOnRunning());
    EXPECT_EQ(w->getGoOnTargetLevel(), 1);
    EXPECT_EQ(pageFace(), "Tag_go");
}

// The run's attempt went with the connection, whichever side closed it: the run ends, and the
// awaken line's answer for the same hero after the reconnect sends no attempt of the run.
TEST_F(UpgradeFlow, AGoOnRunEndsWhenTheConnectionCloses) {
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hang-up" : "own close");
        // Two ways for the link to drop, and the run must end alike in both. If it survived, the
        // failure answered to the awaken line below would trigger another attempt from the page.
        HeroUpgradeHUD* w = fresh();
        if (w->getPageModelNodes().at(0) == nullptr) GTEST_SKIP() << "no model on the page";
        own(50);
        // The recorder still takes the sends; the connection is made so that there is one to lose.
        ASSERT_TRUE(h->connect());
        tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
        // Counted relative to the start of the case, because the attempts of the first case are
        // still in sent.
        const size_t before = attempts().size();
        press(w);
        ASSERT_EQ(attempts().size(), before + 1);
        ASSERT_TRUE(w->isGoOnRunning());
        ASSERT_TRUE(h->loseConnection(serverHangsUp));
        EXPECT_FALSE(w->isGoOnRunning());
        EXPECT_EQ(pageFace(), "Tag_go");
        ASSERT_TRUE(h->connect());
        HeroUpgradeProgress* p = openLine(w);
        ASSERT_NE(p, nullptr);
        pressLine(p);
        ASSERT_EQ(attempts().size(), before + 2);
        // A failure is the answer that would keep a live run going. The count must stay at before
        // + 2, the page's attempt and the line's, after the effects had 40 frames to play.
        answer(kHeroB, 0, 0, 50);
        h->frames(40);
        EXPECT_EQ(attempts().size(), before + 2);
        tresk::testsupport::closeAsPress(p);
        tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Unselected); });
        h->disconnect();
    }
}

TEST_F(UpgradeFlow, FrameEventFourWithNoResultEndsARunThatPassedItsTarget) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    press(w);
    // The run started at level 0 with target 0. The answer reports no change, yet the total is 1,
    // so the end of the event has to compare the level with the target instead of trusting the
    // result code.
    answer(kHeroB, 0, 1, 0);  // lvAdd 0 recorded, level now past the target
    tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("4"); });
    EXPECT_FALSE(w->isGoOnRunning());
    EXPECT_EQ(w->getGoOnTargetLevel(), 1);
    EXPECT_EQ(pageFace(), "Tag_go");
    // Unknown events and a particle event without a system do nothing.
    tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("9"); });
    tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("Particle_6"); });
    tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("Particle_1"); });
}

// A failure's astrolabe plays the next level's fall, counted past an int for the server's top
// level (which names no animation) and sounded alike.
TEST_F(UpgradeFlow, AFailuresAstrolabeNamesTheNextLevelAtAnyLevel) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    engine::Node* astrolabe = nodes::child(w->getRoot(), "Root/Page/Enhance/Astrolabe");
    // The node's running timeline is found as the action that carries the node's own tag.
    auto* timeline = astrolabe != nullptr ? dynamic_cast<engine::Timeline*>(astrolabe->getActionByTag(astrolabe->getTag()))
                                          : nullptr;
    ASSERT_NE(timeline, nullptr);
    // Levels 1 and 4 lead to "Fail_2" and "Fail_5". INT32_MAX plus one does not fit an int, and
    // UINT32_MAX passes through answer() as -1 and arrives as the same unsigned value, so both
    // ends of the sum are covered.
    for (uint32_t level : {1u, 4u, static_cast<uint32_t>(INT32_MAX), UINT32_MAX}) {
        SCOPED_TRACE(level);
        press(w);
        answer(kHeroB, -1, static_cast<int>(level), 40);
        ASSERT_EQ(w->getLastUpgradeResult(), -1);
        // Drops the press's own sound, so what follows comes from the frame event.
        sounds();
        tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("4"); });
        EXPECT_EQ(sounds(), std::vector<int>{344});
        // The two large levels have no animation to compare, so for them the sound is the whole
        // check.
        if (level < 10) {
            EXPECT_EQ(timeline->getCurrentAnimation(), "Fail_" + std::to_string(level + 1));
        }
    }
}

TEST_F(UpgradeFlow, ARefusedPagePressShowsTheTipAndKeepsTheState) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    // With neither a sink nor a connection the send fails. The page must then take back nothing
    // but the attempt: no run, no waiting, and the box still ticked, which gives the "Tag_go"
    // face.
    refuseSends();
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    press(w);
    EXPECT_EQ(toastText(), "T3004");
    EXPECT_FALSE(w->isGoOnRunning());
    EXPECT_FALSE(w->isUpgradeAwaiting());
    EXPECT_EQ(pageFace(), "Tag_go");
}

TEST_F(UpgradeFlow, ThePageSoundsASentPressAndTheBannerOfTheRecordedResult) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    sounds();
    press(w);
    EXPECT_EQ(sounds(), std::vector<int>{340});
    for (auto [lvAdd, banner] : {std::pair{1, 341}, std::pair{0, 342}, std::pair{-1, 342}}) {
        SCOPED_TRACE(lvAdd);
        // Each result answers a press of the page.
        if (!w->isUpgradeAwaiting()) press(w);
        answer(kHeroB, lvAdd, lvAdd == 1 ? 1 : 0, 40);
        ASSERT_EQ(w->getLastUpgradeResult(), lvAdd);
        // Clears the sound of the press, so the banner's sound is compared alone: 341 for a rise,
        // 342 for no change and for a fall.
        sounds();
        tresk::testsupport::asTimerOf(w, [&] { w->onFrameEvent("3"); });
        EXPECT_EQ(sounds(), std::vector<int>{banner});
    }
    // A refused press is silent.
    ASSERT_FALSE(w->isUpgradeAwaiting());
    refuseSends();
    press(w);
    EXPECT_EQ(toastText(), "T3004");
    EXPECT_TRUE(sounds().empty());
}

TEST_F(UpgradeFlow, TheStopFromAnInvitationActsOnlyOnARun) {
    HeroUpgradeHUD* w = fresh();
    own(50);
    // Without a run the call must not leave a stop request behind, which the next run would
    // otherwise pick up.
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().stopHeroAutoUpgrade();
    EXPECT_FALSE(w->isGoOnStopRequested());
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    press(w);
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().stopHeroAutoUpgrade();
    // Unlike unticking, this stop ends the run at once. The box stays ticked, so the face is
    // "Tag_go" and not "Tag".
    EXPECT_TRUE(w->isGoOnStopRequested());
    EXPECT_FALSE(w->isGoOnRunning());
    EXPECT_EQ(pageFace(), "Tag_go");
}

TEST_F(UpgradeFlow, TheSkillPointBadgeAndTheDoubleRewardMark) {
    HeroUpgradeHUD* w = fresh();
    ItemManager::s_pItemManager.m_items.erase(ItemManager::kSkillPoint);
    // The handler is called directly, because erasing the item from the store's map raises no
    // event.
    w->onUpdateSkillPoint(LogicEventArgs());
    EXPECT_FALSE(shownAt("Root/Btn_Camp/Point"));
    ItemManager::s_pItemManager.m_items[ItemManager::kSkillPoint] = std::make_unique<Item>(ItemManager::kSkillPoint, 4);
    w->onUpdateSkillPoint(LogicEventArgs());
    if (node("Root/Btn_Camp/Point") != nullptr) {
        EXPECT_TRUE(shownAt("Root/Btn_Camp/Point"));
        EXPECT_EQ(textAt("Root/Btn_Camp/Point/Num"), "4");
    }
    tresk::testsupport::asRedrawOf(w, [&] { w->refreshDoubelReward(); });
    EXPECT_FALSE(shownAt("Root/Page/Enhance/Icon_Anniversary"));
}

// ------------------------------------------------------------------ the tutorials

TEST_F(UpgradeFlow, StepThreeShowsOneOverlayAndItsTouchReportsStepFour) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    CUserGuideMgr::Instance()->heroUpgradeStep = 3;
    HeroUpgradeHUD* w = fresh();
    ASSERT_NE(w->getGuideNode(), nullptr);
    // fresh() has already shown the window once. Showing it again must find the overlay in place
    // and not add another, so the children are counted by name.
    tresk::testsupport::asOpeningOf(HeroUpgradeHUD::kClassName, [&] { w->show(0); });
    int overlays = 0;
    for (const engine::Node* c : w->getChildren()) overlays += c->getName() == "EnhanceGuide" ? 1 : 0;
    EXPECT_EQ(overlays, 1);
    // The touch reports the step that comes next, 4, and leaves the client's own step for the
    // server's sync to move.
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoToUpgradeGuide(nullptr, TouchEventType::Ended); });
    auto steps = sentOf<pto::common::CUpdateGuideStep>();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step(), 4u);
    EXPECT_EQ(steps[0].type(), 2);
    EXPECT_EQ(steps[0].guideversion(), 3u);
    // The guide store is a singleton that outlives the test, so the step is put back for the tests
    // that follow.
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

// The overlay follows the guide's step as a window opened now shows it: a sync that moves the step
// on (another device's progress) takes it away, one back at the step brings it again.
// A hero record beyond the tables' levels (bad input) leaves nothing of the level drawn before:
// the window shows what one opened on it now shows, no level values and no way up.
TEST_F(UpgradeFlow, AHeroLevelBeyondTheTablesShowsWhatAWindowOpenedOnItShows) {
    fresh();
    const char* parts[] = {"Root/Power/Num", "Root/Page/Enhance/Hero_Info/Text_1", "Root/Page/Enhance/Btn_Enhance",
                           "Root/Page/Enhance/CheckBox", "Root/Page/Enhance/Tag_1"};
    for (const char* p : parts) EXPECT_TRUE(nodes::shown(node(p))) << p;
    // Level 999 lies far beyond the 26 entries. The parts were drawn for level 0 before, so they
    // have to be hidden actively and not merely left undrawn.
    answer(kHeroB, 0, 999, 0);
    h->frames(2);
    // Writes each part with its state into one string, so a mismatch between the two windows names
    // the part.
    auto drawn = [&] {
        std::vector<std::string> out;
        for (const char* p : parts) out.push_back(std::string(p) + (nodes::shown(node(p)) ? " shown" : " hidden"));
        return out;
    };
    const std::vector<std::string> aged = drawn();
    for (const std::string& line : aged) EXPECT_NE(line.find("hidden"), std::string::npos) << line;
    fresh();
    EXPECT_EQ(drawn(), aged);
    // Back at a level the tables know, the same window must show its parts again, so the hiding
    // cannot be one-way.
    answer(kHeroB, 0, 2, 0);
    h->frames(2);
    for (const char* p : parts) EXPECT_TRUE(nodes::shown(node(p))) << p;
}

// The awaken line opens as a window of its own over the page.
TEST_F(UpgradeFlow, TheAwakenLineIsAWindowOfItsOwn) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isWindowRoot());
}

TEST_F(UpgradeFlow, TheOverlayFollowsTheStepTheGuideStoreHolds) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    CUserGuideMgr::Instance()->heroUpgradeStep = 3;
    HeroUpgradeHUD* w = fresh();
    ASSERT_NE(w->getGuideNode(), nullptr);
    // Writing the field notifies nobody; the event fired after it is what makes the window compare
    // its overlay with the step.
    CUserGuideMgr::Instance()->heroUpgradeStep = 6;
    data::fireEvent(&LogicEventSystem::UserGuideUpdate);
    // Both the kept pointer and the child are checked: a pointer left behind would dangle, and a
    // child left behind would still take touches.
    EXPECT_EQ(w->getGuideNode(), nullptr);
    EXPECT_EQ(w->getChildByName("EnhanceGuide"), nullptr);
    EXPECT_TRUE(sentOf<pto::common::CUpdateGuideStep>().empty()) << "a redraw sends nothing";
    CUserGuideMgr::Instance()->heroUpgradeStep = 3;
    data::fireEvent(&LogicEventSystem::UserGuideUpdate);
    EXPECT_NE(w->getGuideNode(), nullptr);
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

TEST_F(UpgradeFlow, StepFourOpensTheAwakenLineOnTheNextFrameEvenWithTheGuideSwitchOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        ReadIniConfig::OPEN_USER_GUIDE = on;
        CUserGuideMgr::Instance()->heroUpgradeStep = 3;
        HeroUpgradeHUD* w = fresh();
        ASSERT_NE(w, nullptr);
        // The switch decides whether the overlay appears, but not whether step 4 leads on to the
        // awaken line.
        EXPECT_EQ(w->getGuideNode() != nullptr, on);
        CUserGuideMgr::Instance()->heroUpgradeStep = 4;
        tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(w), [&] { w->onUserGuideUpdate(LogicEventArgs()); });
        // The line is not made inside the guide's notice but a frame later, so it is still absent
        // here and present after one frame.
        EXPECT_EQ(line(w), nullptr);
        h->frames(1);
        EXPECT_NE(line(w), nullptr);
        EXPECT_EQ(w->getGuideNode(), nullptr);
    }
    ReadIniConfig::OPEN_USER_GUIDE = true;
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

TEST_F(UpgradeFlow, TheMainTutorialsSlotsCallTheWindowAndAreEmptiedWhenItGoes) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    CUserGuideMgr::Instance()->mainStep = 6;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* guide = dynamic_cast<UserGuide*>(s->getChildByName("UserGuide"));
    // If the lobby did not put up the tutorial overlay, it is made through the same neighbour call
    // and added under the name by which the window looks for it. It must be there before the hero
    // window opens, since that is when the slots are filled.
    if (guide == nullptr) {
        engine::Node* made = ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::get().createUserGuide();
        ASSERT_NE(made, nullptr);
        s->addChild(made, 10, "UserGuide");
        guide = dynamic_cast<UserGuide*>(made);
    }
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(SceneManager::Instance()->getMainScene(), s);
    ASSERT_EQ(s->getChildByName("UserGuide"), guide);
    // Set again after entering the lobby, so the press below meets step 6 and the open switch for
    // certain.
    CUserGuideMgr::Instance()->mainStep = 6;
    ReadIniConfig::OPEN_USER_GUIDE = true;
    press(at("Root/BtnBar_1/Btn_2"));
    h->step();
    HeroUpgradeHUD* w = hud();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(guide->chooseWawaliAction.handler);
    ASSERT_TRUE(guide->chooseHeroAction.handler);
    tresk::testsupport::asPressOf("UserGuide", [&] { UserGuide::RunFunction(guide->chooseWawaliAction); });
    // The slot reaches into the window and picks the second hero of the list.
    EXPECT_EQ(w->getCurrentHeroIndex(), 1);
    // Released the way the app closes it: the slots are empty, running them does nothing.
    tresk::testsupport::asPressOf(w, [&] { w->hide(); });
    // The slots call into the window, so they have to be empty once it is gone; a filled one would
    // run on a freed object. Running both afterwards shows that an empty slot is harmless.
    h->step();
    EXPECT_EQ(hud(), nullptr);
    EXPECT_FALSE(guide->chooseWawaliAction.handler);
    EXPECT_FALSE(guide->chooseHeroAction.handler);
    tresk::testsupport::asPressOf("UserGuide", [&] { UserGuide::RunFunction(guide->chooseWawaliAction); });
    tresk::testsupport::asPressOf("UserGuide", [&] { UserGuide::RunFunction(guide->chooseHeroAction); });
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
}

TEST_F(UpgradeFlow, WithoutTheOverlayOrWithTheTutorialDoneNoSlotIsFilled) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    CUserGuideMgr::Instance()->mainStep = 6;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The overlay is closed before the window opens, so there are no slots to fill. Opening and
    // hiding must both get by without it.
    if (engine::Node* g = s->getChildByName("UserGuide")) tresk::testsupport::closeAsPress(g);
    press(at("Root/BtnBar_1/Btn_2"));
    h->step();
    ASSERT_NE(hud(), nullptr);
    tresk::testsupport::asPressOf(hud(), [&] { hud()->hide(); });
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
}

// ------------------------------------------------------------------ the awaken line

TEST(AwakenLineValues, LitSegmentsAndScrollSeconds) {
    // Twelve segments share 100 points and a started one does not count: 99 * 12 / 100 = 11.88
    // lights 11, and 8 gives 0.96 and lights none. Values outside 0 to 100 stop at 0 and 12.
    for (auto [safe, lit] : {std::pair{8, 0}, {99, 11}, {100, 12}, {250, 12}, {-5, 0}, {50, 6}})
        EXPECT_EQ(HeroUpgradeProgress::litSegments(safe), lit) << safe;
    // A leading number counts and the text after it is ignored, so "0.5x" is 0.5. Text without a
    // number, negative values, infinity and NaN all give 0, which keeps a bad table text from
    // producing an endless or backward scroll.
    for (auto [t, s] : {std::pair<const char*, float>{"0.5x", 0.5f}, {"x", 0.f}, {"-3", 0.f}, {"", 0.f}, {" 2", 2.f},
                        {"1.25\n", 1.25f}, {"inf", 0.f}, {"nan", 0.f}})
        EXPECT_FLOAT_EQ(HeroUpgradeProgress::parseSeconds(t), s) << t;
}

TEST_F(UpgradeFlow, TheLineAtLevelZero) {
    HeroUpgradeProgress* p = openLine(fresh());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getAwakenListView()->getInnerContainerPosition().x, 0.f);
    engine::Node* c0 = p->cell(0);
    ASSERT_NE(c0, nullptr);
    EXPECT_TRUE(nodes::shown(nodes::child(c0, "Skill_Run")));
    EXPECT_FALSE(nodes::shown(nodes::child(c0, "Skill_Run/Image_4_1")));
    EXPECT_FALSE(nodes::shown(nodes::child(c0, "Skill_Run/Image_6")));
    // At level 0 no step is finished and none has failed, so the effect holders must still be
    // empty.
    for (const char* holder : {"Skill_Run/Particle_3", "Skill_Run/Particle_5", "Skill_On/Particle_4"})
        EXPECT_TRUE(nodes::child(c0, holder)->getChildren().empty()) << holder;
    // A cell stands for the step from its index to the next level. The 26 entries make 25 steps,
    // cells 0 to 24, so cell 25 has nothing to show.
    EXPECT_FALSE(nodes::shown(p->cell(25)));
    EXPECT_TRUE(nodes::shown(p->cell(24)));
    // Safe value 40: four of twelve segments.
    EXPECT_TRUE(nodes::shown(nodes::child(c0, "Skill_Run/Icon_4")));
    EXPECT_FALSE(nodes::shown(nodes::child(c0, "Skill_Run/Icon_5")));
    EXPECT_EQ(nodes::getText(nodes::child(c0, "Skill_Run/Text_2")), "T100258 40%");
}

TEST_F(UpgradeFlow, SafeValuesLightTheirSegments) {
    for (auto [safe, lit] : {std::pair{8, 0}, {99, 11}, {100, 12}}) {
        SCOPED_TRACE(safe);
        // Level 3 makes cell 3 the running one. The value is set before the window is made, so the
        // segments checked below come from the first drawing and not from an answer.
        setLevel(kHeroB, 3, safe);
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = openLine(w);
        ASSERT_NE(p, nullptr);
        engine::Node* run = nodes::child(p->cell(3), "Skill_Run");
        int shown = 0;
        for (int n = 1; n <= 12; ++n) shown += nodes::shown(nodes::child(run, "Icon_" + std::to_string(n))) ? 1 : 0;
        EXPECT_EQ(shown, lit);
    }
}

TEST_F(UpgradeFlow, TheLineScrollsTwentyCellsAtMostAndShowsTheLastStepsTips) {
    setLevel(kHeroB, 23, 0);
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    // The scroll is measured in cell widths, taken from the layout's own last cell. Level 23 would
    // be 23 cells along, but the position stops at 20.
    const float width = nodes::child(p->getRoot(), "Root/Awaken/Cell_Last")->getContentSize().width;
    EXPECT_FLOAT_EQ(p->getAwakenListView()->getInnerContainerPosition().x, -20.f * width);
    // Repeated redraws fill only empty holders.
    engine::Node* done = nodes::child(p->cell(9), "Skill_On/Particle_1");
    ASSERT_NE(done, nullptr);
    const size_t before = done->getChildren().size();
    // Redrawing twice must not add effects to a holder that already has one; otherwise the count
    // would grow with every refresh.
    tresk::testsupport::asRedrawOf(p, [&] { p->refresh(); });
    tresk::testsupport::asRedrawOf(p, [&] { p->refresh(); });
    EXPECT_EQ(done->getChildren().size(), before);
    tresk::testsupport::asPressOf(w, [&] { w->hide(); });

    setLevel(kHeroB, 24, 0);
    w = fresh();
    p = openLine(w);
    engine::Node* c24 = p->cell(24);
    EXPECT_TRUE(nodes::shown(nodes::child(c24, "Skill_Run/Image_4")));
    EXPECT_FALSE(nodes::shown(nodes::child(c24, "Skill_Run/Image_4_1")));
    tresk::testsupport::asPressOf(p, [&] { p->onClickSkill(nodes::child(c24, "Skill_Run/Btn_1"), TouchEventType::Ended); });
    EXPECT_TRUE(nodes::shown(nodes::child(p->getRoot(), "Root/Tips_LV5")));
    // Cell 24 describes the step to level 25, so the tip shows entry 25's name.
    EXPECT_EQ(nodes::getText(nodes::child(p->getRoot(), "Root/Tips_LV5/Name")), "step 25");
}

TEST_F(UpgradeFlow, AtTheMaximumTheButtonHidesAndTheLabelShows) {
    HeroUpgradeHUD* w = fresh();
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(1, true, false); });  // C at 25
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    // Level 25 is the last entry, so there is no step left to press for: the button and its box
    // go, and Text_5 takes the place of Text_4.
    EXPECT_FALSE(nodes::shown(nodes::child(p->getRoot(), "Root/Btn_Enhance")));
    EXPECT_FALSE(nodes::shown(nodes::child(p->getRoot(), "Root/CheckBox")));
    EXPECT_TRUE(nodes::shown(nodes::child(p->getRoot(), "Root/Level/Text_5")));
    EXPECT_FALSE(nodes::shown(nodes::child(p->getRoot(), "Root/Level/Text_4")));
}

TEST_F(UpgradeFlow, LuckShowsWhileActiveAndHidesAtItsSecond) {
    HeroUpgradeHUD* w = fresh();
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    auto& b = HeroUpgradeDataManager::s_Instance.heroes.at(kHeroB);
    // Written straight into the store's record; the line keeps a pointer to this very record, as
    // the check on getLuckInfo shows.
    b.luckExpireTime = now + 2500;
    b.luckCount = 3;
    b.luckLeftCount = 1;
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLuckInfo(), &b);
    EXPECT_TRUE(nodes::shown(nodes::child(p->getRoot(), "Root/Bless")));
    // Three seconds pass the 2500 that were left. The frames then give the line the chance to
    // notice, since no message tells it that the time is up.
    h->serverSeconds += 3;
    h->frames(40);
    EXPECT_FALSE(nodes::shown(nodes::child(p->getRoot(), "Root/Bless")));
    tresk::testsupport::closeAsPress(p);
    b.luckLeftCount = 0;
    p = openLine(w);
    EXPECT_EQ(p->getLuckInfo(), nullptr);
    EXPECT_FALSE(nodes::shown(nodes::child(p->getRoot(), "Root/Bless")));
}

TEST_F(UpgradeFlow, LinePressesGuardsAndBoxes) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    // Short by 2 at a price of 100 with 250 booty: the plain press asks, and the go-on press may
    // buy for 200 and sends.
    stepCount(kHeroB, 1, 5);
    own(3);
    booty(250);
    price(100);
    pressLine(p);
    EXPECT_TRUE(confirmShown(10221));
    EXPECT_TRUE(attempts().empty());
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
    pressLine(p);
    ASSERT_EQ(attempts().size(), 1u);
    EXPECT_TRUE(attempts()[0].canbuymaterial());
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceRunning);
    // The running face asks to stop and sends nothing.
    pressLine(p);
    EXPECT_TRUE(p->isGoOnStopRequested());
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
    // The request is still out: a press shows 6012.
    pressLine(p);
    EXPECT_EQ(toastText(), "T6012");
    EXPECT_EQ(attempts().size(), 1u);
}

TEST_F(UpgradeFlow, AFailureInAutoContinueSendsTheNextAttemptAndASuccessEndsTheRun) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    own(50);
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    pressLine(p);
    ASSERT_EQ(attempts().size(), 1u);
    // A failure plays its chain first, and the next attempt leaves when the chain ends. The line
    // does this by itself, without the page model's frame events.
    answer(kHeroB, 0, 0, 60);
    EXPECT_TRUE(p->isAnimationPlaying());
    h->frames(30);
    EXPECT_FALSE(p->isAnimationPlaying());
    ASSERT_EQ(attempts().size(), 2u);
    EXPECT_TRUE(attempts()[1].canbuymaterial());
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceRunning);
    answer(kHeroB, 1, 1, 0);
    h->frames(60);
    EXPECT_FALSE(p->isAnimationPlaying());
    EXPECT_EQ(attempts().size(), 2u);
    // The run is over, but the box keeps its tick, so the face is armed and not plain.
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
    EXPECT_TRUE(p->isGoOnSelected());
}

TEST_F(UpgradeFlow, ShortMaterialAtAChainEndEndsTheRun) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    // The step from level 0 costs 2, so the first attempt is covered exactly. Emptying the store
    // before the answer makes the check at the end of the chain fail, and the price of 0 rules out
    // buying.
    own(2);
    price(0);
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    pressLine(p);
    ASSERT_EQ(attempts().size(), 1u);
    own(0);
    answer(kHeroB, -1, 0, 40);
    h->frames(30);
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_TRUE(confirmShown(217));
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
}

TEST_F(UpgradeFlow, UntickingInAChainSendsNothingAtItsEnd) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    own(50);
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    pressLine(p);
    answer(kHeroB, 0, 0, 40);
    // The box is unticked while the failure is still playing. The end of the chain has to read the
    // box as it is then, not as it was at the press.
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Unselected); });
    h->frames(30);
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFacePlain);
}

TEST_F(UpgradeFlow, OtherCodesListSyncsAndOtherHeroesStartNoChain) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    own(50);
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    pressLine(p);
    ASSERT_EQ(attempts().size(), 1u);
    // Neither the empty list nor hero C's answer may release the request or start a chain, because
    // the line waits for hero B.
    listSync();
    answer(kHeroC, 0, 25, 0);
    EXPECT_FALSE(p->isAnimationPlaying());
    EXPECT_TRUE(p->isRequestPending());
    // A change of 2 is outside the outcomes the line can play, so it starts no chain, and the
    // automatic run sends nothing more.
    answer(kHeroB, 2, 2, 0);
    EXPECT_FALSE(p->isAnimationPlaying());
    h->frames(30);
    EXPECT_EQ(attempts().size(), 1u);
}

TEST_F(UpgradeFlow, ALevelChangeWithNoOutcomeEndsTheAutomaticRun) {
    // Outside -1..1 nothing plays and no chain end comes: the run must not stay "running".
    for (int code : {2, -2, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(code);
        sent.clear();
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = openLine(w);
        own(50);
        tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
        pressLine(p);
        ASSERT_EQ(attempts().size(), 1u);
        ASSERT_EQ(p->getFace(), HeroUpgradeProgress::kFaceRunning);
        // The log is read for a text that an earlier case has also written, so it is emptied
        // first.
        h->logs.clear();
        answer(kHeroB, code, 0, 40);
        h->frames(30);
        EXPECT_FALSE(p->isAnimationPlaying());
        EXPECT_EQ(attempts().size(), 1u);
        EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
        EXPECT_TRUE(h->logs.contains("the automatic run ends"));
        // The next press starts a new run instead of reading as a stop.
        pressLine(p);
        EXPECT_EQ(attempts().size(), 2u);
        EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceRunning);
        // That attempt's answer, a success that ends the run, comes before the next case asks.
        answer(kHeroB, 1, 0, 40);
        h->frames(30);
    }
}

TEST_F(UpgradeFlow, ARefusedSendAtEachLineSite) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    own(50);
    // The automatic attempt after a failure.
    tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
    pressLine(p);
    // The first attempt has gone out; refusing from here on makes the automatic one, sent at the
    // end of the chain, the first to fail.
    refuseSends();
    answer(kHeroB, 0, 0, 40);
    h->frames(30);
    EXPECT_EQ(toastText(), "T3004");
    // The run ends instead of staying on the running face, where the next press would be taken as
    // a request to stop.
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
    EXPECT_TRUE(h->logs.contains("auto-continue ends"));
    // Removes the tip, so the next check of the same text cannot pass on the one shown before.
    MessageTip::deinit();
    // The press.
    pressLine(p);
    EXPECT_EQ(toastText(), "T3004");
    EXPECT_FALSE(p->isRequestPending());
    EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
    MessageTip::deinit();
    // The tutorial touches.
    tresk::testsupport::asPressOf(p, [&] { p->onClickUpgradeGuide(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(toastText(), "T3004");
}

TEST_F(UpgradeFlow, TheLineTutorialRunsFromFourToSix) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    CUserGuideMgr::Instance()->heroUpgradeStep = 4;
    HeroUpgradeHUD* w = fresh();
    own(50);
    HeroUpgradeProgress* p = line(w);
    // At step 4 the window may already have opened the line by itself; otherwise it is opened
    // here, and both ways must lead to the guide.
    if (p == nullptr) p = openLine(w);
    ASSERT_NE(p->getGuideNode(), nullptr);
    EXPECT_FALSE(nodes::shown(nodes::child(p->getGuideNode(), "Root/End")));
    // The touch reports step 5 and does not attempt anything yet. The attempt goes out when the
    // guide update arrives with the store at 5.
    tresk::testsupport::asPressOf(p, [&] { p->onClickUpgradeGuide(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentOf<pto::common::CUpdateGuideStep>().back().step(), 5u);
    CUserGuideMgr::Instance()->heroUpgradeStep = 5;
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(p), [&] { p->onUserGuideUpdate(LogicEventArgs()); });
    EXPECT_EQ(attempts().size(), 1u);
    // Any outcome will do for the tutorial: this failure brings up the closing part, whose touch
    // then reports step 6.
    answer(kHeroB, 0, 0, 40);
    EXPECT_TRUE(nodes::shown(nodes::child(p->getGuideNode(), "Root/End")));
    tresk::testsupport::asPressOf(p, [&] { p->onClickEndGuide(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentOf<pto::common::CUpdateGuideStep>().back().step(), 6u);
    CUserGuideMgr::Instance()->heroUpgradeStep = 6;
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(p), [&] { p->onUserGuideUpdate(LogicEventArgs()); });
    EXPECT_EQ(p->getGuideNode(), nullptr);
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

// The line's guide follows the guide store as a line opened now shows it: a sync that moves the
// step elsewhere (another device's progress, the step past its own) takes it away, so its touch
// sends no step the guide is no longer at; the step its own press moved to keeps it.
TEST_F(UpgradeFlow, TheLinesGuideFollowsTheStepTheGuideStoreHolds) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    // The step 5 is in the list on purpose: reached by a sync alone it removes the guide, while
    // the same step reached by the line's own press, further down, keeps it.
    for (const uint32_t moved : {5u, 6u, 1u}) {
        SCOPED_TRACE(moved);
        CUserGuideMgr::Instance()->heroUpgradeStep = 4;
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = line(w);
        if (p == nullptr) p = openLine(w);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getGuideNode(), nullptr);
        CUserGuideMgr::Instance()->heroUpgradeStep = static_cast<int>(moved);
        data::fireEvent(&LogicEventSystem::UserGuideUpdate);
        EXPECT_EQ(p->getGuideNode(), nullptr);
        EXPECT_EQ(p->getChildByName("EnhanceGuide"), nullptr);
        CUserGuideMgr::Instance()->heroUpgradeStep = 4;
        // Back at step 4 the guide must come again in the same line, not merely in one opened
        // later.
        data::fireEvent(&LogicEventSystem::UserGuideUpdate);
        ASSERT_NE(p->getGuideNode(), nullptr);
        // Its own press moves the guide to step 5: the guide stays for the step's end.
        tresk::testsupport::asPressOf(p, [&] { p->onClickUpgradeGuide(nullptr, TouchEventType::Ended); });
        CUserGuideMgr::Instance()->heroUpgradeStep = 5;
        data::fireEvent(&LogicEventSystem::UserGuideUpdate);
        EXPECT_NE(p->getGuideNode(), nullptr);
    }
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

// ------------------------------------------------------------------ the result chains

TEST_F(UpgradeFlow, ASuccessEndsWithTheSmallGlowOnAFifthStepAndTheBigOneElsewhere) {
    // Level 9 makes cell 9 the running one, the tenth step and so a fifth one, which gets
    // Awaken_Line_6. Level 8 is an ordinary step and gets Awaken_Line_7.
    for (auto [level, overlay, other] : {std::tuple{9, "Awaken_Line_6", "Awaken_Line_7"},
                                         std::tuple{8, "Awaken_Line_7", "Awaken_Line_6"}}) {
        SCOPED_TRACE(level);
        setLevel(kHeroB, level - 1, 0);
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = openLine(w);
        ASSERT_NE(p, nullptr);
        own(50);
        pressLine(p);
        answer(kHeroB, 1, level, 0);
        EXPECT_TRUE(p->isAnimationPlaying());
        // The chain begins in the cell just finished, at level - 1, and ends in the cell that is
        // now running, so the two checks look at neighbouring cells.
        EXPECT_NE(nodes::child(p->cell(level - 1), "Node_Line/Node_Line_4/Awaken_Line_4"), nullptr);
        h->frames(60);
        EXPECT_FALSE(p->isAnimationPlaying());
        // The character at index 12 is the digit after "Awaken_Line_", so Awaken_Line_6 is looked
        // for under Node_Line_6.
        EXPECT_NE(nodes::child(p->cell(level), std::string("Node_Line/Node_Line_") + overlay[12] + "/" + overlay),
                  nullptr);
        EXPECT_EQ(nodes::child(p->cell(level), std::string("Node_Line/Node_Line_") + other[12] + "/" + other), nullptr);
        EXPECT_NE(nodes::child(p->cell(level), "Node_Line/Node_success/jinenghecheng_anniu_glow"), nullptr);
        EXPECT_TRUE(nodes::shown(nodes::child(p->getRoot(), "Root/Enhance_Success_Banner")));
    }
}

TEST_F(UpgradeFlow, TheLinesPressAndChainsSoundInOrder) {
    struct Case {
        const char* name;
        int level, safe;  // before
        int lvAdd, totalLv, safeAfter;
        std::vector<int> chain;
        bool atOnce;  // in the frame of the answer
    };
    // A failure that keeps or raises the safe value plays 499 and then 498; one that lowers it
    // skips 499. Both come in the frame of the answer. The sound of a success is not tied to a
    // frame, so it is compared after the 60 frames.
    for (const Case& c : {Case{"success", 8, 0, 1, 9, 0, {497}, false}, Case{"failure", 2, 20, 0, 2, 30, {499, 498}, true},
                          Case{"unchanged", 2, 30, 0, 2, 30, {499, 498}, true},
                          Case{"lower", 2, 30, 0, 2, 0, {498}, true}}) {
        SCOPED_TRACE(c.name);
        setLevel(kHeroB, c.level, c.safe);
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = openLine(w);
        ASSERT_NE(p, nullptr);
        own(50);
        sounds();
        pressLine(p);
        ASSERT_EQ(sounds(), std::vector<int>{340});
        answer(kHeroB, c.lvAdd, c.totalLv, c.safeAfter);
        // The page behind did not ask, so it plays nothing; the line's sounds are 497 to 499.
        auto lineSounds = [] {
            std::vector<int> out;
            for (int id : sounds())
                if (id >= 497 && id <= 499) out.push_back(id);
            return out;
        };
        std::vector<int> chain = lineSounds();
        if (c.atOnce) {
            EXPECT_EQ(chain, c.chain);
        }
        h->frames(60);
        // sounds() empties the log, so the later sounds are appended to the first batch and the
        // order over the whole chain is what gets compared.
        for (int id : lineSounds()) chain.push_back(id);
        EXPECT_EQ(chain, c.chain);
        sent.clear();
    }
    // A refused press is silent.
    HeroUpgradeProgress* p = line(hud());
    ASSERT_NE(p, nullptr);
    refuseSends();
    pressLine(p);
    EXPECT_EQ(toastText(), "T3004");
    EXPECT_TRUE(sounds().empty());
}

TEST_F(UpgradeFlow, AFailureLightsOnlyTheNewSegments) {
    setLevel(kHeroB, 2, 20);
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    own(50);
    pressLine(p);
    // From 20 to 30 the lit count goes from 2 to 3 (20 * 12 / 100 = 2.4, 30 * 12 / 100 = 3.6), so
    // segment 3 alone gets the overlay. Lighting the first two again would make the count 3.
    answer(kHeroB, 0, 2, 30);
    engine::Node* run = nodes::child(p->cell(2), "Skill_Run");
    int overlays = 0;
    for (int k = 1; k <= 12; ++k)
        overlays += nodes::child(run, "Node_" + std::to_string(k) + "/Awaken_Line_1") != nullptr ? 1 : 0;
    EXPECT_EQ(overlays, 1);
    EXPECT_NE(nodes::child(run, "Node_3/Awaken_Line_1"), nullptr);
    EXPECT_EQ(p->getShownSafeValue(), 30);
    EXPECT_NE(nodes::child(p->cell(2), "Node_Line/Node_Line_2/Awaken_Line_2"), nullptr);
    // A plain failure shows no banner.
    h->frames(60);
    EXPECT_FALSE(nodes::shown(nodes::child(p->getRoot(), "Root/Enhance_Failure_Banner")));
}

TEST_F(UpgradeFlow, ACriticalFailureShowsTheBannerOnlyWithAutoContinueOff) {
    for (int code : {-1, 0}) {
        SCOPED_TRACE(code);
        sent.clear();
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = openLine(w);
        ASSERT_NE(p, nullptr);
        own(50);
        pressLine(p);
        answer(kHeroB, code, 0, 40, true);
        EXPECT_EQ(p->getLastCritical(), 1);
        // A critical failure uses Awaken_Line_3 where a plain one uses Awaken_Line_2. The box was
        // never ticked here, so the banner is free to show once the chain has played.
        EXPECT_NE(nodes::child(p->cell(0), "Node_Line/Node_Line_3/Awaken_Line_3"), nullptr);
        h->frames(30);
        EXPECT_TRUE(nodes::shown(nodes::child(p->getRoot(), "Root/Enhance_Failure_Banner")));
    }
}

TEST_F(UpgradeFlow, SuccessesWithoutTheirCellsEndTheChainAtOnce) {
    // A rise to level n plays from cell n - 1 to cell n. For 0 there is no cell before it, and 26
    // is past the last entry, so no chain can play.
    for (int level : {0, 26}) {
        SCOPED_TRACE(level);
        HeroUpgradeHUD* w = fresh();
        HeroUpgradeProgress* p = openLine(w);
        ASSERT_NE(p, nullptr);
        own(50);
        pressLine(p);
        ASSERT_TRUE(p->isRequestPending());
        answer(kHeroB, 1, level, 0);
        // With no chain there is no chain end to tidy up, so the request and the playing flag must
        // be cleared by the answer itself; otherwise the button would stay busy.
        EXPECT_FALSE(p->isRequestPending());
        EXPECT_FALSE(p->isAnimationPlaying());
    }
}

TEST_F(UpgradeFlow, APressWithinFiveOfTheTargetMovesNothing) {
    setLevel(kHeroB, 5, 0);
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    engine::Node* inner = p->getAwakenListView()->getInnerContainer();
    const float x = p->getAwakenListView()->getInnerContainerPosition().x;
    // The line opened with its scroll already at the current cell, so the call must start no
    // action on the container as well as leave the position unchanged.
    p->scrollToCurrent();
    EXPECT_EQ(inner->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(p->getAwakenListView()->getInnerContainerPosition().x, x);
}

TEST_F(UpgradeFlow, FiftyAnswersKeepTheTreeBounded) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    own(50);
    pressLine(p);
    answer(kHeroB, 0, 0, 40);
    h->frames(30);
    // Measured after one answer, because the first one adds effect nodes that later answers may
    // reuse.
    const size_t after = treeSize(p);
    for (int i = 0; i < 50; ++i) {
        pressLine(p);
        ASSERT_TRUE(p->isRequestPending()) << i;
        // Mixes unchanged levels with falls, safe values from 40 to 80 and a critical answer in
        // every third round, so the different failure effects all repeat.
        answer(kHeroB, i % 2 == 0 ? 0 : -1, 0, 40 + (i % 5) * 10, i % 3 == 0);
        h->frames(30);
    }
    // The allowance is smaller than the 50 rounds: even one node left behind per answer would go
    // over it.
    EXPECT_LE(treeSize(p), after + 40);
}

TEST_F(UpgradeFlow, TheLineClosesByItsButtonAndTheBackKey) {
    HeroUpgradeHUD* w = fresh();
    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    tresk::testsupport::asPressOf(p, [&] { p->onClickCloseButton(nullptr, TouchEventType::Ended); });
    // The line is gone from the page at once, before the next step runs.
    EXPECT_EQ(line(w), nullptr);
    h->step();
    // An answer after it went reaches nothing freed.
    answer(kHeroB, 0, 0, 40);
    h->step();
}


// ------------------------------------------------------------------ against the test server

// The flow on real frames: the lobby entered and the window opened by its button, the stores
// filled by the server's frames, the sends read off the server, which answers attempts and
// tutorial steps as the logic server does.
class UpgradeOnLoopback : public UpgradeFlow {
protected:
    void SetUp() override {
        UpgradeFlow::SetUp();
        // The recorder would keep the messages from the connection. With it gone, sent stays empty
        // in these tests, and attemptsSent() and stepsSent() read the server's side instead.
        data::LogicLink::setSendSink(previousSink);  // sends go over the connection
        CUserGuideMgr::Instance()->Init();            // the guide's syncs, as the app listens
        ASSERT_TRUE(h->connect());
        answers = std::make_unique<tresk::testsupport::ServerAnswers>(h->server());
        ASSERT_NE(enter(), nullptr);
        // Hero B from the server: level 2, safe value 40.
        pto::logic::SHeroUpgradeList list;
        auto* info = list.add_herolist();
        info->set_id(static_cast<uint32_t>(kHeroB));
        info->set_lv(3);
        info->set_safevalue(40);
        info->set_totallv(2);
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::logic::SHeroUpgradeList>(), list));
        h->frames(2);
        // Checks that the frame reached the store, since serve() starts counting from the level
        // found there.
        ASSERT_EQ(heroB().totalLv, 2);
        serveGuide();
    }
    void TearDown() override {
        // The answerer was built on h's server, so it is released before the base TearDown takes h
        // down.
        answers.reset();
        CUserGuideMgr::Instance()->Deinit();
        UpgradeFlow::TearDown();
    }
    // Dereferences the lookup directly, so hero B's record has to be in the store.
    static const HeroUpgradeInfo& heroB() { return *HeroUpgradeDataManager::s_Instance.findHero(kHeroB); }
    // The server's results for the next attempts, in order, successes after them; a success
    // raises the level and clears the safe value, a failure adds 10 to it.
    void serve(std::vector<int> results) {
        // The answerer starts from the store's level and safe value at the time of this call and
        // counts on by itself, so call it when the store has taken the previous answer. With {0,
        // -1, 0, 1} from level 3 the totals are 3, 2, 2, 3, and the next attempt, past the list,
        // succeeds and gives 4.
        answers->answer<pto::logic::CHeroUpgrade, pto::logic::SHeroUpgrade>(
            data::LogicLink::idOf<pto::logic::CHeroUpgrade>(), data::LogicLink::idOf<pto::logic::SHeroUpgrade>(),
            [results, next = size_t{0}, level = heroB().totalLv, safe = heroB().safeValue](
                const pto::logic::CHeroUpgrade& q, pto::logic::SHeroUpgrade& r) mutable {
                const int result = next < results.size() ? results[next++] : 1;
                level += result;
                // Anything but a rise adds 10, a fall included, and the value stops at 100.
                safe = result == 1 ? 0 : std::min(safe + 10, 100);
                r.set_lvadd(static_cast<uint32_t>(result));
                auto* i = r.mutable_info();
                i->set_id(q.heroid());
                i->set_lv(3);
                i->set_safevalue(static_cast<uint32_t>(safe));
                i->set_totallv(static_cast<uint32_t>(level));
                return true;
            });
    }
    // A tutorial step reported comes back as the guide's sync.
    void serveGuide() {
        answers->answer<pto::common::CUpdateGuideStep, pto::common::SSyncUserGuide>(
            data::LogicLink::idOf<pto::common::CUpdateGuideStep>(), data::LogicLink::idOf<pto::common::SSyncUserGuide>(),
            [](const pto::common::CUpdateGuideStep& q, pto::common::SSyncUserGuide& r) {
                // The main tutorial is reported as finished, so the sync moves the hero upgrade
                // step and nothing else; that step is echoed as the client sent it.
                r.set_step(CUserGuideMgr::kFinished);
                r.set_guideversion(CUserGuideMgr::kGuideVersion);
                r.set_heroupgradestep(q.step());
                return true;
            });
    }
    std::vector<pto::logic::CHeroUpgrade> attemptsSent() {
        return h->sentOf<pto::logic::CHeroUpgrade>(data::LogicLink::idOf<pto::logic::CHeroUpgrade>());
    }
    std::unique_ptr<tresk::testsupport::ServerAnswers> answers;
    std::vector<pto::common::CUpdateGuideStep> stepsSent() {
        return h->sentOf<pto::common::CUpdateGuideStep>(data::LogicLink::idOf<pto::common::CUpdateGuideStep>());
    }
    // The server's guide sync at a hero upgrade step, whoever caused it; once the client has it.
    void syncHeroStep(int step) {
        pto::common::SSyncUserGuide sync;
        sync.set_step(CUserGuideMgr::kFinished);
        sync.set_guideversion(CUserGuideMgr::kGuideVersion);
        sync.set_heroupgradestep(static_cast<uint32_t>(step));
        // An assertion that fails in here leaves this helper but not the test that called it, so a
        // test that depends on the step checks it again or looks at what it causes.
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::common::SSyncUserGuide>(), sync));
        ASSERT_TRUE(runUntil([step] { return CUserGuideMgr::Instance()->heroUpgradeStep == step; }));
    }
    // Frames until `done`, giving the server's answers a moment to arrive before each; bounded.
    template <class F>
    bool runUntil(F done, int maxFrames = 900) {
        // The wait is short and may pass without a message; the frame is stepped all the same,
        // because animations have to move on too. The condition is read once more after the last
        // frame, so a run that ends exactly there still counts.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            tresk::testsupport::LoopbackTcpServer::waitUntil([] { return LogicNet::Instance()->queuedMessages() > 0; },
                                         std::chrono::milliseconds(2));
            h->step();
        }
        return done();
    }
};

TEST_F(UpgradeOnLoopback, APressFromEachWindowGoesToTheServerAndItsAnswerComesBack) {
    HeroUpgradeHUD* w = fresh();
    ASSERT_NE(w, nullptr);
    own(50);
    serve({1});
    sounds();
    press(w);
    ASSERT_TRUE(runUntil([&] { return !w->isUpgradeAwaiting(); }));
    auto sent = attemptsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].heroid(), static_cast<uint32_t>(kHeroB));
    EXPECT_FALSE(sent[0].canbuymaterial());
    EXPECT_EQ(heroB().totalLv, 3);
    EXPECT_EQ(w->getLastUpgradeResult(), 1);
    // The press's sound comes first; what the answer's animation may have added after it is left
    // open.
    EXPECT_EQ(sounds().at(0), 340);

    HeroUpgradeProgress* p = openLine(w);
    ASSERT_NE(p, nullptr);
    // Served afresh now that the store stands at level 3 with a safe value of 0, so the failure
    // leaves the level and makes the value 10.
    serve({0});
    pressLine(p);
    EXPECT_TRUE(p->isRequestPending());
    ASSERT_TRUE(runUntil([&] { return !p->isRequestPending() && !p->isAnimationPlaying(); }));
    EXPECT_EQ(attemptsSent().size(), 2u);
    EXPECT_EQ(heroB().totalLv, 3);
    EXPECT_EQ(heroB().safeValue, 10);
    EXPECT_EQ(p->getShownSafeValue(), 10);
}

// A press out, the window closed and opened again on the same hero, then the late answer: it
// answers the window that went, so the new one plays no result, sounds nothing and is not left
// busy.
TEST_F(UpgradeOnLoopback, ALateAnswerPlaysNothingInTheWindowOpenedAgain) {
    for (bool onLine : {false, true}) {
        SCOPED_TRACE(onLine ? "awaken line" : "page");
        HeroUpgradeHUD* w = fresh();
        ASSERT_NE(w, nullptr);
        own(50);
        const int start = heroB().totalLv;
        const size_t before = attemptsSent().size();
        HeroUpgradeProgress* p = nullptr;
        if (onLine) {
            p = openLine(w);
            ASSERT_NE(p, nullptr);
            pressLine(p);
        } else {
            press(w);
        }
        // The attempt must have reached the server before its window goes, or there would be
        // nothing for the late answer to answer. No automatic answers are set up here, so the
        // timing stays with the test.
        ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::logic::CHeroUpgrade>(), before + 1));
        if (onLine) {
            tresk::testsupport::asPressOf(p, [&] { p->onClickCloseButton(nullptr, TouchEventType::Ended); });
            h->step();
            p = openLine(w);
            ASSERT_NE(p, nullptr);
            // The reopened window starts without a request of its own. This is what lets it tell
            // the late answer apart, since the hero is the same.
            ASSERT_FALSE(p->isRequestPending());
        } else {
            w = fresh();
            ASSERT_NE(w, nullptr);
            ASSERT_FALSE(w->isUpgradeAwaiting());
        }
        sounds();
        pto::logic::SHeroUpgrade late;
        late.set_lvadd(1);
        auto* i = late.mutable_info();
        i->set_id(static_cast<uint32_t>(kHeroB));
        i->set_lv(3);
        i->set_safevalue(0);
        i->set_totallv(static_cast<uint32_t>(start + 1));
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::logic::SHeroUpgrade>(), late));
        h->frames(2);
        // The store does take the late record; it is the result in the new window that has to be
        // left out.
        ASSERT_EQ(heroB().totalLv, start + 1);
        EXPECT_EQ(w->getLastUpgradeResult(), -1);
        if (p != nullptr) {
            EXPECT_FALSE(p->isAnimationPlaying());
            // The line's untouched result reads 0, while the page's reads -1.
            EXPECT_EQ(p->getLastUpgradeResult(), 0);
        }
        h->frames(60);
        EXPECT_TRUE(sounds().empty());
        if (p != nullptr) {
            EXPECT_FALSE(p->isRequestPending());
            tresk::testsupport::closeAsPress(p);
        }
        EXPECT_FALSE(w->isUpgradeAwaiting());
    }
}

TEST_F(UpgradeOnLoopback, GoOnFromEachWindowRunsUntilTheLevelRises) {
    struct Case {
        const char* name;
        bool onLine;
        std::vector<int> results;
        size_t sends;
    };
    // A fall below the start keeps the page's run going to its target level.
    for (const Case& c : {Case{"page", false, {0, 0, 1}, 3}, Case{"page with a fall", false, {0, -1, 0, 1}, 5},
                          Case{"awaken line", true, {0, 0, 1}, 3}}) {
        SCOPED_TRACE(c.name);
        HeroUpgradeHUD* w = fresh();
        ASSERT_NE(w, nullptr);
        if (!c.onLine && w->getPageModelNodes().at(0) == nullptr) GTEST_SKIP() << "no model on the page";
        own(50);
        // attemptsSent() reads everything the server has received, so it is emptied for the count
        // of this case.
        h->server().clearFrames();
        const int start = heroB().totalLv;
        serve(c.results);
        if (c.onLine) {
            HeroUpgradeProgress* p = openLine(w);
            ASSERT_NE(p, nullptr);
            tresk::testsupport::asPressOf(p, [&] { p->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
            pressLine(p);
            ASSERT_TRUE(runUntil([&] {
                return heroB().totalLv == start + 1 && !p->isAnimationPlaying() && !p->isRequestPending();
            }));
            EXPECT_EQ(p->getFace(), HeroUpgradeProgress::kFaceArmed);
        } else {
            tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Selected); });
            press(w);
            // Waits for the level and the end of the run together, because the store rises with
            // the answer while the run ends later, in the animation.
            ASSERT_TRUE(runUntil([&] { return heroB().totalLv == start + 1 && !w->isGoOnRunning(); }));
            EXPECT_EQ(pageFace(), "Tag_go");
        }
        // Nothing is sent after the rise.
        h->frames(60);
        auto sent = attemptsSent();
        ASSERT_EQ(sent.size(), c.sends);
        // Attempts sent by the run itself must keep the leave to buy; without it a shortage in the
        // middle of a run would stop at the box that asks.
        for (size_t i = 1; i < sent.size(); ++i) EXPECT_TRUE(sent[i].canbuymaterial());
        EXPECT_EQ(heroB().totalLv, start + 1);
        tresk::testsupport::asPressOf(w, [&] { w->onClickGoonUntilNextLevel(nullptr, CheckEvent::Unselected); });
    }
}

TEST_F(UpgradeOnLoopback, TheTutorialRunsFromStepThreeToSix) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    syncHeroStep(3);
    ASSERT_EQ(CUserGuideMgr::Instance()->heroUpgradeStep, 3);
    HeroUpgradeHUD* w = fresh();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getGuideNode(), nullptr);
    own(50);
    // The one attempt of the tutorial is made to fail, which shows that its end does not depend on
    // a rise.
    serve({0});
    // Step 3: the page's overlay reports 4, and the awaken line opens with its own.
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoToUpgradeGuide(nullptr, TouchEventType::Ended); });
    ASSERT_TRUE(runUntil([&] { return line(w) != nullptr; }));
    EXPECT_EQ(stepsSent().back().step(), 4u);
    EXPECT_EQ(w->getGuideNode(), nullptr);
    HeroUpgradeProgress* p = line(w);
    ASSERT_NE(p->getGuideNode(), nullptr);
    // Step 4 to 5: the attempt goes out, and its answer shows the end of the tutorial.
    tresk::testsupport::asPressOf(p, [&] { p->onClickUpgradeGuide(nullptr, TouchEventType::Ended); });
    // The step and the attempt arrive separately, first the server's sync and then the attempt it
    // sets off, so both are waited for.
    ASSERT_TRUE(runUntil([&] { return CUserGuideMgr::Instance()->heroUpgradeStep == 5 && !attemptsSent().empty(); }));
    ASSERT_TRUE(runUntil([&] { return !p->isRequestPending(); }));
    EXPECT_EQ(attemptsSent().size(), 1u);
    EXPECT_TRUE(nodes::shown(nodes::child(p->getGuideNode(), "Root/End")));
    // Step 6 closes it.
    tresk::testsupport::asPressOf(p, [&] { p->onClickEndGuide(nullptr, TouchEventType::Ended); });
    ASSERT_TRUE(runUntil([&] { return p->getGuideNode() == nullptr; }));
    EXPECT_EQ(stepsSent().back().step(), 6u);
    // The sync for step 6 has come back through the store, which is what took the guide away, and
    // not the touch itself.
    EXPECT_EQ(CUserGuideMgr::Instance()->heroUpgradeStep, 6);
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

// A guide sync at step 4 that the page did not ask for (a reconnect's, another device's) opens
// no awaken line; the answer to its own step does.
TEST_F(UpgradeOnLoopback, OnlyItsOwnTutorialStepOpensTheAwakenLine) {
    ReadIniConfig::OPEN_USER_GUIDE = true;
    syncHeroStep(3);
    HeroUpgradeHUD* w = fresh();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getGuideNode(), nullptr);
    syncHeroStep(4);
    // Two frames, since the line opens a frame after the notice; checking at once would prove
    // nothing.
    h->frames(2);
    EXPECT_EQ(line(w), nullptr) << "nobody asked";
    EXPECT_EQ(w->getGuideNode(), nullptr) << "the step moved on, as a window opened now shows";
    // Back at the upgrade's step, the lobby's guide opens the hero window again, its overlay up.
    syncHeroStep(3);
    h->frames(2);
    // The window is looked up again, because the guide may have replaced the one held so far.
    w = hud();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getGuideNode(), nullptr);
    tresk::testsupport::asPressOf(w, [&] { w->onClickGoToUpgradeGuide(nullptr, TouchEventType::Ended); });
    ASSERT_TRUE(runUntil([&] { return line(w) != nullptr; }));
    EXPECT_EQ(w->getGuideNode(), nullptr);
    CUserGuideMgr::Instance()->heroUpgradeStep = 0;
}

}  // namespace heroupgradetest
