// A creator's profile from the server under an open creator page: the bytes are an
// SCustomMapInfo (any author, lists, privacy and data type) taken by the workshop manager and
// the creator store, once as the viewer's own and once as another creator's, with the own and
// another's page open; the page refreshes on the store's events, then its tabs, the map grid's
// management mode and every list's buttons run.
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

// Presses everything the page offers but the dialogs' confirms.
void pressAll(CreativePlayerInfoView* page) {
    for (engine::ui::Button* tab : page->tabButtons)
        if (tab != nullptr) page->onClickTabBtn(tab);
    page->onClickManegeMapBtn(nullptr);
    page->onClickManageHideBtn(nullptr);
    if (auto* grid = nodes::childAs<engine::ui::ScrollView>(page->tabPages[1], "ScrollView"))
        for (engine::Node* card : grid->getChildren())
            if (engine::Node* toggle = nodes::child(card, "Btn_Hide")) page->onClickHideOrShowBtn(toggle);
    page->onClickConfirmManageBtn(nullptr);
    page->onClickCancelManageBtn(nullptr);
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
            auto* page = CreativePlayerInfoView::create();
            scene->addChild(page, 0, CreativePlayerInfoView::kClassName);
            page->initUI(own, static_cast<int>(size % 5) - 1);
            pto::mapeditor::SCustomMapInfo copy = profile;
            if (own) {
                // As the answer to the viewer's own request: no author id names it.
                copy.mutable_authorinfo()->clear_authoruserid();
                mgr.SendCustomMapInfoCmd(0, "");
            }
            data::LogicLink::dispatch(engine::doors::key(), zeph::net::ProtocolMap::idOf<pto::mapeditor::SCustomMapInfo>(), &copy);
            page->initUI(own, page->curTabIndex);
            pressAll(page);
            scene->removeChildByName(CreativePlayerInfoView::kClassName, true);
        }
    }
    fuzzsupport::frames(2, 1.f);
    scene->removeAllChildren();
    store.clearData();
    mgr.Deinit();
    return 0;
}
