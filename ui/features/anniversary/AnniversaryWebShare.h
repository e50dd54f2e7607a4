#pragma once

// The anniversary event's web page over the lobby. Its address is signed with the player's id,
// the server time and a digest; the page talks back by navigating to the private scheme:
// "sollofennixwebshare://onclose" closes the window, "sollofennixwebshare://onshare?..." closes
// it and fires AnniversaryWebShare for the lobby to share the link.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class WebView;
}

class AnniversaryWebShare : public engine::Layer {
public:
    static constexpr const char* kClassName = "AnniversaryWebShare";
    static constexpr const char* kScheme = "sollofennixwebshare";
    static constexpr const char* kClose = "sollofennixwebshare://onclose";
    static constexpr const char* kShare = "sollofennixwebshare://onshare";

    static AnniversaryWebShare* create();

    // False, with a log line and nothing loaded, for an address that is not http or https,
    // already carries a query, or when no signing text is set.
    bool initLayer(const std::string& address);
    void onWebViewCallBack(engine::ui::WebView* webView, const std::string& address);
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void hide();

    engine::ui::WebView* webView() const { return m_webView; }
    // The address without its query: what may go to the log.
    static std::string withoutQuery(const std::string& address);

private:
    engine::ui::WebView* m_webView = nullptr;
};
