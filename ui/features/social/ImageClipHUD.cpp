/*
 * Shows the picked photo under a fixed frame and turns its position and scale into a crop
 * rectangle. show() builds the nodes once and reloads the photo on every call, and updateHUD()
 * derives the zoom range from photo and frame size. Slider, wheel, held buttons and drag change
 * the picture first; adaptScaleAndPos() then settles it over the frame. Eases run on the sprite,
 * so the sprite holds the live values and adaptScaleAndPos() and update() read m_curScale back
 * from it. onClickYes() settles at once, takes clipRect() and passes it on.
 */
#include "ui/features/social/ImageClipHUD.h"

#include <algorithm>

#include "data/avatar/CustomHeadIconManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

namespace {

using engine::ui::TouchEventType;

void clipTouchOff(engine::Node* root, const char* path) {
    if (auto* w = nodes::childAs<engine::ui::Widget>(root, path)) w->setTouchEnabled(false);
}

}  // namespace

ImageClipHUD* ImageClipHUD::create() { return engine::createObject<ImageClipHUD>(); }

ImageClipHUD::~ImageClipHUD() {
    if (m_texture != nullptr) engine::TextureCache::getInstance().removeTexture(m_texture);
}

void ImageClipHUD::show() {
    if (m_root == nullptr) build();
    updateHUD();
}

void ImageClipHUD::build() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    // m_root stays null on failure, so the next show() tries again; the early return also keeps
    // the listeners below from being registered for a window without nodes.
    if (m_root == nullptr) {
        engine::log("ImageClipHUD: %s does not load; no crop window", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    // Touches reach the window itself, not the panels over it.
    for (const char* path : {"Root", "Root/_Back", "Root/Mask", "Root/Mask/_L", "Root/Mask/_R", "Root/Mask/_T", "Root/Mask/_B"})
        clipTouchOff(m_root, path);
    nodes::bindTouchAt(m_root, "Root/Btn_No", [this](engine::Ref*, TouchEventType t) {
        if (t == TouchEventType::Ended) hide();
    });
    nodes::bindTouchAt(m_root, "Root/Btn_Yes", [this](engine::Ref*, TouchEventType t) {
        if (t == TouchEventType::Ended) onClickYes();
    });
    m_slider = nodes::childAs<engine::ui::Slider>(m_root, "Root/Slider");
    if (m_slider != nullptr)
        m_slider->addEventListener([this](engine::Ref*, engine::ui::Slider::EventType t) {
            if (t == engine::ui::Slider::EventType::PercentChanged) onSlider(m_slider->getPercent());
        });
    // Canceled counts as a release: a finger sliding off the button would otherwise leave
    // m_zoomDirection set and update() zooming on.
    auto hold = [this](int direction) {
        return [this, direction](engine::Ref*, TouchEventType t) {
            if (t == TouchEventType::Began)
                setZoomDirection(direction);
            else if (t == TouchEventType::Ended || t == TouchEventType::Canceled)
                setZoomDirection(0);
        };
    };
    nodes::bindTouchAt(m_root, "Root/Btn_L", hold(1));
    nodes::bindTouchAt(m_root, "Root/Btn_R", hold(2));
    // Reference for the zoom range, the position limits and the crop. Without this node the size
    // stays zero and adaptScaleAndPos() returns before dividing by it.
    if (engine::Node* frame = nodes::child(m_root, "Root/Mask/Frame")) {
        m_framePos = frame->getPosition();
        m_frameSize = frame->getContentSize();
    }
    m_lastTouch = m_framePos;
    m_picture = nodes::childAs<engine::Sprite>(m_root, "Root/Mask/Sprite");

    auto& events = engine::Director::getInstance().getEventDispatcher();
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Returning true claims the touch; otherwise no moved or ended event would follow.
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
        touchBegan(t->getLocation());
        return true;
    };
    touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchMoved(t->getLocation()); };
    touch->onTouchEnded = [this](engine::Touch*, engine::Event*) { touchEnded(); };
    touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) { touchEnded(); };
    events.addEventListenerWithSceneGraphPriority(touch, this);
    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseScroll = [this](engine::EventMouse* e) { onWheel(e->getScrollY()); };
    events.addEventListenerWithSceneGraphPriority(mouse, this);
    scheduleUpdate();
    ui::common::addBackKeyListener(this, [this] { hide(); });
}

