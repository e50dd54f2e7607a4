/*
 * Answers the WorkshopScreensCalls interface, through which lower layers open, close and fill
 * workshop windows without naming the window classes. One stateless object, g_screens, is
 * registered by installWorkshopScreensAnswer and taken out by uninstallWorkshopScreensAnswer. Its
 * methods forward to the window classes; the two make methods go through openWindow and hand the
 * node back to the caller.
 */
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/screens/CustomCoverClipHUD.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/CustomMapInfoHUD.h"
#include "workshop/screens/ModHUD.h"
#include "workshop/screens/ScreensAnswers.h"
#include "workshop/screens/WorkshopMainUILayer.h"
#include "workshop/ui/CoverImages.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshop {

namespace {

// What the layers below ask of the workshop's windows.
class WorkshopScreensAnswer : public ui::neighbours::WorkshopScreensCalls {
public:
    void openCustomMapDetailInfo(engine::Node* parent) override { CustomMapDetailInfoHUD::Open(parent); }
    void closeCustomMapDetailInfo() override {
        CustomMapDetailInfoHUD* page = CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth);
        // Nothing happens when no page is found or the found page has no parent.
        if (page != nullptr && page->getParent() != nullptr) page->removeFromParentAndCleanup(true);
    }
    void setCustomCoverImage(engine::Node* icon, const pto::mapeditor::DetailMapInfo& map, bool approvedOnly) override {
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, icon, &map, approvedOnly);
    }
    void openCoverClip(engine::Node* scene) override { CustomCoverClipHUD::openOn(scene); }
    void openModuleList(engine::Node* parent) override {
        ModHUD::Open(parent, ModHUD::HUD_TYPE_MOD);
    }
    void openCombineModule(engine::Node* parent, int x0, int y0, int x1, int y1) override {
        ModHUD::Open(parent, ModHUD::HUD_TYPE_CONFIRM, x0, y0, x1, y1);
    }
    void initLastPlayedText(engine::Node* text, uint32_t lastPlayTime) override {
        // The second is unsigned and widens from 32 to 64 bits, so a value such as 3000000000
        // stays positive.
        WorkshopMainUILayer::InitLastPlayedUIData(text, lastPlayTime);
    }
    engine::Node* makeCreateCustomMap(int width, int height, bool fromEditor) override {
        // No parent is named here; the size and the editor flag travel as arguments because the
        // opening function captures nothing.
        return ui::neighbours::openWindow<CreateCustomMapHUD>(
            nullptr,
            [](int w, int h, bool editor) {
                CreateCustomMapHUD* dialog = CreateCustomMapHUD::create();
                // A dialog that could not be created is passed back as null without initLayer
                // being called.
                if (dialog != nullptr) dialog->initLayer(w, h, editor);
                return dialog;
            },
            width, height, fromEditor);
    }
    // The map by its pick's parts: the window looks the map up by them.
    engine::Node* makeCustomMapInfo(int roomId, const std::string& inviterId, const data::WorkshopMapPick& map) override {
        // The pick is split into mapId, test and version and put together again in that order
        // inside the opening function, which captures nothing.
        return ui::neighbours::openWindow<CustomMapInfoHUD>(
            nullptr,
            [](int room, const std::string& inviter, uint64_t mapId, bool test, int version) {
                return CustomMapInfoHUD::create(room, inviter, data::WorkshopMapPick{mapId, test, version});
            },
            roomId, inviterId, map.mapId, map.test, map.version);
    }
};

// Install and remove are both given this object's address; its static storage keeps the pointer
// valid between them.
WorkshopScreensAnswer g_screens;

}  // namespace

void installWorkshopScreensAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(&g_screens);
}
void uninstallWorkshopScreensAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::remove(&g_screens);
}

}  // namespace workshop
