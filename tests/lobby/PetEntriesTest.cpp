// The lobby's pet entries: the pet-fighting hub and its prize window, the activity prize button,
// the pet collection's red point, the pet weapon island and the pet egg machine.

#include <functional>

#include "common/common.pb.h"
#include "testkit/AppWays.h"
#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "rank/rank.pb.h"
#include "shop/shop.pb.h"
#include "tests/support/StandInOpenings.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/neighbours/PetCalls.h"

namespace lobbytest {
namespace {

// Checks how the lobby reacts to pet presses, logic events and frames, with the stores and windows
// behind it replaced by recorders. RecordingPets answers the lobby's questions from plain fields
// and writes the actions it is asked for into one string list. Windows that open with arguments
// write into that same list through a static pointer, so a test can compare the order of openings
// and calls. The fixture puts these pieces in place before a test body and takes them out before
// its own members die. Tests set fields, enter the lobby, act, then compare child windows, tips,
// points and the list.
struct RecordingPets : ui::neighbours::PetCalls {
    // The defaults leave both gates open and the red flag set, with no activity (-1) and no new
    // pets, so a test changes just the condition it is about.
    bool fight = true, weapon = true, red = true, freeEgg = false;
    int newPets = 0, activity = -1, firstItem = 0;
    std::vector<std::string> calls;
    bool petFightCanOpen() override { return fight; }
    // 4 here and 6 for the weapon island differ on purpose of the checks: the number in the "needs
    // #1 pets" tip tells which gate refused.
    int petFightOpenNum() override { return 4; }
    bool petWeaponCanOpen() override { return weapon; }
    int petWeaponOpenNum() override { return 6; }
    int newPetCount() override { return newPets; }
    bool petRedPointFlag() override { return red; }
    // Changes the answer of petRedPointFlag(), so a point refreshed after the clearing reads the
    // new state.
    void clearPetRedPointFlag() override { red = false; }
    void openEnhancePanel(int page, int a, int b, int card) override {
        calls.push_back("panel " + std::to_string(page) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(card));
    }
    int petFightingActiveId() override { return activity; }
    int petFightingActiveFirstItem() override { return firstItem; }
    bool eggFreeChance() override { return freeEgg; }
    // Notes map and stage alone: a call with 5, 6 and difficulty 1 becomes "update 5 6". A change
    // to the other arguments does not show in the list.
    void updatePetIdle(engine::Node*, int map, int stage, int, bool, int, int) override {
        calls.push_back("update " + std::to_string(map) + " " + std::to_string(stage));
    }
    void openPrizeUi(engine::Node*) override { calls.push_back("prize"); }
    void setIsMainSceneOpen(engine::Node*, bool) override { calls.push_back("from lobby"); }
    // The hub, the activity prize and the island open whole on their arguments: stand-ins note
    // them here.
    static inline RecordingPets* bench = nullptr;
    // Static, because the openings are lambdas without a capture and reach the current test
    // through bench. With bench null the window is still made, just not noted. The layer gets no
    // name here, so the names the tests look up must be set by the code that opens it.
    static engine::Node* opened(const std::string& c) {
        if (bench != nullptr) bench->calls.push_back(c);
        return engine::Layer::create();
    }
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        using std::to_string;
        // Two openings share this class name and differ in their arguments: the hub button's one
        // notes "hub", the one with a position notes "hub at ...", so the list shows which way was
        // taken.
        installStandInOpening<"CPetFightingIdle">([](bool) { return opened("hub"); });
        installStandInOpening<"CPetFightingIdle">([](int map, int stage, int difficulty, bool, int s1, int s2) {
            return opened("hub at " + to_string(map) + " " + to_string(stage) + " " + to_string(difficulty) + " " +
                          to_string(s1) + " " + to_string(s2));
        });
        installStandInOpening<"CPetFightingActivePrize">([](int id) { return opened("active prize " + to_string(id)); });
        // The island's own entry is written before "from lobby", which fixes the order a test must
        // expect: "island 1", then "from lobby".
        installStandInOpening<"WeaponView">([](bool own, bool byButton) {
            engine::Node* island = opened("island " + to_string(own));
            if (byButton && bench != nullptr) bench->calls.push_back("from lobby");
            return island;
        });
    }
};

struct Weapons : data::PetWeaponNeighbour {
    // Null until a test fills it, which is how weaponInfo() says that there is no record.
    std::unique_ptr<pto::common::SPetWeaponInfo> info;
    bool pending = false;
    // The total starts below the limit, so experience gives no reason for a point unless a test
    // raises it to 10.
    int64_t total = 0, limit = 10;
    const pto::common::SPetWeaponInfo* weaponInfo() override { return info.get(); }
    bool hasPendingPets() override { return pending; }
    int64_t getTotalExpNow() override { return total; }
    int64_t getExpLimit() override { return limit; }
};

class PetEntriesTest : public LobbyTest {
protected:
    // These two windows open without arguments worth noting, so a bare layer is enough and they
    // leave no entry in the calls.
    static constexpr const char* kWindows[] = {"PetEggView", "ResultOfPetEggView"};
    void SetUp() override {
        LobbyTest::SetUp();
        // The neighbours keep the addresses of this fixture's members, so TearDown has to take
        // them out again while the members still exist.
        ui::neighbours::Neighbour<ui::neighbours::PetCalls>::swap(&pets);
        korvo_util::Neighbour<data::PetWeaponNeighbour>::swap(&weapons);
        for (const char* cls : kWindows)
            ui::neighbours::WindowMakers::install(cls, [] { return static_cast<engine::Node*>(engine::Layer::create()); });
        RecordingPets::bench = &pets;
        RecordingPets::installStandIns();
        auto* t = new config::common::TipsModule();
        // The tip's text has a #1 for the required count: with petFightOpenNum() at 4 the lobby
        // shows "needs 4 pets".
        t->Id = 191103 * 10000 + 180;
        t->Text = "needs #1 pets";
        zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), t);
    }
    void TearDown() override {
        for (const char* cls : kWindows) ui::neighbours::WindowMakers::remove(cls);
        for (const char* cls : {"CPetFightingIdle", "CPetFightingActivePrize", "WeaponView"})
            ui::neighbours::WindowMakers::remove(cls);
        // bench is static and outlives the fixture; left set, it would point to a destroyed
        // recorder.
        RecordingPets::bench = nullptr;
        korvo_util::Neighbour<data::PetWeaponNeighbour>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::PetCalls>::install(nullptr);
        LobbyTest::TearDown();
    }
    // getChildByName() gives one match and would hide a second window of the same name, so tests
    // against double opening count instead.
    int childrenNamed(MainScene* s, const std::string& name) {
        int n = 0;
        for (engine::Node* c : s->getChildren()) n += c->getName() == name ? 1 : 0;
        return n;
    }
    RecordingPets pets;
    Weapons weapons;
};

