/*
 * Loads a layout, keeps pointers to the nodes it needs, binds the buttons and lets a numeric
 * keypad fill the password field. The window comes from create, which gives it out only when build
 * succeeded; build attaches the loaded root before it looks up nodes, binds presses and puts the
 * version table in place. The keypad opens as a child of the window, and its digits come back
 * through passwordChosen. The close button and the back key both end the window by removing it
 * from its parent.
 */
#include "workshop/screens/CustomMapVersionHUD.h"

#include <string>

#include "ui/common/MessageTip.h"
#include "engine/base/Log.h"
#include "engine/ui/TextField.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/rooms/RoomPassward.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "workshop/ui/EditorPanelKit.h"
#include "ui/neighbours/WindowOpening.h"

CustomMapVersionHUD* CustomMapVersionHUD::create() {
    auto* window = engine::createObject<CustomMapVersionHUD>();
    if (window != nullptr && !window->build()) return nullptr;  // autoreleased: freed with the pool
    return window;
}

bool CustomMapVersionHUD::build() {
    engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("CustomMapVersionHUD: %s does not load\n", kLayout);
        return false;
    }
    rootNode_ = root;
    addChild(root, 0, kChildName);
    nameText_ = nodes::child(root, "Root/Page/Info/Name");
    versionText_ = nodes::child(root, "Root/Page/Info/Version");
    iconImage_ = nodes::child(root, "Root/Page/Info/Icon");
    introductionText_ = nodes::child(root, "Root/Page/Info/Introduction");
    ruleText_ = nodes::child(root, "Root/Page/Info/Rule");
    // May be null, so passwordChosen checks it before writing.
    passwordField_ = nodes::childAs<engine::ui::TextField>(root, "Root/Page/Password/TextField");
    using workshop::kit::bindEnded;
    bindEnded(root, "Root/Page/Password/Btn_Edit", [this](engine::Ref* s) { onClickPasswordButton(s); });
    bindEnded(root, "Root/Page/Btn_Create", [this](engine::Ref* s) { onClickCreateButton(s); });
    initVersionList();
    bindEnded(root, "Root/Btn_Close", [this](engine::Ref* s) { onClickCloseBtn(s); });
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CustomMapVersionHUD::initVersionList() {
    // The layout's own cell node is hidden, and the table made for the list node gets this window
    // as both its data source and its delegate.
    engine::Node* list = nodes::child(rootNode_, "Root/Page/MapList");
    nodes::show(nodes::child(list, "Cell"), false);
    versionTableView_ = workshop::panelkit::tableInPlaceOf(nodes::child(list, "List"), this, this);
    if (versionTableView_ != nullptr) versionTableView_->reloadData();
}

void CustomMapVersionHUD::loadVersionList(bool keep) { workshop::panelkit::reload(versionTableView_, keep); }

void CustomMapVersionHUD::onClickCloseBtn(engine::Ref*) { removeFromParentAndCleanup(true); }

void CustomMapVersionHUD::onClickPasswordButton(engine::Ref*) {
    // The keypad is this window's child: it hands the digits to this window alone.
    RoomPassward* keypad = ui::neighbours::openWindow<RoomPassward>(
        this,
        [](RoomPassward::Use use) -> RoomPassward* {
            // A keypad that was created but failed to initialise counts as none: the lambda gives
            // null and nothing is added to the window.
            RoomPassward* made = RoomPassward::create();
            return made != nullptr && made->initLayer(use) ? made : nullptr;
        },
        RoomPassward::Use::Field);
    if (keypad != nullptr) addChild(keypad);
}

void CustomMapVersionHUD::passwordChosen(const std::string& digits) {
    // The tip appears even when the layout has no password field to show the digits in.
    MessageTip::CreateTips(nodes::text(kPasswordSetText));
    if (passwordField_ != nullptr) passwordField_->setString(digits);
}

void CustomMapVersionHUD::onClickCreateButton(engine::Ref*) { (void)SceneManager::Instance()->getMainScene(); }
