// GM command lines, login results, the frame step's timers, the top-window walk and the wiring
// of layouts with and without their optional widgets.

#include "chat/chat.pb.h"
#include "city/city.pb.h"
#include "common/common.pb.h"
#include "backpack/backpack.pb.h"
#include "config/common/CommonRecords.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/HelpFunc.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "util/Neighbour.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

// Exercises the lobby scene through its public handlers and the login events, reading results from
// widgets, sent frames, logs and the shared managers. The parser is checked alone first, then
// through the GM text field; the later tests cover login codes, server-clock and frame-step
// behaviour, window lookup, touch phases and reduced layouts. Tests enter the lobby before they
// fire events or press anything. Flags on shared managers outlive a scene, so several tests set
// them explicitly and put them back.
TEST(GmCommandParse, Lines) {
    struct Case {
        const char* line;
        GmCommand::Kind kind;
        const char* address;
        int port;
        int jump;
        const char* parameter;
    };
    // Switches are not matched alike: a leading space turns "-showping" into chat, while "-city"
    // and "-jumpui" are found inside a line. "-battlenet" keeps its kind but drops both values
    // unless an address and a port from 1 to 65535 follow, as with 70000 or 0. Values go by word
    // position: in "go -jumpui 5" the second word is the switch itself and reads as 0, so "5"
    // lands in the parameter.
    const Case cases[] = {
        {"-showping", GmCommand::kShowPing, "", 0, 0, ""},
        {" -showping", GmCommand::kChat, "", 0, 0, ""},
        {"-replayfile", GmCommand::kReplayFile, "", 0, 0, ""},
        {"-replay", GmCommand::kReplay, "", 0, 0, ""},
        {"-battlenet 10.0.0.1 7001", GmCommand::kBattleNet, "10.0.0.1", 7001, 0, ""},
        {"-battlenet", GmCommand::kBattleNet, "", 0, 0, ""},
        {"-battlenet 10.0.0.1 70000", GmCommand::kBattleNet, "", 0, 0, ""},
        {"-battlenet 10.0.0.1 0", GmCommand::kBattleNet, "", 0, 0, ""},
        {"-battlenet 10.0.0.1 99999999999999", GmCommand::kBattleNet, "", 0, 0, ""},
        {"-battlenet 10.0.0.1 x", GmCommand::kBattleNet, "", 0, 0, ""},
        {"-battlenet a b -city", GmCommand::kBattleNet, "", 0, 0, ""},
        {"-battlenet a 1 -city", GmCommand::kBattleNet, "a", 1, 0, ""},
        {"-jumpui 3100", GmCommand::kJumpUi, "", 0, 3100, ""},
        {"-jumpui 3100 shop", GmCommand::kJumpUi, "", 0, 3100, "shop"},
        {"-jumpui", GmCommand::kNone, "", 0, 0, ""},
        {"go -jumpui 5", GmCommand::kJumpUi, "", 0, 0, "5"},
        {"please -city now", GmCommand::kCity, "", 0, 0, ""},
        {"add gold 100", GmCommand::kChat, "", 0, 0, ""},
        {"", GmCommand::kNone, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // All fields are compared for every line, so values a command does not use must stay at
        // empty and 0.
        const GmCommand g = GmCommand::parse(c.line);
        EXPECT_EQ(g.kind, c.kind);
        EXPECT_EQ(g.address, c.address);
        EXPECT_EQ(g.port, c.port);
        EXPECT_EQ(g.jumpType, c.jump);
        EXPECT_EQ(g.parameter, c.parameter);
    }
}

// Types a line into the GM field and sends it through the lobby's own handler inside a press, so
// the tests cover the switch, the parser and the effect together.
class GmTest : public LobbyTest {
protected:
    void run(const std::string& line) {
        auto* field = dynamic_cast<engine::ui::TextField*>(at("Root/Test/GM/GMMSG"));
        ASSERT_NE(field, nullptr);
        field->setString(line);
        pressLobby([this] { lobby()->sendGMCommond(nullptr, engine::ui::TouchEventType::Ended); });
    }
};

TEST_F(GmTest, CommandsActOnlyWhileTheSwitchIsOn) {
    // Connected before the lobby is entered, because the test later waits for frames that were
    // really sent.
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    EXPECT_FALSE(at("Root/Test")->isVisible());
    run("add gold 100");
    // With the switch off the line is not consumed: the text stays in the field, whereas a sent
    // line empties it.
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at("Root/Test/GM/GMMSG"))->getString(), "add gold 100");

    ReadIniConfig::OPEN_GM = true;
    // The event is what makes the lobby show the panel; the flag is set first so that the handler
    // finds it on.
    Singleton<LogicEventSystem>::ms_Singleton->GMSwitch.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_TRUE(at("Root/Test")->isVisible());
    run("add gold 100");
    // Waiting comes before reading, since chat[0] is taken without a size check.
    ASSERT_TRUE(h->waitForSent(idOf<pto::chat::CChatMessage>()));
    auto chat = h->sentOf<pto::chat::CChatMessage>(idOf<pto::chat::CChatMessage>());
    EXPECT_EQ(chat[0].channeltype(), pto::chat::CHANNEL_TYPE_GM);
    EXPECT_EQ(chat[0].chattype(), 1);
    EXPECT_EQ(chat[0].msg(), "add gold 100");
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at("Root/Test/GM/GMMSG"))->getString(), "");

    run("-battlenet 127.0.0.9 7001");
    EXPECT_EQ(BattleServerOverride::get().address, "127.0.0.9");
    EXPECT_EQ(BattleServerOverride::get().port, 7001);
    // A port out of range parses to an empty address and port 0, and that clears the override set
    // two steps before.
    run("-battlenet 127.0.0.9 70000");
    EXPECT_FALSE(BattleServerOverride::get().active());
    run("-showping");
    EXPECT_TRUE(RoleInfoManager::s_Instance.m_gmDebug);
    run("-hideping");
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_gmDebug);
    run("we go -city");
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CEnterCity>()));
    // Still one chat frame: neither the line typed while the switch was off nor the dash commands
    // went out as chat.
    EXPECT_EQ(h->sentFrames(idOf<pto::chat::CChatMessage>()).size(), 1u);
    (void)s;
}

