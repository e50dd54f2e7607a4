/*
 * Sends pictures, links and invitations to the social platforms and turns their results into
 * events. A share method first sets m_bAwaitingResult, then passes the content to SDKManager or to
 * the sharing SDK's own menu. A result comes back through callHandler, which fires ShareFinish if
 * the flag is set and otherwise drops it. The flag is one for the whole manager, so a new share
 * replaces the expectation of the one before. Screenshots take a separate path and report through
 * ScreenshotFinish, after which the receiver can pass the saved path on to a share.
 */
#include "platform/ShareMgr.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <tinyxml2.h>

#include <cstdint>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "platform/PlatformShell.h"

namespace {

std::string shareText(int id) { return platform::shell().getTextByID(id); }

// Without an event system, early or late in the process, the result is dropped silently.
void fireShareFinish(bool ok) {
    if (auto* e = Singleton<LogicEventSystem>::ms_Singleton) {
        ShareFinishArgs args;
        args.success = ok;
        e->ShareFinish.FireEvent(engine::doors::key(), args, true);
    }
}

// Accepts a null element, so a missing platform section and a missing attribute both read as an
// empty string.
std::string attribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* v = element != nullptr ? element->Attribute(name) : nullptr;
    return v != nullptr ? v : "";
}

}  // namespace

ShareMgr* ShareMgr::getInstance() {
    // The lambda runs once, on the first call, so the SDK is configured before any share can be
    // sent through the instance. initShareSDKConfig must not call getInstance() itself, because
    // re-entering the initialisation of a local static is undefined.
    static ShareMgr* instance = [] {
        auto* mgr = new ShareMgr();
        mgr->initShareSDKConfig();
        return mgr;
    }();
    return instance;
}

bool ShareMgr::init() {
    initShareSDKConfig();
    return true;
}