TEST_F(PetEntriesTest, TheHubGatesOnMatchingFirstThenOnThePetsOwned) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The lobby's own invitation list, which the hub's opening takes down.
    CTeamMgr::Instance()->clearInvitations();
    fireGroupInvite("U1");
    ASSERT_NE(s->getChildByName("GroupInvite"), nullptr);
    // Both refusals apply at the first press, a running match search (type 4) and too few pets.
    // The single tip for matching therefore proves which gate is asked first.
    pets.fight = false;
    s->m_nSmallMatchType = 4;
    press(at("Root/Battle/Btn_7"));
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipSmallMatching});
    s->m_nSmallMatchType = -1;
    // Without this the first refusal's tip would still be in the logs that tipTexts() reads.
    h->logs.clear();
    press(at("Root/Battle/Btn_7"));
    EXPECT_EQ(tipTexts(), std::vector<std::string>{"needs 4 pets"});
    EXPECT_EQ(s->getChildByName("CPetFightingIdleView"), nullptr);
    // A refused press must leave the invitation list standing; the same check turns to null after
    // the hub has opened.
    EXPECT_NE(s->getChildByName("GroupInvite"), nullptr);
    pets.fight = true;
    press(at("Root/Battle/Btn_7"));
    // The second press runs the opening again, hence two "hub" entries, yet the lobby ends with a
    // single hub child.
    press(at("Root/Battle/Btn_7"));
    EXPECT_EQ(childrenNamed(s, "CPetFightingIdleView"), 1);
    EXPECT_EQ(s->getChildByName("GroupInvite"), nullptr);
    EXPECT_EQ(pets.calls, (std::vector<std::string>{"hub", "hub"}));
    // The team manager is a singleton, so an invitation left here would reach the next test.
    CTeamMgr::Instance()->clearInvitations();
}

