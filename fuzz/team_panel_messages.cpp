// The lobby's team panel against hostile group messages: the input after one control byte is
// decoded as an SGroupMemberInfo (kind 0), an SGroupInfo (kind 1) or an SSwitchMap (kind 2)
// and handed to the logic connection's dispatch, with a panel built on its layout in a main-scene
// system group (as the lobby builds it on entering); then the lobby's step and a frame run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/LogicLink.h"
#include "data/team/CTeamMgr.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "fuzz/RoomFuzzStage.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "testkit/AppWays.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"

namespace {

CreateTeamComponentView* setUp() {
    engine::Scene* scene = roomfuzz::stage();
    // Two mode maps, so that a switch can land on a known one.
    for (auto [id, type] : {std::pair{50223, 2}, std::pair{20223, 1}}) {
        auto* map = new config::fight::GameOpenConfig();
        map->Id = id;
        map->MapType = type;
        map->RoomType = 2;
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), map);
        auto* mode = new config::activity::ActivityGameOpenConfig();
        mode->Id = type;
        mode->GameOpen = map;
        zeph::xconf::TableConfigs::registerConf(config::activity::ActivityGameOpenConfig::runtime_typeid(),
                                                mode);
    }
    static auto panel = std::make_unique<CreateTeamComponentView>();
    tresk::testsupport::asSceneEntry([scene] {
        engine::Node* container = HelpFunc::CreateUINode("Gui/Hero_Team.csb", false);
        if (container == nullptr) __builtin_trap();
        scene->addChild(container);
        panel->initLayer(container);
    });
    return panel.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CreateTeamComponentView* panel = setUp();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    pto::room::SGroupOpen open;
    open.set_groupid(3);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(50223);
    fuzzsupport::handled(open);
    switch (data[0] % 3) {
        case 0: {
            pto::room::SGroupMemberInfo m;
            if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
            break;
        }
        case 1: {
            pto::room2::SGroupInfo m;
            if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
            break;
        }
        default: {
            pto::room2::SSwitchMap m;
            if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
            break;
        }
    }
    tresk::testsupport::asSceneStep([] { panel->updateBoxRestTime(1.f / 30); });
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
