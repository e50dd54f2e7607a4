// Both custom rooms against hostile camp lists, member lists and swap requests. The control
// byte: bit 7 builds a new workshop map room on the camps the next bytes give (sizes, some
// negative or huge); bit 6 sends the rest to the camp-row room (a map of camp size 3 and nine
// positions) instead; bit 0 picks an SChangePos over an SGroupMemberInfo, handled by its store
// as the connection dispatches it. The room then runs a frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/LogicLink.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "fuzz/RoomFuzzStage.h"
#include "room/room.pb.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/features/rooms/CreateCustomTeam.h"
#include "ui/features/rooms/CreateCustomTeam2.h"

namespace {

struct Camps : ui::neighbours::CustomRoomCalls {
    std::vector<ui::neighbours::CampRule> list;
    bool hasPlayEditor() override { return true; }
    bool camps(std::vector<ui::neighbours::CampRule>& out) override {
        out = list;
        return true;
    }
    bool levelHasAI() override { return true; }
};

Camps g_camps;
constexpr int kCampRowMap = 1030;

engine::Scene* setUp() {
    engine::Scene* scene = roomfuzz::stage();
    korvo_util::Neighbour<ui::neighbours::CustomRoomCalls>::swap(&g_camps);
    data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
    auto* map = new config::fight::GameOpenConfig;
    map->Id = kCampRowMap;
    map->RoomType = 3;
    map->MapParams = R"({"V_I_Value_Camp1Count": 3, "V_I_Value_AllCampCount": 9, "V_I_Bool_HasAI": 1})";
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), map);
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = setUp();
    if (size < 2) return 0;
    size_t at = 1;
    const uint8_t control = data[0];
    if (control & 0x80) {
        // A new room on the camps the next bytes give, replacing the open one as the lobby's
        // notice of the group's opening does.
        tresk::testsupport::asNoticeTo(scene->windowName(), [] { scene->removeChildByName("CreateTeam", true); });
        g_camps.list.clear();
        const size_t wanted = data[at++] % 8;
        const size_t n = std::min<size_t>(wanted, size - at);
        for (size_t i = 0; i < n; ++i, ++at) {
            const auto b = static_cast<int8_t>(data[at]);
            g_camps.list.push_back({"c", b == -128 ? 1 << 30 : b});
        }
    }
    pto::room::SGroupOpen open;
    open.set_groupid(1);
    roomfuzz::ensureRoom<CreateCustomTeam2>(scene, "CreateTeam", open);
    pto::room::SGroupOpen campRowsOpen;
    campRowsOpen.set_groupid(2);
    campRowsOpen.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kCampRowMap);
    roomfuzz::ensureRoom<CreateCustomTeam>(scene, "CampRows", campRowsOpen);
    const std::string bytes(reinterpret_cast<const char*>(data + at), size - at);
    auto* room = dynamic_cast<CreateCustomTeam2*>(scene->getChildByName("CreateTeam"));
    auto* campRows = dynamic_cast<CreateCustomTeam*>(scene->getChildByName("CampRows"));
    if (control & 0x40) {
        // Both rooms hear the member list; the camp-row room alone answers these places.
        pto::room::SGroupMemberInfo m;
        if (control % 2 == 0 && m.ParseFromString(bytes)) {
            fuzzsupport::handled(m);
            // Each place pressed on the list just drawn, then the detail's close.
            for (int place = 0; place <= 13; ++place) {
                campRows->PosMapping(place);
                tresk::testsupport::asPressOf(campRows, [campRows, place] { campRows->showDetailPanel(true, place); });
            }
            tresk::testsupport::asPressOf(campRows, [campRows] { campRows->showDetailPanel(false, 1); });
        }
    } else if (control % 2 == 0) {
        pto::room::SGroupMemberInfo m;
        if (m.ParseFromString(bytes)) {
            fuzzsupport::handled(m);
            // Every place's buttons on the list just drawn.
            for (int i = 0; i < static_cast<int>(room->getCellInfos().size()) + 4; ++i) {
                room->GetUserId(i);
                tresk::testsupport::asPressOf(room, [room, i] { room->quitGroupAt(i); });
                tresk::testsupport::asPressOf(room, [room, i] { room->addAIAt(i); });
            }
        }
    } else {
        pto::room::SChangePos m;
        if (m.ParseFromString(bytes)) fuzzsupport::handled(m);
    }
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
