/*
 * Declares a scrolling table that asks a data source for its cells and reports touches, scrolling
 * and recycling to a delegate. The source tells how many lines there are and how large each is,
 * and supplies a cell for a given index. Cells in view sit in `used_` under the container, while
 * those out of view wait in `freed_`, where the source can fetch them through dequeueCell() before
 * making new ones. Scrolling moves the container, so the offset and the container's position are
 * one and the same value.
 */
#pragma once

#include <deque>
#include <vector>

#include "engine/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {

class TableView;

// One line of a table view; reused for other lines once it scrolls out of view.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    const char* getKind() const override { return "TableViewCell"; }
    long getIdx() const { return idx_; }
    void setIdx(long i) { idx_ = i; }
    // Puts the cell back to the index of a newly created one, -1, meaning that it stands for no
    // line. Whatever was put into the cell for its former line is left in place.
    void reset() { idx_ = -1; }

protected:
    // The class adds no copying of its own, so a clone starts with index -1 rather than with the
    // index of the cell it was made from.
    Node* createCloneInstance() const override { return TableViewCell::create(); }

private:
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Ignores `idx` by default, so a source whose cells are all alike overrides only
    // cellSizeForTable(), and one with cells of different sizes overrides this method.
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    // A source must supply this method and the count below. A cell taken from dequeueCell() may
    // still show another line's content, so everything that differs between lines has to be set
    // again.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

// Every notice has a default body, so a delegate overrides just those it needs. A class that
// overrides one form of tableCellTouched hides the other from calls made through its own type,
// though not from calls through this base.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    // Called when a touch that began on a cell ends inside the table view; by default it
    // passes on to the two-argument notice.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell, Touch* touch) {
        tableCellTouched(table, cell);
    }
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
    virtual void scrollViewDidScroll(TableView* table) {}
    virtual void scrollViewDidZoom(TableView* table) {}
};

// A scrolling list of cells asked from a data source; only the cells in view exist, the
// others wait in a queue for dequeueCell(). The content offset is the container's position:
// (0, 0) or below.
class TableView : public Node {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };
    enum class VerticalFillOrder { TopDown = 0, BottomUp = 1 };

    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    TableView();
    ~TableView() override;
    const char* getKind() const override { return "TableView"; }

    // Only stores the pointer; the call itself asks for no cells and takes no ownership of the
    // source.
    void setDataSource(TableViewDataSource* s) { source_ = s; }
    TableViewDataSource* getDataSource() const { return source_; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    // Only stores the direction; no cell is moved by this call.
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setVerticalFillOrder(VerticalFillOrder o);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setViewSize(const Size& s);
    const Size& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }
    // The size of all cells together.
    const Size& getContainerSize() const;

    void reloadData();
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(long idx) const;
    void updateCellAtIndex(long idx);
    void insertCellAtIndex(long idx);
    void removeCellAtIndex(long idx);

    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    // The upper end of the scroll range is fixed, while the lower end has to be worked out by
    // minContainerOffset().
    Vec2 maxContainerOffset() const { return Vec2(); }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    size_t getQueuedCellCount() const { return freed_.size(); }
    size_t getUsedCellCount() const { return used_.size(); }

    static constexpr float kDragThreshold = 8.f;

private:
    bool onTouchBegan(Touch* t);
    void onTouchMoved(Touch* t);
    void onTouchEnded(Touch* t);
    void onTouchCancelled(Touch* t);
    bool touchInView(const Vec2& world) const;
    TableViewCell* cellAtWorldPoint(const Vec2& world) const;
    long indexFromOffset(float along) const;
    Vec2 offsetFromIndex(long idx) const;
    void updateCellPositions();
    void updateContentSize();
    void scrolled();
    void recycle(TableViewCell* cell);
    long count() const;

    TableViewDataSource* source_ = nullptr;
    // Null until setDelegate() is called, so code that sends a notice must allow for a table
    // without a delegate.
    TableViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Vertical;
    // A new table fills bottom up; a list read from the top has to ask for TopDown.
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    Size viewSize_;
    Node* container_ = nullptr;
    std::vector<float> positions_;
    std::vector<TableViewCell*> used_;  // children of the container
    // Each entry carries a reference, which has to be given up or handed on when the cell leaves
    // the queue.
    std::deque<TableViewCell*> freed_;  // retained
    bool offsetSet_ = false;
    Direction oldDirection_ = Direction::Vertical;
    bool touchEnabled_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;
    TableViewCell* touchedCell_ = nullptr;
    bool dragging_ = false;
    Vec2 touchStart_;
};

}  // namespace engine::ui
