/*
 * Places a picked picture behind a fixed frame and turns its final placement into the crop
 * rectangle that goes to the cover manager. show() builds the nodes and listeners once, and
 * updateHUD() loads the picture and derives its zoom limits. Slider, wheel, held buttons and drags
 * then change the sprite freely, and adaptScaleAndPos() afterwards brings it back over the frame,
 * usually with a short animation. scale_ is shared by all of these and holds the scale aimed at,
 * which can be ahead of the sprite while an animation runs. Confirming ends in confirmClip(),
 * which corrects without animation before it measures.
 */
#include "workshop/screens/CustomCoverClipHUD.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/OpeningWays.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "ui/neighbours/WindowOpening.h"

namespace cc = workshop::coverclip;

// The object has no nodes yet; show() must succeed before it is of use.
CustomCoverClipHUD* CustomCoverClipHUD::create() { return engine::createObject<CustomCoverClipHUD>(); }

// The lobby opens it through a seam once the host saved a picked cover.
[[maybe_unused]] const bool kCoverClipOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&CustomCoverClipHUD::openOn>({"scene"});

CustomCoverClipHUD* CustomCoverClipHUD::openOn(engine::Node* scene) {
    if (scene == nullptr) return nullptr;
    // The cast checks the type as well as the name, so a different node under this name is not
    // taken for the window.
    if (auto* open = dynamic_cast<CustomCoverClipHUD*>(scene->getChildByName(kChildName))) {
        open->updateHUD();
        return open;
    }
    // The builder gives null when show() fails, and a null window ends the call before anything is
    // put on the scene.
    CustomCoverClipHUD* window = ui::neighbours::openWindow<CustomCoverClipHUD>(scene, []() -> CustomCoverClipHUD* {
        CustomCoverClipHUD* made = create();
        return made != nullptr && made->show() ? made : nullptr;
    });
    if (window == nullptr) return nullptr;
    // The name given here is the one looked up at the top, which is how the next call finds this
    // window and refreshes it.
    workshop::kit::addWindow(scene, window, kChildName, kSceneZOrder);
    return window;
}

// The cache would otherwise keep the picked picture after the window is gone.
CustomCoverClipHUD::~CustomCoverClipHUD() {
    if (pictureTexture_ != nullptr) engine::TextureCache::getInstance().removeTexture(pictureTexture_);
}

// The nodes are built on the first successful call; later calls only refresh. The required nodes
// are checked before the root is attached, so a failed call leaves rootNode_ null and the next one
// starts over. The slider is not required, and code that uses it tests for null.
bool CustomCoverClipHUD::show() {
    if (rootNode_ == nullptr) {
        engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
        if (root == nullptr) {
            engine::log("CustomCoverClipHUD: %s does not load\n", kLayout);
            return false;
        }
        engine::Node* frame = nodes::child(root, "Root/Mask/Frame");
        auto* sprite = nodes::childAs<engine::Sprite>(root, "Root/Mask/Sprite");
        if (frame == nullptr || sprite == nullptr || nodes::child(root, "Root/Btn_Yes") == nullptr ||
            nodes::child(root, "Root/Btn_No") == nullptr) {
            engine::log("CustomCoverClipHUD: %s lacks the frame, the picture or a button\n", kLayout);
            return false;
        }
        addChild(root, 0, kChildName);
        rootNode_ = root;
        // Decoration beside the frame lets touches through to the window.
        for (const char* path : {"Root", "Root/_Back", "Root/Mask", "Root/Mask/_L", "Root/Mask/_R", "Root/Mask/_T", "Root/Mask/_B"})
            nodes::disableTouch(nodes::child(root, path));
        workshop::kit::bindEnded(root, "Root/Btn_No", [this](engine::Ref* s) { onClickCancel(s); });
        workshop::kit::bindEnded(root, "Root/Btn_Yes", [this](engine::Ref* s) { onClickOK(s); });
        zoomSlider_ = nodes::childAs<engine::ui::Slider>(root, "Root/Slider");
        if (zoomSlider_ != nullptr)
            zoomSlider_->addEventListener([this](engine::Ref* s, engine::ui::Slider::EventType t) { onSliderCallBack(s, t); });
        nodes::bindTouchAt(root, "Root/Btn_L", [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickNarrow(s, t); });
        nodes::bindTouchAt(root, "Root/Btn_R", [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickEnlarge(s, t); });
        // The frame is measured once. It and the picture are both children of Root/Mask, so their
        // positions can be compared without conversion.
        framePos_ = frame->getPosition();
        frameSize_ = frame->getContentSize();
        pictureSprite_ = sprite;
        lastTouchPos_ = framePos_;

        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        auto* touch = engine::EventListenerTouchOneByOne::create();
        // Together with the true from onTouchBegan() this keeps touches from reaching the screens
        // below the window.
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
        touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
        // A cancelled touch is corrected like a lifted finger; otherwise an interrupted drag could
        // leave part of the frame uncovered.
        touch->onTouchEnded = [this](engine::Touch*, engine::Event*) { adaptScaleAndPos(false); };
        touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) { adaptScaleAndPos(false); };
        dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
        auto* mouse = engine::EventListenerMouse::create();
        mouse->onMouseScroll = [this](engine::EventMouse* e) { onMouseScroll(e); };
        dispatcher.addEventListenerWithSceneGraphPriority(mouse, this);
        ui::common::addBackKeyListener(this, [this] { hide(); });
        // The held zoom buttons only set a direction; the zooming itself happens in update() on
        // each frame.
        scheduleUpdate();
    }
    updateHUD();
    return true;
}