TEST_F(PetEntriesTest, OpenPetIdleUpdatesAnOpenHubAndOpensThePrizeOnlyWhenAskedAndStillOpen) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The first call finds no hub and opens one at map 3, stage 4, difficulty 1. The second finds
    // it open and updates it to 5 and 6, and its last argument asks for the prize.
    pressLobby([&] { s->openPetIdle(3, 4, 1, false, -1, -1, false); });
    pressLobby([&] { s->openPetIdle(5, 6, 1, false, -1, -1, true); });
    EXPECT_EQ(childrenNamed(s, "CPetFightingIdleView"), 1);
    h->step();  // 1/30 s
    // After two steps the list holds the opening and the update but no prize yet: the prize call
    // is delayed, not made inside openPetIdle().
    h->step();
    EXPECT_EQ(pets.calls, (std::vector<std::string>{"hub at 3 4 1 -1 -1", "update 5 6"}));
    h->frames(2);
    EXPECT_EQ(pets.calls.back(), "prize");
    // Ten more frames show that the delayed call runs once and does not repeat.
    h->frames(10);
    EXPECT_EQ(std::count(pets.calls.begin(), pets.calls.end(), "prize"), 1);

    // The hub closes before its prize call: nothing reaches the prize.
    pets.calls.clear();
    pressLobby([&] { s->openPetIdle(5, 6, 1, false, -1, -1, true); });
    // Closed before any frame has run, so the delayed prize call finds its hub gone.
    tresk::testsupport::closeAsPress(s->getChildByName("CPetFightingIdleView"));
    h->frames(10);
    EXPECT_EQ(pets.calls, std::vector<std::string>{"update 5 6"});
}

