/*
 * Replaces the neighbours that the room windows call with in-memory doubles, so a test can drive a
 * window and read back what it asked for. RoomsTest owns the doubles and swaps them in after the
 * base set-up. The workshop double answers from its maps and current fields, which a test fills
 * directly, while the calls lists keep requests as short strings in the order they came. Tests
 * therefore check both the state that is left and the text of the requests.
 */
#pragma once

// The room windows on the screen-test bench: the match flow bench plus a workshop store
// double with a list of server maps and a current map, and recording workshop screens.

#include <string>
#include <vector>

#include "data/Neighbours.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/neighbours/WorkshopScreensCalls.h"

namespace roomstest {

using namespace matchflowtest;

// The texts derive from the name, so a field shown in the wrong place is noticed: for "arena" the
// rule is "arena rule" and the description "arena desc".
inline pto::mapeditor::DetailMapInfo workshopMap(uint64_t id, const std::string& name) {
    pto::mapeditor::DetailMapInfo m;
    m.set_mapid(id);
    m.set_mapname(name);
    m.set_rule(name + " rule");
    m.set_mapdesc(name + " desc");
    m.set_version(3);
    m.set_interest(7);
    m.mutable_authorinfo()->set_authorname("ann");
    return m;
}

struct FakeWorkshop : data::WorkshopNeighbour {
    bool open = true;
    std::vector<pto::mapeditor::DetailMapInfo> maps;
    // The getters below index maps with it unchecked when it is 0 or more, so a test that shortens
    // maps must reset it too.
    int current = -1;  // index into maps, or -1
    std::vector<std::string> calls;
    bool isOpenCreativeWorkshop() override { return open; }
    int srvMapCount() override { return static_cast<int>(maps.size()); }
    bool srvMapDetail(int i, pto::mapeditor::DetailMapInfo& out) override {
        // An index out of range leaves out untouched.
        if (i < 0 || i >= srvMapCount()) return false;
        out = maps[static_cast<size_t>(i)];
        return true;
    }
    // With duplicate ids the first one in the list wins.
    int GetSrvMapIndexById(uint64_t id) override {
        for (size_t i = 0; i < maps.size(); ++i)
            if (maps[i].mapid() == id) return static_cast<int>(i);
        return -1;
    }
    void DeinitCurMapInfo() override { current = -1; }
    bool InitCurMapInfo(int i) override {
        // Recorded before the range check, so a refused request shows in calls as well; the
        // current map then stays as it was.
        calls.push_back("init " + std::to_string(i));
        if (i < 0 || i >= srvMapCount()) return false;
        current = i;
        return true;
    }
    // The version is ignored: a map matches by its id alone.
    bool InitCurMapInfoByMapId(uint64_t id, int version) override {
        calls.push_back("initById " + std::to_string(id));
        const int i = GetSrvMapIndexById(id);
        if (i < 0) return false;
        current = i;
        return true;
    }
    // 0 stands for no current map, so test maps need ids other than 0.
    uint64_t currentMapId() override { return current >= 0 ? maps[static_cast<size_t>(current)].mapid() : 0; }
    bool GetCurMapData(pto::mapeditor::DetailMapInfo& out) override {
        if (current < 0) return false;
        out = maps[static_cast<size_t>(current)];
        return true;
    }
    bool SendGetMapInfoCmd(uint64_t id, int) override {
        calls.push_back("getInfo " + std::to_string(id));
        return true;
    }
    std::string GetCurMapName() override { return current >= 0 ? maps[static_cast<size_t>(current)].mapname() : ""; }
    std::string GetCurMapDesc() override { return current >= 0 ? maps[static_cast<size_t>(current)].mapdesc() : ""; }
    std::string GetCurMapDetailDesc() override { return current >= 0 ? "detail" : ""; }
};

struct FakeScreens : ui::neighbours::WorkshopScreensCalls {
    std::vector<std::string> calls;
    void openCustomMapDetailInfo(engine::Node*) override { calls.push_back("detail"); }
};

struct RoomLobby : FakeLobby {
    bool createGroupTeamCustom(const pto::mapeditor::DetailMapInfo& map, const std::string& password) override {
        // The quotes keep an empty password visible: map 5 without one reads createCustom 5 ''.
        // The request is recorded even when sendOk makes it fail.
        calls.push_back("createCustom " + std::to_string(map.mapid()) + " '" + password + "'");
        return sendOk;
    }
    void readyToOpenCustomMapDetailInfoHud(uint64_t mapId, engine::Node*) override {
        calls.push_back("readyDetail " + std::to_string(mapId));
    }
};

class RoomsTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        // Swapped in after the base set-up, so these doubles are the ones in place when the test
        // body starts.
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&roomLobby);
        korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
        Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&screens);
    }
    void TearDown() override {
        // The doubles are members of the fixture and die with it, so the neighbours must let go of
        // them here.
        korvo_util::Neighbour<data::WorkshopNeighbour>::install(nullptr);
        Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
        MatchFlowTest::TearDown();
    }
    // A digit or key button of the keypad under `root`.
    static void key(engine::Node* keypad, const std::string& name) {
        // The path starts at the keypad's own name, so the node passed in may be the keypad
        // itself.
        pressAt(keypad, "RoomPassward/Root/Wnd/Keyboard/" + name);
    }

    RoomLobby roomLobby;
    FakeWorkshop workshop;
    FakeScreens screens;
};

}  // namespace roomstest
