#pragma once

// The in-game web page window (a web view with back, forward, reload and close) and the
// community panel, which shows the one-time community reward, reports the community step and
// opens the community's invite page in the system browser.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

namespace engine::ui {
class WebView;
}

class GameCenter : public engine::Layer {
public:
    static constexpr const char* kClassName = "GameCenter";
    static constexpr const char* kLayout = "Gui/WebPage.csb";

    static GameCenter* create();

    // Builds the window and loads the address; an address that is not http or https loads
    // nothing (logged). True when the window was built.
    bool initLayer(const char* url);
    void onClickGoBackButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGoForwardButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickF5Button(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    engine::ui::WebView* webView() const { return m_webView; }

private:
    engine::Node* m_root = nullptr;
    engine::ui::WebView* m_webView = nullptr;
};

class DiscordPanel : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "DiscordPanel";
    static constexpr const char* kLayout = "Gui/DiscordTips.csb";
    static constexpr int kRewardRow = 2210102;
    static constexpr unsigned kStep = 1, kGuideVersion = 3;

    static DiscordPanel* create();

    // The community invite page the accept button opens; empty opens nothing. The opener
    // hands over an address it has checked.
    void setInviteUrl(const std::string& url) { m_inviteUrl = url; }
    const std::string& inviteUrl() const { return m_inviteUrl; }

    void show();
    void initReward();
    void hide();
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAward(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
    std::string m_inviteUrl;
};
