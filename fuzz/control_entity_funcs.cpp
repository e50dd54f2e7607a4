// Feeds arbitrary entity-function texts (ids 4 to 7) to the battle controls that read them:
// the joystick, the skill panel, the random-skill choice and the respawn panel. The first byte
// picks the id. The controls are built in the battle scene's entry, the functions fired in its
// frame step and the skill key pressed on the panel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/ui/ControlLinks.h"
#include "battle/ui/RandomSkillLayer.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"

namespace {
struct Links : ControlLinks {
    int getSelfViewKey() const override { return 7; }
    int getMainHeroKey() const override { return 7; }
    bool hasWorldLayer() const override { return true; }
    bool isFixedRocker() const override { return true; }
    bool isAutoSelectSkill() const override { return false; }
    void showTip(int) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0 || size > (1u << 16)) return 0;
    static Links links;
    static LogicEventSystem* events = [] {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::FileUtils::getInstance().setSearchPaths(
            {std::string(TRESK_SOURCE_DIR) + "/res", std::string(TRESK_SOURCE_DIR) + "/tests/fixtures"});
        Controls::swap(&links);
        auto* made = new LogicEventSystem();
        fuzzsupport::runningScene();
        return made;
    }();
    // The battle scene's entry builds its controls.
    Stick* stick = nullptr;
    SkillPanel* panel = nullptr;
    RandomSkillLayer* choice = nullptr;
    RespawnPanel* respawn = nullptr;
    tresk::testsupport::asSceneEntry([&] {
        stick = Stick::createStick();
        panel = SkillPanel::createSkillPanel(nullptr, engine::Vec2());
        choice = RandomSkillLayer::CreateRandomSkillLayer();
        respawn = RespawnPanel::createRespawnPanel();
    });
    EntityFunctionEventArgs a;
    a.entityKey = 7;
    a.eventId = 4 + data[0] % 4;
    a.param.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The world fires the functions in the battle's frame step, which updates the panel too.
    tresk::testsupport::asSceneStep([&] {
        events->EntityFunctionView.FireEvent(a, true);
        events->EntityFunctionView.FireEvent(a, true);
        if (panel != nullptr) panel->update(1.f);
    });
    if (panel != nullptr) tresk::testsupport::asPressOf(panel, [panel] { panel->onClickKeyboard(OperationKey::Skill); });
    (void)stick;
    (void)choice;
    (void)respawn;
    engine::Director::getInstance().mainLoop(0.f);  // drains the autoreleased layers
    return 0;
}
