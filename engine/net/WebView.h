#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

// An in-game web page. No page is shown: the view records what it was asked to do, and tests
// (or the headless runner) play the page's side through the simulate...() calls.
class WebView : public Widget {
public:
    using UrlCallback = std::function<void(WebView*, const std::string&)>;
    using ShouldStartCallback = std::function<bool(WebView*, const std::string&)>;

    static WebView* create();
    const char* getKind() const override { return "WebView"; }

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseUrl = std::string());
    void loadFile(const std::string& path);
    void reload();
    void stopLoading();
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < static_cast<int>(history_.size()); }
    void goBack();
    void goForward();
    void evaluateJS(const std::string& js);
    void setScalesPageToFit(bool on);
    void setBounces(bool on);
    // Navigations to "<scheme>://..." go to the JS callback instead of loading.
    void setJavascriptInterfaceScheme(const std::string& scheme);

    void setOnShouldStartLoading(ShouldStartCallback cb) { onShouldStart_ = std::move(cb); }
    void setOnDidFinishLoading(UrlCallback cb) { onFinish_ = std::move(cb); }
    void setOnDidFailLoading(UrlCallback cb) { onFail_ = std::move(cb); }
    void setOnJSCallback(UrlCallback cb) { onJS_ = std::move(cb); }

    const std::string& getCurrentURL() const { return current_; }
    bool isLoading() const { return loading_; }
    // What was asked of the view, one line per call ("loadURL http://...").
    const std::vector<std::string>& getCalls() const { return calls_; }
    const std::vector<std::string>& getEvaluatedScripts() const { return scripts_; }

    // The page's side: the load in progress finished or failed; the page navigated.
    void simulateFinishLoading();
    void simulateFailLoading();
    void simulateNavigation(const std::string& url);

private:
    bool startLoad(const std::string& url, bool addToHistory);

    std::string current_;
    bool loading_ = false;
    std::string jsScheme_;
    std::vector<std::string> history_;
    int historyIndex_ = -1;
    std::vector<std::string> calls_;
    std::vector<std::string> scripts_;
    ShouldStartCallback onShouldStart_;
    UrlCallback onFinish_, onFail_, onJS_;
};

}  // namespace engine::ui
