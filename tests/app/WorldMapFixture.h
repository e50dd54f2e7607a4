#pragma once

// The PvE world map and map selection as the app runs them, on a test scene: the PvE and task
// stores fed by server frames on the loopback connection, six maps in three stage groups (the
// normal maps 5001, 5003, 5005 of ten levels each, a stamina cost of 5), the lobby reached
// through a recording stand-in, the server clock injected.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "assign/assign.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/task/TaskRecords.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "data/task/AssignTaskDataManager.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "net/ProtocolMap.h"
#include "room2/room2.pb.h"
#include "tests/app/AppRoad.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/features/pveworld/SelectMapView.h"
#include "ui/features/pveworld/WorldMapView.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorldMapCalls.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace worldmaptest {

using configrows::row;
using tresk::testsupport::ScreenTestHarness;

constexpr int kMaps[] = {5001, 5002, 5003, 5004, 5005, 5006};
constexpr int kLevels = 10;
constexpr int kCost = 5;
constexpr int kReward = 20110;

// The lobby as the world map reaches it: what it was asked to send and the return marker.
struct RecordingLobby : ui::neighbours::WorldMapCalls {
    bool lobby = true;
    bool queue = true;
    std::vector<std::pair<int, int>> matchUps;
    int returnTarget = 0;
    bool inLobby() override { return lobby; }
    bool sendMatchUp(int mapId, int multiplier) override {
        matchUps.emplace_back(mapId, multiplier);
        return queue;
    }
    void setLobbyReturnTarget(int target) override { returnTarget = target; }
};

// One map of the server's level data.
struct Played {
    int mapId = 0;
    int level = 0;
    bool costs = true;
    int maxLevel = 0;
    uint32_t time = 0;
    bool multi = false;
};

class WorldMapFixture : public ::testing::Test {
protected:
    WorldMapFixture() {
        const std::pair<int, const char*> texts[] = {
            {WorldMapView::kTextProgress, "#1/#2"},   {WorldMapView::kTextSavedRun, "Saved #1"},
            {WorldMapView::kTextBoxTarget, "Goal #1"}, {WorldMapView::kTextBoxClaim, "Claim"},
            {WorldMapView::kTextNoStamina, "Tired"},  {WorldMapView::kTextVipTooLow, "VIP #1"},
            {WorldMapView::kTextRefusedSend, "Refused"}, {SelectMapView::kTextLevelCount, "Levels #1"}};
        for (const auto& [id, t] : texts) tresk::testsupport::addUiText(id, t);
        setting(CPveStageDataMgr::kRecoverMinutesSetting, "1");
        for (int id : kMaps) map(id, kLevels, "Map " + std::to_string(id));
        row<config::item::BaseItemConfig>(kReward);
        app::installLinks();
        ui::neighbours::Neighbour<ui::neighbours::WorldMapCalls>::swap(&lobby);
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        VIPDataMgr::Instance()->m_vipLevel = 0;
        VIPDataMgr::Instance()->m_frozen = false;
    }
    ~WorldMapFixture() override {
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        store().Deinit();
        store().Clear();
        tasks().unregisterHandlers();
        ui::neighbours::Neighbour<ui::neighbours::WorldMapCalls>::install(nullptr);
        app::uninstallLinks();
        MessageTip::deinit();
        ItemManager::s_pItemManager.m_items.clear();
        VIPDataMgr::Instance()->m_vipLevel = -1;
        VIPDataMgr::Instance()->m_frozen = false;
        zeph::xconf::TableConfigs::releaseAllForTesting();
        tasks().clearData();
    }

    // The stores read the tables made so far (each test adds its own rows before), with the
    // stage groups and the multi-stamina setting given; null leaves the row out.
    void start(const char* multiStamina = "2:3", const char* groups = "5001|5002|5003|5004|5005|5006") {
        if (groups != nullptr) setting(CPveStageDataMgr::kStageGroupsSetting, groups);
        if (multiStamina != nullptr) setting(WorldMapView::kMultiStaminaSetting, multiStamina);
        store().Clear();
        store().Init();
        tasks().clearData();
        tasks().init();
    }

    static CPveStageDataMgr& store() { return *CPveStageDataMgr::Instance(); }
    static AssignTaskDataManager& tasks() { return AssignTaskDataManager::s_pInstance; }
    static void setting(int id, const std::string& v) { row<config::common::SvrGameConfig>(id)->Value = v; }
    static long now() { return ScreenTestHarness::serverSeconds.load(); }

