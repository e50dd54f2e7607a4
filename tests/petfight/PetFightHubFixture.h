#pragma once

// The pet fighting hub's bench: the app's links on a loopback server, the model and the card
// store filled by server frames, pet cards whose model is the sample armature, three stage
// records of map 3 and two map records of map 2, and a recording double of the pet windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "app/AppLinks.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/petfight/PveStageRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/media/Armature.h"
#include "engine/Event.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "tests/petfight/PetFightTestKit.h"
#include "tests/platform/AdRecordingSdk.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/StandInOpenings.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "tests/support/OpenedWindows.h"

namespace petfighthub {

using configrows::row;
using engine::ui::TouchEventType;
using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;

// The pet and hero rows name real sample models, because opened hubs draw the team's models from
// these rows.
inline constexpr const char* kPetArmature = "Armature/Pet/pet_slime.ExportJson";
inline constexpr int kPetCard = 4000170;      // pets 4000170, 4010170, ... (type 105)
inline constexpr int kHeroCard = 2100170;     // the team's hero card (type 102)
inline constexpr int kPetResource = 4000080;
inline constexpr int kHeroResource = 2100080;
inline constexpr int kStage = 9300;           // stage records of map 3, difficulty 2: 9300 + stage
inline constexpr int kHubZ = 100;

// Every window the hub opens, with the arguments it was opened on (or, for the battle playback,
// set up with): each is a stand-in opened under its class's name.
struct Windows : ui::neighbours::PetFightWindowCalls {
    // One line per opening, oldest first: the window's short name and then its arguments. Tests
    // clear it before an action and read the last entry or count a line afterwards.
    std::vector<std::string> calls;
    // The battle the playback was opened on, as the store holds it.
    static std::string battleOf(uint32_t serial) {
        // The serial handed to the playback must match the store's current one, so a playback
        // opened on an outdated battle shows up as "View of no battle". Otherwise the line holds
        // the number of players, the checkpoint and the opponent: "View 0 3,11,2,1 ''" is no
        // players, map 3, stage 11, difficulty 2, spare 1 and an empty opponent id.
        const CPetFightingModel& store = *CPetFightingModel::Instance();
        const PetFightBattleReply* b = store.lastBattle();
        if (b == nullptr || store.battleSerial() != serial) return "View of no battle " + std::to_string(serial);
        const PetFightingCheckpoint& c = b->checkpoint;
        return "View " + std::to_string(b->result.players_size()) + " " + std::to_string(c.map) + "," +
               std::to_string(c.stage) + "," + std::to_string(c.difficulty) + "," + std::to_string(c.spare) + " '" +
               b->opponentId + "'";
    }
    bool note(const std::string& c) {
        calls.push_back(c);
        return true;
    }
    // The bench whose stand-ins note their openings here.
    static inline Windows* bench = nullptr;
    // Static and routed through bench, so the makers below need no captures and stay valid
    // whichever Windows object is current. With no bench the opening goes unrecorded, but a node
    // still comes back for the hub to attach.
    static engine::Node* opened(const std::string& c) {
        if (bench != nullptr) bench->note(c);
        return engine::Node::create();
    }
    // Registers a maker for each name in kWindowNames; a window added here has to be added there
    // too, or its maker outlives the test. It may be called again to put back a maker that a test
    // removed.
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        using std::to_string;
        installStandInOpening<"CPetFightingNewArrayed">([] { return opened("NewArrayed"); });
        // The pet id is reduced to "none" or "pet", so the expected lines do not depend on which
        // card stands in the slot.
        installStandInOpening<"CPetFightingPetGrowUp">([](int team, int pet, int flag) {
            return opened("PetGrowUp " + to_string(team) + " " + (pet == 0 ? "none" : "pet") + " " + to_string(flag));
        });
        installStandInOpening<"CPetFightingMap">([](int difficulty) { return opened("Map " + to_string(difficulty)); });
        installStandInOpening<"CPetFightingBuffCard">([] { return opened("BuffCard"); });
        installStandInOpening<"CPetFightingTaskView">(
            [](int map, int difficulty) { return opened("TaskView " + to_string(map) + " " + to_string(difficulty)); });
        installStandInOpening<"CPetFightingStayingPrize">([] { return opened("StayingPrize"); });
        installStandInOpening<"CPetFightingActiveStage">([](int buff) { return opened("ActiveStage " + to_string(buff)); });
        // The two flags print side by side as digits, so "StayCheck 5 9306 10 5" is cell 5, stage
        // record 9306, actions on, flag off, target item 5. The sixth argument is left out of the
        // line.
        installStandInOpening<"CPetFightingStayCheck">(
            [](int index, int id, bool actions, bool flag, int target, int) {
                return opened("StayCheck " + to_string(index) + " " + to_string(id) + " " + to_string(actions) +
                              to_string(flag) + " " + to_string(target));
            });
        installStandInOpening<"CPetFightingUnlock">([](int index, int id, bool flag) {
            return opened("Unlock " + to_string(index) + " " + to_string(id) + " " + to_string(flag));
        });
        installStandInOpening<"CPetFightingNextMap">(
            [](int map, int difficulty) { return opened("NextMap " + to_string(map) + " " + to_string(difficulty)); });
        installStandInOpening<"CPetFightingView">([](uint32_t serial) { return opened(battleOf(serial)); });
    }
};