TEST_F(PetEntriesTest, TheActivityPrizeButtonFollowsTheRunningActivity) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* button = s->m_pPveActiveButton;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());  // no activity
    pets.activity = 12;
    pets.firstItem = 7001;
    // The button is refreshed by the lobby's frame, so a changed activity shows after a step
    // without any event.
    h->step();
    EXPECT_TRUE(button->isVisible());
    // The tag carries the activity's id, the same 12 that the prize opening receives below.
    EXPECT_EQ(button->getTag(), 12);
    // A null sender opens nothing; the button opens the prize of its activity.
    tresk::testsupport::asPressOf(s, [&] { s->touchPetActiveView(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(s->getChildByName("CPetFightingActivePrize"), nullptr);
    press(button);
    EXPECT_NE(s->getChildByName("CPetFightingActivePrize"), nullptr);
    EXPECT_EQ(pets.calls, std::vector<std::string>{"active prize 12"});
    pets.activity = -1;
    h->step();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(PetEntriesTest, TheCollectionPointNeedsNewPetsAndTheFlag) {
    // Set before entering, because the point is already expected to be right on entry, with no
    // refresh asked for.
    pets.newPets = 3;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* point = at("Root/BtnBar_1/Btn_6/Point");
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->isVisible());
    press(at("Root/BtnBar_1/Btn_6"));
    EXPECT_EQ(pets.calls, std::vector<std::string>{"panel 1 2 0 -1"});
    EXPECT_FALSE(point->isVisible());  // the flag is cleared, the new pets remain
    // The opposite half of the condition: the flag is up again but there are no new pets, so the
    // point stays hidden.
    pets.red = true;
    pets.newPets = 0;
    s->freshPetRedPointUpdate();
    EXPECT_FALSE(point->isVisible());
}

TEST_F(PetEntriesTest, TheWeaponIslandOpensOnItsAnswerAndIsMarkedOnce) {
    // The press sends requests, so a connection must exist before it; the end of the test covers
    // the press without one.
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* button = at("Root/BtnBar_1/Btn_3");
    pets.weapon = false;
    press(button);
    EXPECT_EQ(tipTexts(), std::vector<std::string>{"needs 6 pets"});
    pets.weapon = true;
    press(button);
    // The press marks the button with 1 while its answer is awaited; the answer that opens the
    // island sets it back to 0.
    EXPECT_EQ(button->getTag(), 1);
    ASSERT_TRUE(h->waitForSent(idOf<pto::rank::CGetRankList>()));
    auto info = h->sentOf<pto::common::CPetWeaponInfo>(idOf<pto::common::CPetWeaponInfo>());
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[0].isopenui());
    auto rank = h->sentOf<pto::rank::CGetRankList>(idOf<pto::rank::CGetRankList>());
    EXPECT_EQ(static_cast<int>(rank[0].ranktype()), 44);
    EXPECT_FALSE(rank[0].global());
    EXPECT_EQ(h->sentOf<pto::rank::CGetPetWeaponFriendRankInfo>(idOf<pto::rank::CGetPetWeaponFriendRankInfo>()).size(), 1u);

    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    Int2Args a;
    a.value1 = 0;  // a refresh never opens the island
    events->PetWeaponData.FireEvent(engine::doors::key(), a);
    EXPECT_EQ(s->getChildByName("WeaponView"), nullptr);
    a.value1 = 1;
    // The second value arrives at the opening as its own-island argument, noted as "island 1".
    a.value2 = 1;
    events->PetWeaponData.FireEvent(engine::doors::key(), a);
    a.value1 = 0;
    a.value2 = 0;
    // A refresh while the island is open adds no entry: the list below still has just the two from
    // the opening.
    events->PetWeaponData.FireEvent(engine::doors::key(), a);
    EXPECT_NE(s->getChildByName("WeaponView"), nullptr);
    // The open island draws what its store holds itself: no answer switches it from the lobby.
    EXPECT_EQ(pets.calls, (std::vector<std::string>{"island 1", "from lobby"}));
    EXPECT_EQ(button->getTag(), 0);

    // Refused: the tip, and the island is not marked as opened from the lobby.
    h->disconnect();
    h->logs.clear();
    press(button);
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
    EXPECT_EQ(button->getTag(), 0);
}

TEST_F(PetEntriesTest, TheIslandPointRules) {
    auto* row = new config::pet::PetWeaponLevelConfig();
    // The Id works out to 30394, the row for level 2, whose 50 experience is the threshold the
    // cases below sit on.
    row->Id = 2 * 10000 + 10394;
    row->Exp = 50;
    zeph::xconf::TableConfigs::registerConf(config::pet::PetWeaponLevelConfig::runtime_typeid(), row);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* point = at("Root/BtnBar_1/Btn_3/Point");
    ASSERT_NE(point, nullptr);
    struct Case {
        bool pending;
        int64_t total;
        bool record;
        uint32_t level;
        uint64_t exp;
        bool shown;
    };
    // A pending pet is enough, and so is a total that has reached the limit (10 of 10). With a
    // record the experience must exceed the row: at level 2, 51 shows and 50 does not. Level 3 has
    // no row here, so even 500 shows nothing.
    for (const Case& c : {Case{true, 0, false, 0, 0, true}, Case{false, 10, false, 0, 0, true},
                          Case{false, 0, false, 0, 0, false}, Case{false, 0, true, 2, 51, true},
                          Case{false, 0, true, 2, 50, false}, Case{false, 0, true, 3, 500, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.exp));
        weapons.pending = c.pending;
        weapons.total = c.total;
        // Dropped for each case, so a record from the case before cannot decide this one.
        weapons.info.reset();
        if (c.record) {
            weapons.info = std::make_unique<pto::common::SPetWeaponInfo>();
            weapons.info->set_level(c.level);
            weapons.info->set_exp(c.exp);
        }
        // The point is recomputed inside the event; no frame is stepped before it is read.
        Singleton<LogicEventSystem>::ms_Singleton->WeaponIslandTip.FireEvent(engine::doors::key(), LogicEventArgs());
        EXPECT_EQ(point->isVisible(), c.shown);
    }
}

TEST_F(PetEntriesTest, TheEggMachineOpensOnItsDataAndTheLobbyOpensNoResult) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->onClickBtnPetEgg(nullptr); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::shop::CGetEggSystemData>()));
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    IntArgs a;
    // Value 0 refreshes the red point but opens no window; value 1 is the answer that may open the
    // machine.
    a.value = 0;
    pets.freeEgg = true;
    events->OpenPetLottery.FireEvent(engine::doors::key(), a);
    EXPECT_EQ(s->getChildByName("PetEggView"), nullptr);
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_PetEgg/Point")->isVisible());
    a.value = 1;
    events->OpenPetLottery.FireEvent(engine::doors::key(), a);
    // Changed between two answers, so the second must read the free chance again to hide the
    // point, while the window count stays at one.
    pets.freeEgg = false;
    events->OpenPetLottery.FireEvent(engine::doors::key(), a);
    EXPECT_EQ(childrenNamed(s, "PetEggView"), 1);
    EXPECT_FALSE(at("Root/BtnBar_2/Btn_PetEgg/Point")->isVisible());
    // The machine that drew shows its result; the store's result event alone opens none.
    events->PetEggResult.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(childrenNamed(s, "ResultOfPetEggView"), 0);
    // The open machine redraws on the store's event itself: the lobby asks nothing of it.
    EXPECT_TRUE(pets.calls.empty());

    h->disconnect();
    h->logs.clear();
    tresk::testsupport::asPressOf(s, [&] { s->onClickBtnPetEgg(nullptr); });
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
}

