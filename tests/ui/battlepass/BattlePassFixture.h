#pragma once

// The battle pass windows' bench: the activity windows' bench (harness, application links,
// texts that show their id and arguments, recording jumps) with the application's own store
// views, the test scene standing as the running lobby, the battle pass store listening on the
// connection, and builders for its server message.

#include <gtest/gtest.h>
#include "testkit/AppWays.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "activity/activity.pb.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/Event.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSystem.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/activities/ActivityFixture.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/Asker.h"
#include "ui/features/battlepass/CBattlePassView.h"
#include "ui/features/battlepass/CBuyPassView.h"
#include "ui/store/BattlePassAsk.h"
#include "util/Neighbour.h"

namespace battlepasstest {

using Items = std::vector<std::pair<int, int>>;

// The scene manager's scene type: the lobby unless a test moves it.
struct SceneKind : data::SceneManagerSlot {
    int currentSceneType() override { return type; }
    int type = data::kSceneLobby;
};

// One pass of the message: rewards by level (position + 1 unless given), each a list of items.
struct Pass {
    Pass(int i, bool u, std::vector<Items> r, int recharge = 0, int box = 0)
        : index(i), unlocked(u), rewards(std::move(r)), rechargeType(recharge), boxItemNum(box) {}
    int index = 1;
    bool unlocked = true;
    std::vector<Items> rewards;
    int rechargeType = 0;
    int boxItemNum = 0;
    std::vector<int> levels;    // the rewards' own levels; empty: position + 1
    std::vector<int> rewarded;  // positions already claimed
};

inline pto::activity::TaskInfo task(uint32_t uid, uint32_t progress, uint32_t value, uint32_t times, uint32_t available,
                                    uint32_t funcType = 0, const std::string& jump = "") {
    pto::activity::TaskInfo t;
    auto* c = t.mutable_task();
    c->set_uid(uid);
    c->set_subtitle("task " + std::to_string(uid));
    c->set_realcontent("do " + std::to_string(uid));
    c->set_subactivityvalue(value);
    c->set_avliabletimes(available);
    c->set_functype(static_cast<pto::activity::DynamicActivityFuncType>(funcType));
    c->set_subcontent(jump);
    t.set_progress(progress);
    t.set_rewardtimes(times);
    return t;
}

inline pto::activity::SBattlePassInfo passMessage(int level, const std::vector<Pass>& passes = {}) {
    pto::activity::SBattlePassInfo m;
    m.set_battlepassid(1);
    m.set_level(static_cast<uint32_t>(level));
    m.set_boxopened(true);
    for (const Pass& p : passes) {
        auto* info = m.add_battlepassinfo();
        info->set_index(static_cast<pto::activity::BattlePassIndex>(p.index));
        info->set_unlocked(p.unlocked);
        if (p.rechargeType != 0) info->set_rechargetype(static_cast<uint32_t>(p.rechargeType));
        info->set_boxitemnum(static_cast<uint32_t>(p.boxItemNum));
        for (size_t n = 0; n < p.rewards.size(); ++n) {
            auto* r = info->add_rewardinfo();
            r->set_level(static_cast<uint32_t>(n < p.levels.size() ? p.levels[n] : static_cast<int>(n) + 1));
            for (int at : p.rewarded)
                if (at == static_cast<int>(n)) r->set_rewarded(true);
            for (const auto& [id, num] : p.rewards[n]) {
                auto* item = r->add_iteminfos();
                item->set_itemid(static_cast<uint32_t>(id));
                item->set_itemnum(static_cast<uint32_t>(num));
            }
        }
    }
    return m;
}

// `count` levels of one item each.
inline std::vector<Items> levelsOf(int count, int itemId = 100110, int num = 1) {
    return std::vector<Items>(static_cast<size_t>(count), Items{{itemId, num}});
}

class BattlePassTest : public activitytest::ActivityWindowsTest {
protected:
    // The buy window as the pass window and the lobby open it: on whether it leads back to the pass.
    CBuyPassView* openBuyPass(bool returnToPass, const std::string& name) {
        CBuyPassView* view = tresk::testsupport::openedOnScene<CBuyPassView>(
            scene, name, 0,
            [](bool back) {
                CBuyPassView* v = CBuyPassView::create();
                if (v != nullptr) v->initLayer(back);
                return v;
            },
            returnToPass);
        EXPECT_NE(view, nullptr);
        return view;
    }
    void SetUp() override {
        ActivityWindowsTest::SetUp();
        activitytest::registerTexts({471, 472, 473, 474, 190500, 190501, 190502, 190503, 190504, 190505, 190506, 190514,
                                     10825, 10826, 10827, 11526});
        previousKind = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneKind);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        store().Clear();
        ASSERT_TRUE(store().Init());
        if (LogicEventSystem* e = events()) {
            e->BattlePassLevelChange->RegisterCallback(engine::doors::key(), &recorder, [this](const LogicEventArgs&) {
                fired.push_back("level");
                return true;
            });
            e->BattlePassInfoChange->RegisterCallback(engine::doors::key(), &recorder, [this](const LogicEventArgs&) {
                fired.push_back("info");
                return true;
            });
        }
    }
    void TearDown() override {
        if (LogicEventSystem* e = events()) {
            e->BattlePassLevelChange->UnRegisterCallback(engine::doors::key(), &recorder);
            e->BattlePassInfoChange->UnRegisterCallback(engine::doors::key(), &recorder);
        }
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousKind);
        store().Deinit();
        store().Clear();
        ItemManager::s_pItemManager.m_items.clear();
        RechargeManager::s_Instance.m_battlePassItems.clear();
        ActivityWindowsTest::TearDown();
    }

    static CBattlePassDataMgr& store() { return *CBattlePassDataMgr::Instance(); }

    static void itemRow(int id, const std::string& name, int type = 0, int sub = 0) {
        auto* row = new config::item::BaseItemConfig();
        row->Id = id;
        row->Name = name;
        row->Classification[0] = type;
        row->Classification[1] = sub;
        zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), row);
    }
    static void booty(int count) {
        ItemManager::s_pItemManager.m_items[ItemManager::kBooty] = std::make_unique<Item>(ItemManager::kBooty, count);
    }

    // The lobby's pass button asked, and the server's data answers it.
    void askedAndAnswered(const pto::activity::SBattlePassInfo& m) {
        EXPECT_TRUE(h->connected() || h->connect());
        EXPECT_TRUE(tresk::testsupport::asPressOf(scene, [&] { return storeview::askBattlePass(passButton); }));
        serverSends(m);
    }
    ui::common::Asker passButton{"the lobby's pass button"};

    // The pass window as the pass button's answer opens it on the lobby: in the reaction of
    // the pass button that asked.
    CBattlePassView* openPass() {
        tresk::testsupport::asReactionOf("the lobby's pass button", [] { storeview::openBattlePassView(); });
        return dynamic_cast<CBattlePassView*>(scene->getChildByName(CBattlePassDataMgr::kPassViewName));
    }

    // Touches the middle of an item cell's "Back" in the reward table.
    static void touchCell(CBattlePassView* view, long line, int column) {
        engine::ui::TableView* table = view->table();
        ASSERT_NE(table, nullptr);
        engine::ui::TableViewCell* cell = table->cellAtIndex(line);
        ASSERT_NE(cell, nullptr) << "line " << line << " is not in view";
        engine::Node* back = cell->getChildByPath("Cell/Cell_" + std::to_string(column + 1) + "/Back");
        ASSERT_NE(back, nullptr);
        const engine::Size& s = back->getContentSize();
        auto* t = new engine::Touch();
        t->setTouchInfo(0, back->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
        tresk::testsupport::asPressOf(cell, [&] { view->tableCellTouched(table, cell, t); });
        t->release();
    }

    SceneKind sceneKind;
    data::SceneManagerSlot* previousKind = nullptr;
    // The store's events in order: "level", "info".
    struct Recorder : ILogicEventHandler {};
    Recorder recorder;
    std::vector<std::string> fired;
};

}  // namespace battlepasstest
