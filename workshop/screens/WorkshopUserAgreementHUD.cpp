/*
 * Builds the agreement window from its layout and ties its three buttons to the accept, decline
 * and detail handlers. Accepting and declining both remove the window; the detail button leaves it
 * up, so the player can look at the page and still answer.
 */
#include "workshop/screens/WorkshopUserAgreementHUD.h"

#include <string>

#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/AddressRules.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "workshop/screens/WorkshopWindowKit.h"

WorkshopUserAgreementHUD* WorkshopUserAgreementHUD::create() {
    auto* window = engine::createObject<WorkshopUserAgreementHUD>();
    if (window != nullptr && !window->build()) return nullptr;  // autoreleased: freed with the pool
    return window;
}

bool WorkshopUserAgreementHUD::build() {
    engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("WorkshopUserAgreementHUD: %s does not load\n", kLayout);
        return false;
    }
    rootNode_ = root;
    addChild(root, 0, kLayoutName);
    using workshop::kit::bindEnded;
    bindEnded(root, "Root/Wnd/Btn_Commit", [this](engine::Ref* s) { onClickAgreementOK(s); });
    bindEnded(root, "Root/Wnd/Btn_Decline", [this](engine::Ref* s) { onClickAgreementCancel(s); });
    bindEnded(root, "Root/Wnd/Btn_Detail", [this](engine::Ref* s) { onClickAgreementURL(s); });
    return true;
}

// Index 0 takes kBasePagePath and every other index, 1 or 7 alike, takes kOtherPagePath.
std::string WorkshopUserAgreementHUD::pageAddress(int languageIndex) {
    return std::string(kAgreementSite) + (languageIndex == 0 ? kBasePagePath : kOtherPagePath);
}

void WorkshopUserAgreementHUD::onClickAgreementOK(engine::Ref*) {
    // Holds the window through its own handler, since leaving the parent may drop the last other
    // reference. The parent is read before the removal, while the window still has one.
    engine::RefPtr<WorkshopUserAgreementHUD> keep(this);
    if (engine::Node* parent = getParent()) CreateCustomMapHUD::openNewMap(parent);
    removeFromParentAndCleanup(true);
    engine::UserDefault::getInstance().setBoolForKey(USER_AGREEMENT_KEY, true);
}

void WorkshopUserAgreementHUD::onClickAgreementCancel(engine::Ref*) { removeFromParentAndCleanup(true); }

void WorkshopUserAgreementHUD::onClickAgreementURL(engine::Ref*) {
    const std::string url = pageAddress(engine::getCurrentLanguage());
    // The address is tested before it goes to the browser; a refused one is logged and nothing
    // opens.
    if (!util::isOwnServiceAddress(url)) {
        engine::log("WorkshopUserAgreementHUD: the agreement page %s is refused\n", url.c_str());
        return;
    }
    DeviceManager::s_Instance.openUrl(url);
}
