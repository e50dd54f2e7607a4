#pragma once

// The in-battle window with the current map's introduction and rules. It closes on its close
// button, on its "Root/Space" backdrop and on the back key.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Text;
}

class BattleHUD_HowToPlay : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/BattleHUD_ToolTips.csb";
    static constexpr const char* kName = "HowToPlay";

    static BattleHUD_HowToPlay* create();
    const char* getKind() const override { return "BattleHUD_HowToPlay"; }
    bool init() override;
    void InitUI();
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void ShowBg(bool show);

    // The HUD's hook for its how-to-play button: replaces an open window under `hud`.
    static BattleHUD_HowToPlay* openIn(engine::Node* hud);

    engine::ui::Text* getIntroText() const { return introText; }
    engine::ui::Text* getRuleText() const { return ruleText; }
    engine::Node* getBackNode() const { return backNode; }

private:
    engine::Node* root = nullptr;
    engine::ui::Text* introText = nullptr;
    engine::ui::Text* ruleText = nullptr;
    engine::Node* backNode = nullptr;
};
