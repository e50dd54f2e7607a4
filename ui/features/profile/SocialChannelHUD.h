#pragma once

// The two choosers between a screen and the share manager: `SocialChannelHUD` picks one of two
// social channels for an invitation (mode 0), a battle-result screenshot (mode 1) or the game's
// share picture (mode 2) and claims a share it started, then closes with its parent;
// `SelectFBFriendTypeHUD` picks one of three friend groups to invite on channel 1.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"

class ShareFinishArgs;

enum SOCIAL_CHANNEL_HUD_TYPE : int {
    SOCIAL_CHANNEL_HUD_INVITE = 0,
    SOCIAL_CHANNEL_HUD_SCREENSHOT = 1,
    SOCIAL_CHANNEL_HUD_SHARE = 2,
};

class SocialChannelHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "SocialChannelHUD";
    static constexpr const char* kLayout = "Gui/Share.csb";
    static constexpr const char* kPicture = "share.jpg";

    static SocialChannelHUD* create();
    ~SocialChannelHUD() override;
    bool init() override;

    // Stores the mode; builds the window on the first call only.
    void show(SOCIAL_CHANNEL_HUD_TYPE mode);
    void hide();

    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSocial1(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSocial2(engine::Ref* sender, engine::ui::TouchEventType type);
    // This window's own share ended: a success claims the reward, once.
    void shareLinkCallback(const ShareFinishArgs& done);
    void update(float dt) override;

    engine::Node* root() const { return m_root; }
    SOCIAL_CHANNEL_HUD_TYPE mode() const { return m_mode; }
    bool rewarded() const { return m_rewarded; }

private:
    void back();
    void onChannel(int channel);

    engine::Node* m_root = nullptr;
    SOCIAL_CHANNEL_HUD_TYPE m_mode = SOCIAL_CHANNEL_HUD_INVITE;
    bool m_rewarded = false;
    // The share this window started; only such a share is claimed, once.
    ui::common::Asker m_asker{"SocialChannelHUD", this};
};

class SelectFBFriendTypeHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "SelectFBFriendTypeHUD";
    static constexpr const char* kLayout = "Gui/ShareFacebook.csb";
    static constexpr int kGroups = 3;
    static constexpr int kInviteChannel = 1;

    static SelectFBFriendTypeHUD* create();
    bool init() override;
    void initUI();

    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInvite(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
};
