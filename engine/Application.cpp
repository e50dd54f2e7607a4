/*
 * Holds the process-wide device settings (context attributes, DPI, language) in file-level
 * variables, so they can be set and read before any application or view exists. A view keeps its
 * own size and zoom but passes the design resolution, and the frame size while it is the current
 * view, on to the director.
 */
#include "engine/Application.h"

#include "engine/Director.h"

namespace engine {

namespace {
GLContextAttrs g_attrs;
int g_dpi = 160;
int g_deviceLanguage = 0;
}  // namespace

// Only the rect's size is used. The view comes back autoreleased, so it must be retained, as the
// director's setOpenGLView does, before the frame's pool drain.
GLView* GLView::createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor) {
    auto* view = new GLView();
    view->title_ = title;
    view->frameSize_ = Size(rect.size.width, rect.size.height);
    view->zoom_ = frameZoomFactor > 0.f ? frameZoomFactor : 1.f;
    view->autorelease();
    return view;
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    Director& director = Director::getInstance();
    if (director.getOpenGLView() == this) director.setFrameSize(width, height);
}

void GLView::setDesignResolutionSize(float width, float height, int policy) {
    Director::getInstance().setDesignResolutionSize(width, height, static_cast<ResolutionPolicy>(policy));
}

int GLView::getDPI() { return g_dpi; }
void GLView::setDPI(int dpi) { g_dpi = dpi > 0 ? dpi : 160; }

int Application::getCurrentLanguage() { return g_deviceLanguage; }
void Application::setCurrentLanguage(int language) { g_deviceLanguage = language >= 0 && language <= 11 ? language : 0; }

Application* Application::s_instance = nullptr;

Application::Application() { s_instance = this; }

// Destroying an older application leaves a newer one registered.
Application::~Application() {
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() { return s_instance; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return g_attrs; }

bool Application::run() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

}  // namespace engine
