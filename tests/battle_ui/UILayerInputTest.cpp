// Keys through the real bindings, the chat and quick-chat panels, the expression choice and the
// voice buttons, with and without a voice engine.

#include "tests/battle_ui/HudReactionsFixture.h"

#include "battle/ui/ControlLinks.h"
#include "battle/ui/KeyboardMgr.h"
#include "battle/ui/RandomSkillLayer.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/BattleClock.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "tests/ui/VoiceFixture.h"

using namespace hudtest;

namespace {

// Key codes as the HUD receives them from the engine. The matching slots of heldDirectionKeys
// follow another order: D is 0, W is 1, A is 2 and S is 3.
constexpr int W = 146, S = 142, A = 124, D = 127;
constexpr int kEnded = static_cast<int>(engine::ui::TouchEventType::Ended);

// The clock that the double tap is measured with, in milliseconds. It moves only when a test adds
// to it, so the gap between two taps is exact. It is shared by the tests and runs on from one to
// the next, never backwards.
int64_t g_now = 1000000;
int64_t fakeNow() { return g_now; }

// Gives each test fresh key bindings and a clock under its control. Both live in global state, as
// does the platform value that some tests change, so TearDown puts them back before the base
// fixture is taken down.
class HudInputTest : public HudReactionTest {
protected:
    void SetUp() override {
        HudReactionTest::SetUp();
        // Released first so that the instance made next does not carry over bindings from an
        // earlier test.
        KeyboardMgr::Release();
        ASSERT_NE(KeyboardMgr::Instance(), nullptr);
        KeyboardMgr::Instance()->InitKeyboardByUserDefult();  // as the launch entry does
        previousClock_ = SysTime::setClock(&fakeNow);
        for (int id : {10308, 12, 703, 338, 329, 330, 331, 332, 3004}) addUiText(id, "T" + std::to_string(id));
    }
    void TearDown() override {
        SysTime::setClock(previousClock_);
        KeyboardMgr::Release();
        UpdateIniConfig::WIN_PLATFORM = 0;
        HudReactionTest::TearDown();
    }
    // Type 1 is the keyboard, the event type that the HUD listens to. A test passes another type
    // to check that it is ignored.
    void press(int code, int type = 1) { hud->onKeyPressedType(code, type); }
    void release(int code, int type = 1) { hud->onKeyReleasedType(code, type); }
    void tap(int code) {
        press(code);
        release(code);
    }
    SysTime::Clock previousClock_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(HudInputTest, DirectionKeysHoldTheirSlotsAndOtherEventTypesAreIgnored) {
    worldWithHero();
    struct Case {
        int code;
        size_t slot;
    };
    for (const Case& c : {Case{W, 1}, Case{S, 3}, Case{A, 2}, Case{D, 0}}) {
        press(c.code, 2);  // not the keyboard
        EXPECT_EQ(hud->heldDirectionKeys[c.slot], 0) << c.code;
        press(c.code);
        EXPECT_EQ(hud->heldDirectionKeys[c.slot], 1) << c.code;
        release(c.code);
        EXPECT_EQ(hud->heldDirectionKeys[c.slot], 0) << c.code;
        // Moves the clock one second on, well past the 500 ms window, so that presses of different
        // cases cannot be taken for a double tap.
        g_now += 1000;
    }
    press(W);
    press(A);  // W and A together: the diagonal
    EXPECT_EQ(hud->heldDirectionKeys, (std::array<int, 4>{0, 1, 1, 0}));
}

// Needs an armed stick and two presses of one direction with no other in between. In "W D W" the
// two W presses lie 200 ms apart, which is within the window, yet the D between them breaks the
// pair. The window includes its end: 500 ms still counts, 600 ms does not.
TEST_F(HudInputTest, ADoubleTapNeedsTheSameDirectionTwiceWithin500Ms) {
    worldWithHero();
    ASSERT_NE(hud->stick, nullptr);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int64_t>> taps;  // key and ms after the previous tap
        bool armed;
        size_t sends;
    };
    const std::vector<Case> cases = {
        {"W W unarmed", {{W, 0}, {W, 200}}, false, 0},
        {"W W armed", {{W, 0}, {W, 200}}, true, 1},
        {"W D W", {{W, 0}, {D, 100}, {W, 100}}, true, 0},
        {"W, W 600 ms later", {{W, 0}, {W, 600}}, true, 0},
        {"W, W at 500 ms", {{W, 0}, {W, 500}}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the presses of the previous case, and the clock then jumps ten seconds, so the
        // first tap of a case has nothing to pair with.
        hud->directionPressTimes.fill(0);
        ops.ops.clear();
        g_now += 10000;
        hud->stick->m_isDoubleClickHeld = c.armed;
        for (const auto& [key, after] : c.taps) {
            g_now += after;
            tap(key);
        }
        EXPECT_EQ(ops.ops.size(), c.sends);
        if (c.sends) {
            EXPECT_EQ(ops.ops[0].kind, "UseSkill 9");
        }
    }
}

TEST_F(HudInputTest, ReplayAndWatchShortcutsWithoutBindings) {
    worldWithHero();
    const int foe = otherHero(2, 2);
    ReplaySystem* r = ReplaySystem::getInstance();
    r->SetPlaySpeed(1.f);
    // Each press doubles the speed up to 16: four presses go 2, 4, 8, 16, and the fifth changes
    // nothing. The other key halves it, from 16 to 8.
    for (int i = 0; i < 5; ++i) press(47);
    EXPECT_FLOAT_EQ(r->GetPlaySpeed(), 16.f);
    press(48);
    EXPECT_FLOAT_EQ(r->GetPlaySpeed(), 8.f);
    r->SetPlaySpeed(1.f);

    std::vector<int> followed;
    // Records the requested hero and does not switch the view. The main hero therefore stays as it
    // was, and the test has to set it by hand before it can check the wrap from the last player to
    // the first.
    struct Links : WorldLinks {
        std::vector<int>* out;
        explicit Links(std::vector<int>* o) : out(o) {}
        void changePlayerView(int key) override { out->push_back(key); }
    } links(&followed);
    links.world = world;
    Controls::swap(&links);
    engine::Node* ob = engine::Node::create();
    // Stands in for the watch panel, which the shortcut finds by this name. It starts visible, so
    // the first press, made while not watching, can be seen to leave it alone.
    hud->addChild(ob, 0, "BattleHUD_OB");
    press(49);
    press(50);  // not watching: nothing
    EXPECT_TRUE(ob->isVisible());
    EXPECT_TRUE(followed.empty());
    RoleInfoManager::s_Instance.m_watching = true;
    press(49);
    EXPECT_FALSE(ob->isVisible());
    press(50);  // the own hero is first: the next is the foe
    tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(foe); });
    press(50);  // the foe is last: wraps to the first
    EXPECT_EQ(followed,
              (std::vector<int>{foe, PlayerInfoManager::Instance().getAllInfos().front()->common.key}));
    // The links object is local to this test, so it has to be taken out of the controls before it
    // is destroyed.
    Controls::install(nullptr);
}

