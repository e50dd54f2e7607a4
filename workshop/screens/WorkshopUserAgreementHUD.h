#pragma once

// The workshop user agreement ("UserAgreement" over the main page): accepting stores the
// device-wide acceptance and opens the 8 x 8 create-map dialog in the window's place; declining
// only closes; the detail button opens the agreement page of the current language in the
// browser. No back key: the player answers it.

#include "engine/Node.h"
#include "events/LogicEventSet.h"

class WorkshopUserAgreementHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* USER_AGREEMENT_KEY = "CreativeWorkshopUserAgreement";
    static constexpr const char* kChildName = "UserAgreement";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_UserAgreement.csb";
    static constexpr const char* kLayoutName = "UserAgreementHUD";
    // The agreement web site; our own address, so https only.
    static constexpr const char* kAgreementSite = "https://agreement.tresk.games";
    static constexpr const char* kBasePagePath = "/agreement/workshop_cn.html";
    static constexpr const char* kOtherPagePath = "/agreement/workshop_en.html";

    // Null when the layout does not load.
    static WorkshopUserAgreementHUD* create();
    // The page of a language index: the base language's, or the other one.
    static std::string pageAddress(int languageIndex);

    void onClickAgreementOK(engine::Ref* sender);
    void onClickAgreementCancel(engine::Ref* sender);
    void onClickAgreementURL(engine::Ref* sender);

    engine::Node* rootNode() const { return rootNode_; }

private:
    bool build();
    engine::Node* rootNode_ = nullptr;
};