// Builds one credential table per platform, keyed by the platform number written as text, and
// registers it with the SDK. s_applicationKey has to be filled in before the first getInstance(),
// since its value at that moment is what gets registered; a later change needs init() again.
void ShareMgr::initShareSDKConfig() {
    engine::ShareSdk::PlatformConfig config;
    const auto xml = engine::FileUtils::getInstance().getStringFromFile(kConfigFile);
    tinyxml2::XMLDocument doc;
    // The order matters: xml is dereferenced by Parse, so it is tested first, and a document can
    // parse without having a root element.
    if (!xml || doc.Parse(xml->data(), xml->size()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) {
        // The platforms stay without credentials; sharing to them then fails in the SDK.
        engine::log("ShareMgr: %s is missing or unreadable\n", kConfigFile);
    } else {
        const tinyxml2::XMLElement* root = doc.RootElement();
        const tinyxml2::XMLElement* wechat = root->FirstChildElement("Wechat");
        const tinyxml2::XMLElement* qq = root->FirstChildElement("QQ");
        // If the section is absent, wechat is null and the entry is still written, with empty
        // values. The same holds for QQ below.
        config[std::to_string(engine::ShareSdk::kWechat)] = {{"app_id", attribute(wechat, "AppId")},
                                                             {"app_secret", attribute(wechat, "AppSecret")}};
        config[std::to_string(engine::ShareSdk::kQQ)] = {{"app_id", attribute(qq, "AppId")},
                                                         {"app_key", attribute(qq, "AppKey")}};
    }
    // The credentials are never logged.
    engine::ShareSdk::getInstance().registerAppAndSetPlatformConfig(s_applicationKey, config);
}

void ShareMgr::screenshot(bool frameSize, SOCIAL_CHANNEL_TYPE channel) {
    engine::log("ShareMgr::screenshot\n");
    engine::Director& director = engine::Director::getInstance();
    engine::Size size = director.getWinSizeInPixels();
    // The frame size is taken from the view, so without a view the window size in pixels stays in
    // use even when frameSize is set.
    if (frameSize && director.getOpenGLView() != nullptr) size = director.getOpenGLView()->getFrameSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (target == nullptr) {
        engine::log("ShareMgr::screenshot create RenderTexture fail\n");
        return;
    }
    target->begin();
    // The running scene is drawn once more into the texture, between begin() and end(), so the
    // capture does not read the screen itself.
    target->drawNode(director.getRunningScene());
    target->end();

    const std::string path = DeviceManager::s_Instance.GetExternalDir() + "/" + kScreenshotName;
    engine::log("ShareMgr::screenshot strIconPath %s \n", path.c_str());
    // newImage() hands over a reference, which is given back by release() as soon as the file is
    // written.
    engine::Image* image = target->newImage();
    const bool saved = image->saveToFile(path);
    image->release();

    if (auto* e = Singleton<LogicEventSystem>::ms_Singleton) {
        ScreenshotFinishArgs args;
        // The path is filled in even when saving failed. Listeners must check success first,
        // because the file name is fixed and an older screenshot may still be at that path.
        args.success = saved;
        args.path = path;
        args.channel = channel;
        e->ScreenshotFinish.FireEvent(engine::doors::key(), args, true);
    }
}

void ShareMgr::share(const std::string& path, bool awaitResult, SOCIAL_CHANNEL_TYPE channel) {
    // Set before the hand-over, so that a result delivered during sharePhoto already finds the
    // flag. With awaitResult false, callHandler ignores the result.
    m_bAwaitingResult = awaitResult;
    if (SDKManager* sdk = SDKManager::current()) sdk->sharePhoto(path, channel);
}

// Decodes the picture and writes it out again under the external folder. The name is appended
// without a separator, so it must begin with a slash, as kCopyJpg and kCopyPng do. Each name is a
// single slot: the next copy overwrites the previous one.
std::string ShareMgr::copyPicture(const char* path, const char* name) {
    if (path == nullptr) return "";
    engine::Image* image = engine::Image::create();
    if (!image->initWithImageFile(path)) return "";
    const std::string copy = DeviceManager::s_Instance.GetExternalDir() + name;
    if (!image->saveToFile(copy)) {
        engine::log("ShareMgr: the picture could not be copied to %s\n", copy.c_str());
        return "";
    }
    return copy;
}

void ShareMgr::shareVFSPicture(const char* path, SOCIAL_CHANNEL_TYPE channel) {
    const std::string copy = copyPicture(path, kCopyJpg);
    if (copy.empty()) {
        // An older copy may still lie there: nothing is shared, and the share ends as failed.
        m_bAwaitingResult = false;
        // Fired directly and not through callHandler, which would drop it now that the flag is
        // cleared.
        fireShareFinish(false);
        return;
    }
    m_bAwaitingResult = true;
    if (SDKManager* sdk = SDKManager::current()) sdk->sharePhoto(copy, channel);
}

// Region 3 with server type 2 gives 3 * 65536 + 2 = 196610. The shift is done on an unsigned value
// so that a large region cannot overflow a signed int; from region 32768 on, the returned int is
// negative. Region bits above the low 16 are lost, and masking the type keeps a negative one from
// overwriting the region half.
int ShareMgr::areaInfo(int regionId, int serverType) {
    const auto high = static_cast<uint32_t>(regionId) << 16;
    return static_cast<int>(high | (static_cast<uint32_t>(serverType) & 0xFFFFu));
}

void ShareMgr::inviteFriends(const char* path, SOCIAL_CHANNEL_TYPE channel, SDKManager::InviteFilterType filter) {
    const std::string copy = copyPicture(path, kCopyPng);
    // No result is expected from an invitation, so a late one does not fire ShareFinish.
    m_bAwaitingResult = false;
    platform::PlatformShell& shell = platform::shell();
    const int region = shell.regionId();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("areaInfo");
    // For region 3 and server type 2 the text is {"areaInfo":196610}. The region is also passed
    // separately below.
    writer.Int(areaInfo(region, shell.serverType()));
    writer.EndObject();
    if (SDKManager* sdk = SDKManager::current()) {
        // GetString() points into the local buffer, so the text lives just until this method
        // returns.
        sdk->inviteFriends(copy, shareText(kTextTitle), shareText(kTextDescription), channel, buffer.GetString(), region, filter);
    }
}

// The one link share here that waits for a result. A null url is sent as an empty string, since a
// std::string cannot be built from null.
void ShareMgr::shareLink(const char* url, SOCIAL_CHANNEL_TYPE channel) {
    m_bAwaitingResult = true;
    if (SDKManager* sdk = SDKManager::current())
        sdk->shareLinks(url != nullptr ? url : "", shareText(kTextTitle), s_iconPictureUrl, shareText(kTextDescription), channel);
}

// Same content as the const char* overload of shareLink, but without waiting for a result.
void ShareMgr::shareGetNow(std::string& url, SOCIAL_CHANNEL_TYPE channel) {
    m_bAwaitingResult = false;
    if (SDKManager* sdk = SDKManager::current())
        sdk->shareLinks(url, shareText(kTextTitle), s_iconPictureUrl, shareText(kTextDescription), channel);
}

// Like shareGetNow, with the caller's picture in place of the product icon.
void ShareMgr::genLinkAndShare(std::string& url, std::string& picture, SOCIAL_CHANNEL_TYPE channel) {
    m_bAwaitingResult = false;
    if (SDKManager* sdk = SDKManager::current())
        sdk->shareLinks(url, shareText(kTextTitle), picture, shareText(kTextDescription), channel);
}

// Chosen over the other overload by its four string arguments. In an external package the SDK's
// menu opens and the player picks the platform there; otherwise the link goes through SDKManager
// with channel 0.
void ShareMgr::shareLink(std::string url, std::string title, std::string text, std::string picture) {
    m_bAwaitingResult = false;
    if (DeviceManager::s_Instance.GetIsExternalPackage()) {
        // One text serves as both content and description, and one url fills the three address
        // keys.
        const std::map<std::string, std::string> content = {
            {"content", text}, {"image", picture}, {"title", title},   {"description", text}, {"url", url},
            {"titleUrl", url}, {"type", "4"},      {"siteUrl", url},   {"site", ""},
        };
        // The handler still logs the menu's outcome, but the flag was cleared above, so no
        // ShareFinish follows unless setAwaitingResult(true) is called in between.
        engine::ShareSdk::getInstance().showShareMenu({}, content, kMenuX, kMenuY, &shareContentResultHandler);
        return;
    }
    if (SDKManager* sdk = SDKManager::current()) sdk->shareLinks(url, title, picture, text, 0);
}

void ShareMgr::callHandler(bool ok) {
    if (!m_bAwaitingResult) return;
    // Cleared before the event fires: a listener may start the next share from inside it, and
    // clearing afterwards would wipe that share's flag. It also makes a repeated result for the
    // same share harmless.
    m_bAwaitingResult = false;
    fireShareFinish(ok);
}

// A free function, because the SDK takes a plain function pointer; it finds its way back through
// getInstance(). Success alone counts as ok, so a failure, a cancel and a state not listed here
// all end as not ok.
void shareContentResultHandler(int, int state, int, const engine::ShareSdk::Dictionary& result) {
    engine::log("shareContentResultHandler : %d\n", state);
    bool ok = false;
    switch (state) {
        case engine::ShareSdk::kSuccess:
            engine::log("Success\n");
            ok = true;
            break;
        case engine::ShareSdk::kFail:
            engine::log("Fail\n");
            for (const auto& [key, value] : result) {
                engine::log("key = %s\n", key.c_str());
                // The value is a variant. For a type other than these three, the key is logged
                // without a value.
                if (const auto* s = std::get_if<std::string>(&value)) {
                    engine::log("value = %s\n", s->c_str());
                } else if (const auto* i = std::get_if<int>(&value)) {
                    engine::log("value = %d\n", *i);
                } else if (const auto* d = std::get_if<double>(&value)) {
                    engine::log("value = %f\n", *d);
                }
            }
            break;
        case engine::ShareSdk::kCancel:
            engine::log("Cancel\n");
            break;
        default:
            break;
    }
    ShareMgr::getInstance()->callHandler(ok);
}
