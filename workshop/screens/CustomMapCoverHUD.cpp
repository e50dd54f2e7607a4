/*
 * Shows the cover state of one map and passes the player's choices to the cover manager. Open()
 * builds the window, attaches it and asks for the map's audit state; events then reach updateHUD()
 * through redraw_. The map's record is fetched anew for each refresh, so the window keeps only the
 * map's key and the last seen state of the switch. The buttons do not change that state
 * themselves: they send a request or open the picker, and the screen follows when the stores
 * report a change.
 */
#include "workshop/screens/CustomMapCoverHUD.h"

#include "ui/common/MessageTip.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "workshop/ui/CoverImages.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace me = pto::mapeditor;

CustomCoverIconManager& covers() { return CustomCoverIconManager::s_Instance; }

// Toasts go the stores' way, so a test's views see them too.
void tip(int id) { MessageTip::CreateTips(nodes::text(id)); }

// Input and look are set together, so a button that takes no presses also looks dimmed. A node
// that is not a widget gets only the look.
void setButton(engine::Node* button, bool enabled) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(button)) widget->setEnabled(enabled);
    HelpFunc::SetButtonBright(button, enabled);
}

}  // namespace

CustomMapCoverHUD* CustomMapCoverHUD::create(const data::WorkshopMapPick& map) {
    return engine::createObject<CustomMapCoverHUD>(map);
}

CustomMapCoverHUD* CustomMapCoverHUD::Open(ui::neighbours::OpenedIn<CustomMapCoverHUD> in, const data::WorkshopMapPick& map) {
    engine::Node* parent = in.get();
    if (parent == nullptr) return nullptr;
    CustomMapCoverHUD* window = ui::neighbours::openWindow<CustomMapCoverHUD>(
        parent,
        [](uint64_t mapId, bool test, int version) -> CustomMapCoverHUD* {
            CustomMapCoverHUD* made = create(data::WorkshopMapPick{mapId, test, version});
            return made != nullptr && made->show() ? made : nullptr;
        },
        map.mapId, map.test, map.version);
    if (window == nullptr) return nullptr;
    workshop::kit::addWindow(parent, window, kChildName, 0);
    me::DetailMapInfo shown;
    // Asked only once the window is attached, and only when the workshop store holds a record for
    // the map. The id comes from that record, not from the pick.
    if (window->shownMap(&shown)) covers().sendCMapIconAudit(shown.mapid());
    return window;
}

// Copies the record at the time of the call. Callers leave the screen as it is when there is none.
bool CustomMapCoverHUD::shownMap(me::DetailMapInfo* out) const { return WorkshopMgr::Instance().View(map_).data(out); }

CustomMapCoverHUD::~CustomMapCoverHUD() = default;

// A second call skips the building, so the buttons are not bound twice.
bool CustomMapCoverHUD::show() {
    if (rootNode_ == nullptr) {
        engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
        if (root == nullptr) {
            engine::log("CustomMapCoverHUD: %s does not load\n", kLayout);
            return false;
        }
        addChild(root, 0, kChildName);
        rootNode_ = root;
        using workshop::kit::bindEnded;
        bindEnded(root, "Root/Space", [this](engine::Ref* s) { onClickClose(s); });
        bindEnded(root, "Root/Btn_Close", [this](engine::Ref* s) { onClickClose(s); });
        bindEnded(root, "Root/Cell_1/Empty/Btn_Upload", [this](engine::Ref* s) { onClickChangePhoto(s); });
        bindEnded(root, "Root/Btn_Upload", [this](engine::Ref* s) { onClickChangePhoto(s); });
        bindEnded(root, "Root/Btn_Setting", [this](engine::Ref* s) { onClickSettingCover(s); });
        ui::common::addBackKeyListener(this, [this] { hide(); });
    }
    // Drawing is left to redraw_, whose callback is updateHUD(). The nodes must exist by then,
    // since updateHUD() returns early without a root.
    redraw_.open();
    return true;
}

void CustomMapCoverHUD::updateHUD() {
    me::DetailMapInfo map;
    if (rootNode_ == nullptr || !shownMap(&map)) return;
    updateButtonState();
    // Kept for onClickSettingCover(), which asks for the opposite of this value.
    useCustomCover_ = map.useiconurl();
    const engine::Node* root = rootNode_;
    // 0 and 3 show the first mark and, for a map with a cover address, also block a new upload in
    // onClickChangePhoto(). 2 and 4 show the second mark. 1 shows neither and is the value that
    // lets the cover be switched on.
    const uint32_t status = map.iconauditstatus();
    nodes::showAt(root, "Root/Cell_1/ShowPhoto", !map.iconurl().empty());
    workshop::setCustomCoverImage(covers(), nodes::child(root, "Root/Cell_1/ShowPhoto/Image"), &map, false);
    nodes::showAt(root, "Root/Cell_1/ShowPhoto/State/Cell_1", status == 0 || status == 3);
    nodes::showAt(root, "Root/Cell_1/ShowPhoto/State/Cell_2", status == 2 || status == 4);

    const std::string& latest = covers().m_strLatestIconUrl;
    const uint32_t latestStatus = covers().m_iLatestIconAuditStatus;
    // The second cell is for an upload that is not yet the map's own cover. With "a" on the map,
    // "b" as the latest and status 3, the cell appears with its first mark; with the same address,
    // or with status 1, it is hidden.
    if (!latest.empty() && latest != map.iconurl() && latestStatus != 1) {
        nodes::showAt(root, "Root/Cell_1/ShowPhoto/State/Cell_1", false);
        nodes::showAt(root, "Root/Cell_1/ShowPhoto/State/Cell_2", false);
        nodes::showAt(root, "Root/Cell_2", true);
        // The image helper takes a whole map record, so a temporary one carries the newer address.
        // Its custom cover flag is set whatever the map's own switch says, so that the upload is
        // what gets drawn.
        me::DetailMapInfo newer;
        newer.set_icon(map.icon());
        newer.set_iconurl(latest);
        newer.set_iconauditstatus(latestStatus);
        newer.set_useiconurl(true);
        workshop::setCustomCoverImage(covers(), nodes::child(root, "Root/Cell_2/ShowPhoto/Image"), &newer, false);
        nodes::showAt(root, "Root/Cell_2/ShowPhoto/State/Cell_1", latestStatus == 3);
        nodes::showAt(root, "Root/Cell_2/ShowPhoto/State/Cell_2", latestStatus == 2 || latestStatus == 4);
    } else {
        // An earlier refresh may have shown the cell, so it has to be hidden again here.
        nodes::showAt(root, "Root/Cell_2", false);
    }
}