TEST_F(LobbyTest, LoginResultsTellThePlayer) {
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    // Maps a login code to the one tip it shows. Codes 1 and 15 are absent and must show none,
    // while 0 and 20, at the ends of the loop, share 3009 with 16 and 18.
    const std::map<int, int> expected = {{2, 3003},  {3, 3005},  {4, 3017},  {5, 3017},  {6, 3001},  {7, 3006},
                                         {8, 3004},  {9, 3012},  {10, 3002}, {11, 3008}, {12, 3014}, {13, 3012},
                                         {14, 3015}, {16, 3009}, {17, 3019}, {18, 3009}, {19, 3093}, {0, 3009},
                                         {20, 3009}};
    for (int code = 0; code <= 20; ++code) {
        SCOPED_TRACE(code);
        // Emptied each round so that tips of the code before do not count for this one.
        h->logs.clear();
        LoginCodeEventArgs a(code, "", "", "", -1);
        Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(), a);
        auto it = expected.find(code);
        EXPECT_EQ(tips(), it == expected.end() ? std::vector<int>{} : std::vector<int>{it->second});
    }
    // Code 17 with area -1 stores nothing; with an area it stores it and offers the way back.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("area_id", -5), -5);
    LoginCodeEventArgs area(17, "", "", "", 12);
    Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(), area);
    // The default of -5 is neither -1 nor 12, so a key that was never stored can be told from
    // either area.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("area_id", -5), 12);
    // Code 6 switches automatic reconnection off until a box button is pressed.
    NetworkStatusManager::getSingleton()->m_bReconnectEnabled = true;
    // The loop above has already sent codes 6 and 10, which switch reconnection off, so the flag
    // had to be raised again for this check to mean anything.
    LoginCodeEventArgs off(6, "", "", "", -1);
    Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(), off);
    EXPECT_FALSE(NetworkStatusManager::getSingleton()->m_bReconnectEnabled);
    NetworkStatusManager::getSingleton()->m_bReconnectEnabled = true;
}

