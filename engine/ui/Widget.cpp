/*
 * Gives widgets their touch handling, their normal, pressed and disabled states, and their
 * placement inside a parent. A touch passes through the began, moved and ended or cancelled
 * handlers, each of which updates the highlight, tells the nearest widget ancestor and then runs
 * the widget's own callbacks. Placement comes from two sources: a LayoutComponent sizes and places
 * its owner from the parent's size, while a Layout arranges its child widgets just before it is
 * visited. The UTF-8 helpers at the top serve the text widgets as well.
 */
#include "engine/ui/Widget.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine::ui {

// Counts the bytes that start a character and skips continuation bytes, whose top bits are 10.
// "aé" takes three bytes and counts as 2.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Cuts just before the first byte of the character after the last one wanted, so no character is
// split. For "aéb" and 2, the cut falls at byte 3 and leaves "aé". A text with no more characters
// than asked for is returned whole.
std::string utf8Prefix(const std::string& s, size_t chars) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == chars) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

// The size is settled before the position, because the edge formulas need the final width and
// height. Without a parent there is nothing to measure against and the owner stays as it is.
void LayoutComponent::refreshLayout() {
    Node* parent = owner_->getParent();
    if (!parent) return;
    Size ps = parent->getContentSize();
    Size size = owner_->getContentSize();
    if (percentW_) size.width = ps.width * sizePercent_.x;
    if (percentH_) size.height = ps.height * sizePercent_.y;
    // Comes after the percentages, so stretching wins when both are set. In a parent 200 wide with
    // margins of 10 and 30, the width becomes 160.
    if (stretchW_) size.width = ps.width - left_ - right_;
    if (stretchH_) size.height = ps.height - top_ - bottom_;
    // Margins larger than the parent would give a negative size, which is raised to zero.
    if (size.width < 0.f) size.width = 0.f;
    if (size.height < 0.f) size.height = 0.f;
    owner_->setContentSize(size);

    Vec2 ap = owner_->getAnchorPoint();
    Vec2 pos = owner_->getPosition();
    // A percentage places the anchor point itself and disregards the edge and its margins.
    if (percentX_) {
        pos.x = ps.width * positionPercent_.x;
    } else {
        switch (hEdge_) {
            case HorizontalEdge::Left:
                pos.x = left_ + ap.x * size.width;
                break;
            case HorizontalEdge::Right:
                // Turns the distance from the right edge into an anchor position. With a parent
                // width of 200, a margin of 10, a width of 50 and an anchor of 0.5, x is 165 and
                // the owner's right side lies at 190.
                pos.x = ps.width - right_ - (1.f - ap.x) * size.width;
                break;
            case HorizontalEdge::Center:
                // Centres the box whatever the anchor is: a width of 50 in 200 with anchor 0 gives
                // x = 75, so the box spans 75 to 125.
                pos.x = ps.width * 0.5f + (ap.x - 0.5f) * size.width;
                break;
            case HorizontalEdge::None:
                break;
        }
    }
    if (percentY_) {
        pos.y = ps.height * positionPercent_.y;
    } else {
        switch (vEdge_) {
            case VerticalEdge::Bottom:
                pos.y = bottom_ + ap.y * size.height;
                break;
            case VerticalEdge::Top:
                // The y axis points up, so the top margin is taken off the parent's height.
                pos.y = ps.height - top_ - (1.f - ap.y) * size.height;
                break;
            case VerticalEdge::Center:
                pos.y = ps.height * 0.5f + (ap.y - 0.5f) * size.height;
                break;
            case VerticalEdge::None:
                break;
        }
    }
    owner_->setPosition(pos);
}

// The assignment copies every field, the owner included. Without putting it back, this component
// would go on to move the widget it was copied from.
void LayoutComponent::copyFrom(const LayoutComponent& o) {
    Widget* owner = owner_;
    *this = o;
    owner_ = owner;
}

Widget* Widget::create() { return createObject<Widget>(); }

