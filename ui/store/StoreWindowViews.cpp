#include "ui/store/StoreWindowViews.h"

#include "ui/common/MessageTip.h"
#include "data/notice/NoticeMgr.h"
#include "ui/common/PopBoxesManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/PraiseCalls.h"
#include "ui/neighbours/RewardPopupSlots.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/VIPView.h"

namespace storeview {

namespace {

const char* orDefault(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// A store opens its boxes for the scene the player is on.
engine::Node* runningScene() { return engine::Director::getInstance().getRunningScene(); }

}  // namespace

void StoreWindowViews::showTips(const std::string& text) { MessageTip::CreateTips(text); }

void StoreWindowViews::addGoldenHornNotice(const std::string& text) { NoticeMgr::getInstance()->AddGoldenHornNotice(text); }

void StoreWindowViews::showConfirmBox(const std::string& text) {
    PopBoxesManager::Instance()->showConfirmBox(text.c_str());
}

void StoreWindowViews::showChoiceBox(const std::string& text, const std::string& text2,
                                     const std::string& yesLabel, std::function<void()> onYes, data::BoxAbout about) {
    PopBoxesManager::Instance()->showConfirmBox({runningScene(), std::move(about)}, text.c_str(), onYes, nullptr,
                                                orDefault(text2), orDefault(yesLabel));
}

void StoreWindowViews::showSingleButtonInfo(const std::string& text) {
    PopBoxesManager::Instance()->showSingleButtonBox(text.c_str());
}

void StoreWindowViews::showSingleButtonBox(const std::string& text, std::function<void()> onPress,
                                           data::BoxAbout about) {
    PopBoxesManager::Instance()->showSingleButtonBox({runningScene(), std::move(about)}, text.c_str(), onPress);
}

int StoreWindowViews::showLinkingBox(const std::string& text, bool autoHide) {
    return PopBoxesManager::Instance()->holdLinkingBox(text.c_str(), autoHide);
}

void StoreWindowViews::hideLinkingBox(int hold) {
    if (PopBoxesManager* boxes = PopBoxesManager::existing()) boxes->releaseLinkingBox(hold);
}

engine::Node* StoreWindowViews::makeMushGodCommonView(const pto::common::SGetMushroomGodInfo& info) {
    engine::Node* view = ui::neighbours::WindowMakers::make("CPetFightingMushGodCommonView");
    if (view == nullptr) return nullptr;
    if (!ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get().initMushGodCommonView(view, info)) return nullptr;
    return view;
}

bool isItemsGainedPopup(engine::Node* node) {
    auto& is = ui::neighbours::RewardPopupSlots::get().isItemsPopup;
    return node != nullptr && is && is(node);
}

void showItemsGained(engine::Node& scene, const pto::backpack::SOptItemNotice& items) {
    auto& popups = ui::neighbours::RewardPopupSlots::get();
    engine::Node* popup = scene.getChildByName("GetItemsCommon");
    if (!isItemsGainedPopup(popup)) {
        popup = popups.makeItemsPopup ? popups.makeItemsPopup() : nullptr;
        if (popup != nullptr) scene.addChild(popup, 600, "GetItemsCommon");
    }
    if (popup != nullptr && popups.updateItemsPopup) popups.updateItemsPopup(popup, items);
}

}  // namespace storeview
