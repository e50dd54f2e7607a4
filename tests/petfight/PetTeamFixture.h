/*
 * Builds a running client around the pet team screen and gives tests short calls to play the
 * server, press the screen and read back what it sent. The constructor writes the table rows,
 * swaps the recording doubles in, resets the stores, runs a scene and connects. A test then
 * usually sends cards and teams through serverSends, opens the screen with open(), and checks the
 * nodes, the doubles' call lists or the frames from sent(). The destructor takes the windows down
 * first, while the links and stores still work, and releases the table rows last.
 */
#pragma once

// The pet team screen's bench: the app's links on a loopback server, the model, the card store
// and the bag filled by server frames, fourteen pets with level and value rows, two heroes, the
// unlock price rows, and recording doubles of the windows the screen opens, the store and jump
// calls and the lobby the advice popups look the hub up in.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "tests/support/StandInOpenings.h"
#include "tests/petfight/PetFightTestKit.h"
#include "tests/support/FireSet.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/petfight/CPetFightingTeamPopups.h"
#include "ui/features/petfight/CPetFightingUpgrade.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/scene/SceneManager.h"
#include "tests/support/OpenedWindows.h"

namespace petteam {

using configrows::row;
using engine::ui::TouchEventType;
using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;

inline constexpr int kPet = 4000170;    // pets kPet + 10000 * i, i = 0..13
inline constexpr int kHeroA = 2100170;  // two hero cards
inline constexpr int kHeroB = 2110170;
inline constexpr int kLevelRow = 70000;  // level rows kLevelRow + i (a second one + 100)
inline constexpr int kDataRow = 80000;   // value rows kDataRow + i
// Each pet has ten ids to itself, so pet 1's second skill is 90011. An eleventh skill would land
// on the next pet's first id.
inline constexpr int kSkillRow = 90000;  // skills kSkillRow + 10 * i + k
inline constexpr int kPets = 14;
inline constexpr int kCoinItem = 10110;
inline constexpr int kUnlockItem = 900010110;

// The windows the team screen opens, with the arguments they were opened on: stand-ins opened
// under their classes' names. The team screen itself is built for real.
struct Windows : ui::neighbours::PetFightWindowCalls {
    // One string per opening, in order, with the arguments after the name, such as "PetChoose 0"
    // for team 0.
    std::vector<std::string> calls;
    void openUnlockSiteView(engine::Node* w) override {
        note("UnlockSiteView");
        // The call is noted for whatever node comes in, but only a real team screen goes on to
        // open its unlock window.
        if (auto* s = dynamic_cast<CPetFightingNewArrayed*>(w)) s->openUnlockSiteView();
    }
    bool note(const std::string& c) {
        calls.push_back(c);
        return true;
    }
    // The bench whose stand-ins note their openings here.
    static inline Windows* bench = nullptr;
    // Static, so the registered openers need no fixture object and reach the current one through
    // bench. With no bench the node is still made and nothing is noted.
    static engine::Node* opened(const std::string& c) {
        if (bench != nullptr) bench->note(c);
        return engine::Node::create();
    }
    // The names registered here must match kOpenedNames, which the destructor walks to remove
    // them. A name missing there would stay registered after the test.
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        using std::to_string;
        installStandInOpening<"CPetFightingPetChoose">([](int team) { return opened("PetChoose " + to_string(team)); });
        installStandInOpening<"CPetFightingHeroChoose">([](int team) { return opened("HeroChoose " + to_string(team)); });
        installStandInOpening<"CPetFightingTeamInfo">([](int team) { return opened("TeamInfo " + to_string(team)); });
        // Pet 0 stands for no pet and is noted as "none". Team 1, pet 1 and page 0 give "PetGrowUp
        // 1 4010170 0", while the general advice gives "PetGrowUp 0 none 0".
        installStandInOpening<"CPetFightingPetGrowUp">([](int team, int pet, int page) {
            return opened("PetGrowUp " + to_string(team) + " " + (pet == 0 ? std::string("none") : to_string(pet)) + " " +
                          to_string(page));
        });
    }
};