    // A map of `levels` levels costing kCost, named through its tips row, rewarding kReward.
    static void map(int id, int levels, const std::string& name) {
        auto* r = row<config::fight::GameOpenConfig>(id);
        r->MapParams = "{\"V_I_Value_MaxLevel\":" + std::to_string(levels) + ",\"V_I_Value_Consume\":" +
                       std::to_string(kCost) + ",\"V_S_Name\":" + std::to_string(id) +
                       ",\"A_I_Reward\":[" + std::to_string(kReward) + "," + std::to_string(kReward) + "]}";
        r->Introduction = "About " + std::to_string(id);
        r->MapIcon = "new_world_1.png";
        row<config::common::TipsModule>(id * 10000 + 180)->Text = name;
    }
    // A PvE task of the map with its target and one prize line.
    static void task(int id, int mapId, int target, int weight) {
        auto* r = row<config::task::PVETaskConfig>(id);
        r->TargetCount = target;
        r->ConditionType = CPveStageDataMgr::kPveTaskKind;
        r->SortWeight = weight;
        auto p = std::make_unique<config::task::AbstractTaskConfig::TaskParam>();
        p->Values[0] = mapId;
        r->Params.push_back(std::move(p));
        auto prize = std::make_unique<config::task::AbstractTaskConfig::TaskPrize>();
        prize->ItemId = kReward;
        prize->Count = target;
        r->Prizes.push_back(std::move(prize));
    }

    template <class M>
    void serverSends(const M& m) {
        if (!h.connected()) {
            ASSERT_TRUE(h.connect());
        }
        ASSERT_TRUE(h.deliver(zeph::net::ProtocolMap::idOf<M>(), m));
        h.handleAll();
    }
    // The server's level data: the maps given and the stamina (of 100), valid now.
    void levels(const std::vector<Played>& maps, int stamina = 100) {
        pto::room2::SShowUserLevelData m;
        for (const Played& p : maps) {
            auto* e = m.add_userlevels();
            e->set_mapid(p.mapId);
            e->set_level(p.level);
            e->set_iscostpower(p.costs);
            e->set_maxlevel(p.maxLevel);
            e->set_lastdatatime(p.time);
            e->set_multireward(p.multi);
        }
        m.set_powernumber(stamina);
        m.set_maxpowernumber(100);
        m.set_powerrecovertime(static_cast<int64_t>(now()) * 1000);
        serverSends(m);
    }
    // The server's PvE task states: per task its progress and whether it was claimed.
    void taskStates(const std::vector<std::tuple<int, int, bool>>& states) {
        pto::assign::STaskInfo info;
        info.set_refreshstamp(0);
        info.set_dailytaskresetcount(0);
        for (const auto& [id, progress, claimed] : states) {
            auto* t = info.add_infos();
            t->set_taskid(static_cast<uint32_t>(id));
            t->set_taskenum(pto::assign::TaskEnum(WorldMapView::kPveTaskType));
            t->set_progress(static_cast<uint32_t>(progress));
            t->set_finish(claimed);
        }
        serverSends(info);
    }

    WorldMapView* openWorldMap() {
        WorldMapView* view = tresk::testsupport::openedOnScene<WorldMapView>(
            scene, WorldMapView::kClassName, 100, []() -> WorldMapView* {
                WorldMapView* made = WorldMapView::create();
                return made != nullptr && made->initLayer() ? made : nullptr;
            });
        EXPECT_NE(view, nullptr);
        return view;
    }

    static engine::Node* node(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    static bool shown(engine::Node* root, const std::string& path) {
        engine::Node* n = node(root, path);
        return n != nullptr && n->isVisible();
    }
    static std::string textAt(engine::Node* root, const std::string& path) {
        auto* t = root != nullptr ? root->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t != nullptr ? t->getString() : "<none>";
    }
    // A finished touch in the middle of the widget.
    static void tap(engine::Node* root, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(node(root, path));
        if (w == nullptr) return;
        const engine::Size& s = w->getContentSize();
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(3, p);
        d.touchEnded(3, p);
    }
    static engine::ui::CheckBox* multiBox(WorldMapView* v) {
        return v->root()->getChildByPathAs<engine::ui::CheckBox>("Root/Wnd/Multi_stanima/Checkbox");
    }

    ScreenTestHarness h;
    RecordingLobby lobby;
    uitest::TestCommonScene* scene = nullptr;
};

}  // namespace worldmaptest
