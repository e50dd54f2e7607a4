// The mushroom-god window on hostile replies: the first byte puts an open window in one of its
// states (idle, a manual mix sent, a manual result shown, a keep sent, an automatic mix waiting
// for its preview, its result or its confirmation) and picks the reply (9006, 9007, 9009 or
// 9011); the rest is that reply's body, decoded by its registered class and dispatched as the
// connection does, then a few frames and every button of both tabs. The window opens in a press
// of the scene through the one opening, every button is pressed as the player's touch is, and
// the replies that bring it into its state come through the connection's dispatch too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/LogicLink.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MushroomGodFuzzStage.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/mushroomgod/MushRoomGodHUD_List.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using engine::ui::TouchEventType;
using mushgodfuzz::stage;

void frames(int n) { fuzzsupport::frames(n, 0.2f); }

void components() {
    pto::logic::SPetGrowthInfo m;
    for (uint32_t uid = 1; uid <= 4; ++uid) {
        auto* c = m.add_mushroomgodcomponents();
        c->set_uid(uid);
        c->set_position(uid <= 2 ? 0 : 1);
        c->add_skills(uid);
    }
    m.add_usedmushroomgodcomponents(3);
    fuzzsupport::handled(m);
}

void press(MushRoomGodHUD* hud, const std::string& path) {
    auto* w = hud->getRoot() != nullptr ? hud->getRoot()->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
    if (w != nullptr && w->getTouchEventListener())
        tresk::testsupport::asPressOf(w, [w] { w->getTouchEventListener()(w, TouchEventType::Ended); });
}

// Each part as the player picks it: the part's button opens the component list, a component
// other than the first part's is tapped there and the list's Yes confirms it.
void pickBoth(MushRoomGodHUD* hud) {
    int first = -1;
    for (int part : {1, 2}) {
        press(hud, "Root/Panel_Synthesis/Panel_Group/Panel_Part_" + std::to_string(part) + "/Btn");
        MushRoomGodHUD_List* list = hud->picker();
        if (list == nullptr) return;
        int index = 0;
        while (const MushRoomGodItemData* c = list->getMushRoomGodItemDataByIdx(index)) {
            if (c->uid != first) break;
            ++index;
        }
        const MushRoomGodItemData* c = list->getMushRoomGodItemDataByIdx(index);
        if (c == nullptr) return;
        if (part == 1) first = c->uid;
        engine::RefPtr<engine::Node> cell(engine::Node::create());
        cell->setTag(index);
        tresk::testsupport::asPressOf(list, [&] { list->onClickSlot(cell.get()); });
        press(hud, "Root/Backpack/Root/Wnd/But_Yes");
    }
}

void tickAuto(MushRoomGodHUD* hud, bool on) {
    auto* box = hud->getRoot() != nullptr
                    ? hud->getRoot()->getChildByPathAs<engine::ui::CheckBox>("Root/Panel_Synthesis/Panel_Group/Check_1/Check_1")
                    : nullptr;
    if (box != nullptr) box->setSelected(on);
}

void intoState(MushRoomGodHUD* hud, int state) {
    const std::string mix = "Root/Panel_Synthesis/Panel_Group/But_Synthesis";
    pto::logic::SMushroomGodComponentMixResult result;
    result.mutable_result()->set_uid(9);
    result.mutable_result()->set_position(0);
    result.mutable_result()->add_skills(1);
    switch (state) {
        case 0:
            return;
        case 1:
        case 2:
        case 3:
            pickBoth(hud);
            press(hud, mix);
            if (state == 1) return;
            fuzzsupport::handled(result);
            frames(6);
            if (state == 3) press(hud, "Root/Synthesis_Show/Root/But_Save");
            return;
        default:
            tickAuto(hud, true);
            press(hud, mix);
            if (state == 4) return;
            {
                pto::logic::SMushroomGodComponentMixPreview preview;
                fuzzsupport::handled(preview);
            }
            frames(1);
            if (state == 5) return;
            fuzzsupport::handled(result);
            frames(6);
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    if (size == 0) return 0;
    const int state = data[0] % 7;
    const int ids[] = {9006, 9007, 9009, 9011};
    const int id = ids[(data[0] / 7) % 4];
    std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    if (message == nullptr || !message->ParsePartialFromArray(data + 1, static_cast<int>(size - 1))) return 0;
    components();
    // As the pet hub's button opens it.
    MushRoomGodHUD* hud = fuzzsupport::openedInPressOf<MushRoomGodHUD>(scene, scene, MushRoomGodHUD::kClassName, 0,
                                                                      []() -> MushRoomGodHUD* {
                                                                          MushRoomGodHUD* made = MushRoomGodHUD::create();
                                                                          if (made != nullptr) made->show();
                                                                          return made;
                                                                      });
    if (hud == nullptr) return 0;
    // Held here: the close and stop buttons remove the window from the scene.
    engine::RefPtr<engine::Node> keep(hud);
    press(hud, "Root/Panel_Tab/Btn_2");
    intoState(hud, state);
    data::LogicLink::dispatch(engine::doors::key(), id, message.get());
    frames(8);
    for (const char* path : {"Root/Synthesis_Show/Root/But_Save", "Root/Synthesis_Show/Root/But_Not_Save",
                             "Root/Panel_Tab/Btn_1", "Root/Panel_God/Panel_Mushroon_God/Price_1",
                             "Root/Panel_God/Panel_Branch/But_Replace", "Root/Panel_God/Panel_Backpack/But_Replace",
                             "Root/Panel_God/Panel_Mushroon_God/Price_2", "Root/Panel_God/Panel_Branch/But_Unload",
                             "Root/Panel_Tab/Btn_2", "Root/Space/Btn_Close", "Root/Btn_Close"})
        press(hud, path);
    frames(4);
    // Still up when its close was refused: closed as its own press, the hold let go there.
    if (hud->getParent() != nullptr) tresk::testsupport::closeAsPress(hud);
    tresk::testsupport::letGoInPressOf(keep);
    scene->removeAllChildren();
    frames(1);
    fuzzsupport::endSession([] { MushRoomGodItemDataManager::Instance()->clear(); });
    return 0;
}