// The destructor removes the makers by this list, so it must hold the same names as
// installStandIns.
inline constexpr const char* kWindowNames[] = {"CPetFightingNewArrayed", "CPetFightingPetGrowUp",  "CPetFightingMap",
                                               "CPetFightingBuffCard",   "CPetFightingTaskView",   "CPetFightingStayingPrize",
                                               "CPetFightingActiveStage", "CPetFightingStayCheck",   "CPetFightingUnlock",
                                               "CPetFightingNextMap",    "CPetFightingView"};

using petfightkit::put;
using petfightkit::Stage;

// Base of the hub's test classes. The constructor leaves a connected client with the guide passed
// and all cards owned, but with no progress sent; a test calls state() or sends its own sync
// before it opens the hub.
class PetFightHubTest : public ::testing::Test {
protected:
    PetFightHubTest() {
        // Texts that are just their id, so a tip or label in a failure message tells which one was
        // used. The ones set below with #1 and so on have places for arguments.
        for (int id : {3004, 6051, 94022, 94023, 94024, 10912, 10913}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(6052, "wait #1");
        tresk::testsupport::addUiText(6056, "watch?");
        tresk::testsupport::addUiText(94018, "stay #1-#2 #3");
        auto* petModel = row<config::resource::HeroResourceConfig>(kPetResource);
        petModel->BodyPath = kPetArmature;
        auto* heroModel = row<config::resource::HeroResourceConfig>(kHeroResource);
        heroModel->BodyPath = "Hero/mushroom_red.c3b";
        heroModel->SecondBodyPath = "Hero/mushroom_red.c3b";
        // Fourteen pets, 4000170 to 4130170 in steps of 10000, share one model row. The cards keep
        // a pointer to that row, so the rows have to outlive whatever reads the cards.
        for (int i = 0; i < 14; ++i) card(kPetCard + 10000 * i, 105, petModel);
        card(kHeroCard, 102, heroModel);
        // Map 2 twice at difficulty 1: the lower id gives the background.
        mapRecord(20011, 2, 1, "Map/meadow.tmx");
        mapRecord(20012, 2, 1, "TileMaps/missing.tmx");
        mapRecord(20013, 2, 2, "/etc/passwd.tmx");
        // Records 9301 to 9325 are stages 3-1 to 3-25. A search takes 60 seconds on them, except
        // 120 on 3-7 and 0 on 3-8; the tests that search 3-11 count on its 60.
        for (int s = 1; s <= 25; ++s) {
            auto* r = row<config::petfight::PveStageConfig>(kStage + s);
            r->StageId = 3;
            r->SubStageId = s;
            r->Difficulty = 2;
            r->Name = "stage 3-" + std::to_string(s);
            r->BarSeconds = s == 7 ? 120 : s == 8 ? 0 : 60;
        }
        app::installLinks();
        // The double replaces the app's own window calls and the old pointer is kept, because the
        // destructor has to hand back exactly what was there.
        previousWindows = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(&windows);
        Windows::bench = &windows;
        Windows::installStandIns();
        // The stores are singletons that may hold data of an earlier test in the process, so they
        // are cleared right after init, and the card manager is made anew.
        data::DataStores::init();
        data::DataStores::clearData();
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance()->Init();
        scene = uitest::TestCommonScene::create();
        petfightkit::hostsTheHub(scene);
        h.runScene(scene);
        // The pop boxes are set up once the scene is running and within a scene entry, before any
        // hub can ask for a confirmation.
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        EXPECT_TRUE(h.connect());
        sdk = std::make_unique<platformtest::AdRecordingSdk>();
        // With the guide passed the hub opens without the guide panel and without telling the
        // server a step. A test about the guide sets this back to false before opening.
        model().guidePassed = true;
        model().getHurdlesConfigId({3, 1, 2, 0});  // the stage lookups are built from this bench's rows
        cards();
    }
    ~PetFightHubTest() override {
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        PopBoxesManager::Instance()->deInit();
        sdk.reset();
        for (const char* name : kWindowNames) ui::neighbours::WindowMakers::remove(name);
        Windows::bench = nullptr;
        Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
        data::DataStores::clearData();
        data::DataStores::deInit();
        CEnhanceMgr::destroyInstance();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        MessageTip::deinit();
        // The ad record sits in a static instance that is not rebuilt between tests, so it has to
        // be dropped by hand.
        RoleInfoManager::s_Instance.m_petFightingAd.reset();
        engine::ArmatureDataManager::getInstance().clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    // The id of the i-th pet, for i from 0 to 13: pet(2) is 4020170.
    static int pet(int i) { return kPetCard + 10000 * i; }

    static void card(int id, int type, const config::resource::HeroResourceConfig* model) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = type;
        c->Model = model;
    }
    static void mapRecord(int id, int map, int difficulty, const std::string& tiles) {
        auto* r = row<config::petfight::PetFightPveStageInfo>(id);
        r->StageId = map;
        r->Difficulty = difficulty;
        r->IdleTileMap = tiles;
    }

    template <class M>
    void serverSends(const M& m) {
        // A failed delivery ends this helper but not the test that called it. After a good one the
        // client has handled the message by the time this returns, so a test can read the stores
        // straight away; what the hub draws per frame still needs a step.
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<M>(), m));
        h.handleAll();
    }
    // A full card sync: the player owns these cards, each at level 1, and no other.
    void syncCards(const std::vector<int>& ids) { serverSends(petfightkit::cardSync(ids)); }
    // The player owns every pet card and the hero card.
    void cards() {
        std::vector<int> ids;
        for (int i = 0; i < 14; ++i) ids.push_back(pet(i));
        ids.push_back(kHeroCard);
        syncCards(ids);
    }
    // Follows the harness's server clock in whole seconds, so an age built as nowMs() - 5000 is
    // exactly five seconds. Tests let time pass by adding to serverSeconds.
    int64_t nowMs() const { return static_cast<int64_t>(ScreenTestHarness::serverSeconds.load()) * 1000; }

    // The pet fighting state message with one team of the given pets and the hero card.
    void state(const std::vector<Stage>& progress, Stage stay, int64_t stayStamp, Stage search, int64_t searchStamp,
               const std::vector<int>& teamPets = {}, float hp = 0.f) {
        // The hero card always goes with the team. For no stay or no search the tests pass stage
        // number 0, as in {1, 0, 1}, along with a stamp of 0.
        serverSends(petfightkit::arrayInfo(progress, stay, stayStamp, search, searchStamp, kHeroCard, teamPets, hp));
    }

    // Opens the hub as the lobby's pet button does: in its press.
    CPetFightingIdle* open(bool prize = false) {
        // A hub whose initLayer fails comes back as null and is recorded as a failure, but the
        // test goes on with the null pointer.
        CPetFightingIdle* hub = tresk::testsupport::openedInPressOf<CPetFightingIdle>(
            scene, scene, "CPetFightingIdleView", kHubZ,
            [](bool openStayingPrize) -> CPetFightingIdle* {
                CPetFightingIdle* made = CPetFightingIdle::create();
                return made != nullptr && made->initLayer(openStayingPrize) ? made : nullptr;
            },
            prize);
        EXPECT_NE(hub, nullptr);
        return hub;
    }
    // Opens the hub as its scene's entry does.
    CPetFightingIdle* openAt(Stage s, bool stayCheck = false) {
        // The sweep target travels through the opener as two plain ints and is put together again
        // in the lambda. Taking them from a default SweepPara means the hub is opened with no
        // sweep.
        const SweepPara none{};
        CPetFightingIdle* hub = tresk::testsupport::openedOnScene<CPetFightingIdle>(
            scene, "CPetFightingIdleView", kHubZ,
            [](int map, int stage, int difficulty, bool openStayCheck, int sweepItem, int sweepCount) -> CPetFightingIdle* {
                CPetFightingIdle* made = CPetFightingIdle::create();
                return made != nullptr &&
                               made->initLayer(map, stage, difficulty, openStayCheck, SweepPara{sweepItem, sweepCount})
                           ? made
                           : nullptr;
            },
            s.map, s.stage, s.difficulty, stayCheck, none.targetItemId, none.targetItemNum);
        EXPECT_NE(hub, nullptr);
        return hub;
    }
    // Closed as its close button closes it: in its press, named before it goes.
    static void closeHub(engine::Node* hub) {
        const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, engine::Node::nameWindowOf(hub));
        hub->removeFromParentAndCleanup(true);
    }
    bool hubOpen() const { return scene->getChildByName("CPetFightingIdleView") != nullptr; }

    // The path starts below the hub's root node, as in "Root/Preview/Bar/Btn_Battle". A path that
    // leads nowhere is reported with its text and gives null.
    static engine::Node* node(CPetFightingIdle* hub, const std::string& path) {
        engine::Node* n = hub->getRoot() != nullptr ? hub->getRoot()->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // Calls the widget's listener directly with Began and then Ended, each in its own press scope.
    // Hit testing, visibility and the enabled state play no part, so a hidden button can be
    // pressed this way too.
    static void press(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener()));
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Began); });
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Ended); });
    }
    // A node that is no text gives a marker rather than an empty string, so it cannot pass for a
    // label that is rightly empty.
    static std::string textOf(engine::Node* n) {
        if (auto* t = dynamic_cast<engine::ui::Text*>(n)) return t->getString();
        return "<no text>";
    }
    // Empty when no tip has been made yet. A tip stays readable after it was shown, so tests call
    // MessageTip::deinit() before an action whose tip they want to check.
    std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        if (t == nullptr || t->getRoot() == nullptr) return "";
        return textOf(t->getRoot()->getChildByPath("Root/Cell/Tips"));
    }
    // Seconds of frames through the director.
    void run(float seconds) { h.frames(static_cast<int>(seconds * 30.f + 0.5f)); }
    static SceneManager& sm() { return *SceneManager::Instance(); }

    // Declared first, so it is destroyed after the other members.
    ScreenTestHarness h;
    Windows windows;
    ui::neighbours::PetFightWindowCalls* previousWindows = nullptr;
    // A plain pointer; the running scene is kept alive by the director. A test that resets the
    // director has to retain it first.
    uitest::TestCommonScene* scene = nullptr;
    std::unique_ptr<platformtest::AdRecordingSdk> sdk;
};

}  // namespace petfighthub
