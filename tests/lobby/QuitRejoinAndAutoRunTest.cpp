// The lobby's ways out (the back key, the forced quit of code 23), the offer to rejoin a running
// match, the play-time limit on entry, the battle connection's in-match flag and the automatic
// run's re-choice of enhance cards.

#include "engine/host/HostBridge.h"
#include "session/BattleNet.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/PlatformShell.h"
#include "platform/SDKManager_Android.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"

namespace lobbytest {
namespace {

std::string textOf(engine::Node* root, const std::string& path) {
    auto* t = root != nullptr ? dynamic_cast<engine::ui::Text*>(root->getChildByPath(path)) : nullptr;
    return t != nullptr ? t->getString() : std::string("<none>");
}

class QuitTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        auto& host = engine::HostBridge::getInstance();
        host.reset();
        // Process ends land in endCodes, which lets a test check both that a quit happened and
        // that it did not happen too early.
        host.setEndProcessHook([this](int code) { endCodes.push_back(code); });
        // Counts the exits handed to the platform, kept apart from endCodes because the back key
        // takes one way or the other.
        host.setMethod("exit", "()V", [this](const std::vector<engine::HostValue>&) {
            ++sdkExits;
            return engine::HostValue();
        });
        DeviceManager::s_Instance.resetForTesting();
        // Kept so TearDown can put it back: the replacement is a member and must not stay current
        // after the fixture is gone.
        previousSdk = SDKManager::current();
        SDKManager::setCurrent(&sdk);
    }
    void TearDown() override {
        SDKManager::setCurrent(previousSdk);
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        LobbyTest::TearDown();
    }
    // A box that exists but is hidden counts as none, since the manager can keep its box object
    // after closing it.
    ConfirmBox* confirm() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        return box != nullptr && box->isVisible() ? box : nullptr;
    }

    SDKManager_Android sdk;
    SDKManager* previousSdk = nullptr;
    std::vector<int> endCodes;
    int sdkExits = 0;
};

TEST_F(QuitTest, TheBackKeyLeavesThroughThePlatformOrAsksFirstOverseas) {
    addText(2010, "leave?");
    struct Case {
        const char* package;  // the host's answer, before ".android"
        bool asks;
    };
    for (const Case& c : {Case{"dud.uvuriraruvor.izedizuexp", false}, Case{"dud.uvuriraruvor.izedizuoversea", true}}) {
        SCOPED_TRACE(c.package);
        // Reset for each case, so nothing the device manager holds from the previous package name
        // decides this one.
        DeviceManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().setAnswer("GetPackageName", "()Ljava/lang/String;", std::string(c.package));
        sdkExits = 0;
        endCodes.clear();
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        h->key(engine::KeyCode::Back);
        // Without a question the platform's exit is called straight from the key; with one it is
        // not called at all.
        EXPECT_EQ(sdkExits, c.asks ? 0 : 1);
        ConfirmBox* box = confirm();
        ASSERT_EQ(box != nullptr, c.asks);
        if (box != nullptr) {
            EXPECT_EQ(textOf(box->getRoot(), "Root/Wnd/Tips"), "leave?");
            // The question alone ends nothing; the process ends with code 0 after the Yes.
            EXPECT_TRUE(endCodes.empty());
            tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
            EXPECT_EQ(endCodes, std::vector<int>{0});
        }
        // Another key does nothing.
        h->key(engine::KeyCode::Enter);
        // The count is compared with the same value as before the Enter key, so an extra exit
        // would show here.
        EXPECT_EQ(sdkExits, c.asks ? 0 : 1);
        toCity();
        h->step();
    }
}

TEST_F(QuitTest, CodeTwentyThreeQuitsWhicheverButtonIsPressed) {
    addText(4004, "you were logged in elsewhere");
    // Yes and No are both tried because this box leaves no way to stay: either must end the
    // process with code 0.
    for (bool sure : {true, false}) {
        SCOPED_TRACE(sure);
        endCodes.clear();
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        fireErrorCode(23);
        ConfirmBox* box = confirm();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box->getRoot(), "Root/Wnd/Tips"), "you were logged in elsewhere");
        // The quit waits for the press, so the player can read the reason first.
        EXPECT_TRUE(endCodes.empty());
        if (sure)
            tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        else
            tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, engine::ui::TouchEventType::Ended); });
        EXPECT_EQ(endCodes, std::vector<int>{0});
        // The code speaks through the box alone, without a tip beside it.
        EXPECT_TRUE(tips().empty());
        toCity();
        h->step();
    }
}

