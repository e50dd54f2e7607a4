#pragma once

// The application object: the launch entry and the four lifecycle hooks.

#include <array>

#include "engine/Application.h"

namespace app {

// The first run's key bindings: stored key name, engine key code, action.
struct KeyBinding {
    const char* name;
    int keyCode;
    int action;
};
extern const std::array<KeyBinding, 17> kDefaultKeyBindings;

class AppDelegate : public engine::Application {
public:
    static constexpr double kLaunchFrameInterval = 1.0 / 60.0;
    static constexpr const char* kWindowTitle = "Korvo";

    ~AppDelegate() override;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;

    // The language the launch settles on from the saved choice, the device locale and the ini
    // language; stores the choice where the launch does.
    static int chooseLanguage();
};

}  // namespace app
