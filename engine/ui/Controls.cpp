/*
 * Implements five widgets on top of Widget: a picture, a button, a filling bar, a slider and a
 * tick box. Pictures are loaded through WidgetImage, and adaptToImage follows only a successful
 * load of the one picture that gives the widget its size. Touch and look changes arrive through
 * overrides of Widget's methods, which add sound, zoom or listener calls. Copying has one pattern:
 * Widget copies its share, then the widget's own fields follow if the source is of the same kind.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/Event.h"

namespace engine::ui {

ImageView* ImageView::create() { return createObject<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    auto* v = create();
    v->loadTexture(file, type);
    return v;
}

ImageView::ImageView() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreSize_ = true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    // A failed load skips the resize, so the widget keeps the size that fits the picture it still
    // shows.
    if (image_.load(file, type, getKind())) adaptToImage();
}

void ImageView::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    // A source of another kind passes on only what Widget copies; the cast gives null and these
    // fields stay as they are.
    if (auto* v = dynamic_cast<const ImageView*>(source)) {
        image_ = v->image_;
        scale9_ = v->scale9_;
        capInsets_ = v->capInsets_;
        stateChange_ = v->stateChange_;
    }
}

void ImageView::describe(std::string& line) const {
    Widget::describe(line);
    if (!image_.getName().empty()) line += " image=\"" + image_.getName() + "\"";
    if (isDrawnGrey()) line += " grey";
}

namespace {
struct ClickSound {
    std::string common;
    bool commonOn = true;
    std::function<void(const std::string&)> player;
};
// One state shared by all buttons, built on first use, so it can be set before any button exists.
ClickSound& clickSound() {
    static ClickSound s;
    return s;
}
}  // namespace

void Button::setCommonClickSound(const std::string& name) { clickSound().common = name; }
const std::string& Button::getCommonClickSound() { return clickSound().common; }
void Button::setCommonClickSoundEnabled(bool on) { clickSound().commonOn = on; }
bool Button::isCommonClickSoundEnabled() { return clickSound().commonOn; }
void Button::setClickSoundPlayer(std::function<void(const std::string&)> player) {
    clickSound().player = std::move(player);
}

Button* Button::create() { return createObject<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

Button::Button() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreSize_ = true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& f, TextureResType type) {
    if (normal_.load(f, type, getKind())) adaptToImage();
}

void Button::loadTexturePressed(const std::string& f, TextureResType type) {
    // No resize here or for the disabled look: the button's size follows the normal picture alone.
    pressed_.load(f, type, getKind());
}

void Button::loadTextureDisabled(const std::string& f, TextureResType type) {
    disabled_.load(f, type, getKind());
}

// A look without a picture name falls back to the normal picture, so a button given one texture
// shows it in all three states.
const WidgetImage& Button::getCurrentImage() const {
    switch (getVisualState()) {
        case VisualState::Pressed:
            return pressed_.getName().empty() ? normal_ : pressed_;
        case VisualState::Disabled:
            return disabled_.getName().empty() ? normal_ : disabled_;
        case VisualState::Normal:
            break;
    }
    return normal_;
}

void Button::onVisualStateChanged() {
    bool pressed = getVisualState() == VisualState::Pressed;
    // zoomed_ keeps the zoom from being applied twice. With a scale of 2 and a zoom of 0.1 the
    // press gives 2.2; a second pass would record 2.2 as normal and go on to 2.42.
    if (pressed && pressedAction_ && !zoomed_) {
        normalScaleX_ = getScaleX();
        normalScaleY_ = getScaleY();
        Node::setScaleX(normalScaleX_ * (1.f + zoomScale_));
        Node::setScaleY(normalScaleY_ * (1.f + zoomScale_));
        zoomed_ = true;
    } else if (!pressed && zoomed_) {
        Node::setScaleX(normalScaleX_);
        Node::setScaleY(normalScaleY_);
        zoomed_ = false;
    }
}

// The sound is played before Widget handles the release. It needs this button's switch, an
// installed player, a name (its own, else the common one) and the common switch; if one is missing
// the click is silent but still handled.
void Button::releaseUpEvent() {
    auto& cs = clickSound();
    if (clickSoundOn_ && cs.player) {
        const std::string& sound = clickSound_.empty() ? cs.common : clickSound_;
        // The common switch is the sound-effects setting: off mutes every button.
        if (!sound.empty() && cs.commonOn) cs.player(sound);
    }
    Widget::releaseUpEvent();
}

void Button::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* b = dynamic_cast<const Button*>(source)) {
        normal_ = b->normal_;
        pressed_ = b->pressed_;
        disabled_ = b->disabled_;
        title_ = b->title_;
        titleFontSize_ = b->titleFontSize_;
        titleFont_ = b->titleFont_;
        titleColor_ = b->titleColor_;
        pressedAction_ = b->pressedAction_;
        zoomScale_ = b->zoomScale_;
        clickSoundOn_ = b->clickSoundOn_;
        clickSound_ = b->clickSound_;
    }
}

void Button::describe(std::string& line) const {
    Widget::describe(line);
    if (!title_.empty()) line += " title=\"" + title_ + "\"";
}

LoadingBar* LoadingBar::create() { return createObject<LoadingBar>(); }

LoadingBar::LoadingBar() { ignoreSize_ = true; }

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    if (bar_.load(file, type, getKind())) adaptToImage();
}

LoadingBar* LoadingBar::create(const std::string& texture, float percent) {
    auto* b = create();
    b->loadTexture(texture);
    b->setPercent(percent);
    return b;
}

// NaN is tested first because std::clamp would let it through, all its comparisons being false.
// Other values are cut to the range: 140 becomes 100 and -5 becomes 0.
void LoadingBar::setPercent(float percent) {
    // NaN counts as empty.
    percent_ = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
}

void LoadingBar::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* b = dynamic_cast<const LoadingBar*>(source)) {
        bar_ = b->bar_;
        percent_ = b->percent_;
        direction_ = b->direction_;
        scale9_ = b->scale9_;
    }
}

void LoadingBar::describe(std::string& line) const {
    Widget::describe(line);
    char buf[32];
    // %g drops trailing zeros, giving 50 or 12.5; with the value held to 0 to 100 the text fits
    // the 32 bytes.
    std::snprintf(buf, sizeof buf, " percent=%g", static_cast<double>(percent_));
    line += buf;
}

Slider* Slider::create() { return createObject<Slider>(); }

Slider::Slider() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreSize_ = true;
}

void Slider::loadBarTexture(const std::string& f, TextureResType type) {
    if (bar_.load(f, type, getKind())) adaptToImage();
}

void Slider::loadProgressBarTexture(const std::string& f, TextureResType type) {
    progress_.load(f, type, getKind());
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    // Only the normal look of the ball is kept.
    (void)pressed;
    (void)disabled;
    ball_.load(normal, type, getKind());
}

// At least 1, so the range from 0 to the maximum is valid for the clamp. The current value is cut
// again at once: at 80, a new maximum of 50 leaves 50.
void Slider::setMaxPercent(int max) {
    maxPercent_ = std::max(1, max);
    setPercent(percent_);
}

// Sets the value without telling the listener; PercentChanged is sent only for touches.
void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, maxPercent_); }

void Slider::fire(EventType t) {
    if (callback_) {
        // Called through a copy, so a listener that installs another one does not destroy the
        // function being run.
        auto cb = callback_;
        cb(this, t);
    }
}

void Slider::setPercentFromTouch(const Vec2& world) {
    float w = getContentSize().width;
    // A slider without width cannot map a position, and the division below needs a width above
    // zero.
    if (w <= 0.f) return;
    float x = convertToNodeSpace(world).x;
    // The touch's share of the width, cut to 0 to 1, is scaled and rounded with halves going up: x
    // = 50 on a width of 200 with a maximum of 10 gives 2.5, so 3. A touch past either end gives 0
    // or the maximum.
    int p = static_cast<int>(std::lround(std::clamp(x / w, 0.f, 1.f) * static_cast<float>(maxPercent_)));
    if (p != percent_) {
        // Stored before the event, so the listener reads the new value. An unchanged value sends
        // nothing, which keeps small moves quiet.
        percent_ = p;
        fire(EventType::PercentChanged);
    }
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    // If Widget refuses the touch, no event is sent and the value stays.
    if (!Widget::onTouchBegan(touch, event)) return false;
    // A listener may drop the last outside reference to the slider; this one keeps it alive until
    // the method is done.
    RefPtr<Slider> keep(this);
    fire(EventType::BallDown);
    // The value jumps to the touched point on the press itself, after BallDown, without waiting
    // for a move.
    setPercentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<Slider> keep(this);
    Widget::onTouchMoved(touch, event);
    setPercentFromTouch(touch->getLocation());
}

// The end point is not read: the value stays as the last press or move left it.
void Slider::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<Slider> keep(this);
    Widget::onTouchEnded(touch, event);
    fire(EventType::BallUp);
}

// The value from before the drag is not restored; a listener that wants to undo it must have kept
// it at BallDown.
void Slider::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<Slider> keep(this);
    Widget::onTouchCancelled(touch, event);
    fire(EventType::BallCancel);
}

void Slider::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* s = dynamic_cast<const Slider*>(source)) {
        bar_ = s->bar_;
        progress_ = s->progress_;
        ball_ = s->ball_;
        // Value and maximum are copied together and directly, so the pair stays in range and no
        // event is sent.
        percent_ = s->percent_;
        maxPercent_ = s->maxPercent_;
        // The copy calls the same listener, but passes itself as the sender.
        callback_ = s->callback_;
    }
}

void Slider::describe(std::string& line) const {
    Widget::describe(line);
    line += " percent=" + std::to_string(percent_);
}

CheckBox* CheckBox::create() { return createObject<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    auto* c = create();
    c->loadTextures(background, cross, type);
    return c;
}

CheckBox::CheckBox() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreSize_ = true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross, TextureResType type) {
    // Only the background sets the size; the cross is loaded without a resize.
    if (background_.load(background, type, getKind())) adaptToImage();
    cross_.load(cross, type, getKind());
}

void CheckBox::releaseUpEvent() {
    RefPtr<CheckBox> keep(this);
    // Widget goes first, so whatever runs inside that call still sees the old tick state; the
    // listener below sees the new one.
    Widget::releaseUpEvent();
    selected_ = !selected_;
    if (callback_) {
        auto cb = callback_;
        cb(this, selected_ ? EventType::Selected : EventType::Unselected);
    }
}

void CheckBox::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* c = dynamic_cast<const CheckBox*>(source)) {
        background_ = c->background_;
        cross_ = c->cross_;
        selected_ = c->selected_;
        callback_ = c->callback_;
    }
}

void CheckBox::describe(std::string& line) const {
    Widget::describe(line);
    if (selected_) line += " selected";
}

}  // namespace engine::ui
