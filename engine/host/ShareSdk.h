#pragma once

// The outside sharing SDK as the game calls it: the platform configuration registered once,
// and the share menu whose answer comes back through a callback. Here it records every call;
// tests answer an open menu with answerMenu. Engine thread only.

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class ShareSdk {
public:
    // The SDK's platform numbers used here.
    static constexpr int kWechat = 997;
    static constexpr int kQQ = 998;
    enum ResponseState : int { kBegin = 0, kSuccess = 1, kFail = 2, kCancel = 3 };

    using Value = std::variant<std::string, int, double, bool>;
    using Dictionary = std::map<std::string, Value>;
    // Platform number in decimal -> its entries.
    using PlatformConfig = std::map<std::string, std::map<std::string, std::string>>;
    using ResultCallback = std::function<void(int reqId, int state, int platform, const Dictionary& result)>;

    struct Menu {
        std::vector<int> platforms;  // empty: every platform
        std::map<std::string, std::string> content;
        float x = 0.f;
        float y = 0.f;
        ResultCallback callback;
    };

    static ShareSdk& getInstance();

    void registerAppAndSetPlatformConfig(const std::string& appKey, const PlatformConfig& config);
    void showShareMenu(const std::vector<int>& platforms, const std::map<std::string, std::string>& content, float x,
                       float y, ResultCallback callback);

    // --- what the recording keeps ---
    const std::string& appKey() const { return appKey_; }
    const PlatformConfig& platformConfig() const { return config_; }
    int registrations() const { return registrations_; }
    const std::vector<Menu>& menus() const { return menus_; }
    // Answers the latest menu as the SDK would; false when no menu was opened.
    bool answerMenu(int state, int platform, const Dictionary& result);
    void reset();

private:
    ShareSdk() = default;
    std::string appKey_;
    PlatformConfig config_;
    int registrations_ = 0;
    std::vector<Menu> menus_;
    int nextRequest_ = 1;
};

}  // namespace engine