// Fetches the record itself, so it can also be called without a full refresh.
void CustomMapCoverHUD::updateButtonState() {
    me::DetailMapInfo map;
    if (rootNode_ == nullptr || !shownMap(&map)) return;
    // The switch can be used only for a cover that exists and has status 1.
    setSetCoverBtnEnable(!map.iconurl().empty() && map.iconauditstatus() == 1, map.useiconurl());
    // Every map id the server gives counts, those past 32 bits too.
    setMainCoverBtnEnable(map.mapid() != 0 && map.iconurl().empty());
    if (engine::Node* tips = nodes::child(rootNode_, "Root/LimitTips")) {
        // With 3 uploads allowed and 1 made today, 2 remain and the hint shows that number; at 0
        // or below the hint is hidden.
        const int remaining = covers().m_iMaxUploadIconNum - covers().m_iCurDailyUploadIconNum;
        nodes::show(tips, remaining > 0);
        std::string text = nodes::text(kLimitText);
        // The number is written into text itself, so this must come before the label is set.
        TextFormatUtil::getSingleton()->formatText_impl(text, remaining);
        nodes::setText(tips, text);
    }
}

void CustomMapCoverHUD::setMainCoverBtnEnable(bool enabled) {
    if (rootNode_ != nullptr) setButton(nodes::child(rootNode_, "Root/Cell_1/Empty/Btn_Upload"), enabled);
}

void CustomMapCoverHUD::setSecCoverBtnEnable(bool enabled) {
    if (rootNode_ != nullptr) setButton(nodes::child(rootNode_, "Root/Btn_Upload"), enabled);
}

void CustomMapCoverHUD::setSetCoverBtnEnable(bool enabled, bool inUse) {
    if (rootNode_ == nullptr) return;
    setButton(nodes::child(rootNode_, "Root/Btn_Setting"), enabled);
    // A cover that is marked as in use but cannot be switched still shows Off. Exactly one of the
    // two pictures is meant to be visible at a time.
    const bool on = enabled && inUse;
    nodes::showAt(rootNode_, "Root/Btn_Setting/On", on);
    nodes::showAt(rootNode_, "Root/Btn_Setting/Off", !on);
}

void CustomMapCoverHUD::hide() { removeFromParentAndCleanup(true); }

void CustomMapCoverHUD::onClickClose(engine::Ref*) { hide(); }

void CustomMapCoverHUD::onClickChangePhoto(engine::Ref*) {
    // The daily limit is tested first, so a player who has used it up gets that message even when
    // a cover is also in audit.
    if (covers().m_iCurDailyUploadIconNum >= covers().m_iMaxUploadIconNum) {
        tip(kLimitReachedText);
        return;
    }
    me::DetailMapInfo map;
    if (!shownMap(&map)) return;
    const uint32_t status = map.iconauditstatus();
    // Status 0 is also what a record without a cover reads, so it counts only together with an
    // address. The latest upload blocks on its own with status 3, whatever the map's present cover
    // is.
    if (((status == 0 || status == 3) && !map.iconurl().empty()) || covers().m_iLatestIconAuditStatus == 3) {
        tip(kInAuditText);
        return;
    }
    // This window closes straight away, so the manager has to hold the map's id before the picker
    // opens.
    covers().m_ullCoverMapId = map.mapid();
    covers().openPhoto();
    hide();
}

void CustomMapCoverHUD::onClickSettingCover(engine::Ref*) {
    if (rootNode_ != nullptr) {
        // The switch keeps showing the state in force until the reply refreshes the window.
        nodes::showAt(rootNode_, "Root/Btn_Setting/Off", !useCustomCover_);
        nodes::showAt(rootNode_, "Root/Btn_Setting/On", useCustomCover_);
    }
    // Only a request that could not be sent gives a tip. useCustomCover_ stays unchanged here and
    // takes its new value from the record at the next refresh.
    if (!covers().sendCUseCustomIcon(map_.mapId, !useCustomCover_)) tip(CustomCoverIconManager::kTextNotSent);
}