Widget::Widget() {
    // Widgets pass their opacity and colour on to what they hold.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

// The listener's functions hold a plain pointer to this widget, so it must leave the dispatcher
// before the widget is gone. The layout parameter was retained by its setter and is released here.
Widget::~Widget() {
    if (layoutParameter_) layoutParameter_->release();
    if (listener_) {
        Director::getInstance().getEventDispatcher().removeEventListener(listener_);
        listener_->release();
    }
}

// The listener exists only while touch is on, and the widget keeps the reference that came with
// `new` until it is switched off or destroyed. Asking for the current state returns at once, which
// prevents a second listener.
void Widget::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    auto& d = Director::getInstance().getEventDispatcher();
    if (on) {
        listener_ = new EventListenerTouchOneByOne();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        d.addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (listener_) {
        d.removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
}

void Widget::setLayoutParameter(LayoutParameter* p) {
    if (p == layoutParameter_) return;
    // The new parameter is retained before the old one is released, so it stays alive even if the
    // old one held the last reference to it. Null simply clears the parameter.
    if (p) p->retain();
    if (layoutParameter_) layoutParameter_->release();
    layoutParameter_ = p;
    if (auto* parent = dynamic_cast<Layout*>(getParent())) parent->requestDoLayout();
}

// The value is stored even without a listener, since setTouchEnabled() hands it to the listener it
// creates.
void Widget::setSwallowTouches(bool on) {
    swallow_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

// Also sets the brightness, so enabling a widget brightens it even if it had been dimmed
// separately.
void Widget::setEnabled(bool on) {
    enabled_ = on;
    setBright(on);
}

void Widget::setBright(bool on) {
    bright_ = on;
    // Dropping the highlight here means that a widget dimmed during a press comes back as Normal,
    // not Pressed.
    if (!on) highlighted_ = false;
    onVisualStateChanged();
}

void Widget::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    onVisualStateChanged();
}

// Dimming takes precedence over a press. The state depends on `bright_`, not on `enabled_`, so a
// dimmed widget can look disabled and still take touches.
Widget::VisualState Widget::getVisualState() const {
    if (!bright_) return VisualState::Disabled;
    return highlighted_ ? VisualState::Pressed : VisualState::Normal;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// Every clipping layout above the widget must contain the point, since the part of a child cut off
// by one of them should not react to touches.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(p);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* p = this; p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

LayoutComponent* Widget::getOrCreateLayoutComponent() {
    if (!layout_) layout_ = std::make_unique<LayoutComponent>(this);
    return layout_.get();
}

// Covers direct children only, and skips those without a layout component instead of creating one.
void Widget::refreshChildrenLayout() {
    for (Node* c : getChildren()) {
        auto* w = dynamic_cast<Widget*>(c);
        if (w && w->getLayoutComponent()) w->getLayoutComponent()->refreshLayout();
    }
}

void Widget::fireTouch(TouchEventType type) {
    if (touchCallback_) {
        // The callback may replace itself while running; the local copy keeps the running function
        // alive.
        auto cb = touchCallback_;
        cb(this, type);
    }
}

void Widget::pushDownEvent() { fireTouch(TouchEventType::Began); }
void Widget::moveEvent() { fireTouch(TouchEventType::Moved); }
// Ended is reported before the click. The click callback is read after the first handler has run,
// so the caller must keep the widget alive, as the touch handlers do with `keep`.
void Widget::releaseUpEvent() {
    fireTouch(TouchEventType::Ended);
    if (clickCallback_) {
        auto cb = clickCallback_;
        cb(this);
    }
}
void Widget::cancelUpEvent() { fireTouch(TouchEventType::Canceled); }

// Plain nodes on the way up are skipped and the first widget found gets the event. Whether it
// travels further is up to that widget's interceptTouchEvent().
void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, this, touch);
            return;
        }
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Plain widgets pass their children's touches on to their own containers.
    if (!propagate_) return;
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    // Refusing here leaves the widget's state untouched. All conditions must hold: visible along
    // with its ancestors, enabled, and hit at a point that no clipping layout hides.
    if (!isVisible() || !isEnabled() || !isAncestorsVisible() || !hitTest(p) ||
        !isClippingParentContainsPoint(p)) {
        return false;
    }
    RefPtr<Widget> keep(this);  // a callback may remove and free this widget
    touchBegan_ = p;
    touchForce_ = touch->getForce();
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchMoved_ = touch->getLocation();
    touchForce_ = touch->getForce();
    // Sliding off the widget removes the highlight and sliding back restores it, which later
    // decides between a release and a cancel.
    setHighlighted(hitTest(touchMoved_));
    propagateTouchEvent(TouchEventType::Moved, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::Ended, touch);
    // Read after the ancestors were told, so one that takes over the touch can clear the highlight
    // and turn the release into a cancel. The flag comes from the last began or moved event; the
    // end position is not tested again.
    bool inside = highlighted_;
    setHighlighted(false);
    touchForce_ = 0.f;
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::Canceled, touch);
    setHighlighted(false);
    touchForce_ = 0.f;
    cancelUpEvent();
}

// The highlight and the touch positions are not copied, as they belong to a touch in progress.
void Widget::copyProperties(const Node* source) {
    Node::copyProperties(source);
    auto* w = dynamic_cast<const Widget*>(source);
    if (!w) return;
    enabled_ = w->enabled_;
    bright_ = w->bright_;
    ignoreSize_ = w->ignoreSize_;
    propagate_ = w->propagate_;
    swallow_ = w->swallow_;
    touchCallback_ = w->touchCallback_;
    clickCallback_ = w->clickCallback_;
    if (w->layout_) getOrCreateLayoutComponent()->copyFrom(*w->layout_);
    // The parameter is cloned, so later changes to one widget's margins do not reach the other.
    setLayoutParameter(w->layoutParameter_ ? w->layoutParameter_->clone() : nullptr);
    // Follows the copy of `swallow_`, because a listener created here takes its setting from that
    // field.
    setTouchEnabled(w->touchEnabled_);
    onVisualStateChanged();
}