struct Rooms : petfightkit::RecordingRooms {
    // A jump with code 3000 and parameter "12" is noted as "Jump 3000 12". The node is left out of
    // the note.
    void jumpUIByType(int code, const std::string& parameter, engine::Node*) override {
        calls.push_back("Jump " + std::to_string(code) + " " + parameter);
    }
};

struct Lobby : ui::neighbours::LobbyMatchCalls {
    engine::Node* node = nullptr;
    // Null until the fixture constructor points it at the scene.
    engine::Node* lobbyNode() override { return node; }
};

// Counts the fires of the event sets it hears.
struct Heard : ILogicEventHandler {
    std::map<std::string, int> count;
    void hear(LogicEventSet& set, const std::string& name) {
        // The callback writes into this object's map, so it must be unregistered before the object
        // goes. The comma expression counts first and then returns true.
        set.RegisterCallback(engine::doors::key(), this, [this, name](const LogicEventArgs&) { return ++count[name], true; });
    }
    // Goes through all event sets instead of remembering which were heard, and does nothing when
    // the event system is already gone. The map is still alive while this body runs.
    ~Heard() override {
        if (auto* e = Singleton<LogicEventSystem>::ms_Singleton)
            for (LogicEventSet* set : e->GetAllEventSets()) set->UnRegisterCallback(engine::doors::key(), this);
    }
};

inline constexpr const char* kOpenedNames[] = {"CPetFightingPetChoose", "CPetFightingHeroChoose",
                                               "CPetFightingTeamInfo", "CPetFightingPetGrowUp"};

// One pet's table rows: grade, the four values in display order and its skills.
struct PetRows {
    int grade = 5;
    // petCard casts these to int, so a fraction given here is dropped. Fractions reach a pet only
    // through growth().
    float values[4] = {0, 0, 0, 0};
    int skills = 2;
};

