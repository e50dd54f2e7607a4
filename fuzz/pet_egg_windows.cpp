// The pet egg windows on hostile input: the first byte picks the form. 0 and 1: the rest as an
// item notice into the result window (an egg result, a sweep result), then every back press;
// 2, 3 and 4: the rest as the egg data (4021), a draw result (4023) or lucky stars (4024),
// decoded by its registered class and handled by the egg store with the machine open, then a
// refresh, a few frames and every draw, chest and list button.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "backpack/backpack.pb.h"
#include "data/LogicLink.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "ui/features/petegg/PetEggView.h"
#include "ui/features/petegg/ResultOfPetEggView.h"

namespace {

engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        pto::PtoRegistry::initRegistry();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        PetEggSystemDataManager::Instance()->init();
        return fuzzsupport::runningScene();
    }();
    return scene;
}

void frames(int n) { fuzzsupport::frames(n, 0.25f); }

void pressAll(PetEggView* view) {
    for (int tag = 0; tag <= 5; ++tag) {
        engine::Node* probe = engine::Node::create();
        probe->setTag(tag);
        view->onClickLotteryDraw(probe);
        view->showLotteryDetails(probe);
        view->onClickCheckRewardButton(probe);
        view->onClickOpenChestButton(probe);
    }
    view->showLuckyStarDetails(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    if (size == 0) return 0;
    const int form = data[0] % 5;
    const auto* body = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);
    if (form <= 1) {
        pto::backpack::SOptItemNotice notice;
        if (!notice.ParsePartialFromArray(body, length)) return 0;
        ResultOfPetEggView* view = ResultOfPetEggView::create();
        if (view == nullptr) return 0;
        // Held here: the back button removes the window, and the loop still asks its parent.
        engine::RefPtr<ResultOfPetEggView> keep(view);
        scene->addChild(view, 0, ResultOfPetEggView::kClassName);
        view->updateLayer(&notice, form == 1);
        view->updateLayer(nullptr, form == 1);
        for (int i = 0; i < 3 && view->getParent() != nullptr; ++i) {
            view->onClickButtonBack(nullptr);
            frames(2);
        }
        scene->removeChildByName(ResultOfPetEggView::kClassName, true);
    } else {
        const int id = form == 2 ? 4021 : form == 3 ? 4023 : 4024;
        std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
        if (message == nullptr || !message->ParsePartialFromArray(body, length)) return 0;
        PetEggView* view = PetEggView::create();
        if (view == nullptr) return 0;
        engine::RefPtr<PetEggView> keep(view);
        scene->addChild(view, 0, PetEggView::kClassName);
        data::LogicLink::dispatch(engine::doors::key(), id, message.get());
        view->updatePetEggData();
        frames(8);
        pressAll(view);
        frames(2);
        scene->removeAllChildren();
    }
    PetEggSystemDataManager::Instance()->clear();
    return 0;
}
