/*
 * Keeps the last registered configuration and each menu the game opens in one process-wide object,
 * and passes a supplied answer to the latest menu's callback.
 */
#include "engine/host/ShareSdk.h"

namespace engine {

ShareSdk& ShareSdk::getInstance() {
    static ShareSdk sdk;
    return sdk;
}

void ShareSdk::registerAppAndSetPlatformConfig(const std::string& appKey, const PlatformConfig& config) {
    appKey_ = appKey;
    config_ = config;
    ++registrations_;
}

void ShareSdk::showShareMenu(const std::vector<int>& platforms, const std::map<std::string, std::string>& content,
                             float x, float y, ResultCallback callback) {
    menus_.push_back(Menu{platforms, content, x, y, std::move(callback)});
}

bool ShareSdk::answerMenu(int state, int platform, const Dictionary& result) {
    if (menus_.empty() || !menus_.back().callback) return false;
    // A copy: the answer may open another menu.
    ResultCallback callback = menus_.back().callback;
    // The menu stays recorded, so it can be answered again; each answer takes the next request
    // number, starting at 1.
    callback(nextRequest_++, state, platform, result);
    return true;
}

void ShareSdk::reset() { *this = ShareSdk(); }

}  // namespace engine
