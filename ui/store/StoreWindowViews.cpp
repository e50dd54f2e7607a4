#include "ui/store/StoreWindowViews.h"

#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/VIPView.h"

namespace storeview {

namespace {

const char* orDefault(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

void StoreWindowViews::showTips(const std::string& text) { MessageTip::CreateTips(text); }

void StoreWindowViews::showConfirmBox(const std::string& text) {
    PopBoxesManager::Instance()->showConfirmBox(text.c_str(), nullptr, nullptr);
}

void StoreWindowViews::showChoiceBox(const std::string& text, const std::string& text2,
                                     const std::string& yesLabel, std::function<void()> onYes) {
    PopBoxesManager::Instance()->showConfirmBox(text.c_str(), onYes, nullptr, orDefault(text2),
                                                orDefault(yesLabel));
}

void StoreWindowViews::showSingleButtonBox(const std::string& text, std::function<void()> onPress) {
    PopBoxesManager::Instance()->showSingleButtonBox(text.c_str(), onPress);
}

void StoreWindowViews::showLinkingBox(const std::string& text, bool autoHide) {
    PopBoxesManager::Instance()->showLinkingBox(text.c_str(), autoHide);
}

void StoreWindowViews::hideLinkingBox() { PopBoxesManager::Instance()->hideLinkingBox(); }

// The waiting box a request opened is the linking box.
void StoreWindowViews::hideWaitingBox() { hideLinkingBox(); }

data::StoreWindow* StoreWindowViews::createUserGetMonthCard() { return asStoreWindow(UserGetMonthCard::create()); }

data::StoreWindow* StoreWindowViews::createRoomPassword(std::function<void(bool, const std::string&)> done) {
    auto& make = ui::neighbours::RoomWindows::get().roomPassword;
    if (!make || !done) return nullptr;
    return asStoreWindow(make([done = std::move(done)](bool ok, std::string digits) { done(ok, digits); }));
}

}  // namespace storeview
