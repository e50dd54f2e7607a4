// The mushroom-god opponent page and the read-only mushroom-god view on hostile replies: the
// first byte picks the form. 0: the rest as the opponent list, dispatched as the connection does
// into an open opponent page, then frames, both page buttons and every card's fight and mushroom
// buttons; 1: the rest as a player's mushroom god built into the view, then every slot and the
// overview. The page opens in a press of the scene and the view in the reaction of the ranking
// that asked for the player's mushroom god, both through the one opening; every button is
// pressed as its window's press.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MushroomGodFuzzStage.h"
#include "logic/logic.pb.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/features/petfight/CPetFightingMushGodCommonView.h"
#include "ui/features/petfight/PetFightingSelectPlayer.h"

namespace {

using engine::ui::TouchEventType;
using mushgodfuzz::stage;

void press(engine::Node* root, const std::string& path) {
    auto* w = root != nullptr ? root->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
    if (w != nullptr && w->getTouchEventListener())
        tresk::testsupport::asPressOf(w, [w] { w->getTouchEventListener()(w, TouchEventType::Ended); });
}

void opponentPage(engine::Scene* scene, const uint8_t* body, int length) {
    pto::logic::SMushroomGodPvpInfo message;
    if (!message.ParsePartialFromArray(body, length)) return;
    // As the mushroom god fight's button opens it.
    PetFightingSelectPlayer* page = fuzzsupport::openedInPressOf<PetFightingSelectPlayer>(
        scene, scene, PetFightingSelectPlayer::kClassName, 0,
        [](int stage, int buff) -> PetFightingSelectPlayer* {
            PetFightingSelectPlayer* made = PetFightingSelectPlayer::create();
            return made != nullptr && made->initLayer(stage, buff) ? made : nullptr;
        },
        0, 0);
    if (page == nullptr) return;
    fuzzsupport::handled(message);
    fuzzsupport::frames(4, 0.1f);
    press(page->getRoot(), "Root/Page/Btn_Right");
    press(page->getRoot(), "Root/Page/Btn_Left");
    for (long i = 0; i < page->numberOfCellsInTableView(page->getTable()); ++i) {
        engine::ui::TableViewCell* cell = page->getTable()->cellAtIndex(i);
        if (cell == nullptr) continue;
        press(cell, "Cell/Btn");
        press(cell, "Cell/Enemy/Mushroom");
    }
}

void mushroomGodView(engine::Scene* scene, const uint8_t* body, int length) {
    pto::common::SGetMushroomGodInfo message;
    if (!message.ParsePartialFromArray(body, length)) return;
    // The store keeps the answer to a ranking row's look at the player, and the look's reaction
    // opens the view on that player.
    MushRoomGodItemDataManager::Instance()->processSGetMushroomGodInfo(message);
    const std::string guid = MushRoomGodItemDataManager::Instance()->viewedMushroomGodGuid();
    CPetFightingMushGodCommonView* view = tresk::testsupport::asReactionOf("RankingListHUD", [&] {
        CPetFightingMushGodCommonView* made = ui::neighbours::openWindow<CPetFightingMushGodCommonView>(
            nullptr, [](const std::string& g) -> CPetFightingMushGodCommonView* {
                CPetFightingMushGodCommonView* v = CPetFightingMushGodCommonView::create();
                return v != nullptr && v->initLayer(g) ? v : nullptr;
            }, guid);
        if (made == nullptr) return static_cast<CPetFightingMushGodCommonView*>(nullptr);
        scene->addChild(made, 999, CPetFightingMushGodCommonView::kClassName);
        return made;
    });
    if (view == nullptr) return;
    for (int k = 1; k <= 6; ++k) press(view->getRoot(), "Root/Wnd/Panel_Mushroon_God/Price_" + std::to_string(k));
    press(view->getRoot(), "Root/Wnd/Panel_Mushroon_God/Btn_Overview");
    press(view->getRoot(), "Root/Wnd/Btn_Close");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    if (size == 0) return 0;
    const int length = static_cast<int>(size - 1);
    if (data[0] % 2 == 0)
        opponentPage(scene, data + 1, length);
    else
        mushroomGodView(scene, data + 1, length);
    fuzzsupport::frames(2, 0.1f);
    fuzzsupport::closeEverything(scene);
    fuzzsupport::frames(1, 0.1f);
    fuzzsupport::endSession([] {});
    return 0;
}