TEST_F(LobbyTest, TheRejoinOfferNamesTheMapAndReconnectsOnConfirm) {
    // The offer's text is built in two steps: the map row's V_S_Name points to text 5551,
    // "Canyon", which replaces #1 to give "rejoin Canyon?".
    addText(322, "rejoin #1?");
    addText(5551, "Canyon");
    auto* r = new config::fight::GameOpenConfig();
    r->Id = 3001;
    r->MapType = 5;
    r->RoomType = 2;
    r->MapParams = R"({"V_S_Name": 5551})";
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
    addMap(3002, 7, 2);  // map type 7 offers nothing
    // Gives the match version a known setting before the request that carries it is sent.
    ReadIniConfig::MATCH_VERSION = "9.9";
    ASSERT_TRUE(h->connect());
    enter(false);
    auto* boxes = PopBoxesManager::Instance();

    struct Case {
        // Empty stands for an error code that came without a value, which is not the same as a map
        // id of 0.
        std::optional<int64_t> value;
        bool offered;
    };
    // Without a value, for map type 7, and for a workshop map that cannot be loaded only the tip shows.
    for (const Case& c : {Case{{}, false}, Case{3002, false}, Case{4242, false}}) {
        SCOPED_TRACE(c.value ? *c.value : -1);
        h->logs.clear();
        fireErrorCode(8, c.value);
        // The tip shows in the refused cases and in the offered one alike; the box is what tells
        // them apart.
        EXPECT_EQ(tips(), std::vector<int>{314});
        EXPECT_FALSE(boxes->m_pConfirmBox != nullptr && boxes->m_pConfirmBox->isVisible());
    }

    h->logs.clear();
    fireErrorCode(8, 3001);
    EXPECT_EQ(tips(), std::vector<int>{314});
    ConfirmBox* box = boxes->m_pConfirmBox;
    ASSERT_TRUE(box != nullptr && box->isVisible());
    EXPECT_EQ(textOf(box->getRoot(), "Root/Wnd/Tips"), "rejoin Canyon?");
    // Showing the offer must send nothing; the request belongs to the Yes.
    EXPECT_TRUE(h->sentOf<pto::room::CMatchUp>(idOf<pto::room::CMatchUp>()).empty());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchUp>()));
    auto sent = h->sentOf<pto::room::CMatchUp>(idOf<pto::room::CMatchUp>());
    ASSERT_EQ(sent.size(), 1u);
    // The reconnect flag marks this as a return to the running match and not as a new search.
    EXPECT_TRUE(sent[0].reconnect());
    EXPECT_EQ(sent[0].version(), MainScene::getMatchVersion());

    // Offered again, and a match search of the lobby's own started before the Yes: the box says
    // why and sends nothing.
    fireErrorCode(8, 3001);
    ASSERT_TRUE(box->isVisible());
    // Any search type other than -1 counts as a search here; it starts after the box was shown, so
    // the condition has to be tested again at the press.
    lobby()->m_nSmallMatchType = 1;
    // Drops earlier tips, so shownTip() can report just the one this press causes.
    MessageTip::deinit();
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(tresk::testsupport::shownTip(), "a match search has started since");
    {
        const auto press = markerPress();
        // A cancel message serves as a marker. Once it has been seen on the wire, a match request
        // sent by the Yes before it would have been seen too, so a count still at 1 proves that
        // none was sent.
        ASSERT_TRUE(data::LogicLink::send(pto::room::CMatchCancel()));
    }
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchCancel>()));
    EXPECT_EQ(h->sentOf<pto::room::CMatchUp>(idOf<pto::room::CMatchUp>()).size(), 1u);
    // The lobby's search type goes back to -1, no search, before the test ends.
    lobby()->m_nSmallMatchType = -1;
}