// The offline box holds reconnects off only while its question stands: a login that succeeds
// since is a good session whose drops reconnect again (the box's press is refused then and runs
// none of its answer, so it cannot turn them back on), and a box that cannot come up holds
// nothing off. Held off for good, every later drop left the windows' cut reads unasked.
TEST_F(LobbyTest, AFailedLoginHoldsReconnectsOffOnlyWhileItsBoxAsks) {
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    auto login = [](int code) {
        LoginCodeEventArgs a(code, "", "", "", -1);
        Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(), a);
    };
    // Codes 6 and 10 both raise the box and the hold, and both go through the same success and
    // late press.
    for (const int offline : {6, 10}) {
        SCOPED_TRACE(offline);
        net->m_bReconnectEnabled = true;
        login(offline);
        ASSERT_TRUE(boxes->m_pNetErrorBox != nullptr && boxes->m_pNetErrorBox->isVisible());
        EXPECT_FALSE(net->m_bReconnectEnabled);
        // Code 1 is the success. It lifts the hold while the box is still up, before any button is
        // pressed.
        login(1);
        EXPECT_TRUE(net->m_bReconnectEnabled);
        NetErrorBox* box = boxes->m_pNetErrorBox;
        // The late press hides the box and does nothing more: reconnection stays on and the lobby
        // is still the running scene.
        tresk::testsupport::asPressOf(box->getRoot(), [box] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(net->m_bReconnectEnabled);
        EXPECT_EQ(engine::Director::getInstance().getRunningScene(), s);
    }
    // The box taken down unanswered, as with its scene: the hold goes with it.
    login(6);
    EXPECT_FALSE(net->m_bReconnectEnabled);
    boxes->deInit();
    EXPECT_TRUE(net->m_bReconnectEnabled);
    // Brings the boxes back after deInit(), so the next login(6) fails to raise one because of the
    // flag alone and not for want of a box.
    tresk::testsupport::asSceneEntry([boxes] { boxes->init(); });
    // Net-error boxes are off (after a battle's sync error): no box asks, nothing is held off.
    boxes->m_bNetErrorBoxEnabled = false;
    login(6);
    EXPECT_TRUE(net->m_bReconnectEnabled);
    // The manager is shared, so the flag goes back on for whatever runs next.
    boxes->m_bNetErrorBoxEnabled = true;
}

// The hint needs more than ten seconds of server time: at 10 it is still hidden, at 11 it shows
// for level 5 and stays hidden for level 6. The level is set before the lobby is entered.
TEST_F(LobbyTest, IdleHintComesForNewPlayersOnly) {
    for (uint32_t level : {5u, 6u}) {
        SCOPED_TRACE(level);
        RoleInfoManager::s_Instance.m_selfInfo.level = level;
        MainScene* s = enter(false);
        ASSERT_NE(s->m_pBattleGuide, nullptr);
        EXPECT_FALSE(s->m_pBattleGuide->isVisible());
        ScreenTestHarness::serverSeconds += 10;
        h->step();
        EXPECT_FALSE(s->m_pBattleGuide->isVisible());
        ScreenTestHarness::serverSeconds += 1;
        h->step();
        EXPECT_EQ(s->m_pBattleGuide->isVisible(), level == 5);
        // Leaves for the city and steps once, so the next level starts with a newly entered lobby
        // and a fresh wait.
        toCity();
        h->step();
    }
}

