#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A clipped view onto a larger inner container that touches drag. Children added to the
// scroll view go into the inner container, whose bottom-left corner sits at the inner
// position (0 or below: the container never leaves a gap inside the view).
class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop,
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        Scrolling,
        AutoscrollEnded
    };
    using Callback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    ScrollView();
    ~ScrollView() override;
    const char* getKind() const override { return "ScrollView"; }

    void addChild(Node* child, int localZOrder, int tag, const std::string& name) override;
    using Node::addChild;
    const std::vector<Node*>& getChildren() const override;
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& s);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& p);
    Vec2 getInnerContainerPosition() const;
    void setContentSize(const Size& s) override;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Moves there over `seconds`, advanced by the frame loop.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    bool isAutoScrolling() const { return autoScrolling_; }

    void setBounceEnabled(bool on) { bounce_ = on; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    void addEventListener(Callback cb) { callback_ = std::move(cb); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // A touch that moves further than this is a drag, no longer a press on a child.
    static constexpr float kDragThreshold = 8.f;

protected:
    Node* createCloneInstance() const override { return ScrollView::create(); }
    void copyProperties(const Node* source) override;
    Vec2 minInnerPosition() const;
    void moveInner(const Vec2& delta);
    void startAutoScroll(const Vec2& dest, float seconds, bool attenuated);
    virtual void onDragEnded() {}
    // After a child of the inner container was added or removed, by whatever path.
    virtual void onInnerChildrenChanged() {}
    void fire(EventType t);

    Layout* inner_ = nullptr;

private:
    class InnerContainer;

    Direction direction_ = Direction::Vertical;
    bool bounce_ = false, inertia_ = true, scrollBar_ = true;
    bool dragging_ = false;
    Vec2 dragStart_;
    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0.f, autoElapsed_ = 0.f;
    bool autoAttenuated_ = false;
    Callback callback_;
};

// A scroll view whose children are items laid out in a line.
class ListView : public ScrollView {
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };
    static ListView* create();
    ListView();
    ~ListView() override;
    const char* getKind() const override { return "ListView"; }

    // Children added directly become items at the end.
    void addChild(Node* child, int localZOrder, int tag, const std::string& name) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The template that the default-item operations clone.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return model_; }
    void pushBackDefaultItem();
    void insertDefaultItem(size_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(size_t index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    // The item's index, or -1.
    long getIndex(const Widget* item) const;
    void setItemsMargin(float m);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    // Off: a press that starts on the list itself (not on an item) does not scroll it; moves of
    // touches that start on items still do. On by default.
    void setScrollOnOwnPress(bool on) { ownPressScrolls_ = on; }
    bool isScrollOnOwnPress() const { return ownPressScrolls_; }
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void doLayout() override;
    void requestDoLayout() override { dirty_ = true; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    Node* createCloneInstance() const override { return ListView::create(); }
    void copyProperties(const Node* source) override;
    void onChildrenChanged() override;
    void onInnerChildrenChanged() override;

private:
    void syncItems();
    std::vector<Widget*> items_;
    Widget* model_ = nullptr;  // retained
    float margin_ = 0.f;
    Gravity gravity_ = Gravity::CenterHorizontal;
    bool dirty_ = true;
    bool reordering_ = false;
    bool ownPressScrolls_ = true;
};

// Horizontal pages of the view's size; a drag over a quarter of the width (or over the custom
// threshold when one is set) turns the page.
class PageView : public ScrollView {
public:
    enum class EventType { Turning };
    using PageCallback = std::function<void(Ref*, EventType)>;
    static PageView* create();
    PageView();
    const char* getKind() const override { return "PageView"; }

    void addPage(Widget* page);
    void insertPage(Widget* page, size_t index);
    void removePage(Widget* page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    const std::vector<Widget*>& getPages() const { return pages_; }
    size_t getPageCount() const { return pages_.size(); }
    long getCurrentPageIndex() const { return current_; }
    void setCurrentPageIndex(long index);
    void scrollToPage(long index, float seconds = 0.3f);
    void addEventListener(PageCallback cb) { pageCallback_ = std::move(cb); }
    void setCustomScrollThreshold(float t) {
        threshold_ = t;
        useThreshold_ = true;
    }
    void setUsingCustomScrollThreshold(bool on) { useThreshold_ = on; }
    void setContentSize(const Size& s) override;

protected:
    Node* createCloneInstance() const override { return PageView::create(); }
    void onDragEnded() override;
    void onInnerChildrenChanged() override;

private:
    void layoutPages();
    void turnTo(long index);
    std::vector<Widget*> pages_;  // owned through the inner container
    long current_ = -1;
    float threshold_ = 0.f;
    bool useThreshold_ = false;
    PageCallback pageCallback_;
};

}  // namespace engine::ui
