#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
class EventListenerTouchOneByOne;
class Event;
}  // namespace engine

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };
// Where a picture comes from: its own file, or a frame of a loaded sprite sheet.
enum class TextureResType { Local, Plist };

class Widget;

// One picture of a widget: a file name, or a frame of a loaded sprite sheet, held while shown.
class WidgetImage {
public:
    // An empty name clears the picture. A frame that no loaded sheet has is logged under `owner`
    // and changes nothing: false.
    bool load(const std::string& name, TextureResType type, const char* owner);
    const std::string& getName() const { return name_; }
    TextureResType getType() const { return type_; }
    // Null for a file picture or none.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

private:
    std::string name_;
    TextureResType type_ = TextureResType::Local;
    RefPtr<SpriteFrame> frame_;
};

// Places and sizes a widget relative to its parent when refreshed.
class LayoutComponent {
public:
    enum class HorizontalEdge { None, Left, Right, Center };
    enum class VerticalEdge { None, Bottom, Top, Center };

    explicit LayoutComponent(Widget* owner) : owner_(owner) {}

    void setHorizontalEdge(HorizontalEdge e) { hEdge_ = e; }
    HorizontalEdge getHorizontalEdge() const { return hEdge_; }
    void setVerticalEdge(VerticalEdge e) { vEdge_ = e; }
    VerticalEdge getVerticalEdge() const { return vEdge_; }
    void setLeftMargin(float m) { left_ = m; }
    void setRightMargin(float m) { right_ = m; }
    void setTopMargin(float m) { top_ = m; }
    void setBottomMargin(float m) { bottom_ = m; }
    float getLeftMargin() const { return left_; }
    float getRightMargin() const { return right_; }
    float getTopMargin() const { return top_; }
    float getBottomMargin() const { return bottom_; }
    void setPositionPercentXEnabled(bool on) { percentX_ = on; }
    void setPositionPercentYEnabled(bool on) { percentY_ = on; }
    void setPositionPercent(const Vec2& p) { positionPercent_ = p; }
    void setPercentWidthEnabled(bool on) { percentW_ = on; }
    void setPercentHeightEnabled(bool on) { percentH_ = on; }
    void setPercentSize(const Vec2& p) { sizePercent_ = p; }
    void setStretchWidthEnabled(bool on) { stretchW_ = on; }
    void setStretchHeightEnabled(bool on) { stretchH_ = on; }

    // Recomputes the owner's size, then its position, from the parent's content size.
    void refreshLayout();

    void copyFrom(const LayoutComponent& o);

private:
    Widget* owner_;
    HorizontalEdge hEdge_ = HorizontalEdge::None;
    VerticalEdge vEdge_ = VerticalEdge::None;
    float left_ = 0.f, right_ = 0.f, top_ = 0.f, bottom_ = 0.f;
    bool percentX_ = false, percentY_ = false, percentW_ = false, percentH_ = false;
    bool stretchW_ = false, stretchH_ = false;
    Vec2 positionPercent_;
    Vec2 sizePercent_;
};

// A node that takes part in touch handling and has a normal, pressed and dimmed look. Its
// opacity and colour cascade to its children.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;
    enum class VisualState { Normal, Pressed, Disabled };

    static Widget* create();
    Widget();
    ~Widget() override;
    const char* getKind() const override { return "Widget"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallow_; }
    // Disabling also dims the widget.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setBright(bool on);
    bool isBright() const { return bright_; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    VisualState getVisualState() const;
    // Touches on a child widget are shown to this widget's widget ancestors too (scroll views use them).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    // The installed touch callback (empty without one), for code that replays a press.
    const TouchCallback& getTouchEventListener() const { return touchCallback_; }
    void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }
    // Pressure of the touch in progress; the force type is 1 for a firm press (above 3.0), else 0.
    float getTouchForce() const { return touchForce_; }
    int getTouchForceType() const { return touchForce_ > 3.f ? 1 : 0; }

    // Whether a world point lies on the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when an ancestor layout that clips does not contain the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    bool isAncestorsVisible() const;

    // When set (the default for most widgets) the content size follows the content.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    LayoutComponent* getLayoutComponent() const { return layout_.get(); }
    LayoutComponent* getOrCreateLayoutComponent();
    // Refreshes the layout components of the direct children.
    void refreshChildrenLayout();
    // Retained; the parent layout places the widget by it on its next layout pass.
    void setLayoutParameter(LayoutParameter* p);
    LayoutParameter* getLayoutParameter() const { return layoutParameter_; }

    Widget* clone() const { return static_cast<Widget*>(Node::clone()); }

    // Touch handling; containers override interceptTouchEvent to see their children's touches.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

protected:
    Node* createCloneInstance() const override { return Widget::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;

    virtual void onVisualStateChanged() {}
    // The picture whose size the widget takes while it adapts to its content; null for none.
    virtual const WidgetImage* sizingImage() const { return nullptr; }
    // Takes the sizing picture's untrimmed size when adapting. A file picture has no size here:
    // files are only named, not read.
    void adaptToImage();
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void fireTouch(TouchEventType type);

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool ignoreSize_ = false;

private:
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    EventListenerTouchOneByOne* listener_ = nullptr;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    float touchForce_ = 0.f;
    std::unique_ptr<LayoutComponent> layout_;
    LayoutParameter* layoutParameter_ = nullptr;
};

// A container widget: background, clipping and layouts of its child widgets. Vertical and
// horizontal layouts stack them from the top or the left; a relative layout places each by its
// relative layout parameter. Layouts other than absolute are redone before the next render
// whenever the size or the children change.
class Layout : public Widget {
public:
    enum class Type { Absolute, Vertical, Horizontal, Relative };
    enum class BackGroundColorType { None, Solid, Gradient };

    static Layout* create();
    const char* getKind() const override { return "Layout"; }

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    void setLayoutType(Type t) {
        type_ = t;
        requestDoLayout();
    }
    Type getLayoutType() const { return type_; }
    void setBackGroundColorType(BackGroundColorType t) { bgType_ = t; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    void setBackGroundColor(const Color3B& c) { bgColor_ = c; }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t o) { bgOpacity_ = o; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::Local) {
        bgImage_.load(file, type, getKind());
    }
    const std::string& getBackGroundImage() const { return bgImage_.getName(); }
    TextureResType getBackGroundImageResType() const { return bgImage_.getType(); }
    SpriteFrame* getBackGroundImageFrame() const { return bgImage_.getSpriteFrame(); }
    virtual void doLayout();
    // Lays the children out again before the next render.
    virtual void requestDoLayout() { layoutDirty_ = true; }
    void forceDoLayout() { doLayout(); }
    void setContentSize(const Size& s) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    Node* createCloneInstance() const override { return Layout::create(); }
    void copyProperties(const Node* source) override;
    void onChildrenChanged() override { layoutDirty_ = true; }

private:
    void doRelativeLayout();

    bool clipping_ = false;
    Type type_ = Type::Absolute;
    BackGroundColorType bgType_ = BackGroundColorType::None;
    Color3B bgColor_;
    uint8_t bgOpacity_ = 255;
    WidgetImage bgImage_;
    bool layoutDirty_ = true;
};

// UTF-8 helpers shared by the text widgets.
size_t utf8Length(const std::string& s);
std::string utf8Prefix(const std::string& s, size_t chars);

}  // namespace engine::ui
