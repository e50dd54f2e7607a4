#pragma once

// The banner of one gain: new chest keys (with glow, particles, halo and the back key) or one
// item with its count (a tutorial gift or a guild reward). Closing announces PanelClosed
// "NewKey" or "GuildReward" so the lobby goes on with its queue of popups.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class NewKey : public engine::Layer {
public:
    static constexpr const char* kClassName = "NewKey";
    static constexpr const char* kLayout = "Gui/NewKey.csb";
    static constexpr int kSound = 184;
    static constexpr int kTitleText = 225;

    static NewKey* create();
    bool initLayer(int keyCount);
    bool initEnhanceRewardLayer(int itemId, int count, bool guildReward);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void delayParticle(float);
    void delayGrowAnim(float);
    void close();

    engine::Node* getRoot() const { return m_root; }

private:
    bool build();
    void birth();

    engine::Node* m_root = nullptr;
    bool m_guildReward = false;
    bool m_closed = false;
};
