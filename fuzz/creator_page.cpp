// A creator's profile from the server under an open creator page: the bytes are an
// SCustomMapInfo (any author, lists, privacy and data type) taken by the workshop manager and
// the creator store, once as the viewer's own and once as another creator's, with the own and
// another's page open (opened as the lobby's notice opens it); the page refreshes on the store's
// events, then its tabs, the map grid's management mode and every list's buttons are pressed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "fuzz/WorkshopFuzzStage.h"
#include "ui/common/NodeHelpers.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/CreativePlayerInfoView.h"

namespace {

engine::Scene* stage() { return workshopfuzz::screenStage(0); }

// Presses everything the page offers but the dialogs' confirms, each as the page's press.
void pressAll(CreativePlayerInfoView* page) {
    const auto press = [page](auto&& f) { tresk::testsupport::asPressOf(page, f); };
    for (engine::ui::Button* tab : page->tabButtons)
        if (tab != nullptr) press([page, tab] { page->onClickTabBtn(tab); });
    press([page] { page->onClickManegeMapBtn(nullptr); });
    press([page] { page->onClickManageHideBtn(nullptr); });
    if (auto* grid = nodes::childAs<engine::ui::ScrollView>(page->tabPages[1], "ScrollView"))
        for (engine::Node* card : grid->getChildren())
            if (engine::Node* toggle = nodes::child(card, "Btn_Hide")) press([page, toggle] { page->onClickHideOrShowBtn(toggle); });
    press([page] { page->onClickConfirmManageBtn(nullptr); });
    press([page] { page->onClickCancelManageBtn(nullptr); });
}

// The page as the lobby opens it on its notice to show a creator, own or another's, on a tab.
CreativePlayerInfoView* openPage(engine::Scene* scene, bool own, int tab) {
    return tresk::testsupport::asNoticeTo(scene->windowName(), [scene, own, tab] {
        auto* page = ui::neighbours::openWindow<CreativePlayerInfoView>(
            scene,
            [](bool self, int index) -> CreativePlayerInfoView* {
                CreativePlayerInfoView* made = CreativePlayerInfoView::create();
                if (made == nullptr || made->rootNode == nullptr) return nullptr;
                made->initUI(self, index);
                return made;
            },
            own, tab);
        if (page != nullptr) scene->addChild(page, 0, CreativePlayerInfoView::kClassName);
        return page;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    workshopfuzz::writeDocuments();
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    mgr.Init();
    CreativePlayerInfoMgr& store = CreativePlayerInfoMgr::Instance();
    store.init();
    pto::mapeditor::SCustomMapInfo profile;
    if (profile.ParseFromArray(data, static_cast<int>(size))) {
        for (bool own : {true, false}) {
            CreativePlayerInfoView* page = openPage(scene, own, static_cast<int>(size % 5) - 1);
            if (page == nullptr) __builtin_trap();
            pto::mapeditor::SCustomMapInfo copy = profile;
            if (own) {
                // As the answer to the viewer's own request, asked from the page: no author id
                // names it.
                copy.mutable_authorinfo()->clear_authoruserid();
                tresk::testsupport::asPressOf(page, [&mgr] { mgr.SendCustomMapInfoCmd(0, ""); });
            }
            // The page redraws on the store's events.
            fuzzsupport::handled(copy);
            pressAll(page);
            tresk::testsupport::closeAsPress(page);
        }
    }
    fuzzsupport::frames(2, 1.f);
    // The session's end, in the running scene's leave.
    tresk::testsupport::asSessionClear([&] {
        scene->removeAllChildren();
        store.clearData();
        mgr.Deinit();
    });
    return 0;
}