void ImageClipHUD::updateHUD() {
    auto& cache = engine::TextureCache::getInstance();
    // The cache is keyed by path, so the old entry has to go before addImage(): a new photo saved
    // under the same path would otherwise come back as the old picture.
    if (m_texture != nullptr) {
        cache.removeTexture(m_texture);
        m_texture = nullptr;
    }
    const std::string& path = CustomHeadIconManager::s_Instance.noClipPath();
    engine::Texture2D* texture = path.empty() ? nullptr : cache.addImage(path);
    if (texture == nullptr || m_picture == nullptr) {
        engine::log("ImageClipHUD: the photo '%s' does not load; nothing to crop", path.c_str());
        // Zero sizes make hasPhoto() false, which turns off the gestures until a photo loads.
        m_width = m_height = 0.f;
        return;
    }
    m_texture = texture;
    m_picture->setTexture(texture);
    m_width = static_cast<float>(texture->getPixelsWide());
    m_height = static_cast<float>(texture->getPixelsHigh());
    // setTexture() keeps the sprite's earlier rectangle, so it is widened to the whole photo here.
    m_picture->setTextureRect(engine::Rect(0, 0, m_width, m_height));
    m_curScale = m_picture->getScale();
    const float m = std::min(m_width, m_height);
    if (m != 0.f) {
        // Both bounds are measured on the shorter side. With a frame 400 wide and a 1000x2000
        // photo the range is 0.32 to 4; at 0.32 the short side spans only 320, so a zoom can dip
        // below the frame before it eases back.
        m_minScale = m_frameSize.width * 0.8f / m;
        m_maxScale = m_frameSize.width * 10.f / m;
    }
    syncSlider();
    adaptScaleAndPos(false);
}

void ImageClipHUD::syncSlider() {
    // Maps the scale to a whole percent, cut down: in a range of 0.32 to 4, scale 0.4 gives 2. The
    // check above keeps the divisor positive.
    if (m_slider != nullptr && m_maxScale > m_minScale)
        m_slider->setPercent(static_cast<int>((m_curScale - m_minScale) * 100.f / (m_maxScale - m_minScale)));
}

bool ImageClipHUD::hasPhoto() const { return m_picture != nullptr && m_width > 0.f && m_height > 0.f; }

void ImageClipHUD::applyScale(float scale) {
    if (!hasPhoto()) return;
    m_curScale = scale;
    if (m_picture != nullptr) m_picture->setScale(scale);
}

void ImageClipHUD::adaptScaleAndPos(bool immediate) {
    // Without a photo there is nothing to fit: the picture stays where the layout put it.
    if (m_frameSize.width == 0.f || m_frameSize.height == 0.f || !hasPhoto()) return;
    // An ease may be halfway through, so the sprite's scale counts, not the target stored earlier.
    m_curScale = m_picture->getScale();
    const float sw = m_width * m_curScale;
    const float sh = m_height * m_curScale;
    if (sw < m_frameSize.width || sh < m_frameSize.height) {
        const float r = std::min(sw / m_frameSize.width, sh / m_frameSize.height);
        if (r > 0.f) {
            // r is the worse of the two cover ratios, so dividing by it makes that side fit
            // exactly: for a 400x400 frame and a 1000x2000 photo at 0.32, r is 0.8 and the scale
            // becomes 0.4. The target is stored before the ease ends because the position limits
            // below must fit the final size.
            m_curScale /= r;
            m_picture->stopActionByTag(kScaleActionTag);
            if (immediate) {
                m_picture->setScale(m_curScale);
            } else {
                engine::Action* a = engine::ScaleTo::create(kEaseSeconds, m_curScale);
                a->setTag(kScaleActionTag);
                m_picture->runAction(a);
            }
            syncSlider();
        }
    }
    const float s = m_curScale;
    engine::Vec2 p = m_picture->getPosition();
    // Limits for the picture's centre at which its edge meets the frame's edge; both positions are
    // taken as centres. Frame 400 wide at x 0, photo 800 wide on screen: the centre may lie from
    // -200 to 200. When the widths are equal both limits meet and the picture is centred.
    const float loX = m_framePos.x + m_frameSize.width / 2 - m_width * s / 2;
    const float hiX = m_framePos.x - m_frameSize.width / 2 + m_width * s / 2;
    const float loY = m_framePos.y + m_frameSize.height / 2 - m_height * s / 2;
    const float hiY = m_framePos.y - m_frameSize.height / 2 + m_height * s / 2;
    p.x = std::min(std::max(p.x, loX), hiX);
    p.y = std::min(std::max(p.y, loY), hiY);
    // An earlier ease would keep pulling towards its old target, so it is stopped before the new
    // position is set.
    m_picture->stopActionByTag(kMoveActionTag);
    if (immediate) {
        m_picture->setPosition(p);
    } else {
        engine::Action* a = engine::MoveTo::create(kEaseSeconds, p);
        a->setTag(kMoveActionTag);
        m_picture->runAction(a);
    }
}

