#pragma once

// The Android binding of the SDK manager with the adverts it was asked for recorded, made the
// current manager for its lifetime, as the scene manager makes its own.

#include <utility>
#include <vector>

#include "platform/SDKManager_Android.h"

namespace platformtest {

class AdRecordingSdk : public SDKManager_Android {
public:
    AdRecordingSdk() { SDKManager::setCurrent(this); }
    // (share type, placement) of every playAds, in order.
    std::vector<std::pair<int, int>> ads;
    void playAds(int adType, ADPlacement placement) override {
        ads.emplace_back(adType, static_cast<int>(placement));
        SDKManager_Android::playAds(adType, placement);
    }
};

}  // namespace platformtest