TEST_F(HudInputTest, ChatKeyOpensChatOnDesktopAndTheCommandPanelWithGmOnMobile) {
    worldWithHero();
    ASSERT_NE(hud->quickTalkPanel, nullptr);
    ASSERT_NE(hud->cheatPanel, nullptr);
    const int chat = 35;
    UpdateIniConfig::WIN_PLATFORM = 2;
    // Set to all on purpose: the check for the own camp after opening would otherwise pass even if
    // opening did not reset the target.
    hud->switchChatTarget(true);
    press(chat);
    EXPECT_TRUE(hud->quickTalkPanel->isVisible());
    EXPECT_TRUE(visible(hud->chatInputPanel));
    EXPECT_FALSE(hud->chatToAll);  // reset to the own camp on opening
    press(chat);
    EXPECT_FALSE(hud->quickTalkPanel->isVisible());

    UpdateIniConfig::WIN_PLATFORM = 0;
    hud->cheatPanel->setVisible(false);
    press(chat);  // no GM switch: nothing
    EXPECT_FALSE(hud->cheatPanel->isVisible());
    // The same key now leads to the command panel, but only with the GM switch on. The first press
    // opens the panel, and a press while it is open sends the text in its field.
    RoleInfoManager::s_Instance.m_gmSwitch = true;
    press(chat);
    EXPECT_TRUE(hud->cheatPanel->isVisible());
    dynamic_cast<engine::ui::TextField*>(hud->cheatPanel->getChildByName("Text"))->setString("-god");
    press(chat);  // the second press sends
    EXPECT_EQ(ops.kinds(), std::vector<std::string>{"GMCommand -god"});
}

