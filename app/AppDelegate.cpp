/*
 * Brings the application up and reacts when the platform pauses or resumes it. The launch is one
 * chain in which later steps read what earlier ones set: links are installed, ini values loaded,
 * the window made, the design resolution fitted to its frame, language and fonts chosen, and the
 * scene manager started last. The lifecycle hooks work as two pairs, background with foreground
 * and resign with become active. Both pairs drive the audio engine, and the first also stops and
 * restarts the director's loop and the voice manager.
 */
#include "app/AppDelegate.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Text.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/SessionLinks.h"
#include "platform/DeviceManager.h"
#include "platform/NotificationMgr.h"
#include "platform/VoiceMgr.h"
#include "platform/audio/FMODAudioEngine.h"
#include "ui/scene/SceneManager.h"

namespace app {

// The launch stores the name and key code of each row; the action number is not written to the
// settings. The row count is part of the type and is repeated in the header's extern declaration,
// so adding a binding means changing both. Changed defaults reach only a device whose
// ControllerInit flag is still unset.
const std::array<KeyBinding, 17> kDefaultKeyBindings = {{
    {"up", 146, 1},          {"down", 142, 2},          {"left", 124, 3},          {"right", 127, 4},
    {"gift", 59, 5},         {"gift2", 132, 6},         {"attack", 133, 7},        {"skill", 134, 8},
    {"item", 135, 9},        {"chat", 35, 10},          {"mic", 119, 11},          {"speaker", 121, 12},
    {"chooseskill1", 77, 13}, {"chooseskill2", 78, 14}, {"chooseskill3", 79, 15}, {"expression", 131, 16},
    {"revive", 141, 17},
}};

namespace {

constexpr int kLanguageEnglish = 1;
constexpr int kLanguageJapanese = 12;

}  // namespace

AppDelegate::~AppDelegate() { SceneManager::Instance()->deInit(); }

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::Application::setGLContextAttrs(attrs);
}

