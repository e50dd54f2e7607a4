/*
 * Shows a long list through a small window by keeping cell nodes only for the rows in view.
 * reloadData() asks the data source for all sizes, turns them into running offsets and resizes the
 * container; scrolled() then maps the container's position to a range of indices, recycles cells
 * outside it and requests missing ones. Drags and setContentOffset() move the container first and
 * call scrolled() afterwards, because the range is read from its position. Recycled cells wait in
 * a queue from which the data source can take them through dequeueCell().
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine::ui {

namespace {
const char* kAnimatedOffsetKey = "table_view_animated_offset";
}

TableViewCell* TableViewCell::create() { return createObject<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    auto* t = createObject<TableView>();
    t->source_ = source;
    t->setViewSize(viewSize);
    return t;
}

// The release() drops the reference from `new`, which leaves the node tree owning the container
// and container_ as a borrowed pointer.
TableView::TableView() {
    container_ = new Node();
    addChild(container_, 0, "__container");
    container_->release();
    setTouchEnabled(true);
}

TableView::~TableView() {
    // Each queued cell still carries the retain taken in recycle(), so it is given back here. The
    // listener's lambdas capture `this`, so it has to be unregistered before the table goes away.
    for (auto* c : freed_) c->release();
    if (listener_) {
        Director::getInstance().getEventDispatcher().removeEventListener(listener_);
        listener_->release();
    }
}

void TableView::setTouchEnabled(bool on) {
    // Without this check a second call with `true` would overwrite listener_ and lose track of the
    // one already registered.
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    auto& d = Director::getInstance().getEventDispatcher();
    if (on) {
        listener_ = new EventListenerTouchOneByOne();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
        listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
        listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
        d.addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (listener_) {
        d.removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
}

void TableView::setViewSize(const Size& s) {
    viewSize_ = s;
    setContentSize(s);
}

void TableView::setVerticalFillOrder(VerticalFillOrder o) {
    if (o == fillOrder_) return;
    fillOrder_ = o;
    // With no cells on show there is nothing to rearrange; the next reload picks up the new order.
    if (!used_.empty()) reloadData();
}

const Size& TableView::getContainerSize() const { return container_->getContentSize(); }

// A missing source or a negative answer counts as an empty list.
long TableView::count() const {
    return source_ ? std::max(0L, source_->numberOfCellsInTableView(const_cast<TableView*>(this))) : 0;
}

// Builds running sums with one extra entry for the total: sizes 30, 50, 20 give 0, 30, 80, 100.
// Cell i thus spans positions_[i] to positions_[i + 1], and an empty list still holds a single 0.
// Every index is asked for its size, so the cost grows with the whole list.
void TableView::updateCellPositions() {
    long n = count();
    positions_.assign(static_cast<size_t>(n) + 1, 0.f);
    float cur = 0.f;
    for (long i = 0; i < n; ++i) {
        positions_[static_cast<size_t>(i)] = cur;
        Size s = source_->tableCellSizeForIndex(this, i);
        cur += direction_ == Direction::Horizontal ? s.width : s.height;
    }
    positions_[static_cast<size_t>(n)] = cur;
}

void TableView::updateContentSize() {
    float total = positions_.empty() ? 0.f : positions_.back();
    // How far a top-down list is scrolled from its top, before its size changes.
    const float fromTop = container_->getPosition().y - minContainerOffset().y;
    if (direction_ == Direction::Horizontal) {
        container_->setContentSize(Size(total, viewSize_.height));
    } else {
        container_->setContentSize(Size(viewSize_.width, total));
    }
    // A change of direction counts as a first fill too, since the old offset ran along the other
    // axis. The new content size must already be set, as minContainerOffset() depends on it.
    if (!offsetSet_ || oldDirection_ != direction_) {
        // First fill: the start of the list in view.
        container_->setPosition(direction_ == Direction::Horizontal ? Vec2()
                                                                    : Vec2(0.f, minContainerOffset().y));
        offsetSet_ = true;
        oldDirection_ = direction_;
        return;
    }
    // A list that shrank must not stay scrolled past its end; a top-down one keeps its place
    // from the top, where its first rows are, whether rows came or went below.
    Vec2 lo = minContainerOffset();
    Vec2 off = container_->getPosition();
    if (direction_ == Direction::Horizontal) {
        off.x = lo.x > 0.f ? 0.f : std::clamp(off.x, lo.x, 0.f);
    } else if (fillOrder_ == VerticalFillOrder::TopDown) {
        // With a view of 100 and content of 300, the lowest offset is -200; at -150 the list is 50
        // from its top. Growing to 400 moves the lowest to -300, so the offset becomes -250, still
        // 50 from the top. Content shorter than the view is pinned to the view's top edge.
        off.y = lo.y > 0.f ? lo.y : std::clamp(lo.y + fromTop, lo.y, 0.f);
    } else {
        off.y = lo.y > 0.f ? lo.y : std::clamp(off.y, lo.y, 0.f);
    }
    container_->setPosition(off);
}

// The most negative offset a scroll may reach: view 100 and content 300 give -200. A positive
// result means the content is smaller than the view on that axis, which callers check before
// clamping, as std::clamp needs its low bound not above its high one.
Vec2 TableView::minContainerOffset() const {
    Size c = container_->getContentSize();
    return Vec2(viewSize_.width - c.width * container_->getScaleX(),
                viewSize_.height - c.height * container_->getScaleY());
}

Vec2 TableView::offsetFromIndex(long idx) const {
    float along = positions_[static_cast<size_t>(idx)];
    if (direction_ == Direction::Horizontal) return Vec2(along, 0.f);
    if (fillOrder_ == VerticalFillOrder::TopDown) {
        float h = positions_[static_cast<size_t>(idx) + 1] - along;
        // Positions run down from the top while y runs up, so the cell's bottom edge is needed.
        // With sizes 30, 50, 20, index 1 sits at 100 - 30 - 50 = 20.
        return Vec2(0.f, container_->getContentSize().height - along - h);
    }
    return Vec2(0.f, along);
}

long TableView::indexFromOffset(float along) const {
    long n = static_cast<long>(positions_.size()) - 1;
    if (n <= 0) return -1;
    // Finds the first cell starting beyond the point and steps back one. With starts 0, 30, 80, a
    // point at 30 gives index 1 and one at 29 gives 0. The total is left out of the search, and
    // points outside the list clamp to the first or last cell.
    auto it = std::upper_bound(positions_.begin(), positions_.end() - 1, along);
    long idx = static_cast<long>(it - positions_.begin()) - 1;
    return std::clamp(idx, 0L, n - 1);
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (auto* c : used_) {
        if (c->getIdx() == idx) return c;
    }
    return nullptr;
}

void TableView::recycle(TableViewCell* cell) {
    if (delegate_) delegate_->tableCellWillRecycle(this, cell);
    auto it = std::find(used_.begin(), used_.end(), cell);
    if (it != used_.end()) used_.erase(it);
    // Retained before it leaves the container, whose removal could otherwise drop the last
    // reference. dequeueCell() or the destructor balances this.
    cell->retain();
    freed_.push_back(cell);
    cell->reset();
    if (cell->getParent() == container_) container_->removeChild(cell, true);
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    TableViewCell* c = freed_.front();
    freed_.pop_front();
    c->autorelease();  // the caller's to keep
    return c;
}

void TableView::updateCellAtIndex(long idx) {
    // The source's count may have grown since the offsets were built, so the index must also have
    // both its start and end in positions_.
    if (!source_ || idx < 0 || idx >= count() || static_cast<size_t>(idx) + 1 >= positions_.size()) return;
    // Recycling comes before the request so that the old cell is already in the queue when the
    // source looks for one to reuse.
    if (TableViewCell* old = cellAtIndex(idx)) recycle(old);
    TableViewCell* cell = source_->tableCellAtIndex(this, idx);
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2());
    cell->setPosition(offsetFromIndex(idx));
    if (!cell->getParent()) container_->addChild(cell);
    if (std::find(used_.begin(), used_.end(), cell) == used_.end()) used_.push_back(cell);
}

void TableView::scrolled() {
    // Delegate and source callbacks may release the table; this reference keeps it alive until the
    // method returns.
    RefPtr<TableView> keep(this);
    long n = std::min(count(), static_cast<long>(positions_.size()) - 1);
    if (n <= 0) {
        while (!used_.empty()) recycle(used_.back());
    } else {
        Vec2 off = container_->getPosition();
        float start, end;
        if (direction_ == Direction::Horizontal) {
            start = -off.x;
            end = -off.x + viewSize_.width;
        } else if (fillOrder_ == VerticalFillOrder::TopDown) {
            float h = container_->getContentSize().height;
            // With content 300, view 100 and offset -200, start is 300 - (200 + 100) = 0 and end
            // is 300 - 200 = 100: the top of the list.
            start = h - (-off.y + viewSize_.height);
            end = h - (-off.y);
        } else {
            start = -off.y;
            end = -off.y + viewSize_.height;
        }
        // A cell that only touches the far edge is not in view.
        long first = indexFromOffset(start);
        long last = indexFromOffset(end - 0.001f);
        // Collected first because recycle() erases from used_, which would invalidate the loop
        // above.
        std::vector<TableViewCell*> out;
        for (auto* c : used_) {
            if (c->getIdx() < first || c->getIdx() > last) out.push_back(c);
        }
        for (auto* c : out) recycle(c);
        for (long i = first; i <= last; ++i) {
            if (!cellAtIndex(i)) updateCellAtIndex(i);
        }
    }
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void TableView::reloadData() {
    RefPtr<TableView> keep(this);
    // A copy, since recycle() erases from used_ while the loop runs.
    std::vector<TableViewCell*> cells = used_;
    for (auto* c : cells) recycle(c);
    used_.clear();
    updateCellPositions();
    updateContentSize();
    if (count() > 0) scrolled();
}

void TableView::insertCellAtIndex(long) {
    // Offsets stay; every cell in view is asked again.
    reloadData();
}

void TableView::removeCellAtIndex(long) { reloadData(); }

void TableView::setContentOffset(const Vec2& offset, bool animated) {
    // An earlier animation is stopped first, or it would go on moving the container away from the
    // new offset. The offset is applied as given, without clamping.
    unschedule(kAnimatedOffsetKey);
    container_->stopAllActions();
    if (!animated) {
        container_->setPosition(offset);
        scrolled();
        return;
    }
    container_->runAction(MoveTo::create(0.15f, offset));
    schedule(
        [this](float) {
            // The action moves only the container, so cells are refreshed here as it goes.
            // Refreshing before the check means the final position is covered too.
            scrolled();
            if (container_->getNumberOfRunningActions() == 0) unschedule(kAnimatedOffsetKey);
        },
        kAnimatedOffsetKey);
}

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

bool TableView::touchInView(const Vec2& world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p);
}

TableViewCell* TableView::cellAtWorldPoint(const Vec2& world) const {
    if (positions_.size() < 2) return nullptr;
    Vec2 p = container_->convertToNodeSpace(world);
    float along;
    if (direction_ == Direction::Horizontal) {
        along = p.x;
    } else if (fillOrder_ == VerticalFillOrder::TopDown) {
        along = container_->getContentSize().height - p.y;
    } else {
        along = p.y;
    }
    // Rejects the empty space around the cells, which indexFromOffset() would otherwise clamp to
    // the first or last one.
    if (along < 0.f || along >= positions_.back()) return nullptr;
    return cellAtIndex(indexFromOffset(along));
}

bool TableView::onTouchBegan(Touch* t) {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    if (!touchInView(t->getLocation())) return false;
    RefPtr<TableView> keep(this);
    dragging_ = false;
    touchStart_ = t->getLocation();
    touchedCell_ = cellAtWorldPoint(t->getLocation());
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_);
    return true;
}

void TableView::onTouchMoved(Touch* t) {
    RefPtr<TableView> keep(this);
    if (!dragging_ && t->getLocation().distance(touchStart_) > kDragThreshold) {
        dragging_ = true;
        if (touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_);
        // Once the touch is a drag, clearing this keeps onTouchEnded() from reporting a tap.
        touchedCell_ = nullptr;
    }
    if (!dragging_) return;
    Vec2 off = container_->getPosition();
    Vec2 lo = minContainerOffset();
    Vec2 d = t->getDelta();
    if (direction_ == Direction::Horizontal) {
        if (lo.x < 0.f) off.x = std::clamp(off.x + d.x, lo.x, 0.f);
    } else if (lo.y < 0.f) {
        off.y = std::clamp(off.y + d.y, lo.y, 0.f);
    }
    // At either end, or when the content fits, nothing moved, so the delegate hears of no scroll.
    if (off == container_->getPosition()) return;
    container_->setPosition(off);
    scrolled();
}

void TableView::onTouchEnded(Touch* t) {
    RefPtr<TableView> keep(this);
    TableViewCell* cell = touchedCell_;
    touchedCell_ = nullptr;
    if (!cell || !delegate_) return;
    // The unhighlight callback may reload the table or drop the cell, which is still needed for
    // the tap that follows.
    RefPtr<TableViewCell> keepCell(cell);
    delegate_->tableCellUnhighlight(this, cell);
    if (touchInView(t->getLocation())) delegate_->tableCellTouched(this, cell, t);
}

void TableView::onTouchCancelled(Touch*) {
    RefPtr<TableView> keep(this);
    TableViewCell* cell = touchedCell_;
    touchedCell_ = nullptr;
    if (cell && delegate_) delegate_->tableCellUnhighlight(this, cell);
}

}  // namespace engine::ui
