#pragma once

// The bench of the stage popups and the map chooser: the app's links on a loopback server,
// items, the pet fighting model and the pet weapon filled by server frames or table rows, one
// stage of map 3 at difficulty 2 with its stay prize, and recording doubles of the store and the
// coin bar.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Event.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "tests/petfight/PetFightTestKit.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/scene/SceneManager.h"

namespace petstage {

using configrows::row;
using engine::ui::TouchEventType;
using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;

inline constexpr int kStage = 9307;  // stage 7 of map 3 at difficulty 2
inline constexpr int kPrize = 7700;
inline constexpr int kTicket = 910560110;
inline constexpr int kTarget = 1001;
inline constexpr int kLootA = 2001, kLootB = 2002, kLootC = 2003, kLootD = 2004, kLootE = 2005, kLootF = 2006;
inline constexpr int kActX = 3001, kActY = 3002;
inline constexpr int kHubZ = 100;

// The pet window calls' double: each goes to the app's answer.
struct Windows : ui::neighbours::PetFightWindowCalls {
    ui::neighbours::PetFightWindowCalls* app = nullptr;
};

using Rooms = petfightkit::RecordingRooms;

// Counts the fires of an event set and keeps the last arguments' values.
struct Heard : ILogicEventHandler {
    int count = 0;
    std::vector<int> values;
    void hear(LogicEventSet& set) {
        set.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            ++count;
            if (auto* i = dynamic_cast<const IntArgs*>(&a)) values = {i->value};
            if (auto* i = dynamic_cast<const Int2Args*>(&a)) values = {i->value1, i->value2};
            if (auto* i = dynamic_cast<const Int3Args*>(&a)) values = {i->value1, i->value2, i->value3};
            return true;
        });
    }
    ~Heard() override {
        if (auto* e = Singleton<LogicEventSystem>::ms_Singleton)
            for (LogicEventSet* set : e->GetAllEventSets()) set->UnRegisterCallback(engine::doors::key(), this);
    }
};

struct Activity {
    int64_t startMs, endMs;
    std::vector<int> maps, stages, difficulties, items;
};

