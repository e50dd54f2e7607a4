// A logout's clear tells every window that draws the store: each store whose records windows
// show fires the same full refresh as its full sync, so an open window redraws from the empty
// store instead of drawing (or touching) the last account's records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataStores.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/equip/EquiDataMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "tests/data/StoreFixture.h"

namespace {

using Events = std::vector<std::string>;

class StoreClearEvents : public storetest::StoreTest {
protected:
    StoreClearEvents() {
        CEnhanceMgr::Instance();
        CPetFightingModel::Instance();
        auto int2 = [](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int2Args&>(a);
            return std::to_string(v.value1) + "," + std::to_string(v.value2);
        };
        recorder.watch(events.EnhanceInfoUpdate, "Cards");
        recorder.watch(events.PVEArrayedChange, "Teams");
        recorder.watch(events.BagItemCountChange, "Bag", int2);
        recorder.watch(events.EquipBackChange, "Equipment");
        recorder.watch(events.BattlePassInfoChange, "Pass");
        recorder.watch(events.StoreDataChange, "Shop");
        recorder.watch(events.HeroUpgradeUpdate, "Heroes", int2);
        recorder.watch(events.FriendInfoUpdate, "Friends", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const FriendInfoUpdateEventArgs&>(a).kind);
        });
    }
    ~StoreClearEvents() override {
        CEnhanceMgr::destroyInstance();
        EquiDataMgr::destroyInstance();
        CStoreDataInfoMgr::destroyInstance();
    }
    static void runStep(const std::string& name) {
        for (const data::DataStores::Step& step : data::DataStores::clearSteps())
            if (name == step.name && step.run != nullptr) return step.run();
        ADD_FAILURE() << "no clear step " << name;
    }
};

TEST_F(StoreClearEvents, EachClearOfAStoreWindowsDrawFiresItsFullRefresh) {
    struct Case {
        const char* step;
        Events fired;
    };
    const Case cases[] = {
        {"CEnhanceMgr::clear", {"Cards"}},
        {"CPetFightingModel::Clear", {"Teams"}},
        {"ItemManager::clear", {"Bag(0,0)"}},
        {"EquiDataMgr::clear", {"Equipment"}},
        {"CBattlePassDataMgr::Clear", {"Pass"}},
        {"CStoreDataInfoMgr::Clear", {"Shop"}},
        {"HeroUpgradeDataManager::clear", {"Heroes(0,0)"}},
        {"CFriendDataMgr::clear", {"Friends(1)", "Friends(2)", "Friends(4)", "Friends(64)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        recorder.take();
        runStep(c.step);
        EXPECT_EQ(recorder.take(), c.fired);
    }
}

}  // namespace
