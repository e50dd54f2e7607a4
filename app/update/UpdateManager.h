#pragma once

// The update scene's state, which outlives the scene, and the login-server address data of
// the address reply that the start scene takes over. Worker threads store their results and
// only then publish a new state (release); the frame step reads it with acquire order.

#include <atomic>
#include <string>

struct UpdateManagerData {
    // The check ended without any update; only then are the other fields meant for login.
    bool m_bAccepted = false;
    bool m_bOpenServer = false;
    std::string m_szIp;
    int m_iPort = 0;
    std::string m_szPromptInfo;
    int m_iMaintainNeedSecond = 0;
};

class UpdateManager {
public:
    enum State : int {
        kIdle = 0,
        kWholePackageQuery = 2,
        kWholePackageFailed = 3,
        kWholePackageReply = 4,
        kInstallPackage = 5,
        kInstallNoSpace = 6,
        kCopying = 7,
        kAddressQuery = 8,
        kAddressFailed = 9,
        kAddressReply = 10,
        kHotUpdate = 11,
    };

    static UpdateManager s_Instance;

    // State 0, and the cache folder made when it is missing.
    void init();
    int getState() const { return m_iState.load(std::memory_order_acquire); }
    void setState(int state) {
        m_iState.store(state, std::memory_order_release);
        if (StateObserver seen = s_observer.load()) seen(state);
    }

    // Sees every state published, from whichever thread publishes it (tests).
    using StateObserver = void (*)(int state);
    static inline std::atomic<StateObserver> s_observer{nullptr};

    // The cache folder and the cached archive in it; empty when the host names no external
    // files folder (never the file system's root).
    static std::string CacheDir();
    static std::string CachedArchivePath();

    std::atomic<int> m_iState{kIdle};
    UpdateManagerData m_data;
    bool m_bShareEnable = false;
    std::string m_szShareUrl;
};
