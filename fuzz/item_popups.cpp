// Item notices from the input through the item store's handler, as the connection dispatches
// them, into the real items-gained popup on a running scene, with its confirm and close pressed
// and frames in between.
//
// Input: records [op][length][length bytes]; op bit 0 confirms the open popup after the
// notice, bit 1 runs a frame of 0.6 s, bit 2 removes the popup. The bytes are one
// SOptItemNotice as the connection decodes it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backpack/backpack.pb.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "ui/common/NoticeDoor.h"
#include "ui/features/store/GetItemsCommon.h"
#include "ui/features/store/StoreScreensAnswer.h"
#include "ui/store/StoreWindowViews.h"
#include "util/Neighbour.h"

namespace {

// The running scene the popups open on, hearing the item store's gains through its notice
// door as the lobby does (never destroyed: the stores' channels go first at the exit).
struct Lobby {
    engine::Scene* node = nullptr;
    ui::common::NoticeDoor* notices = nullptr;
};

class InLobby : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return data::kSceneLobby; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lobby lobby;
    static InLobby sceneManager;
    static LogicEventSystem* events = nullptr;
    if (events == nullptr) {
        fuzzsupport::quietLogs();
        events = new LogicEventSystem();
        pto::PtoRegistry::initRegistry();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        lobby.node = engine::Scene::create();
        fuzzsupport::launch(lobby.node);
        lobby.notices = new ui::common::NoticeDoor(lobby.node);
        lobby.notices->onStoreNotice<data::ItemsGainedNotice>(
            [](const data::ItemsGainedNotice&) { storeview::showItemsGained(*lobby.node); });
        engine::Director::getInstance().mainLoop(0.f);
        storescreens::installStoreScreens();
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneManager);
        ItemManager::s_pItemManager.init();
    }
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t op = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        pto::backpack::SOptItemNotice notice;
        if (notice.ParsePartialFromArray(data + at, static_cast<int>(take)))
            fuzzsupport::handled(notice);
        at += take;
        auto* popup = dynamic_cast<GetItemsCommon*>(lobby.node->getChildByName(GetItemsCommon::kName));
        if (popup != nullptr && (op & 1) != 0) tresk::testsupport::asPressOf(popup, [popup] { popup->confirm(); });
        if ((op & 2) != 0) engine::Director::getInstance().mainLoop(0.6f);
        if ((op & 4) != 0) tresk::testsupport::closeAsPress(lobby.node->getChildByName(GetItemsCommon::kName));
    }
    tresk::testsupport::closeAsPress(lobby.node->getChildByName(GetItemsCommon::kName));
    engine::Director::getInstance().mainLoop(0.f);
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
