#pragma once

// The lobby's share-the-game window: what sharing has earned so far, the share of the game's
// picture, in the video editions a rewarded video with its cooldown and what it earns. The
// earnings are drawn from the role store through its redraw door on the daily data's event, and
// the video's cooldown is read at the press. A share this window's own button started is claimed
// from the server once; the window then closes on the next frame.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class ShareFinishArgs;

class SharePanel : public engine::Layer {
public:
    static constexpr const char* kClassName = "SharePanel";
    static constexpr const char* kLayout = "Gui/ShareThisGame.csb";
    static constexpr const char* kVideoLayout = "Gui/ShareThisGame_New.csb";
    static constexpr const char* kSharePicture = "share.jpg";
    static constexpr int kRewardRow = 1100149;
    static constexpr int kOverseasRewardRow = 1100440;
    static constexpr int kDefaultRewardPerShare = 30;
    static constexpr int kAdType = 110;
    static constexpr int kAdPlacement = 1;
    static constexpr int kTextNoVideoLeft = 6051;
    static constexpr int kTextVideoCooldown = 6052;
    static constexpr float kShareButtonPause = 2.0f;

    static SharePanel* create();
    ~SharePanel() override;

    // The share link of a short-link reply: "error" for no JSON object, "fail" for a non-zero
    // integer "code", else the string "data" or the reply itself; the first "www." cut out.
    static std::string readShareLink(const std::string& reply);
    // What one share earns: the count of row 1100149's reward item, 30 without it.
    static int rewardPerShare();
    // Sends the share claim (own user id, share type 100); a refused send shows tip 3004 and
    // answers false.
    static bool claimShareReward();

    // Builds the window for this edition (video or not).
    void initLayer(const std::string& reply);
    void initLayer(const std::string& reply, bool videoEdition);

    void onClickShareNow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPlayAds(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCopyLink(engine::Ref* sender, engine::ui::TouchEventType type);
    // The SDK's answer whether a video can be played: 0 shows the video button, else its tips.
    void showAdButton(int code);
    // This window's own share ended: a success claims the reward, once.
    void shareCallback(const ShareFinishArgs& done);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    engine::Node* root() const { return m_root; }
    const std::string& shareLink() const { return m_shareLink; }
    // What sharing earned in all and today, as the role store holds it now.
    static int totalReward();
    static int dailyReward();
    bool rewarded() const { return m_rewarded; }

private:
    void buildVideoRewards();
    void close();
    // The one draw: the earnings.
    void drawEarnings();

    engine::Node* m_root = nullptr;
    bool m_rewarded = false;
    // The share this window's button started; a share started elsewhere is not claimed here.
    ui::common::Asker m_asker{"SharePanel", this};
    std::string m_shareLink;
    ui::common::RedrawDoor m_redraw{this, [this] { drawEarnings(); }, {&LogicEventSystem::DailyDataSync}};
};
