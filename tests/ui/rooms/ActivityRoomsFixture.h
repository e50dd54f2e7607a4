/*
 * Replaces the neighbours that the activity rooms call with recording doubles, so a test can open
 * a real room and check what it asked for. SetUp installs the doubles by address on top of the
 * match flow bench. A test then fills the task double and, through mode, the map's record, and
 * opens the room, which reads both. Later changes reach the room through fired events, presses or
 * frames. TearDown takes the task and activity doubles out again before they are destroyed.
 */
#pragma once

// The activity rooms and the lobby's mode windows on the screen-test bench: the match flow
// bench plus recording doubles of the task store, the pet stores, the rules and card
// windows, the currency bar, the store and the screen jumps, and record builders.

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/activity/ActivityRecords.h"
#include "config/item/ItemRecords.h"
#include "config/task/TaskRecords.h"
#include "data/Neighbours.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "room/room.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/neighbours/ActivityRoomCalls.h"

namespace activitytest {

using namespace matchflowtest;
using data::TaskNeighbour;

struct FakeTasks : TaskNeighbour {
    std::vector<AssignTask> tasks;
    std::vector<int> claims;
    bool sendOk = true;
    double stamp = 0;
    std::vector<AssignTask> getAssignTasksByType(int type) override {
        // Tasks are handed out for type 8 alone, so a room asking for another type sees none. The
        // list is returned by value, so an edit to tasks shows up at the room's next query, not in
        // a list it already holds.
        return type == 8 ? tasks : std::vector<AssignTask>();
    }
    bool sendGetTaskPrize(int taskId) override {
        // The claim is recorded even when sendOk is false, so a refused send still leaves its id
        // here.
        claims.push_back(taskId);
        return sendOk;
    }
    double getNextRefreshStamp() override { return stamp; }
};

struct FakeWindows : FakeTeamRoom {
    std::vector<int> rules;
    std::vector<std::string> cardViews;
    engine::Node* createRuleTips(int ruleId) override {
        rules.push_back(ruleId);
        // An empty node stands in for the window, so the caller gets something it can place on the
        // scene.
        return engine::Node::create();
    }
    engine::Node* createSaveStarCardView(ui::neighbours::OpenedIn<CSaveStarCardNewView>, bool a, bool b, bool c) override {
        // The three flags are written as digits without separators: true, false, true becomes
        // "101".
        cardViews.push_back(std::to_string(a) + std::to_string(b) + std::to_string(c));
        return engine::Node::create();
    }
};

struct FakeActivityCalls : ui::neighbours::ActivityRoomCalls {
    std::vector<std::string> calls;
    int markets = 0;
    engine::Node* createCoinBar(int a, int b, int c) override {
        // The numbers are joined without separators, so the arguments 0, 2, 1 are recorded as
        // "coinBar 021".
        calls.push_back("coinBar " + std::to_string(a) + std::to_string(b) + std::to_string(c));
        return engine::Node::create();
    }
    void openNewStorePublic(int a, int b, int item, bool flag) override {
        calls.push_back("store " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(item) + " " +
                        std::to_string(flag));
    }
    engine::Node* createMarketHUD() override {
        ++markets;
        return engine::Node::create();
    }
    void showMarketHUD(engine::Node*, int kind, const std::string&) override { calls.push_back("market " + std::to_string(kind)); }
    void jumpUIByType(int code, const std::string& parameter, engine::Node* node) override {
        // The parameter is quoted so that an empty one stays visible, and " node" is added when a
        // node was passed.
        calls.push_back("jump " + std::to_string(code) + " '" + parameter + "'" + (node != nullptr ? " node" : ""));
    }
};

// Hands a record made with new to the config tables and returns the same pointer, so a test can go
// on filling it after it is registered.
template <class T>
T* registered(T* record) {
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), record);
    return record;
}

inline const config::item::BaseItemConfig* item(int id, const std::string& name = "") {
    auto* r = new config::item::BaseItemConfig();
    r->Id = id;
    r->Name = name;
    return registered(r);
}