void ImageClipHUD::onSlider(int percent) {
    // Inverse of syncSlider(): 50 percent of a 0.32 to 4 range is scale 2.16.
    applyScale(m_minScale + static_cast<float>(percent) / 100.f * (m_maxScale - m_minScale));
    adaptScaleAndPos(false);
}

void ImageClipHUD::onWheel(float scrollY) {
    if (!hasPhoto()) return;
    applyScale(m_picture->getScale() + scrollY * kWheelZoom);
    syncSlider();
    adaptScaleAndPos(false);
}

void ImageClipHUD::setZoomDirection(int direction) {
    if (!hasPhoto()) return;
    if (direction != 0) {
        // A running ease would overwrite the steps update() makes while the button is held.
        m_picture->stopActionByTag(kScaleActionTag);
        m_zoomDirection = direction;
    } else {
        adaptScaleAndPos(false);
        m_zoomDirection = 0;
    }
}

void ImageClipHUD::update(float dt) {
    if (!hasPhoto() || m_zoomDirection == 0) return;
    // Steps are in scale units per second, so the speed does not depend on the frame rate: a frame
    // of 0.02 s changes the scale by 0.01.
    m_curScale = m_picture->getScale();
    // The bound is checked before the step: one frame may pass it.
    if (m_zoomDirection == 2 && m_curScale <= m_maxScale)
        applyScale(m_curScale + kHoldZoomPerSecond * dt);
    else if (m_zoomDirection == 1 && m_curScale >= m_minScale)
        applyScale(m_curScale - kHoldZoomPerSecond * dt);
    syncSlider();
}

void ImageClipHUD::touchBegan(const engine::Vec2& at) { m_lastTouch = at; }

void ImageClipHUD::touchMoved(const engine::Vec2& at) {
    if (hasPhoto()) m_picture->setPosition(m_picture->getPosition() + (at - m_lastTouch));
    m_lastTouch = at;
}

void ImageClipHUD::touchEnded() { adaptScaleAndPos(false); }

AvatarClipRect ImageClipHUD::clipRect() const {
    AvatarClipRect rect;
    const float s = m_curScale;
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!(s > 0.f) || m_picture == nullptr) return rect;
    const engine::Vec2 p = m_picture->getPosition();
    rect.width = m_frameSize.width / s;
    rect.height = m_frameSize.height / s;
    // Distance from the photo's centre to the frame's left edge, converted to photo pixels. Photo
    // 1000 wide at scale 0.8, frame 400 wide, photo centre 100 left of the frame's: 500 - (200 -
    // 100) / 0.8 = 375.
    rect.x = m_width / 2 - (m_frameSize.width / 2 - (m_framePos.x - p.x)) / s;
    // The difference is reversed against x because screen y grows upwards while photo rows count
    // from the top.
    rect.y = m_height / 2 - (m_frameSize.height / 2 - (p.y - m_framePos.y)) / s;
    // Rounding can push the origin just outside the photo. The check against zero comes last, so a
    // width of 0 ends at 0 and not at -1.
    if (rect.x >= m_width) rect.x = m_width - 1;
    if (rect.x < 0) rect.x = 0;
    if (rect.y >= m_height) rect.y = m_height - 1;
    if (rect.y < 0) rect.y = 0;
    return rect;
}

void ImageClipHUD::onClickYes() {
    // Settles without an ease, since clipRect() reads the position right away and would otherwise
    // measure a picture still on its way.
    adaptScaleAndPos(true);
    const AvatarClipRect rect = clipRect();
    CustomHeadIconManager::s_Instance.afterClip(rect);
    hide();
}

void ImageClipHUD::hide() {
    // The parent may hold the last reference; this one keeps the window alive until the removal
    // has returned. Callers must not touch members after hide().
    engine::RefPtr<ImageClipHUD> keep(this);
    removeFromParentAndCleanup(true);
}
