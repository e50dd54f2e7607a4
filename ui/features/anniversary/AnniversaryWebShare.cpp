/*
 * Shows a signed web page over the visible area and turns the private-scheme addresses it sends
 * back into a close or a share. initLayer checks, signs and loads the address; onWebViewCallBack
 * then hides the layer and, for a share, fires an event with the decoded fields. The page, the
 * back key and the close handler all end in hide().
 */
#include "ui/features/anniversary/AnniversaryWebShare.h"

#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/net/WebView.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/anniversary/WebUtils.h"
#include "util/Utf8.h"
#include "util/WebAddress.h"

namespace {

// Text from the page that may reach the share SDK: valid UTF-8 and no NUL byte.
bool webshare_cleanText(const std::string& text) {
    // A std::string can hold a NUL in its middle, where code reading it as a C string would stop
    // early.
    return text.find('\0') == std::string::npos && tresk::utf8::isValid(text);
}

}  // namespace

AnniversaryWebShare* AnniversaryWebShare::create() { return engine::createObject<AnniversaryWebShare>(); }

// Cuts at whichever of ? and # comes first: "page?id=7#top" gives "page". With neither,
// find_first_of returns npos and substr keeps the whole text.
std::string AnniversaryWebShare::withoutQuery(const std::string& address) {
    return address.substr(0, address.find_first_of("?#"));
}

bool AnniversaryWebShare::initLayer(const std::string& address) {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    m_webView = engine::ui::WebView::create();
    m_webView->setContentSize(visible);
    m_webView->setAnchorPoint({0.5f, 0.5f});
    m_webView->setPosition({origin.x + visible.width / 2.f, origin.y + visible.height / 2.f});
    addChild(m_webView, 0, kClassName);

    // An existing query is refused because signing adds its own. The web view is already a child
    // here, so a false return leaves an empty one in the layer.
    if (!util::isHttpAddress(address) || address.find('?') != std::string::npos) {
        engine::log("AnniversaryWebShare: address %s refused (not http or https, or it has a query)\n",
                    withoutQuery(address).c_str());
        return false;
    }
    const std::string& key = ActivityPanel::signingText();
    if (key.empty()) {
        engine::log("AnniversaryWebShare: no signing text is set; %s is not opened\n", address.c_str());
        return false;
    }
    const std::string signedAddress = ActivityPanel::signedLink(address, RoleInfoManager::s_Instance.m_selfInfo.playerId,
                                                                CTimeMgr::Instance()->GetCurTime(), key);
    // The signed query stays out of the log.
    engine::log("%s\n", address.c_str());
    m_webView->loadURL(signedAddress);
    m_webView->setJavascriptInterfaceScheme(kScheme);
    m_webView->setOnJSCallback([this](engine::ui::WebView* view, const std::string& a) { onWebViewCallBack(view, a); });
    ui::common::addBackKeyListener(this, [this] { hide(); });
    return true;
}

void AnniversaryWebShare::onWebViewCallBack(engine::ui::WebView*, const std::string& a) {
    engine::log("%s", withoutQuery(a).c_str());
    const bool close = a.rfind(kClose, 0) == 0;
    const bool share = a.rfind(kShare, 0) == 0;
    if (!close && !share) return;
    // A share address that contains the close address anywhere counts as a close, and nothing is
    // shared.
    if (close || a.find(kClose) != std::string::npos) {
        hide();
        return;
    }
    // The window goes first; `this` may be gone after hide().
    engine::RefPtr<engine::Node> keep(this);
    hide();
    // Each field is picked out first and decoded after, so an encoded ampersand in a title is not
    // yet a separator.
    auto value = [&a](const char* name) { return WebUtils::UrlDecode(WebUtils::Request(a, name)); };
    const std::string url = value("url");
    const std::string link = url + "?share=" + value("share");
    const std::string title = value("title");
    const std::string icon = value("icon");
    const std::string description = value("des");
    // link holds both url and the share value, so one text check covers the two; url is tested
    // alone for its scheme.
    if (!util::isHttpAddress(url) || !webshare_cleanText(link) || !webshare_cleanText(title) ||
        !webshare_cleanText(icon) || !webshare_cleanText(description)) {
        engine::log("AnniversaryWebShare: share refused (a link that is not http or https, or a text that is not clean)\n");
        return;
    }
    AnniversaryWebShareArgs args(title, icon, description, link);
    if (LogicEventSystem* e = events(); e != nullptr && e->AnniversaryWebShare != nullptr)
        e->AnniversaryWebShare->FireEvent(args, true);
}

void AnniversaryWebShare::onClickClose(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) hide();
}

// Without a parent there is nothing to remove, so a second call does nothing.
void AnniversaryWebShare::hide() {
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
}
