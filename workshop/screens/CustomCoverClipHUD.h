#pragma once

// The crop window of a freshly picked cover picture: the picture behind the fixed cover frame,
// moved by a finger and zoomed by the slider, two held buttons or the wheel, always covering
// the frame; confirming hands the chosen rectangle to the cover manager.

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSet.h"
#include "workshop/screens/CoverClipGeometry.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace engine {
class EventMouse;
class Sprite;
class Texture2D;
class Touch;
}  // namespace engine

class CustomCoverClipHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kChildName = "CustomCoverClipHUD";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_ImageCut.csb";
    static constexpr int kSceneZOrder = 500;
    static constexpr int kScaleActionTag = 1;
    static constexpr int kMoveActionTag = 2;
    static constexpr float kAdaptSeconds = 0.2f;
    static constexpr float kZoomPerSecond = 0.5f;
    static constexpr float kWheelStep = 0.01f;
    static constexpr int kConfirmText = 100260;
    enum ZoomDir { kZoomNone = 0, kZoomOut = 1, kZoomIn = 2 };

    static CustomCoverClipHUD* create();
    // The scene's crop window refreshed with the new picture, or a new one opened on it.
    static CustomCoverClipHUD* openOn(engine::Node* scene);
    ~CustomCoverClipHUD() override;

    // False when the layout lacks a required node (nothing is built then).
    bool show();
    void updateHUD();
    void adaptScaleAndPos(bool immediate);
    void hide();

    void onClickCancel(engine::Ref* sender);
    void onClickOK(engine::Ref* sender);
    void onClickNarrow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnlarge(engine::Ref* sender, engine::ui::TouchEventType type);
    void onSliderCallBack(engine::Ref* sender, engine::ui::Slider::EventType type);
    void onMouseScroll(engine::EventMouse* event);
    void update(float dt) override;

    float scale() const { return scale_; }
    const workshop::coverclip::ZoomLimits& limits() const { return limits_; }
    engine::Sprite* pictureSprite() const { return pictureSprite_; }
    engine::ui::Slider* zoomSlider() const { return zoomSlider_; }
    const engine::Vec2& framePos() const { return framePos_; }
    engine::Node* rootNode() const { return rootNode_; }

private:
    void confirmClip();
    void zoomButton(engine::ui::TouchEventType type, ZoomDir dir);
    void applyScaleNow();
    void updateSlider();
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);

    engine::Node* rootNode_ = nullptr;
    engine::Texture2D* pictureTexture_ = nullptr;
    engine::Sprite* pictureSprite_ = nullptr;
    engine::ui::Slider* zoomSlider_ = nullptr;
    engine::Vec2 framePos_;
    engine::Size frameSize_;
    engine::Vec2 lastTouchPos_;
    float scale_ = 1.f;
    workshop::coverclip::ZoomLimits limits_;
    engine::Size picture_;
    int zoomDir_ = kZoomNone;
};