// The island and the egg machine open on the answer to this lobby's own ask only: an answer no
// ask waits for (a sync), one to the request of the lobby before a re-entry, or one to a request
// that went with a closed connection opens nothing; the next press asks again and its answer
// opens one window, which later answers only redraw.
TEST_F(PetEntriesTest, TheIslandAndTheEggMachineOpenOnlyOnTheirOwnAnswer) {
    struct Case {
        const char* name;
        const char* window;
        int request;
        // Null for a window whose handler is called directly instead of through a button found by
        // path.
        const char* button;
        std::function<void()> answer;
    };
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    const Case cases[] = {
        {"island", "WeaponView", idOf<pto::common::CPetWeaponInfo>(), "Root/BtnBar_1/Btn_3",
         [events] {
             Int2Args a;
             a.value1 = 1;  // an opening request's answer, of the own island
             a.value2 = 1;
             events->PetWeaponData.FireEvent(engine::doors::key(), a);
         }},
        {"egg machine", "PetEggView", idOf<pto::shop::CGetEggSystemData>(), nullptr,
         [events] {
             IntArgs a;
             a.value = 1;  // a request's answer, not an automatic sync
             events->OpenPetLottery.FireEvent(engine::doors::key(), a);
         }},
    };
    ASSERT_TRUE(h->connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainScene* s = enter();
        ASSERT_NE(s, nullptr);
        // Goes through lobby(), so after a re-entry the ask reaches the scene that is current
        // then.
        auto ask = [&] {
            if (c.button != nullptr)
                press(at(c.button));
            else
                tresk::testsupport::asPressOf(lobby(), [&] { lobby()->onClickBtnPetEgg(nullptr); });
        };
        c.answer();
        EXPECT_EQ(s->getChildByName(c.window), nullptr) << "unasked";

        ask();
        // Leaves with the request still open; the next lobby must not take the answer as its own.
        toCity();
        h->step();
        s = enter();
        c.answer();
        EXPECT_EQ(s->getChildByName(c.window), nullptr) << "the answer to the lobby before the re-entry";

        ask();
        ASSERT_TRUE(h->waitForSent(c.request));
        // Counted before the connection goes, so that waiting for one more frame cannot be met by
        // the lost request.
        const size_t sent = h->sentFrames(c.request).size();
        ASSERT_TRUE(h->loseConnection(false));
        ASSERT_TRUE(h->connect());
        c.answer();
        EXPECT_EQ(s->getChildByName(c.window), nullptr) << "the answer to a request that went with its connection";
        // The lost request must not leave the lobby waiting: this press has to send again, and its
        // answer opens the window.
        ask();
        EXPECT_TRUE(h->waitForSent(c.request, sent + 1)) << "asked again";
        c.answer();
        EXPECT_EQ(childrenNamed(s, c.window), 1);
        c.answer();
        EXPECT_EQ(childrenNamed(s, c.window), 1);
        // Leaving closes this case's window with its lobby, so the next case starts from a new
        // scene.
        toCity();
        h->step();
    }
}

}  // namespace
}  // namespace lobbytest
