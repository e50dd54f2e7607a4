// The recharge page against hostile recharge data: the bytes are read as a run of messages
// (a kind byte, a length byte, the body), each decoded as SGetRechargeFields (even kind) or
// SRecharegeData (odd kind) and handed to the recharge store's handlers as the logic
// connection does, with the page open (in a press of the scene, through the one opening); the
// page is redrawn, a product is tapped by the last byte (the taps as the page's presses) and a
// frame runs, so the grid, the badges, the effects, the windows and the ticker all read the new
// lists.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "data/LogicLink.h"
#include "data/recharge/RechargeManager.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "fuzz/RoomFuzzStage.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "ui/features/store/RechargeHUD.h"

namespace {

RechargeHUD* ensurePage(engine::Scene* scene) {
    auto* page = dynamic_cast<RechargeHUD*>(scene->getChildByName("Recharge"));
    if (page != nullptr) return page;
    // As the lobby's pay button opens it.
    page = fuzzsupport::openedInPressOf<RechargeHUD>(
        scene, scene, "Recharge", 200,
        [](int wanted, int32_t productId) -> RechargeHUD* {
            RechargeHUD* made = RechargeHUD::create();
            if (made != nullptr) made->show(wanted != 0 ? std::optional<int32_t>(productId) : std::nullopt);
            return made;
        },
        0, 0);
    if (page == nullptr || page->getRoot() == nullptr) __builtin_trap();
    return page;
}

template <class M>
void deliver(const std::string& body) {
    M m;
    if (m.ParseFromString(body)) fuzzsupport::handled(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = [] {
        engine::Scene* s = roomfuzz::stage();
        RechargeManager::s_Instance.init();
        return s;
    }();
    RechargeHUD* page = ensurePage(scene);
    size_t at = 0;
    while (at + 2 <= size) {
        const int kind = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const std::string body(reinterpret_cast<const char*>(data + at), take);
        at += take;
        if (kind % 2 == 0)
            deliver<pto::recharge::SGetRechargeFields>(body);
        else
            deliver<pto::recharge::SRecharegeData>(body);
    }
    tresk::testsupport::asRedrawOf(page, [page] { page->updateRecharge(); });
    if (size > 0) {
        auto* button = engine::ui::Button::create();
        button->setTag(static_cast<int>(data[size - 1]) - 1);
        tresk::testsupport::asPressOf(page, [&] { page->onClickItem(button, engine::ui::TouchEventType::Ended); });
        tresk::testsupport::asPressOf(page, [&] { page->onClickBuyWindowOK(button, engine::ui::TouchEventType::Ended); });
        tresk::testsupport::asPressOf(page, [&] { page->onClickMonthCardRights(button, engine::ui::TouchEventType::Ended); });
    }
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