// A play-time limit reached outside the lobby waits for it and shows there as a one-button box;
// its button opens identity verification only for a player who is not certified.
TEST_F(LobbyTest, ThePlayTimeLimitReachedElsewhereShowsOnEnteringTheLobby) {
    struct Shell : platform::PlatformShell {
        std::vector<engine::Node*> verifications;
        // Keeps the parent node, so the test can check that the verification opens on the lobby
        // scene itself.
        void openVerificationHUD(engine::Node* parent) override { verifications.push_back(parent); }
    } shell;
    // The shell is a local object, so it must be uninstalled before the test returns.
    platform::installShell(&shell);
    for (bool certified : {false, true}) {
        SCOPED_TRACE(certified);
        // Clears the manager before setting the certification, so the second round does not build
        // on the first.
        AntiAddictionMgr::s_Instance.Deinit();
        AntiAddictionMgr::s_Instance.SetCertification(certified, false, true);
        shell.verifications.clear();
        toCity();
        h->step();
        // The limit is reported while the city is shown: no box may appear, but the scene manager
        // must remember it.
        SceneManager::Instance()->OnReachAntiAddictionTime(LogicEventArgs());
        auto* boxes = PopBoxesManager::Instance();
        EXPECT_FALSE(boxes->m_pSingleButtonBox != nullptr && boxes->m_pSingleButtonBox->isVisible());
        EXPECT_TRUE(SceneManager::Instance()->IsReachAntiAddictionTime());

        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        // Entering the lobby uses up the remembered limit, so it is not shown again on a later
        // entry.
        EXPECT_FALSE(SceneManager::Instance()->IsReachAntiAddictionTime());
        SingleButtonBox* box = boxes->m_pSingleButtonBox;
        ASSERT_TRUE(box != nullptr && box->isVisible());
        tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        // The button works for both players; the difference is one verification for the
        // uncertified and none for the certified.
        EXPECT_EQ(shell.verifications.size(), certified ? 0u : 1u);
        if (!certified) {
            EXPECT_EQ(shell.verifications[0], s);
        }
    }
    AntiAddictionMgr::s_Instance.Deinit();
    platform::installShell(nullptr);
}

TEST_F(LobbyTest, AMatchStartMarksTheBattleConnectionInMatchUntilItCloses) {
    BattleNet::Start();
    enter(false);
    ASSERT_FALSE(BattleNet::Instance()->isInMatch());
    pto::room::SMatchStart m;
    m.mutable_matchinfo()->set_ip("127.0.0.1");
    m.mutable_matchinfo()->set_port(9);
    m.mutable_matchinfo()->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(1);
    receive(m);
    // The flag follows from receiving the match start, without waiting for a battle server to
    // answer.
    EXPECT_TRUE(BattleNet::Instance()->isInMatch());
    // Closing must clear the flag, or the connection would still count as in a match that it has
    // left.
    BattleNet::Instance()->Close(0, false);
    EXPECT_FALSE(BattleNet::Instance()->isInMatch());
    BattleNet::Shutdown();
}

// The automatic run re-chooses the equipped cards by the clock.
struct ChoosingEnhance : FakeEnhance {
    // Main card by type; a type without an entry answers 0, meaning no main card.
    std::map<int, int> mains;
    std::map<int, std::vector<int32_t>> open;
    // A card without an entry yields an empty list, which the automatic run treats as a card
    // without slaves.
    std::map<int, std::vector<int32_t>> slaves;  // by main card
    std::vector<int> skins;
    // An exclusive upper bound on the types: 107 lets the run reach the pet type 105 used in the
    // cases.
    int types = 107;
    std::vector<std::string> calls;
    int slotTypeCount() override { return types; }
    bool IsSkinType(int t) override { return std::find(skins.begin(), skins.end(), t) != skins.end(); }
    int GetMainChooseCardId(int t) override { return mains.count(t) ? mains[t] : 0; }
    std::vector<int32_t> getEnchanceSlaveIds(int id) override { return slaves[id]; }
    void setEnchanceSlave(int id, int slot, int slave) override {
        calls.push_back("slave " + std::to_string(id) + " " + std::to_string(slot) + " " + std::to_string(slave));
    }
    std::vector<int32_t> GetOpenEnhanceInfos(int t) override { return open[t]; }
    void ChooseEnhance(int id, int pos, bool flag) override {
        calls.push_back("choose " + std::to_string(id) + " " + std::to_string(pos) + " " + std::to_string(flag));
    }
};