// Loads the picked picture afresh and fits it to the frame. The picture's size has to be known
// before the limits, and the limits before the slider can be placed.
void CustomCoverClipHUD::updateHUD() {
    if (pictureSprite_ == nullptr) return;
    auto& cache = engine::TextureCache::getInstance();
    // Forget the old picture so that a new one under the same path is read from its file.
    if (pictureTexture_ != nullptr) {
        cache.removeTexture(pictureTexture_);
        pictureTexture_ = nullptr;
    }
    pictureTexture_ = cache.addImage(CustomCoverIconManager::s_Instance.pickedPicturePath());
    // When the picture does not load, the sprite, its size and the limits keep their former
    // values, and the null pointer leaves the destructor nothing to remove.
    if (pictureTexture_ == nullptr) return;
    pictureSprite_->setTexture(pictureTexture_);
    picture_ = pictureTexture_->getContentSize();
    // The new picture may differ in size from the last one, so the visible part is reset to the
    // whole of it.
    pictureSprite_->setTextureRect(engine::Rect(0.f, 0.f, picture_.width, picture_.height));
    // The zoom starts from the sprite's present scale, so a refreshed window keeps the earlier
    // zoom until the correction below changes it.
    scale_ = pictureSprite_->getScale();
    limits_ = cc::zoomLimits(frameSize_.width, picture_.width, picture_.height, limits_);
    updateSlider();
    adaptScaleAndPos(false);
}

// The slider stays where it is when no percentage can be worked out from the current scale and
// limits.
void CustomCoverClipHUD::updateSlider() {
    int percent = 0;
    if (zoomSlider_ != nullptr && cc::sliderPercentOf(scale_, limits_, &percent)) zoomSlider_->setPercent(percent);
}

// Sets the scale at once but does not check that the frame is still covered; the wheel corrects
// right afterwards, the held buttons on release.
void CustomCoverClipHUD::applyScaleNow() {
    if (pictureSprite_ != nullptr) pictureSprite_->setScale(scale_);
    updateSlider();
}

// Brings the picture back over the frame, first in scale and then in position. Does nothing while
// the frame has no size, as before show() has measured it.
void CustomCoverClipHUD::adaptScaleAndPos(bool immediate) {
    if (pictureSprite_ == nullptr || frameSize_.width == 0.f || frameSize_.height == 0.f) return;
    // The sprite's scale is the starting point and overwrites scale_, so a caller that wants a new
    // scale must set it on the sprite first.
    const float s = pictureSprite_->getScale();
    scale_ = s;
    const float covering = cc::coveringScale(s, picture_, frameSize_);
    // Each correction replaces its own running animation, by tag.
    auto animate = [this](engine::Action* action, int tag) {
        action->setTag(tag);
        pictureSprite_->runAction(action);
    };
    if (covering != s) {
        scale_ = covering;
        pictureSprite_->stopActionByTag(kScaleActionTag);
        if (immediate)
            pictureSprite_->setScale(scale_);
        else
            animate(engine::ScaleTo::create(kAdaptSeconds, scale_), kScaleActionTag);
        updateSlider();
    }
    // The position is worked out for the scale aimed at, not for the one the sprite has
    // mid-animation, so the frame is covered once both animations end.
    const engine::Vec2 to = cc::coveringPosition(pictureSprite_->getPosition(), framePos_, frameSize_, picture_, scale_);
    pictureSprite_->stopActionByTag(kMoveActionTag);
    if (immediate)
        pictureSprite_->setPosition(to);
    else
        animate(engine::MoveTo::create(kAdaptSeconds, to), kMoveActionTag);
}