class PetStagePopupsTest : public ::testing::Test, public petfightkit::Widgets {
protected:
    PetStagePopupsTest() {
        for (int id : {3004, 90020, 90023, 91001, 91002, 91005, 94036})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(92008, "power ");
        tresk::testsupport::addUiText(92010, "#1/h");
        tresk::testsupport::addUiText(90024, "enemy #1");
        tresk::testsupport::addUiText(94041, "gets #1");
        for (int id : {kTicket, kTarget, kLootA, kLootB, kLootC, kLootD, kLootE, kLootF, kActX, kActY, 10110,
                       910440110})
            item(id);
        // The ticket is a consumable: its count changes fire the ticket event.
        row<config::item::BaseItemConfig>(kTicket)->Classification[0] = 1;
        auto* s = row<config::petfight::PveStageConfig>(kStage);
        s->Name = "Glade";
        s->Param4 = "a quiet glade";
        s->StageId = 3;
        s->SubStageId = 7;
        s->Difficulty = 2;
        s->HpNeeded = 1000;
        s->Param20 = 5;
        s->Param21 = 6;
        s->StayPrize = prize({kLootA, kLootB}, 100, 50);
        app::installLinks();
        windows.app = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(&windows);
        previousRooms = Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&rooms);
        data::DataStores::init();
        data::DataStores::clearData();
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance()->Init();
        PetWeaponDataManager::Instance()->clear();
        model().mapOpenCount = 0;  // counted anew from this bench's map rows
        scene = uitest::TestCommonScene::create();
        petfightkit::hostsTheHub(scene);
        h.runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        EXPECT_TRUE(h.connect());
    }
    ~PetStagePopupsTest() override {
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        PopBoxesManager::Instance()->deInit();
        Neighbour<ui::neighbours::ActivityRoomCalls>::swap(previousRooms);
        Neighbour<ui::neighbours::PetFightWindowCalls>::swap(windows.app);
        PetWeaponDataManager::Instance()->clear();
        data::DataStores::clearData();
        data::DataStores::deInit();
        CEnhanceMgr::destroyInstance();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        MessageTip::deinit();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    static void item(int id) {
        auto* r = row<config::item::BaseItemConfig>(id);
        r->Name = "item " + std::to_string(id);
        r->Icon = "icon_" + std::to_string(id) + ".png";
    }
    // A table row to change in place (row() makes a new record under the id).
    template <class T>
    static T* edit(int id) {
        return const_cast<T*>(zeph::xconf::TableConfigs::get<T>(id));
    }
    static config::petfight::PveStageConfig* stageRow() {
        return edit<config::petfight::PveStageConfig>(kStage);
    }
    static config::petfight::PveStageStayPrize* prize(const std::vector<int>& items, int gold, int exp) {
        auto* p = edit<config::petfight::PveStageStayPrize>(kPrize);
        if (p == nullptr) p = row<config::petfight::PveStageStayPrize>(kPrize);
        p->ShownItems.clear();
        for (int id : items)
            p->ShownItems.push_back(zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id));
        p->GoldPerHour = gold;
        p->ExpPerHour = exp;
        return p;
    }
    // The pet weapon's bonus of a type (the island's level 0 reaches it).
    static void weapon(int type, int value) {
        auto* r = row<config::pet::PetWeaponLevelConfig>(50000 + type);
        r->Level = 0;
        r->SpecClassType = type;
        r->SpecValue = value;
        PetWeaponDataManager::Instance()->clear();
    }

    template <class M>
    void serverSends(const M& m) {
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<M>(), m));
        h.handleAll();
    }
    template <class M>
    std::vector<M> sent() {
        // A marker sent last arrives last: everything sent before it is at the server.
        const int markerId = data::LogicLink::idOf<pto::logic::CResetPetFightPveLoseNum>();
        const size_t markers = h.sentFrames(markerId).size();
        EXPECT_TRUE(petfightkit::sendOrderMarker());
        EXPECT_TRUE(h.waitForSent(markerId, markers + 1));
        return h.sentOf<M>(data::LogicLink::idOf<M>());
    }
    void bag(const std::map<int, int>& counts) {
        pto::backpack::SSynItem m;
        for (const auto& [id, n] : counts) {
            auto* info = m.add_info();
            info->set_itemid(static_cast<uint32_t>(id));
            info->set_itemnum(static_cast<uint32_t>(n));
        }
        serverSends(m);
    }
    int64_t nowMs() const { return static_cast<int64_t>(ScreenTestHarness::serverSeconds.load()) * 1000; }
    // The pet fighting state with these stay-prize activities and the normal and shown progress.
    void state(const std::vector<Activity>& activities,
               const std::vector<PetFightingCheckpoint>& progress = {}) {
        pto::logic::SPetFightArrayInfo m;
        for (const Activity& a : activities) {
            auto* p = m.add_activstayprize();
            p->set_starttime(static_cast<uint64_t>(a.startMs));
            p->set_endtime(static_cast<uint64_t>(a.endMs));
            for (int v : a.maps) p->add_stageid(static_cast<uint32_t>(v));
            for (int v : a.stages) p->add_substageid(static_cast<uint32_t>(v));
            for (int v : a.difficulties) p->add_diff(static_cast<uint32_t>(v));
            for (int v : a.items) p->add_itemids(static_cast<uint32_t>(v));
        }
        for (const auto& c : progress) {
            auto* s = m.add_pveprogress();
            s->set_stageid(static_cast<uint32_t>(c.map));
            s->set_substageid(static_cast<uint32_t>(c.stage));
            s->set_difficult(static_cast<pto::logic::PET_FIGHT_DIFFICULT>(c.difficulty));
        }
        serverSends(m);
    }

    static engine::Node* node(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // The item an item cell shows (its detail button's tag), -1 for a hidden or missing cell.
    static int itemOf(engine::Node* cell) {
        if (cell == nullptr || !cell->isVisible()) return -1;
        engine::Node* hot = cell->getChildByName("Btn_Hot");
        return hot != nullptr ? hot->getTag() : -1;
    }
    static void closeBox() {
        if (boxShown()) tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, TouchEventType::Ended); });
    }
    // A popup made by the app's maker, set up and added to the hub stand-in under its name, in
    // the press on the hub (a stage cell's) that opens it.
    template <class T, class SetUp>
    T* openOnHub(const char* name, SetUp setUp) {
        engine::Node* holder = hub();
        return tresk::testsupport::asPressOf(holder, [&]() -> T* {
            holder->removeChildByName(name, true);
            auto* w = dynamic_cast<T*>(ui::neighbours::WindowMakers::make(name));
            EXPECT_NE(w, nullptr) << name;
            if (w == nullptr) return nullptr;
            EXPECT_TRUE(setUp(w)) << name;
            holder->addChild(w, 0, name);
            return w;
        });
    }
    // A window the app opens whole on its arguments, opened on the hub as its press opens it.
    template <class T, class... Args>
    T* openWhole(const char* name, const Args&... args) {
        engine::Node* holder = hub();
        return tresk::testsupport::asPressOf(holder, [&]() -> T* {
            holder->removeChildByName(name, true);
            auto* w = dynamic_cast<T*>(ui::neighbours::WindowMakers::open(name, holder, args...));
            EXPECT_NE(w, nullptr) << name;
            if (w != nullptr) holder->addChild(w, 0, name);
            return w;
        });
    }
    engine::Node* hub() {
        engine::Node* n = scene->getChildByName("CPetFightingIdleView");
        if (n == nullptr) n = petfightkit::hubStandIn(scene, kHubZ);
        return n;
    }
    static LogicEventSystem& events() { return *Singleton<LogicEventSystem>::ms_Singleton; }

    ScreenTestHarness h;
    Windows windows;
    Rooms rooms;
    ui::neighbours::ActivityRoomCalls* previousRooms = nullptr;
    uitest::TestCommonScene* scene = nullptr;
};

}  // namespace petstage