// The key goes through three states: a hidden panel, a visible panel whose 3 s countdown still
// runs, and a visible panel after 3.5 s. Only the last one sends the revive, so the key cannot get
// round the wait that the panel imposes.
TEST_F(HudInputTest, ReviveKeyWaitsForTheVisiblePanelAndItsCountdown) {
    worldWithHero();
    ASSERT_NE(hud->respawnPanel, nullptr);
    PlayerInfoManager::Instance().getPlayInfoByIndex(kSeat)->live = false;
    // Makes the controls report the seat whose player was marked dead above.
    struct Seat : ControlLinks {
        int getLocalSeatIndex() const override { return kSeat; }
    } seat;
    Controls::swap(&seat);
    const int revive = 141;
    hud->respawnPanel->hide();
    press(revive);
    EXPECT_TRUE(ops.ops.empty());
    hud->respawnPanel->show();
    hud->respawnPanel->setDisableReviveTime(3.f);
    press(revive);  // the countdown runs
    EXPECT_TRUE(ops.ops.empty());
    hud->respawnPanel->update(3.5f);
    hud->respawnPanel->update(0.1f);
    press(revive);
    EXPECT_EQ(ops.kinds(), std::vector<std::string>{"Revive"});
    Controls::install(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Chat

TEST_F(HudInputTest, ChatLinesAreTrimmedAndGoToTheChosenCamp) {
    worldWithHero();
    // The own camp's index, which a line for the own camp is sent with. After the switch to all
    // the camp is 0 instead, as the second operation shows.
    NetworkStatusManager::getSingleton()->m_iTeamIndex = 1;
    auto* field = dynamic_cast<engine::ui::TextField*>(hud->chatTextField);
    ASSERT_NE(field, nullptr);
    field->setString("   ");
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickChatSendButton(nullptr, kEnded); });
    EXPECT_TRUE(ops.ops.empty());  // spaces only: tip 10308
    field->setString("  hi there  ");
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickChatSendButton(nullptr, kEnded); });
    hud->switchChatTarget(true);
    field->setString("all");
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickChatSendButton(nullptr, kEnded); });
    ASSERT_EQ(ops.ops.size(), 2u);
    EXPECT_EQ(ops.ops[0].chat, "hi there");
    EXPECT_EQ(ops.ops[0].camp, 1u);
    EXPECT_EQ(ops.ops[0].chatType, 1);
    EXPECT_EQ(ops.ops[1].camp, 0u);
    EXPECT_EQ(field->getString(), "");
    // A refused send keeps the line.
    ops.accept = false;
    field->setString("again");
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickChatSendButton(nullptr, kEnded); });
    EXPECT_EQ(field->getString(), "again");
    NetworkStatusManager::getSingleton()->m_iTeamIndex = 0;
    // Only spaces are cut off. The tab counts as text, so it stays even though it ends up at the
    // front.
    EXPECT_EQ(UILayer::trimSpaces(" \ta "), "\ta");
}

// The panel closes after an accepted send and stays open after a refused one. The recorder notes
// refused sends too, so the two clicks make two operations; the click at the limit adds none
// because it is stopped before sending.
TEST_F(HudInputTest, AFourthQuickChatIsRefusedAndARefusedSendKeepsThePanel) {
    worldWithHero();
    ASSERT_NE(hud->quickTalkPanel, nullptr);
    engine::Node* cell = engine::Node::create();
    cell->setTag(4);
    hud->addChild(cell);
    hud->quickTalkPanel->setVisible(true);
    ops.accept = false;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickBattleQuickChat(cell, kEnded); });
    EXPECT_TRUE(hud->quickTalkPanel->isVisible());
    ops.accept = true;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickBattleQuickChat(cell, kEnded); });
    EXPECT_FALSE(hud->quickTalkPanel->isVisible());
    ASSERT_EQ(ops.ops.size(), 2u);
    EXPECT_EQ(ops.ops[1].chatType, 2);
    // Puts the counter straight at the limit of three, which saves sending three real messages
    // first.
    hud->quickChatLimitCount = 3;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickBattleQuickChat(cell, kEnded); });
    EXPECT_EQ(ops.ops.size(), 2u);
}

