#pragma once

// The spectator HUD's play bar: the speed buttons of the watched battle, its progress against
// the server's latest frame, and the bar's slide in and out behind its switch.

namespace engine {
class Node;
class Ref;
class Timeline;
}  // namespace engine
namespace engine::ui {
enum class TouchEventType;
}

class SpectatorPlayBar {
public:
    static constexpr int kFramesPerSecond = 30;

    // Binds the switch and the speed buttons below the window's root; the window's timeline
    // slides the bar.
    void attach(engine::Node* root, engine::Timeline* timeline);
    // The window is shown: progress counts from the server's frame now, the bar slides to its side.
    void show();

    void movePlayBar(bool show);
    void AniCallBack() { playBarMoving = false; }
    void updatePlayBar();
    void onClickMovePlayBar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPauseOrPlay(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSlow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFast(engine::Ref* sender, engine::ui::TouchEventType type);

    bool isPlayBarShown() const { return playBarShown; }
    bool isPlayBarMoving() const { return playBarMoving; }
    int getLastServerFrame() const { return lastServerFrame; }

private:
    engine::Node* rootNode = nullptr;
    engine::Node* videoPlayer = nullptr;
    engine::Timeline* timeline = nullptr;
    bool playBarShown = true;
    bool playBarMoving = false;
    int lastServerFrame = 0;
};