TEST_F(LobbyTest, TopWindowWalk) {
    EXPECT_EQ(MainScene::GetTopWin(200), nullptr);
    MainScene* s = enter(false);
    EXPECT_EQ(MainScene::GetTopWin(200), s);
    // A layout-built popup at a z-order at most z holds the next window.
    engine::Node* holder = tresk::testsupport::standInWindowOnScene(s, "Popup", "Popup", 150);
    ASSERT_NE(holder, nullptr);
    engine::Node* layout = engine::Node::create();
    // The tag marks the child as a layout root, which is how the walk can take the holder for a
    // layout-built window. At z-order 150 it is found for a limit of 200; for 100 it lies too high
    // and the lobby itself is returned.
    layout->setTag(HelpFunc::kLayoutRootTag);
    holder->addChild(layout);
    EXPECT_EQ(MainScene::GetTopWin(200), holder);
    EXPECT_EQ(MainScene::GetTopWin(100), s);
    toCity();
    h->step();
    // With the lobby left there is no window to start from, so the answer is null again, as before
    // it was entered.
    EXPECT_EQ(MainScene::GetTopWin(200), nullptr);
}

// Covering windows are matched by exact name: "bagforsell" covers the lobby and "BagForSell" does
// not. The first is closed before the second opens, so that each is judged alone.
TEST_F(LobbyTest, CoveringWindowsAndTheFirstWinMask) {
    MainScene* s = enter(false);
    EXPECT_FALSE(s->isOtherPanelCoverTheMainScene());
    tresk::testsupport::standInWindowOnScene(s, "bagforsell", "bagforsell", 0);
    EXPECT_TRUE(s->isOtherPanelCoverTheMainScene());
    tresk::testsupport::closeAsPress(s->getChildByName("bagforsell"));
    tresk::testsupport::standInWindowOnScene(s, "BagForSell", "BagForSell", 0);
    EXPECT_FALSE(s->isOtherPanelCoverTheMainScene());

    ASSERT_NE(s->m_pFirstWinTips, nullptr);
    EXPECT_FALSE(s->m_pFirstWinTips->isVisible());
    s->m_pFirstWinTips->setVisible(true);
    s->m_pSpaceMask->setVisible(true);
    // Began, Moved and Canceled must leave the tip up; the Ended that follows hides the tip
    // together with its mask.
    for (auto phase : {engine::ui::TouchEventType::Began, engine::ui::TouchEventType::Moved,
                       engine::ui::TouchEventType::Canceled})
        tresk::testsupport::asPressOf(s, [&] { s->onClickSpace(nullptr, phase); });
    EXPECT_TRUE(s->m_pFirstWinTips->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->onClickSpace(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(s->m_pFirstWinTips->isVisible());
    EXPECT_FALSE(s->m_pSpaceMask->isVisible());
}

TEST_F(LobbyTest, PopupGateWaitsForTheLobbyAndForCoveringWindows) {
    // The gift as a stand-in opens it: any layer will do here.
    int made = 0;
    // The maker counts its calls through a reference to the local made, so it has to be removed
    // before this test returns.
    ui::neighbours::WindowMakers::install("PlayerBackGift", [&made] {
        ++made;
        return static_cast<engine::Node*>(engine::Layer::create());
    });
    auto& items = ItemManager::s_pItemManager;
    MainScene* s = enter(false);
    tresk::testsupport::standInWindowOnScene(s, "SevenDays", "SevenDays", 0);
    items.m_backGiftPending = true;
    items.m_backGiftNotice = std::make_unique<pto::backpack::SOptItemNotice>();
    // Ten frames with the gift pending show that the gate holds it back for as long as the
    // covering window stands, and does not just delay it by a frame.
    h->frames(10);
    EXPECT_EQ(made, 0);  // a covering window holds it back
    tresk::testsupport::closeAsPress(s->getChildByName("SevenDays"));
    // One step after the cover is gone is enough. The pending flag falls with the opening, so
    // later frames have no reason to open the gift a second time.
    h->step();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(items.m_backGiftPending);
    EXPECT_NE(s->getChildByName("BackGiftLayer"), nullptr);
    ui::neighbours::WindowMakers::remove("PlayerBackGift");
}

// The scaling is an animation: 0.1 seconds take the icon to 1.2 while the button around it stays
// at 1.0. A cancel animates back over the next 0.1 seconds.
TEST_F(LobbyTest, PressFeedbackScalesTheIconAndActsOnRelease) {
    MainScene* s = enter(false);
    engine::Node* button = at("Root/BtnBar_1/Btn_1");
    ASSERT_NE(button, nullptr);
    engine::Node* icon = button->getChildByName("Icon");
    ASSERT_NE(icon, nullptr);
    touch(button, engine::ui::TouchEventType::Began);
    h->step(0.1f);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    touch(button, engine::ui::TouchEventType::Canceled);
    h->step(0.1f);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1.0f);
    touch(button, engine::ui::TouchEventType::Began);
    // Released after 0.02 seconds, in mid-animation: Ended puts the scale back to 1.0 at once,
    // with no further step.
    h->step(0.02f);
    touch(button, engine::ui::TouchEventType::Ended);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1.0f);
    // A button without an icon scales as a whole (in its press, as its touch listener does).
    pressLobby([s] { MainScene::scaleBarButtonMax(s->m_pBattleButtons[0]); });
    h->step(0.1f);
    EXPECT_FLOAT_EQ(s->m_pBattleButtons[0]->getScaleX(), 1.2f);
    pressLobby([s] { MainScene::scaleBarButtonReset(s->m_pBattleButtons[0]); });
    EXPECT_FLOAT_EQ(s->m_pBattleButtons[0]->getScaleX(), 1.0f);
    // A null button must be accepted; getting through the call is the check.
    pressLobby([] { MainScene::scaleBarButtonReset(nullptr); });
}