TEST_F(HudInputTest, ChoosingAnExpressionMarksItsCellAndUsesIt) {
    worldWithHero();
    ASSERT_NE(hud->expressionPanel, nullptr);
    engine::Node* cell3 = hud->expressionPanel->getChildByName("Cell_3");
    ASSERT_NE(cell3, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickExpButton(cell3, kEnded); });
    // The page counts from zero while the cells are named from one, so Cell_3 gives page 2. The
    // "Use" mark has to move to this cell and be gone from the other three.
    EXPECT_EQ(hud->expressionPage, 2);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(visible(hud->expressionPanel->getChildByPath("Cell_" + std::to_string(i) + "/Use")), i == 3) << i;
    ASSERT_FALSE(ops.ops.empty());
    EXPECT_EQ(ops.ops.back().kind, "UseSkill 16");
}

// ---------------------------------------------------------------------------------------------
// Voice

class HudVoiceTest : public HudInputTest {
protected:
    void SetUp() override {
        HudInputTest::SetUp();
        platform::installShell(&shell);
        CVoiceMgr::SetOpenInfo(true, false, true, false);
    }
    void TearDown() override {
        // The manager is a singleton and outlives the fixture, while the shell and the engine are
        // members of it. It is shut down first so that it does not go on using them.
        if (CVoiceMgr::s_pInstance) CVoiceMgr::s_pInstance->Deinit();
        CVoiceMgr::SetOpenInfo(false, false, false, false);
        platform::installShell(nullptr);
        HudInputTest::TearDown();
    }
    // Picks the voice states out of the recorded operations: chats of type 3, in the order they
    // were sent. The tests see "-2" with the speaker off, "-1" with the speaker alone, and "0"
    // once the mic is open as well.
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        for (const auto& o : ops.ops)
            if (o.kind == "BattleChat" && o.chatType == 3) out.push_back(o.chat);
        return out;
    }
    // The default is true, so a false answer proves that false was really written and not that the
    // key is missing.
    static bool setting(const char* key) { return engine::UserDefault::getInstance().getBoolForKey(key, true); }
    matchflowtest::VoiceShell shell;
    matchflowtest::FakeVoiceEngine engine;
};

// A refused click counts for the rate limit as well: the first fails for want of the speaker, and
// the one a second later is turned away. After 1.6 s the click is taken again, and with speaker
// and voice room in place the mic opens.
TEST_F(HudVoiceTest, MicNeedsTheSpeakerAndIsRateLimited) {
    worldWithHero();
    CVoiceMgr::Instance()->setEngineForTesting(&engine);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickOpenMic(nullptr, kEnded); });  // speaker off: tip 338, state -2 only
    EXPECT_FALSE(hud->micOpen);
    EXPECT_EQ(ops.kinds(), std::vector<std::string>{"BattleChat"});
    EXPECT_EQ(states(), std::vector<std::string>{"-2"});
    step(1.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickOpenMic(nullptr, kEnded); });  // 1 s later: refused with 703, nothing sent
    EXPECT_EQ(ops.ops.size(), 1u);
    step(0.6f);
    hud->speakerOpen = true;
    hud->inVoiceRoom = true;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickOpenMic(nullptr, kEnded); });
    EXPECT_TRUE(hud->micOpen);
    EXPECT_EQ(ops.kinds(), (std::vector<std::string>{"BattleChat", "OpenMic", "BattleChat"}));
    EXPECT_EQ(states().back(), "0");
    EXPECT_TRUE(visible(node("Root/Node_RT/Chat/Tips")));
    EXPECT_EQ(textOf(node("Root/Node_RT/Chat/Tips/Tag")), "T329");
    // The tip has its own short life and is hidden again after 1.6 s without another click.
    step(1.6f);
    EXPECT_FALSE(visible(node("Root/Node_RT/Chat/Tips")));
}

TEST_F(HudVoiceTest, ClosingTheSpeakerClosesTheMicAndPersistsBoth) {
    worldWithHero();
    CVoiceMgr::Instance()->setEngineForTesting(&engine);
    hud->inVoiceRoom = true;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSpeaker(nullptr, kEnded); });
    EXPECT_TRUE(hud->speakerOpen);
    EXPECT_TRUE(setting("STRING_OPEN_SPEAKER"));
    EXPECT_EQ(states(), std::vector<std::string>{"-1"});
    // Puts the mic in the open state directly, in the HUD and in the stored settings, without a
    // click on it. Closing the speaker must then reset both, since the mic does not work without
    // it.
    hud->micOpen = true;
    engine::UserDefault::getInstance().setBoolForKey("STRING_OPEN_MIC", true);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSpeaker(nullptr, kEnded); });
    EXPECT_FALSE(hud->speakerOpen || hud->micOpen);
    EXPECT_FALSE(setting("STRING_OPEN_SPEAKER"));
    EXPECT_FALSE(setting("STRING_OPEN_MIC"));
    EXPECT_EQ(states().back(), "-2");
}