class PetTeamTest : public ::testing::Test, public petfightkit::Widgets {
protected:
    PetTeamTest() {
        // Each text is its own id with a T in front, so a check such as "T92002" tells which text
        // id the screen drew.
        for (int id :
             {21, 3004, 90022, 92002, 92006, 94007, 94001, 94002, 94003, 94004, 94005, 94006, 94025, 94026})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        // A bare list of the five arguments lets one comparison check them all in order: price 500
        // and 2 for the position after three open ones reads "coin 500 key 2 3".
        tresk::testsupport::addUiText(92001, "#1 #2 #3 #4 #5");
        tresk::testsupport::addUiText(92005, "team #1");
        tresk::testsupport::addUiText(92007, "open #1");
        // Default rows for all pets. A test that needs other grades, values or skill counts calls
        // petCard again for that index.
        for (int i = 0; i < kPets; ++i) petCard(i, {5, {0, 0, 0, 0}, 2});
        heroCard(kHeroA);
        heroCard(kHeroB);
        item(kCoinItem, "coin", 1);
        item(kUnlockItem, "key", 4);
        app::installLinks();
        // swap hands back the answer that was installed before, which the destructor needs to put
        // back.
        previousWindows = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(&windows);
        previousRooms = Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&rooms);
        previousLobby = Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
        Windows::bench = &windows;
        Windows::installStandIns();
        data::DataStores::init();
        // The stores are shared by the whole process, so data from an earlier test is cleared here
        // and the card store is rebuilt just below.
        data::DataStores::clearData();
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance()->Init();
        scene = uitest::TestCommonScene::create();
        petfightkit::hostsTheHub(scene);
        h.runScene(scene);
        lobby.node = scene;
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        // EXPECT, since a fatal assertion cannot be used in a constructor. If the connection
        // fails, the test is marked failed but its body still runs.
        EXPECT_TRUE(h.connect());
    }
    ~PetTeamTest() override {
        // Windows leave while the stores, links and doubles they may call are still in place. One
        // frame is then run before the teardown goes on.
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        PopBoxesManager::Instance()->deInit();
        for (const char* name : kOpenedNames) ui::neighbours::WindowMakers::remove(name);
        // bench points at a member of this fixture and would dangle after it. The same holds for
        // the three doubles, which are swapped out next in the reverse order of their
        // installation.
        Windows::bench = nullptr;
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previousLobby);
        Neighbour<ui::neighbours::ActivityRoomCalls>::swap(previousRooms);
        Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
        data::DataStores::clearData();
        data::DataStores::deInit();
        CEnhanceMgr::destroyInstance();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        MessageTip::deinit();
        // Comes after the card store is destroyed, because card records hold pointers to these
        // rows.
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    static int pet(int i) { return kPet + 10000 * i; }
    // A case's windows taken down as the player closes them, each by its close press.
    void closeAll() {
        // A copy of the child list that also holds a reference to each node, since closing changes
        // the scene's own list. The parent check skips a window that an earlier close already took
        // away.
        const std::vector<engine::RefPtr<engine::Node>> open(scene->getChildren().begin(), scene->getChildren().end());
        for (const auto& w : open)
            if (w->getParent() == scene) tresk::testsupport::closeAsPress(w.get());
    }

    // A pet card with one level row (two when `secondLevel`) naming its value row.
    static void petCard(int i, const PetRows& p) {
        auto* c = row<config::skill::EnhanceConfig>(pet(i));
        c->CardType = CPetFightingModel::kPetType;
        c->CardClass = CPetFightingModel::kPetType;
        c->Name = "pet " + std::to_string(i);
        auto* level = row<config::skill::EnhanceLevelConfig>(kLevelRow + i);
        // The grade sits at index 1 of the level's costs. Index 0 is the quality that the upgrade
        // popup draws, and it is not set here.
        level->Costs[1] = p.grade;
        // Links the rows: the card names its level, the level names the value row by this id, and
        // the value row lists the skills.
        level->HeroConfigId = kDataRow + i;
        // Only one level exists, so a card set to level 5 is past its rows and counts as grade 0
        // in the advice order.
        c->Levels = {level};
        auto* data = row<config::petfight::PetDataConfig>(kDataRow + i);
        data->ClassValue1 = static_cast<int>(p.values[0]);
        data->ClassValue2 = static_cast<int>(p.values[1]);
        data->ClassValue3 = static_cast<int>(p.values[2]);
        data->ClassValue4 = static_cast<int>(p.values[3]);
        // petCard may run twice for the same pet, so the old skills go first. Otherwise a second
        // call would add to them.
        data->Skills.clear();
        for (int k = 0; k < p.skills; ++k) {
            auto* s = row<config::petfight::UserPetSkillConfig>(kSkillRow + 10 * i + k);
            // Pet and skill index are both in the text, so "skill 0.1" is pet 0's second skill.
            s->Name = "skill " + std::to_string(i) + "." + std::to_string(k);
            s->Description = "does " + std::to_string(i) + "." + std::to_string(k);
            data->Skills.push_back(s);
        }
    }
    static void heroCard(int id) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = CPetFightingModel::kHeroType;
        c->CardClass = CPetFightingModel::kHeroClass;
        c->Name = "hero " + std::to_string(id);
    }
    static void item(int id, const std::string& name, int quality) {
        auto* r = row<config::item::BaseItemConfig>(id);
        r->Name = name;
        r->Icon = "icon_" + std::to_string(id) + ".png";
        // The key's quality 4 is what the general advice popup shows as Item/Quality/4.
        r->Classification[3] = quality;
    }
    // The price of the position after `unlocked` open ones: coins, then keys.
    static void unlockPrice(int unlocked, int coins, int keys) {
        // The row id carries the count of open positions: 3 gives 40337 and 4 gives 50337, the uid
        // the unlock request is expected to carry.
        auto* r = row<config::petfight::PetFightPositionUnlock>(unlocked * 10000 + 10337);
        r->Costs.clear();
        // The order is part of the price, as the unlock window names coins before keys. Both item
        // rows must exist by now, and the constructor writes them.
        for (const auto& [id, count] : {std::pair{kCoinItem, coins}, std::pair{kUnlockItem, keys}}) {
            auto cost = std::make_unique<config::petfight::PetFightPositionUnlock::UnlockItem>();
            cost->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
            cost->Count = count;
            r->Costs.push_back(std::move(cost));
        }
    }

    template <class M>
    void serverSends(const M& m) {
        // A failed ASSERT leaves only this helper, and the test goes on. After handleAll the frame
        // has been handled, so callers can check the screen straight away.
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<M>(), m));
        h.handleAll();
    }
    template <class M>
    std::vector<M> sent() {
        // A marker sent last arrives last: everything sent before it is at the server.
        const size_t markers =
            h.sentFrames(data::LogicLink::idOf<pto::logic::CResetPetFightPveLoseNum>()).size();
        // With two markers already at the server, this one is the third and the wait is for three.
        // It needs an open connection, so a test that has disconnected reads h.sentOf directly.
        EXPECT_TRUE(petfightkit::sendOrderMarker());
        EXPECT_TRUE(
            h.waitForSent(data::LogicLink::idOf<pto::logic::CResetPetFightPveLoseNum>(), markers + 1));
        // The list holds everything of this type sent since the test began, not since the last
        // call, so tests compare sizes before and after.
        return h.sentOf<M>(data::LogicLink::idOf<M>());
    }

    // A card sync that holds only these pets (by index), and no hero.
    void ownsOnly(const std::vector<int>& pets) {
        // The sync replaces the whole card list, so heroes and pets not named here disappear from
        // the store.
        std::vector<int> ids;
        for (int i : pets) ids.push_back(pet(i));
        serverSends(petfightkit::cardSync(ids));
    }
    // The player owns every pet (power 100 + i unless given) and both heroes.
    void cards(const std::vector<int>& powers = {}) {
        pto::logic::SSyncEnhanceInfo m;
        auto add = [&m](int id, int power) { petfightkit::addCard(m, id, power); };
        // With powers {300, 300, 900, 5000}, pets 0 to 3 take those values and pet 4 falls back to
        // 104.
        for (int i = 0; i < kPets; ++i)
            add(pet(i), i < static_cast<int>(powers.size()) ? powers[i] : 100 + i);
        // Both heroes have the same power, so the choice of the weakest one is a tie that the
        // first must win.
        add(kHeroA, 0);
        add(kHeroB, 0);
        serverSends(m);
    }
    void growth(int i, int skillLv, float speed, float defence, float dodge, float morale) {
        pto::logic::SPetGrowthInfo m;
        auto* g = m.add_petgrowth();
        g->set_enhanceuid(static_cast<uint32_t>(pet(i)));
        g->set_lv(1);
        g->set_step(0);
        // Counts from zero into the pet's skill list: 1 shows "skill 0.1" for pet 0, and 5 is past
        // a list of two, which leaves the skill texts empty.
        g->set_skilllv(static_cast<uint32_t>(skillLv));
        g->set_exp(0);
        // Growth adds to the value row: a row speed of 12 with 0.9 makes 12.9, which the pet panel
        // shows as 12.
        g->set_repeatcostnum(0);
        g->set_speed(speed);
        g->set_defence(defence);
        g->set_dodge(dodge);
        g->set_morale(morale);
        serverSends(m);
    }
    // The counts are totals, not additions: bag(900, 7) after bag(900, 2) leaves 7 keys.
    void bag(int coins, int keys) {
        pto::backpack::SSynItem m;
        for (const auto& [id, n] : {std::pair{kCoinItem, coins}, std::pair{kUnlockItem, keys}}) {
            auto* info = m.add_info();
            info->set_itemid(static_cast<uint32_t>(id));
            info->set_itemnum(static_cast<uint32_t>(n));
        }
        serverSends(m);
    }

    struct Team {
        std::vector<int> pets;  // pet indexes
        // The screen rounds this up, so 10.2 is shown as 11.
        float hp = 0;
    };
    // The teams message: one team per entry (the hero A card each), `unlocked` positions, the
    // team in use.
    void teams(const std::vector<Team>& list, int unlocked, int inUse = 0) {
        pto::logic::SPetFightArrayInfo m;
        for (size_t i = 0; i < list.size(); ++i) {
            auto* a = m.add_infos();
            // A team's index is its place in the list. A test that needs a gap or a different
            // index builds the message itself.
            a->set_idx(static_cast<int32_t>(i));
            a->add_heroids(kHeroA);
            for (int p : list[i].pets) a->add_petids(pet(p));
            a->set_hp(list[i].hp);
        }
        for (int i = 0; i < unlocked; ++i) m.add_unlockpositions(static_cast<uint32_t>(i));
        // May name a team that is not in the list, which is how tests put the screen on a missing
        // team.
        m.set_useteamidx(static_cast<uint32_t>(inUse));
        serverSends(m);
    }
    void unlocked(int count) {
        // Sends the full list of open positions from 0, so unlocked(4) sends 0, 1, 2 and 3, and
        // position 4 is the next to unlock.
        pto::logic::SPetFightPositionUnlock m;
        for (int i = 0; i < count; ++i) m.add_unlockpositions(static_cast<uint32_t>(i));
        serverSends(m);
    }
    void inUse(int team) {
        pto::logic::SUpdateUseTeamIdx m;
        m.set_value(static_cast<uint32_t>(team));
        serverSends(m);
    }

    // The team screen on a hub stand-in named as the lobby's hub.
    CPetFightingNewArrayed* open() {
        // An existing hub is reused, so a second open() while the first screen is up puts both on
        // one hub, and tests compare the two. Before the first call there is no hub at all, which
        // some advice tests rely on.
        hub = scene->getChildByName("CPetFightingIdleView");
        if (hub == nullptr) hub = petfightkit::hubStandIn(scene, 100);
        auto* s = tresk::testsupport::openedInPressOf<CPetFightingNewArrayed>(
            hub, hub, CPetFightingNewArrayed::kClassName, 0, []() -> CPetFightingNewArrayed* {
                CPetFightingNewArrayed* made = CPetFightingNewArrayed::create();
                // A screen whose initLayer fails is handed on as null, so the EXPECT below reports
                // it.
                return made != nullptr && made->initLayer() ? made : nullptr;
            });
        EXPECT_NE(s, nullptr);
        return s;
    }
    bool screenOpen() const {
        return hub != nullptr && hub->getChildByName(CPetFightingNewArrayed::kClassName) != nullptr;
    }

    static engine::Node* node(engine::Node* screenRoot, const std::string& path) {
        engine::Node* n = screenRoot != nullptr ? screenRoot->getChildByPath(path) : nullptr;
        // A missing node fails the test with its path, and null is still returned.
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // Counts 30 frames a second. The added half rounds to the nearest frame, so 0.1 seconds is 3
    // frames even if the product comes out just under 3.
    void run(float seconds) { h.frames(static_cast<int>(seconds * 30.f + 0.5f)); }
    template <class S>
    static void fire(S LogicEventSystem::*set) {
        // Takes a member pointer, as in fire(&LogicEventSystem::OpenUnlockSiteView), and looks the
        // event system up at the moment of the call.
        testsupport::fireSet(Singleton<LogicEventSystem>::ms_Singleton->*set);
    }
    // A step of the hub's guide, as the hub hands it to the team screen up.
    void guideStep(int step) {
        auto* s = hub != nullptr ? dynamic_cast<CPetFightingNewArrayed*>(hub->getChildByName(CPetFightingNewArrayed::kClassName))
                                 : nullptr;
        // The screen must be up on the hub. Without it the step is not run and the test is marked
        // failed.
        ASSERT_NE(s, nullptr);
        tresk::testsupport::asPressOf(s, [&] { s->guideStep(step); });
    }

    // Declared before the doubles, so it is destroyed after them.
    ScreenTestHarness h;
    Windows windows;
    Rooms rooms;
    Lobby lobby;
    ui::neighbours::PetFightWindowCalls* previousWindows = nullptr;
    ui::neighbours::ActivityRoomCalls* previousRooms = nullptr;
    ui::neighbours::LobbyMatchCalls* previousLobby = nullptr;
    uitest::TestCommonScene* scene = nullptr;
    // A plain pointer, null until open() sets it. It owns nothing, and the hub lives as a child of
    // the scene.
    engine::Node* hub = nullptr;
};

}  // namespace petteam