// This can drop the last reference to the window, so callers do nothing with it afterwards.
void CustomCoverClipHUD::hide() { removeFromParentAndCleanup(true); }

void CustomCoverClipHUD::onClickCancel(engine::Ref*) { hide(); }

void CustomCoverClipHUD::onClickOK(engine::Ref*) {
    // The Yes hands the clipped picture on from this window: the box names just the window.
    PopBoxesManager::Instance()->showConfirmBox({this, BoxRecheck::nothingElse()}, nodes::text(kConfirmText).c_str(),
                                                [this] { confirmClip(); }, nullptr);
}

void CustomCoverClipHUD::confirmClip() {
    // Keeps the window alive to the end of this method, even if handing over the clip leads to its
    // removal.
    engine::RefPtr<CustomCoverClipHUD> keep(this);
    // The correction must be immediate: with the 0.2 second animation the next line would read the
    // position from before the move, and the rectangle would not match the corrected picture.
    adaptScaleAndPos(true);
    const engine::Vec2 at = pictureSprite_ != nullptr ? pictureSprite_->getPosition() : engine::Vec2();
    const engine::Rect r = cc::cropRect(scale_, picture_, framePos_, frameSize_, at);
    CustomCoverIconManager::s_Instance.afterClip({r.origin.x, r.origin.y, r.size.width, r.size.height});
    hide();
}

void CustomCoverClipHUD::zoomButton(engine::ui::TouchEventType type, ZoomDir dir) {
    using T = engine::ui::TouchEventType;
    if (type == T::Began) {
        // A correction still running would set the scale too and work against the steps made in
        // update().
        if (pictureSprite_ != nullptr) pictureSprite_->stopActionByTag(kScaleActionTag);
        zoomDir_ = dir;
    } else if (type == T::Ended || type == T::Canceled) {
        adaptScaleAndPos(false);
        zoomDir_ = kZoomNone;
    }
}

void CustomCoverClipHUD::onClickNarrow(engine::Ref*, engine::ui::TouchEventType type) { zoomButton(type, kZoomOut); }

void CustomCoverClipHUD::onClickEnlarge(engine::Ref*, engine::ui::TouchEventType type) { zoomButton(type, kZoomIn); }

void CustomCoverClipHUD::onSliderCallBack(engine::Ref*, engine::ui::Slider::EventType type) {
    if (type != engine::ui::Slider::EventType::PercentChanged || zoomSlider_ == nullptr || pictureSprite_ == nullptr) return;
    scale_ = cc::scaleOfSlider(zoomSlider_->getPercent(), limits_);
    // Writing scale_ alone would be lost, because the correction below takes its scale from the
    // sprite.
    pictureSprite_->setScale(scale_);
    adaptScaleAndPos(false);
}

void CustomCoverClipHUD::onMouseScroll(engine::EventMouse* event) {
    if (event == nullptr || pictureSprite_ == nullptr) return;
    // A scroll of 3 adds 0.03, so a scale of 1.00 becomes 1.03; a negative scroll shrinks the
    // picture.
    scale_ += event->getScrollY() * kWheelStep;
    applyScaleNow();
    adaptScaleAndPos(false);
}

void CustomCoverClipHUD::update(float dt) {
    // The limit is tested before the step, so the scale may pass it by one step.
    if (zoomDir_ == kZoomIn) {
        // With a limit of 2.0, a scale of 1.99 and a frame of 0.1 seconds, the step of 0.05 gives
        // 2.04, and the next frame stops here.
        if (scale_ > limits_.maxScale) return;
        scale_ += dt * kZoomPerSecond;
    } else if (zoomDir_ == kZoomOut) {
        if (scale_ < limits_.minScale) return;
        scale_ -= dt * kZoomPerSecond;
    } else {
        // With no button held the sprite must be left alone: scale_ may already hold the target of
        // a running animation, and applying it would make the picture jump there.
        return;
    }
    applyScaleNow();
}

bool CustomCoverClipHUD::onTouchBegan(engine::Touch* touch) {
    // The first move is measured from here; a position left from an earlier drag would make the
    // picture leap.
    lastTouchPos_ = touch->getLocation();
    return true;
}

void CustomCoverClipHUD::onTouchMoved(engine::Touch* touch) {
    if (pictureSprite_ == nullptr) return;
    const engine::Vec2 at = touch->getLocation();
    // The picture follows the finger by the distance since the last event: from (100, 50) to (110,
    // 45) it moves by (10, -5). Nothing holds it to the frame during the drag; the release does
    // that.
    pictureSprite_->setPosition(pictureSprite_->getPosition() + (at - lastTouchPos_));
    lastTouchPos_ = at;
}
