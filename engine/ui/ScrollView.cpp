#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Event.h"

namespace engine::ui {

namespace {
const char* kAutoScrollKey = "scroll_view_auto_scroll";
}

// Tells its scroll view when its children change, also when a child removes itself.
class ScrollView::InnerContainer : public Layout {
public:
    explicit InnerContainer(ScrollView* owner) : owner_(owner) {}
    ScrollView* owner_;

protected:
    void onChildrenChanged() override {
        Layout::onChildrenChanged();
        if (owner_) owner_->onInnerChildrenChanged();
    }
};

ScrollView* ScrollView::create() { return createObject<ScrollView>(); }

ScrollView::ScrollView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
    inner_ = new InnerContainer(this);
    Node::addChild(inner_, 0, "__inner");
    inner_->release();
}

ScrollView::~ScrollView() {
    // Whoever still holds the container must not reach this view through it.
    static_cast<InnerContainer*>(inner_)->owner_ = nullptr;
}

void ScrollView::addChild(Node* child, int localZOrder, int tag, const std::string& name) {
    if (child == inner_) return Node::addChild(child, localZOrder, tag, name);
    inner_->addChild(child, localZOrder, tag, name);
}

const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
void ScrollView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::setContentSize(const Size& s) {
    Layout::setContentSize(s);
    if (!inner_) return;
    Size in = inner_->getContentSize();
    setInnerContainerSize(Size(std::max(in.width, s.width), std::max(in.height, s.height)));
}