inline std::unique_ptr<config::item::ItemInfo> itemInfo(int id, int count) {
    auto info = std::make_unique<config::item::ItemInfo>();
    // This also registers a new row for the id, so a test needs no separate item call for it.
    info->Item = item(id);
    info->Count = count;
    return info;
}

// The room tests use four states: 0 hides the box, 1 is still running, 2 can be claimed and 3 has
// been claimed.
inline TaskNeighbour::AssignTask task(int id, int64_t progress, int64_t goal, int state,
                                      std::vector<std::pair<int, int>> rewards = {}) {
    TaskNeighbour::AssignTask t;
    t.taskId = id;
    t.progress = progress;
    t.goal = goal;
    t.state = state;
    t.rewards = std::move(rewards);
    return t;
}

inline void fireErrorCode(int code, int64_t value = 0) {
    pto::room::SErrorCode m;
    m.set_errorcode(static_cast<pto::room::EERRORCODE>(code));
    m.set_value(value);
    // The arguments merely point at the local message, so a handler has to read it during the
    // FireEvent call.
    PointEventArgs args;
    args.pointer = &m;
    Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.FireEvent(engine::doors::key(), args, true);
}

class ActivityTest : public MatchFlowTest {
protected:
    void SetUp() override {
        // The base goes first because the lines below use the harness it prepares.
        MatchFlowTest::SetUp();
        korvo_util::Neighbour<TaskNeighbour>::swap(&tasks);
        Neighbour<ui::neighbours::TeamRoomCalls>::swap(&windows);
        Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&activity);
        // The closed-seat picture is a frame of a loaded sheet.
        const std::string sheet = (h->scratchDir() / "heads.png").string();
        // The file is not a real image. The frame's size is given by the rectangle, and the tests
        // compare just the name it is cached under.
        std::ofstream(sheet) << "picture";
        if (auto* frame = engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 80, 80)))
            engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, "head_anti.png");
    }
    void TearDown() override {
        // The frame cache is shared by the whole process, so the closed-seat frame would otherwise
        // carry over into the next test.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        korvo_util::Neighbour<TaskNeighbour>::install(nullptr);
        Neighbour<ui::neighbours::ActivityRoomCalls>::install(nullptr);
        MatchFlowTest::TearDown();
    }
    // An activity-mode record of the map that the room finds for it.
    config::activity::ActivityGameOpenConfig* mode(int mapId, int teamSize) {
        auto* r = new config::activity::ActivityGameOpenConfig();
        // The id is derived from the map: map 5008 gives 50081. Setting services.mode is what lets
        // the room find the record, so call this before open. A test that skips it gets a room
        // without a mode record.
        r->Id = mapId * 10 + 1;
        r->TeamSize = teamSize;
        registered(r);
        services.mode = r;
        return r;
    }
    template <class Room>
    Room* open(int mapId, const std::string& layout = Room::kLayout) {
        // The message lives on this stack frame and is read by initLayer inside the maker. Group
        // 42 is the one that later member lists have to name.
        pto::room::SGroupOpen m;
        m.set_groupid(42);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(mapId));
        Room* room = tresk::testsupport::openedRoomOnScene(scene, Room::kClassName, "CreateTeam", 0, [&] {
            Room* w = Room::create();
            if (w != nullptr) w->initLayer(&m, layout);
            return w;
        });
        EXPECT_NE(room, nullptr);
        return room;
    }
    static void errorCode(int code, int64_t value = 0) { fireErrorCode(code, value); }
    static bool bright(engine::Node* root, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(root->getChildByPath(path));
        // A missing widget fails the test here, because the false returned would otherwise satisfy
        // an EXPECT_FALSE on a mistyped path.
        if (w == nullptr) ADD_FAILURE() << "no widget at " << path;
        return w != nullptr && w->isBright();
    }
    static int64_t nowSeconds() { return tresk::testsupport::ScreenTestHarness::serverSeconds.load(); }

    FakeTasks tasks;
    FakeWindows windows;
    FakeActivityCalls activity;
};

}  // namespace activitytest
