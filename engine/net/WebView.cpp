#include "engine/net/WebView.h"

#include "engine/Ref.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace engine::ui {

WebView* WebView::create() { return createObject<WebView>(); }

bool WebView::startLoad(const std::string& url, bool addToHistory) {
    if (!jsScheme_.empty() && url.rfind(jsScheme_ + "://", 0) == 0) {
        if (onJS_) {
            auto cb = onJS_;
            cb(this, url);
        }
        return false;
    }
    if (onShouldStart_) {
        auto cb = onShouldStart_;
        if (!cb(this, url)) return false;
    }
    current_ = url;
    loading_ = true;
    if (addToHistory) {
        history_.resize(static_cast<size_t>(historyIndex_ + 1));
        history_.push_back(url);
        historyIndex_ = static_cast<int>(history_.size()) - 1;
    }
    return true;
}

void WebView::loadURL(const std::string& url) {
    calls_.push_back("loadURL " + url);
    startLoad(url, true);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    calls_.push_back("loadHTMLString " + baseUrl);
    startLoad(baseUrl.empty() ? "about:blank" : baseUrl, true);
}

void WebView::loadFile(const std::string& path) {
    calls_.push_back("loadFile " + path);
    startLoad("file://" + path, true);
}

void WebView::reload() {
    calls_.push_back("reload");
    if (!current_.empty()) loading_ = true;
}

void WebView::stopLoading() {
    calls_.push_back("stopLoading");
    loading_ = false;
}

void WebView::goBack() {
    calls_.push_back("goBack");
    if (!canGoBack()) return;
    --historyIndex_;
    current_ = history_[historyIndex_];
    loading_ = true;
}

void WebView::goForward() {
    calls_.push_back("goForward");
    if (!canGoForward()) return;
    ++historyIndex_;
    current_ = history_[historyIndex_];
    loading_ = true;
}

void WebView::evaluateJS(const std::string& js) {
    calls_.push_back("evaluateJS " + js);
    scripts_.push_back(js);
}

void WebView::setScalesPageToFit(bool on) {
    calls_.push_back(std::string("setScalesPageToFit ") + (on ? "true" : "false"));
}

void WebView::setBounces(bool on) { calls_.push_back(std::string("setBounces ") + (on ? "true" : "false")); }

void WebView::setJavascriptInterfaceScheme(const std::string& scheme) {
    calls_.push_back("setJavascriptInterfaceScheme " + scheme);
    jsScheme_ = scheme;
}

void WebView::simulateFinishLoading() {
    if (!loading_) return;
    loading_ = false;
    if (onFinish_) {
        auto cb = onFinish_;
        cb(this, current_);
    }
}

void WebView::simulateFailLoading() {
    if (!loading_) return;
    loading_ = false;
    if (onFail_) {
        auto cb = onFail_;
        cb(this, current_);
    }
}

void WebView::simulateNavigation(const std::string& url) {
    // The page navigates on the player's tap inside it: a press of the window that holds the view,
    // as a touch on any of its nodes is, so the page's own close link may close it. The view is
    // held for the press and named while it lives; a window the press closed goes inside it.
    RefPtr<Node> keep(this);
    const acts::Scope press(doors::key(), acts::Context::Press, this, &Node::nameWindowOf);
    startLoad(url, true);
    (void)acts::current();
    keep = RefPtr<Node>();
}

}  // namespace engine::ui