void Widget::describe(std::string& line) const {
    if (touchEnabled_) line += " touch";
    if (!enabled_) line += " disabled";
    if (!bright_) line += " dim";
}

Layout* Layout::create() { return createObject<Layout>(); }

// Only marks the arrangement as outdated; the children are moved at the next visit, so several
// size changes in a row cost one pass.
void Layout::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    layoutDirty_ = true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Arranging comes before the base visit so that the children are visited at their new
    // positions. An Absolute layout keeps the mark, so it is still arranged if its type changes
    // later.
    if (layoutDirty_ && type_ != Type::Absolute) doLayout();
    Widget::visit(renderer, parentTransform);
}

// Stacks child widgets in list order, from the top down or from the left. In a height of 100,
// children 30 and 20 high with anchor 0.5 get y = 85 and y = 60. The coordinate across the
// stacking direction is left alone, and children that are not widgets take up no room.
void Layout::doLayout() {
    layoutDirty_ = false;
    if (type_ == Type::Absolute) return;
    if (type_ == Type::Relative) return doRelativeLayout();
    float cursor = type_ == Type::Vertical ? getContentSize().height : 0.f;
    for (Node* c : getChildren()) {
        if (!dynamic_cast<Widget*>(c)) continue;
        Size s = c->getContentSize();
        Vec2 ap = c->getAnchorPoint();
        if (type_ == Type::Vertical) {
            c->setPosition(Vec2(c->getPositionX(), cursor - (1.f - ap.y) * s.height));
            cursor -= s.height;
        } else {
            c->setPosition(Vec2(cursor + ap.x * s.width, c->getPositionY()));
            cursor += s.width;
        }
    }
}

void Layout::doRelativeLayout() {
    using Align = RelativeLayoutParameter::Align;
    const Size ps = getContentSize();
    for (Node* c : getChildren()) {
        auto* w = dynamic_cast<Widget*>(c);
        auto* p = w ? dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter()) : nullptr;
        // A child without a relative parameter, or aligned to None, keeps the position it has.
        if (!p || p->getAlign() == Align::None) continue;
        const Margin& m = p->getMargin();
        const Size s = w->getContentSize();
        const Vec2 ap = w->getAnchorPoint();
        // Positions of the anchor for a child flush with each edge (margins included) or centred.
        const float left = m.left + ap.x * s.width;
        // With a parent 300 wide, a right margin of 20, a child 100 wide and anchor 0.5, this
        // gives 230, so the child spans 180 to 280.
        const float right = ps.width - m.right - (1.f - ap.x) * s.width;
        // Margins play no part in centring, on this axis or the other.
        const float midX = ps.width * 0.5f + (ap.x - 0.5f) * s.width;
        const float bottom = m.bottom + ap.y * s.height;
        const float top = ps.height - m.top - (1.f - ap.y) * s.height;
        const float midY = ps.height * 0.5f + (ap.y - 0.5f) * s.height;
        Vec2 pos;
        switch (p->getAlign()) {
            case Align::ParentTopLeft:
                pos = Vec2(left, top);
                break;
            case Align::ParentTopCenterHorizontal:
                pos = Vec2(midX, top);
                break;
            case Align::ParentTopRight:
                pos = Vec2(right, top);
                break;
            case Align::ParentLeftCenterVertical:
                pos = Vec2(left, midY);
                break;
            case Align::CenterInParent:
                pos = Vec2(midX, midY);
                break;
            case Align::ParentRightCenterVertical:
                pos = Vec2(right, midY);
                break;
            case Align::ParentLeftBottom:
                pos = Vec2(left, bottom);
                break;
            case Align::ParentBottomCenterHorizontal:
                pos = Vec2(midX, bottom);
                break;
            case Align::ParentRightBottom:
                pos = Vec2(right, bottom);
                break;
            // Already filtered out above; `continue` here goes on to the next child.
            case Align::None:
                continue;
        }
        w->setPosition(pos);
    }
}

// Fields are assigned directly, and `layoutDirty_` is not among them. A source that is not a
// Layout passes on just its Widget part.
void Layout::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* l = dynamic_cast<const Layout*>(source)) {
        clipping_ = l->clipping_;
        type_ = l->type_;
        bgType_ = l->bgType_;
        bgColor_ = l->bgColor_;
        bgOpacity_ = l->bgOpacity_;
        bgImage_ = l->bgImage_;
        bgImageType_ = l->bgImageType_;
    }
}

}  // namespace engine::ui
