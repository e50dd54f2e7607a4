#pragma once

// The avatar crop window: the freshly picked photo under a fixed frame, moved by one finger and
// zoomed by the slider, the shrink and grow buttons and the mouse wheel; after every gesture it
// eases back until it covers the frame. Accepting hands the square under the frame, in photo
// pixels, to the avatar store.

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
class Texture2D;
namespace ui {
class Slider;
}
}  // namespace engine

struct AvatarClipRect;

class ImageClipHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "ImageClipHUD";
    static constexpr const char* kLayout = "Gui/Tool_ImageCut.csb";
    static constexpr int kScaleActionTag = 1;
    static constexpr int kMoveActionTag = 2;
    static constexpr float kEaseSeconds = 0.2f;
    static constexpr float kHoldZoomPerSecond = 0.5f;
    static constexpr float kWheelZoom = 0.01f;

    static ImageClipHUD* create();
    ~ImageClipHUD() override;

    void show();
    void updateHUD();
    void adaptScaleAndPos(bool immediate);
    void hide();
    void update(float dt) override;

    // The square the frame covers, in photo pixels from the top-left (the yes button's).
    AvatarClipRect clipRect() const;
    void onClickYes();
    void onSlider(int percent);
    void onWheel(float scrollY);
    // The shrink (1) or grow (2) button pressed; 0 released.
    void setZoomDirection(int direction);
    void touchBegan(const engine::Vec2& at);
    void touchMoved(const engine::Vec2& at);
    void touchEnded();

    engine::Node* root() const { return m_root; }
    engine::Sprite* picture() const { return m_picture; }
    float currentScale() const { return m_curScale; }
    float minScale() const { return m_minScale; }
    float maxScale() const { return m_maxScale; }
    const engine::Vec2& framePos() const { return m_framePos; }
    const engine::Size& frameSize() const { return m_frameSize; }

private:
    void build();
    // A photo loaded: without one no gesture moves or zooms the picture.
    bool hasPhoto() const;
    void applyScale(float scale);
    void syncSlider();

    engine::Node* m_root = nullptr;
    engine::Texture2D* m_texture = nullptr;
    engine::Sprite* m_picture = nullptr;
    engine::ui::Slider* m_slider = nullptr;
    engine::Vec2 m_framePos;
    engine::Size m_frameSize;
    engine::Vec2 m_lastTouch;
    float m_curScale = 1.f;
    float m_minScale = 0.f;
    float m_maxScale = 10.f;
    float m_width = 0.f;
    float m_height = 0.f;
    int m_zoomDirection = 0;
};