TEST_F(HudVoiceTest, WithoutAVoiceEngineTheManagerAnswersMinusOne) {
    worldWithHero();
    hud->inVoiceRoom = true;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSpeaker(nullptr, kEnded); });  // OpenSpeaker answers -1: stays off
    EXPECT_FALSE(hud->speakerOpen);
    // Set by hand because the click above could not open the speaker. The HUD now looks as if both
    // were open, which makes the next mic click an attempt to close.
    hud->speakerOpen = true;
    hud->micOpen = true;
    // Lets the limit between clicks pass, so the click reaches the manager and its answer decides
    // the outcome.
    step(2.f);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickOpenMic(nullptr, kEnded); });  // CloseMic answers -1: the mic stays open
    EXPECT_TRUE(hud->micOpen);
}

// The room is joined for the own camp, outside single mode, and with at least two members. Of the
// four cases the first fails on the camp, the second on single mode and the third on a camp of
// one; the last, with two members, joins.
TEST_F(HudVoiceTest, OpenMicJoinsTheOwnCampsRoomButNotForAnotherCampASmallCampOrSingleMode) {
    worldWithHero(2, R"({"V_I_Value_Camp1Count": 3})");
    CVoiceMgr::Instance()->setEngineForTesting(&engine);
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    const unsigned long long matchId = net->m_ullMatchId;
    // The room name is built from the match id and the camp, so 51 and camp 1 give "51_1". The old
    // id is kept and written back at the end because the network status is a singleton.
    net->m_ullMatchId = 51;
    struct Case {
        int camp;
        int campCount;
        bool single;
        bool joins;
    };
    const Case cases[] = {{2, 3, false, false}, {1, 3, true, false}, {1, 1, false, false}, {1, 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camp) + " of " + std::to_string(c.campCount) + (c.single ? " single" : ""));
        engine.calls.clear();
        // Swaps in a map with this case's camp size while the HUD stays, so the size has to be
        // read when the event arrives and not when the HUD is built.
        useMap(2, R"({"V_I_Value_Camp1Count": )" + std::to_string(c.campCount) + "}");
        rscene.single = c.single;
        Int2Args a;
        a.value1 = 2;
        a.value2 = c.camp;
        tresk::testsupport::asSceneStep([&] { events_->BattleOpenMic.FireEvent(a, true); });
        EXPECT_FALSE(hud->inVoiceRoom);  // only the room's answer sets it
        EXPECT_EQ(engine.calls, c.joins ? std::vector<std::string>{"join 51_1 5000"} : std::vector<std::string>{});
    }
    net->m_ullMatchId = matchId;
}

}  // namespace

namespace {

// A gamepad button is turned into a key code and then takes the same path as a key press. Mask 1
// ends in slot 1 like W, 2 in slot 3 like S, 4 in slot 2 like A, and 8 in slot 0 like D. A mask
// without a key gives code 0.
TEST_F(HudInputTest, GamepadMasksReachTheKeysTheyStandFor) {
    worldWithHero();
    struct Case {
        int mask;
        int slot;  // -1: not a direction
    };
    const Case cases[] = {{1, 1}, {2, 3}, {4, 2}, {8, 0}};
    for (const Case& c : cases) {
        const int code = DeviceManager::keyCodeOfButton(c.mask);
        hud->onKeyPressedType(code, static_cast<int>(engine::Event::Type::Keyboard));
        EXPECT_EQ(hud->heldDirectionKeys[static_cast<size_t>(c.slot)], 1) << c.mask;
        hud->onKeyReleasedType(code, static_cast<int>(engine::Event::Type::Keyboard));
        g_now += 1000;
    }
    EXPECT_EQ(DeviceManager::keyCodeOfButton(16), 0);  // dropped
    hud->onKeyPressedType(DeviceManager::keyCodeOfButton(256), 1);  // J: the attack key
    EXPECT_FALSE(ops.ops.empty());
}

}  // namespace