// A saved choice wins, with -1 standing for none. Otherwise the device locale decides: locale 4
// saves and returns English (1), while locale 7 saves and returns 7. A locale of -1 returns the
// ini language without saving it, so the next launch asks the device again.
int AppDelegate::chooseLanguage() {
    auto& settings = engine::UserDefault::getInstance();
    int language = settings.getIntegerForKey("LanguageSelect", -1);
    if (language != -1) return language;
    const int locale = DeviceManager::s_Instance.GetLocaleLanguage();
    switch (locale) {
        // Japanese (12) is in this list too, so a device locale of 12 starts in English. The
        // Japanese font branch of the launch is reached through a saved 12 or an ini language of
        // 12.
        case 3: case 4: case 5: case 9: case 10: case 12:
            settings.setIntegerForKey("LanguageSelect", kLanguageEnglish);
            return kLanguageEnglish;
        case -1:
            return UpdateIniConfig::LANGUAGE;
        default:
            settings.setIntegerForKey("LanguageSelect", locale);
            return locale;
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The launch itself asks the platform (the GPS position it logs): the answers come first.
    installLinks();
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({"../../Resources/Assets", "../../Resources/Update", "../../packages/final/pc"});
    // This must come before the window code, since the window size, frame rate display, render
    // size and fallback language below are read from UpdateIniConfig.
    UpdateIniConfig::UpdateIni();

    engine::Director& director = engine::Director::getInstance();
    // An existing view is kept as it is, and the ini window size is then not used at all.
    if (director.getOpenGLView() == nullptr) {
        int w = UpdateIniConfig::WIN_SIZE_W;
        int h = UpdateIniConfig::WIN_SIZE_H;
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        int schema = UpdateIniConfig::WIN_SIZE_SCHEMA;
        // Schema 0 picks one of the three shapes at random: rand() % 3 gives 0 to 2, and adding 1
        // gives 1 to 3. Schema 1 keeps the ini size.
        if (schema == 0) schema = std::rand() % 3 + 1;
        // Schema 3 derives the width from the height in integer arithmetic, so a height of 750
        // gives 750 * 2436 / 1125 = 1624. Schema 2 derives the height from the width, so 1024
        // gives 768.
        if (schema == 3)
            w = h * 2436 / 1125;
        else if (schema == 2)
            h = static_cast<int>(static_cast<float>(w) * 0.75f);
        director.setOpenGLView(engine::GLView::createWithRect(
            kWindowTitle, engine::Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)), 1.0f));
    }

    director.setDisplayStats(UpdateIniConfig::DISPLAY_FPS);
    director.setAnimationInterval(kLaunchFrameInterval);

    // The fit uses the view's real frame rather than the size asked for above, because the view
    // may have existed already.
    const engine::Size frame = director.getOpenGLView()->getFrameSize();
    const float fw = frame.width;
    const float fh = frame.height > 0.f ? frame.height : 1.f;
    auto& device = DeviceManager::s_Instance;
    if (fw / fh > UpdateIniConfig::RENDER_LENGTH_WIDTH_RATIO) device.setWideScreen(true);
    // One design side stays fixed and the other follows the frame's shape. On a wide screen a
    // 1280x720 design in a 2436x1125 frame becomes 1559x720, since 720 * 2436 / 1125 is 1559.04
    // and is rounded down. Otherwise a 1024x768 frame gives 1280x960.
    float designW = static_cast<float>(UpdateIniConfig::RENDER_SIZE_W);
    float designH = static_cast<float>(UpdateIniConfig::RENDER_SIZE_H);
    if (device.isWideScreen())
        designW = std::floor(designH * fw / fh);
    else
        designH = std::floor(designW * fh / fw);
    director.getOpenGLView()->setDesignResolutionSize(designW, designH,
                                                      static_cast<int>(engine::ResolutionPolicy::NoBorder));
    // The fitted size replaces the ini values, so code that reads the render size after this point
    // gets the size actually in use.
    UpdateIniConfig::RENDER_SIZE_W = static_cast<int>(designW);
    UpdateIniConfig::RENDER_SIZE_H = static_cast<int>(designH);

    const int language = chooseLanguage();
    engine::setCurrentLanguage(language);

    auto& settings = engine::UserDefault::getInstance();
    // The flag makes this a first-run step. Without it each launch would overwrite bindings saved
    // under the same keys.
    if (!settings.getBoolForKey("ControllerInit", false)) {
        settings.setBoolForKey("ControllerInit", true);
        for (const KeyBinding& b : kDefaultKeyBindings) settings.setIntegerForKey(b.name, b.keyCode);
    }
    // The keyboard manager loads its bindings from these keys once it exists.

    engine::ui::FontSettings::clearTemporaryFontName();
    if (language == kLanguageJapanese) {
        engine::ui::FontSettings::setDefaultFontName("Gui/Font/FZZhunYuan-M02S.ttf");
        engine::ui::FontSettings::setTemporaryFontName("Gui/Font/DFPKingGothicJP-Medium.ttf");
    }

    engine::debugLog("Device Info :\n");
    engine::debugLog("GetPackageName:%s\n", device.GetPackageName());
    engine::debugLog("GetVersionName:%s\n", device.GetVersionName());
    engine::debugLog("GetVersionCode:%s\n", device.GetVersionCode());
    engine::debugLog("GetMacAddress:%s\n", device.GetMacAddress());
    engine::debugLog("GetPhoneBrand:%s\n", device.GetPhoneBrand());
    engine::debugLog("GetPhoneModel:%s\n", device.GetPhoneModel());
    engine::debugLog("GetBuildLevel:%d\n", device.GetBuildLevel());
    engine::debugLog("GetBuildVersion:%s\n", device.GetBuildVersion());
    engine::debugLog("GetSimOpertorName:%s\n", device.GetSimOpertorName());
    engine::debugLog("GetSimOpertor:%d\n", device.GetSimOpertor());
    const engine::Vec2 gps = device.GetGPSPosition();
    engine::debugLog("GetGPSPosition:%f, %f\n", static_cast<double>(gps.x), static_cast<double>(gps.y));
    engine::debugLog("GetSignalStrangth:%d\n", device.GetSignalStrangth());
    engine::debugLog("GetSDKVersion:%s\n", device.GetSDKVersion());

    registerSceneMakers();
    SceneManager::Instance()->initUpdate();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // The scope has to be a named local: it then lasts until the hook returns and covers every
    // call below, whereas an unnamed temporary would end on this line.
    const engine::acts::Scope host(engine::doors::key(), engine::acts::Context::Notice, std::string("the app going to the background"));
    engine::Director::getInstance().stopAnimation();
    engine::log("AppDelegate::applicationDidEnterBackground\n");
    FMODAudioEngine::Pause();
    // The director's loop has just been stopped, so the audio engine is updated here by hand
    // instead of leaving the pause to a later frame.
    FMODAudioEngine::update();
    SceneManager::Instance()->saveChatData();
    // The voice manager may not have been created yet, so both this hook and its foreground
    // counterpart test the pointer first.
    if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Pause();
    // The battle connection is closed only when the current scene is the battle. The foreground
    // hook does not open it again.
    if (SceneManager::Instance()->getSceneType() == Scene_Game) session::BattleLink::get().close(1, false);
    CNotificationMgr::Instance()->AddLocalNotification();
}

void AppDelegate::applicationWillEnterForeground() {
    const engine::acts::Scope host(engine::doors::key(), engine::acts::Context::Notice, std::string("the app coming to the foreground"));
    engine::Director::getInstance().startAnimation();
    FMODAudioEngine::Resume();
    FMODAudioEngine::update();
    engine::log("AppDelegate::applicationWillEnterForeground\n");
    if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Resume();
}

// Losing focus is handled more lightly than going to the background: sound pauses and the chat is
// saved, but the loop, the voice manager and the battle connection are left running.
void AppDelegate::applicationWillResignActive() {
    const engine::acts::Scope host(engine::doors::key(), engine::acts::Context::Notice, std::string("the app resigning"));
    FMODAudioEngine::Pause();
    FMODAudioEngine::update();
    SceneManager::Instance()->saveChatData();
}

void AppDelegate::applicationDidBecomeActive() {
    const engine::acts::Scope host(engine::doors::key(), engine::acts::Context::Notice, std::string("the app becoming active"));
    FMODAudioEngine::Resume();
    FMODAudioEngine::update();
}

}  // namespace app