void ScrollView::setInnerContainerSize(const Size& s) {
    Size view = getContentSize();
    Size size(std::max(s.width, view.width), std::max(s.height, view.height));
    // Keep the top edge where it was: lists read from the top.
    float oldTop = inner_->getPositionY() + inner_->getContentSize().height;
    inner_->setContentSize(size);
    setInnerContainerPosition(Vec2(inner_->getPositionX(), oldTop - size.height));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

Vec2 ScrollView::minInnerPosition() const {
    Size view = getContentSize();
    Size in = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
}

void ScrollView::setInnerContainerPosition(const Vec2& p) {
    Vec2 lo = minInnerPosition();
    inner_->setPosition(Vec2(std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f)));
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::fire(EventType t) {
    if (callback_) {
        auto cb = callback_;
        cb(this, t);
    }
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(inner_->getPositionX(), minInnerPosition().y));
}
void ScrollView::jumpToBottom() { setInnerContainerPosition(Vec2(inner_->getPositionX(), 0.f)); }
void ScrollView::jumpToLeft() { setInnerContainerPosition(Vec2(0.f, inner_->getPositionY())); }
void ScrollView::jumpToRight() {
    setInnerContainerPosition(Vec2(minInnerPosition().x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent) {
    float lo = minInnerPosition().y;
    setInnerContainerPosition(
        Vec2(inner_->getPositionX(), lo - lo * std::clamp(percent, 0.f, 100.f) / 100.f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    float lo = minInnerPosition().x;
    setInnerContainerPosition(Vec2(lo * std::clamp(percent, 0.f, 100.f) / 100.f, inner_->getPositionY()));
}

void ScrollView::startAutoScroll(const Vec2& dest, float seconds, bool attenuated) {
    Vec2 lo = minInnerPosition();
    Vec2 to(std::clamp(dest.x, lo.x, 0.f), std::clamp(dest.y, lo.y, 0.f));
    if (seconds <= 0.f) {
        setInnerContainerPosition(to);
        return;
    }
    autoFrom_ = inner_->getPosition();
    autoTo_ = to;
    autoTime_ = seconds;
    autoElapsed_ = 0.f;
    autoAttenuated_ = attenuated;
    autoScrolling_ = true;
    schedule(
        [this](float dt) {
            RefPtr<ScrollView> keep(this);
            autoElapsed_ += dt;
            float t = std::min(1.f, autoElapsed_ / autoTime_);
            float k = autoAttenuated_ ? Ease::apply(Ease::Curve::QuadOut, t) : t;
            setInnerContainerPosition(autoFrom_ + (autoTo_ - autoFrom_) * k);
            fire(EventType::Scrolling);
            if (t >= 1.f) {
                autoScrolling_ = false;
                unschedule(kAutoScrollKey);
                fire(EventType::AutoscrollEnded);
            }
        },
        kAutoScrollKey);
}

void ScrollView::scrollToTop(float s, bool a) {
    startAutoScroll(Vec2(inner_->getPositionX(), minInnerPosition().y), s, a);
}
void ScrollView::scrollToBottom(float s, bool a) { startAutoScroll(Vec2(inner_->getPositionX(), 0.f), s, a); }
void ScrollView::scrollToPercentVertical(float percent, float s, bool a) {
    float lo = minInnerPosition().y;
    startAutoScroll(Vec2(inner_->getPositionX(), lo - lo * std::clamp(percent, 0.f, 100.f) / 100.f), s, a);
}
void ScrollView::scrollToPercentHorizontal(float percent, float s, bool a) {
    float lo = minInnerPosition().x;
    startAutoScroll(Vec2(lo * std::clamp(percent, 0.f, 100.f) / 100.f, inner_->getPositionY()), s, a);
}

void ScrollView::moveInner(const Vec2& delta) {
    Vec2 d = delta;
    if (direction_ == Direction::Vertical) d.x = 0.f;
    if (direction_ == Direction::Horizontal) d.y = 0.f;
    if (direction_ == Direction::None) return;
    Vec2 before = inner_->getPosition();
    setInnerContainerPosition(before + d);
    Vec2 after = inner_->getPosition();
    if (after == before) return;
    fire(EventType::Scrolling);
    Vec2 lo = minInnerPosition();
    if (d.y != 0.f && after.y == lo.y) fire(EventType::ScrollToTop);
    if (d.y != 0.f && after.y == 0.f) fire(EventType::ScrollToBottom);
    if (d.x != 0.f && after.x == 0.f) fire(EventType::ScrollToLeft);
    if (d.x != 0.f && after.x == lo.x) fire(EventType::ScrollToRight);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    interceptTouchEvent(TouchEventType::Began, this, touch);
    return true;
}
void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    interceptTouchEvent(TouchEventType::Moved, this, touch);
}
void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    interceptTouchEvent(TouchEventType::Ended, this, touch);
}
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    interceptTouchEvent(TouchEventType::Canceled, this, touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);  // a scrolling or page callback may remove and free this view
    switch (type) {
        case TouchEventType::Began:
            dragging_ = false;
            dragStart_ = touch->getLocation();
            if (autoScrolling_) {
                autoScrolling_ = false;
                unschedule(kAutoScrollKey);
            }
            break;
        case TouchEventType::Moved:
            if (!dragging_ && touch->getLocation().distance(dragStart_) > kDragThreshold) {
                dragging_ = true;
                // The press on the child becomes a drag of the view: its release is a cancel.
                if (sender != this) sender->setHighlighted(false);
            }
            if (dragging_) {
                if (sender != this) sender->setHighlighted(false);
                moveInner(touch->getDelta());
            }
            break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            if (dragging_) onDragEnded();
            dragging_ = false;
            break;
    }
}

void ScrollView::copyProperties(const Node* source) {
    Layout::copyProperties(source);
    if (auto* s = dynamic_cast<const ScrollView*>(source)) {
        direction_ = s->direction_;
        bounce_ = s->bounce_;
        inertia_ = s->inertia_;
        scrollBar_ = s->scrollBar_;
        callback_ = s->callback_;
        inner_->setContentSize(s->inner_->getContentSize());
        inner_->setPosition(s->inner_->getPosition());
    }
}

// --- ListView ---

ListView* ListView::create() { return createObject<ListView>(); }

ListView::ListView() = default;

ListView::~ListView() {
    if (model_) model_->release();
}

void ListView::setItemModel(Widget* model) {
    if (model) model->retain();
    if (model_) model_->release();
    model_ = model;
}

void ListView::syncItems() {
    items_.clear();
    for (Node* c : inner_->getChildren()) {
        if (auto* w = dynamic_cast<Widget*>(c)) items_.push_back(w);
    }
}

void ListView::onChildrenChanged() { dirty_ = true; }

void ListView::onInnerChildrenChanged() {
    if (reordering_) return;  // insertCustomItem syncs once it is done
    syncItems();
    dirty_ = true;
}

void ListView::addChild(Node* child, int localZOrder, int tag, const std::string& name) {
    ScrollView::addChild(child, localZOrder, tag, name);
    syncItems();
    dirty_ = true;
}

void ListView::removeChild(Node* child, bool cleanup) {
    ScrollView::removeChild(child, cleanup);
    syncItems();
    dirty_ = true;
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    syncItems();
    dirty_ = true;
}

void ListView::pushBackDefaultItem() {
    if (model_) pushBackCustomItem(model_->clone());
}

void ListView::insertDefaultItem(size_t index) {
    if (model_) insertCustomItem(model_->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, size_t index) {
    if (!item || item->getParent()) return;
    index = std::min(index, items_.size());
    if (index == items_.size() && (items_.empty() || items_.back()->getLocalZOrder() <= 0)) {
        // An item at the end follows the others as it is: taking every item off and back on
        // for each one appended makes a long list quadratic, and re-enters the items already shown.
        inner_->addChild(item, 0);
        doLayout();
        return;
    }
    // Items are kept in list order; the container's children follow it.
    std::vector<Widget*> order = items_;
    order.insert(order.begin() + static_cast<long>(index), item);
    for (Widget* w : order) w->retain();
    reordering_ = true;
    for (Widget* w : items_) inner_->removeChild(w, false);
    for (Widget* w : order) inner_->addChild(w, 0);
    reordering_ = false;
    for (Widget* w : order) w->release();
    syncItems();
    doLayout();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    inner_->removeChild(items_[index], true);
    syncItems();
    doLayout();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    inner_->removeAllChildren();
    syncItems();
    doLayout();
}

Widget* ListView::getItem(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

long ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void ListView::setItemsMargin(float m) {
    margin_ = m;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::doLayout() {
    syncItems();
    dirty_ = false;
    bool vertical = getDirection() != Direction::Horizontal;
    float total = 0.f;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size s = items_[i]->getContentSize();
        total += vertical ? s.height : s.width;
        if (i + 1 < items_.size()) total += margin_;
    }
    Size view = getContentSize();
    if (vertical) {
        setInnerContainerSize(Size(view.width, std::max(total, view.height)));
    } else {
        setInnerContainerSize(Size(std::max(total, view.width), view.height));
    }
    Size in = inner_->getContentSize();
    float cursor = vertical ? in.height : 0.f;
    for (Widget* w : items_) {
        Size s = w->getContentSize();
        Vec2 ap = w->getAnchorPoint();
        Vec2 p;
        if (vertical) {
            p.y = cursor - (1.f - ap.y) * s.height;
            cursor -= s.height + margin_;
            switch (gravity_) {
                case Gravity::Left:
                    p.x = ap.x * s.width;
                    break;
                case Gravity::Right:
                    p.x = in.width - (1.f - ap.x) * s.width;
                    break;
                default:
                    p.x = in.width * 0.5f + (ap.x - 0.5f) * s.width;
                    break;
            }
        } else {
            p.x = cursor + ap.x * s.width;
            cursor += s.width + margin_;
            switch (gravity_) {
                case Gravity::Top:
                    p.y = in.height - (1.f - ap.y) * s.height;
                    break;
                case Gravity::Bottom:
                    p.y = ap.y * s.height;
                    break;
                default:
                    p.y = in.height * 0.5f + (ap.y - 0.5f) * s.height;
                    break;
            }
        }
        w->setPosition(p);
    }
}

void ListView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (dirty_) doLayout();
    ScrollView::visit(renderer, parentTransform);
}

bool ListView::onTouchBegan(Touch* touch, Event* event) {
    if (ownPressScrolls_) return ScrollView::onTouchBegan(touch, event);
    return Layout::onTouchBegan(touch, event);
}
void ListView::onTouchMoved(Touch* touch, Event* event) {
    if (ownPressScrolls_) ScrollView::onTouchMoved(touch, event);
    else Layout::onTouchMoved(touch, event);
}
void ListView::onTouchEnded(Touch* touch, Event* event) {
    if (ownPressScrolls_) ScrollView::onTouchEnded(touch, event);
    else Layout::onTouchEnded(touch, event);
}
void ListView::onTouchCancelled(Touch* touch, Event* event) {
    if (ownPressScrolls_) ScrollView::onTouchCancelled(touch, event);
    else Layout::onTouchCancelled(touch, event);
}

void ListView::copyProperties(const Node* source) {
    ScrollView::copyProperties(source);
    if (auto* l = dynamic_cast<const ListView*>(source)) {
        setItemModel(l->model_);
        margin_ = l->margin_;
        gravity_ = l->gravity_;
        ownPressScrolls_ = l->ownPressScrolls_;
    }
}

// --- PageView ---

PageView* PageView::create() { return createObject<PageView>(); }

PageView::PageView() { setDirection(Direction::Horizontal); }

void PageView::setContentSize(const Size& s) {
    ScrollView::setContentSize(s);
    layoutPages();
}

void PageView::layoutPages() {
    if (!inner_) return;
    Size view = getContentSize();
    inner_->setContentSize(
        Size(view.width * static_cast<float>(std::max<size_t>(1, pages_.size())), view.height));
    for (size_t i = 0; i < pages_.size(); ++i) {
        Widget* p = pages_[i];
        p->setContentSize(view);
        Vec2 ap = p->getAnchorPoint();
        p->setPosition(Vec2(view.width * static_cast<float>(i) + ap.x * view.width, ap.y * view.height));
    }
    if (current_ >= 0) setInnerContainerPosition(Vec2(-view.width * static_cast<float>(current_), 0.f));
}

void PageView::onInnerChildrenChanged() {
    // A page that left the container by itself is no longer a page. Only pointers are compared:
    // the page may be gone.
    const auto& kids = inner_->getChildren();
    size_t before = pages_.size();
    std::erase_if(pages_, [&](Widget* p) { return std::find(kids.begin(), kids.end(), p) == kids.end(); });
    if (pages_.size() == before) return;
    if (pages_.empty()) {
        current_ = -1;
    } else if (current_ >= static_cast<long>(pages_.size())) {
        current_ = static_cast<long>(pages_.size()) - 1;
    }
    layoutPages();
}

void PageView::addPage(Widget* page) { insertPage(page, pages_.size()); }

void PageView::insertPage(Widget* page, size_t index) {
    if (!page || page->getParent()) return;
    index = std::min(index, pages_.size());
    inner_->addChild(page);
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    if (current_ < 0) current_ = 0;
    layoutPages();
}

void PageView::removePage(Widget* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it != pages_.end()) removePageAtIndex(static_cast<size_t>(it - pages_.begin()));
}

void PageView::removePageAtIndex(size_t index) {
    if (index >= pages_.size()) return;
    Widget* p = pages_[index];
    pages_.erase(pages_.begin() + static_cast<long>(index));
    inner_->removeChild(p, true);
    if (pages_.empty()) {
        current_ = -1;
    } else if (current_ >= static_cast<long>(pages_.size())) {
        current_ = static_cast<long>(pages_.size()) - 1;
    }
    layoutPages();
}

void PageView::removeAllPages() {
    pages_.clear();
    inner_->removeAllChildren();
    current_ = -1;
    layoutPages();
}

void PageView::setCurrentPageIndex(long index) {
    if (index < 0 || index >= static_cast<long>(pages_.size())) return;
    current_ = index;
    setInnerContainerPosition(Vec2(-getContentSize().width * static_cast<float>(index), 0.f));
}

void PageView::turnTo(long index) {
    bool changed = index != current_;
    current_ = index;
    if (changed && pageCallback_) {
        auto cb = pageCallback_;
        cb(this, EventType::Turning);
    }
}

void PageView::scrollToPage(long index, float seconds) {
    if (index < 0 || index >= static_cast<long>(pages_.size())) return;
    startAutoScroll(Vec2(-getContentSize().width * static_cast<float>(index), 0.f), seconds, false);
    turnTo(index);
}

void PageView::onDragEnded() {
    float w = getContentSize().width;
    if (w <= 0.f || pages_.empty()) return;
    // How far the current page has been dragged, in units; positive towards the next page.
    float dragged = -getInnerContainerPosition().x - w * static_cast<float>(current_);
    float threshold = useThreshold_ ? threshold_ : w * 0.25f;
    long target = current_;
    if (dragged > threshold) target = current_ + 1;
    if (dragged < -threshold) target = current_ - 1;
    target = std::clamp(target, 0L, static_cast<long>(pages_.size()) - 1);
    scrollToPage(target);
}

}  // namespace engine::ui