TEST_F(LobbyTest, AutoRunRechoosesTheEnhanceCardsByTheClock) {
    ReadIniConfig::AUTO_RUN = true;
    ScreenTestHarness::serverSeconds = 1700000003;  // S mod 2 = 1, S mod 3 = 2, S mod 4 = 3
    struct Case {
        const char* name;
        std::function<void(ChoosingEnhance&)> fill;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"the card at S mod count, unless already chosen",
         [](ChoosingEnhance& e) {
             // Three cards, so the index is 1700000003 mod 3 = 2, the third card.
             e.open[101] = {11, 12, 13};     // picks 13
             // Two cards give index 1, card 22. It is already the main card, so no call is made
             // for it.
             e.open[102] = {21, 22};         // picks 22, already the main card
             e.mains[102] = 22;
             e.open[103] = {};               // nothing to choose
             // Without the skin rule, index 3 would choose 44; the missing call shows that the
             // type is skipped.
             e.open[104] = {41, 42, 43, 44}; // skin: skipped
             e.skins = {104};
         },
         {"choose 13 0 0"}},
        {"pet slaves: slot 1 cleared, slot 2 at S mod (n - 1)",
         [](ChoosingEnhance& e) {
             e.mains[105] = 50;
             // Three slaves give n - 1 = 2 as the divisor, and index 1 counted from zero is 8.
             e.slaves[50] = {7, 8, 9};  // S mod 2 = 1: 8
             e.open[105] = {51, 52};
             e.skins = {105};
         },
         {"slave 50 1 -1", "slave 50 2 8"}},
        {"one slave only clears slot 1", [](ChoosingEnhance& e) {
             e.mains[105] = 50;
             // With one slave n - 1 is 0 and no remainder can be taken, so slot 2 must be left
             // alone.
             e.slaves[50] = {7};
         },
         {"slave 50 1 -1"}},
        {"a pet main card without slaves is chosen as any other type, skin or not",
         [](ChoosingEnhance& e) {
             e.mains[105] = 50;
             // Index 1 of two cards is 52. Being a skin type does not stop it here, because a main
             // card exists.
             e.open[105] = {51, 52};
             e.skins = {105};
         },
         {"choose 52 0 0"}},
        {"a skin pet type without a main card is skipped",
         [](ChoosingEnhance& e) {
             e.open[105] = {51, 52};
             e.skins = {105};
         },
         {}},
        {"types stop below the table's size", [](ChoosingEnhance& e) {
             // 102 is itself outside the range: type 101 is handled and gives 12, while 102 has
             // cards and still gets no call.
             e.types = 102;
             e.open[101] = {11, 12};
             e.open[102] = {21, 22};
         },
         {"choose 12 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps its calls apart. It is installed before the lobby is
        // entered and replaced by the fixture's own after the lobby is left, so the scene does not
        // use a destroyed store.
        ChoosingEnhance store;
        c.fill(store);
        korvo_util::Neighbour<data::EnhanceStoreNeighbour>::swap(&store);
        pressLobby([] { SceneManager::Instance()->enterMainSceneForRebattle(false); });
        h->step();
        // The whole list is compared, so an unexpected extra call or a different order fails as
        // well.
        EXPECT_EQ(store.calls, c.calls);
        toCity();
        h->step();
        korvo_util::Neighbour<data::EnhanceStoreNeighbour>::swap(&enhance);
    }
    // The clock is static and shared, so it is set back for the tests that follow.
    ScreenTestHarness::serverSeconds = 1700000000;
}

}  // namespace
}  // namespace lobbytest
