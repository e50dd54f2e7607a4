// The recharge page against hostile recharge data: the bytes are read as a run of messages
// (a kind byte, a length byte, the body), each decoded as SGetRechargeFields (even kind) or
// SRecharegeData (odd kind) and handed to the recharge store's handlers as the logic
// connection does, with the page open; the page is refreshed, a product is tapped by the
// last byte and a frame runs, so the grid, the badges, the effects, the windows and the
// ticker all read the new lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/LogicLink.h"
#include "data/recharge/RechargeManager.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "fuzz/RoomFuzzStage.h"
#include "recharge/recharge.pb.h"
#include "ui/features/store/RechargeHUD.h"

namespace {

RechargeHUD* ensurePage(engine::Scene* scene) {
    auto* page = dynamic_cast<RechargeHUD*>(scene->getChildByName("Recharge"));
    if (page != nullptr) return page;
    page = RechargeHUD::create();
    if (page == nullptr) __builtin_trap();
    scene->addChild(page, 200, "Recharge");
    page->show(-1);
    if (page->getRoot() == nullptr) __builtin_trap();
    return page;
}

template <class M>
void deliver(const std::string& body) {
    M m;
    if (m.ParseFromString(body)) data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<M>(), &m);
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
    page->updateRecharge();
    if (size > 0) {
        auto* button = engine::ui::Button::create();
        button->setTag(static_cast<int>(data[size - 1]) - 1);
        page->onClickItem(button, engine::ui::TouchEventType::Ended);
        page->onClickBuyWindowOK(button, engine::ui::TouchEventType::Ended);
        page->onClickMonthCardRights(button, engine::ui::TouchEventType::Ended);
    }
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
