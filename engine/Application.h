#pragma once

// The application object and its view. The host creates one application; the platform calls
// its launch entry once and its lifecycle hooks on every change between foreground and
// background. The view stands for the window: a title, a frame size in pixels, a zoom, the
// screen's DPI, and whether it was ended.

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

struct GLContextAttrs {
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
};

class GLView : public Ref {
public:
    static GLView* createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor = 1.f);
    const std::string& getViewName() const { return title_; }
    const Size& getFrameSize() const { return frameSize_; }
    // Also the director's frame size while this is its view.
    void setFrameSize(float width, float height);
    float getFrameZoomFactor() const { return zoom_; }
    // The design resolution goes to the director, which lays out every scene by it.
    void setDesignResolutionSize(float width, float height, int policy);
    // Closes the window; the view stays an object until released.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // The screen's dots per inch (the device sets it; 160 without one).
    static int getDPI();
    static void setDPI(int dpi);

private:
    GLView() = default;
    std::string title_;
    Size frameSize_;
    float zoom_ = 1.f;
    bool ended_ = false;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application, null when none exists.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}

    // The device's language as the engine reports it: 0 English, 1 Chinese, 2 French, 3 Italian,
    // 4 German, 5 Spanish, 6 Russian, 7 Korean, 8 Japanese, 9 Hungarian, 10 Portuguese, 11 Arabic;
    // the device sets it (English without one). Needs no application object.
    static int getCurrentLanguage();
    static void setCurrentLanguage(int language);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Launch: the context attributes, then the launch entry. False when the launch failed.
    bool run();
    // The host's lifecycle calls.
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }
    void resignActive() { applicationWillResignActive(); }
    void becomeActive() { applicationDidBecomeActive(); }

private:
    static Application* s_instance;
};

}  // namespace engine
