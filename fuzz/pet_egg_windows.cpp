// The pet egg windows on hostile input: the first byte picks the form. 0 and 1: the rest as an
// item notice into the result window (an egg result, a sweep result), then every back press;
// 2, 3 and 4: the rest as the egg data (4021), a draw result (4023) or lucky stars (4024),
// decoded by its registered class and handled by the egg store with the machine open, then a
// refresh, a few frames and every draw, chest and list button. Each window opens in a press of
// the scene through the one opening (the result window on its notice, as the sweep result's
// continue opens it), its buttons are its presses, and what is left up goes as its own close
// press.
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
#include "testkit/AppWays.h"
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
        // The server whose messages come in is connected: the draws go to a connection that
        // drops them.
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        return fuzzsupport::runningScene();
    }();
    return scene;
}

void frames(int n) { fuzzsupport::frames(n, 0.25f); }

void pressAll(PetEggView* view) {
    auto pressed = [view](auto f) { tresk::testsupport::asPressOf(view, f); };
    for (int tag = 0; tag <= 5; ++tag) {
        engine::Node* probe = engine::Node::create();
        probe->setTag(tag);
        pressed([view, probe] { view->onClickLotteryDraw(probe); });
        pressed([view, probe] { view->showLotteryDetails(probe); });
        pressed([view, probe] { view->onClickCheckRewardButton(probe); });
        pressed([view, probe] { view->onClickOpenChestButton(probe); });
    }
    pressed([view] { view->showLuckyStarDetails(nullptr); });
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
        ResultOfPetEggView* view = tresk::testsupport::asPressOf(scene, [&] {
            ResultOfPetEggView* made =
                ui::neighbours::openWindow<ResultOfPetEggView>(scene, [] { return ResultOfPetEggView::create(); });
            if (made == nullptr) return made;
            scene->addChild(made, 0, ResultOfPetEggView::kClassName);
            made->updateLayer(&notice, form == 1);
            made->updateLayer(nullptr, form == 1);
            return made;
        });
        if (view == nullptr) return 0;
        // Held here: the back button removes the window, and the loop still asks its parent.
        engine::RefPtr<engine::Node> keep(view);
        for (int i = 0; i < 3 && view->getParent() != nullptr; ++i) {
            tresk::testsupport::asPressOf(view, [view] { view->onClickButtonBack(nullptr); });
            frames(2);
        }
        fuzzsupport::closeEverything(scene);
        tresk::testsupport::letGoInPressOf(keep);
    } else {
        const int id = form == 2 ? 4021 : form == 3 ? 4023 : 4024;
        std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
        if (message == nullptr || !message->ParsePartialFromArray(body, length)) return 0;
        // As the lobby's egg machine button opens it.
        PetEggView* view = fuzzsupport::openedInPressOf<PetEggView>(scene, scene, PetEggView::kClassName, 0,
                                                                    [] { return PetEggView::create(); });
        if (view == nullptr) return 0;
        engine::RefPtr<engine::Node> keep(view);
        data::LogicLink::dispatch(engine::doors::key(), id, message.get());
        tresk::testsupport::asRedrawOf(view, [view] { view->updatePetEggData(); });
        frames(8);
        pressAll(view);
        frames(2);
        fuzzsupport::closeEverything(scene);
        tresk::testsupport::letGoInPressOf(keep);
    }
    fuzzsupport::endSession([] { PetEggSystemDataManager::Instance()->clear(); });
    return 0;
}