TEST_F(LobbyTest, LayoutsWithoutOptionalOrRequiredWidgetsStillEnter) {
    auto& files = engine::FileUtils::getInstance();
    for (auto [fixture, missing] : {std::pair<const char*, bool>{"MainScene_NoOptional.csb", false},
                                    {"MainScene_NoRequired.csb", true}}) {
        SCOPED_TRACE(fixture);
        // The case before ends as its scene's leave: the connection closes in it.
        tresk::testsupport::asSceneLeave([this] { h.reset(); });
        // The old harness has gone by now, inside a scene leave, and the scene manager goes before
        // the new harness is made, so no scene of the former layout is carried over.
        SceneManager::destroyInstance();
        h = std::make_unique<ScreenTestHarness>();
        // The fixture stands in for the lobby layout.
        std::filesystem::create_directories(h->scratchDir() / "res/Gui");
        // The whole resource tree is copied so that the source stays untouched. The fixture has to
        // be copied after it, or the regular layout would overwrite the fixture.
        std::filesystem::copy(TRESK_SOURCE_DIR + "/res", h->scratchDir() / "res",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(std::string(TRESK_FIXTURES + "/lobby/") + fixture,
                                   h->scratchDir() / "res/Gui/MainScene.csb",
                                   std::filesystem::copy_options::overwrite_existing);
        // Set before enter(), because the lobby's layout is looked up under this root.
        files.setResourceRoot((h->scratchDir() / "res").string());
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->m_pRootNode, nullptr);
        // Lacking widgets are logged just for the layout without required ones; absent optional
        // widgets leave null pointers and no such log line.
        EXPECT_EQ(h->logs.contains("the layout lacks"), missing);
        if (missing) {
            EXPECT_TRUE(h->logs.contains("Root/Battle/Btn_2"));
            EXPECT_EQ(s->m_pFirstWinButton, nullptr);
        } else {
            EXPECT_EQ(s->m_pPetCollectButton, nullptr);
            EXPECT_EQ(s->m_pPveMainPoint, nullptr);
            EXPECT_EQ(s->m_pLimitSaleTimeText, nullptr);
        }
        // Frames, an error code and a match press run over the null widgets. No expectation
        // follows, since reaching the end without a crash is what is tested.
        h->frames(5);
        fireErrorCode(16);
        s->m_nMatchTypeTab = 0;
        pressLobby([&] { s->MatchUp(); });
    }
}

}  // namespace
}  // namespace lobbytest
