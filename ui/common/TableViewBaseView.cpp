/*
 * Runs several grids of one window through a single data source and delegate, telling them apart
 * by the table view's tag, which is the grid's index in every per-grid list. The layout is loaded
 * first, then __initTableView builds the tables, whose callbacks ask for line counts, sizes and
 * cells. A line holds several items, so item index and line number are converted into each other
 * throughout. A touch or selectTableviewCell stores the selected index, reloads the grid so that
 * the painting hooks see it, and then calls freshInfo.
 */
#include "ui/common/TableViewBaseView.h"

#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "ui/common/HelpFunc.h"

using engine::ui::TableView;
using engine::ui::TableViewCell;

namespace {
// Items in the template are numbered from 1, while the loops and indexes count from 0, hence the k
// + 1 in callers.
std::string itemPath(uint32_t k) { return "Cell/Cell_" + std::to_string(k); }
}  // namespace

uint32_t CTableViewBaseView::at(const std::vector<uint32_t>& list, TableViewSign sign,
                                const char* what) const {
    // The fallback of 0 makes a missing count or line size act as an empty grid instead of reading
    // past the list.
    if (sign < list.size()) return list[sign];
    engine::log("CTableViewBaseView: no %s for grid %u", what, sign);
    return 0;
}

void CTableViewBaseView::initTableLayer(const std::string& path) {
    // When loading fails m_pRoot stays null; __initTableView then records a null table for each
    // grid, and the other methods skip those.
    m_pRoot = HelpFunc::CreateUINode(path, true);
    if (m_pRoot == nullptr) {
        engine::log("CTableViewBaseView: %s does not load", path.c_str());
        return;
    }
    addChild(m_pRoot, 0, "CTableViewBaseView");
}

void CTableViewBaseView::__initTableView(const std::vector<TableViewParameters>& params) {
    // Set before any table exists, because validSign checks tags against it during the reloads
    // below. The derived window has to fill m_ItemCounts before this call, or those first reloads
    // find no count and show nothing. The per-grid lists are appended to, so signs match the
    // positions in params on a first call only.
    m_TableCount = static_cast<uint32_t>(params.size());
    for (size_t n = 0; n < params.size(); ++n) {
        const TableViewParameters& p = params[n];
        m_LayoutPaths.push_back(p.layoutPath);
        m_ItemsPerLine.push_back(p.itemsPerLine);
        m_SelectedIndexes.push_back(0);

        engine::Node* grid = m_pRoot ? m_pRoot->getChildByPath(p.layoutPath) : nullptr;
        engine::Node* cell = grid ? grid->getChildByName("Cell") : nullptr;
        engine::Node* list = grid ? grid->getChildByName("List") : nullptr;
        if (cell == nullptr || list == nullptr) {
            // Kept in step with the other lists so that the next grids keep their signs.
            engine::log("CTableViewBaseView: grid %s lacks its Cell or List", p.layoutPath.c_str());
            m_CellSizes.push_back(engine::Size());
            m_TableViews.push_back(nullptr);
            continue;
        }
        // The template stays in the layout, hidden, as the source that tableCellAtIndex clones
        // from.
        cell->setVisible(false);
        m_CellSizes.push_back(cell->getContentSize());
        if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) lv->removeAllItems();
        const engine::Size size = list->getContentSize();

        TableView* table = TableView::create(this, size);
        // The tag must be in place before reloadData, since the callbacks know the grid by nothing
        // else.
        table->setTag(static_cast<int>(n));
        table->setDirection(p.direction == 0 ? TableView::Direction::Horizontal
                                             : TableView::Direction::Vertical);
        table->setIgnoreAnchorPointForPosition(false);
        table->setAnchorPoint(engine::Vec2(0.f, 0.f));
        table->setPosition(list->getPosition());
        table->setDelegate(this);
        table->setVerticalFillOrder(p.fillOrder == 0 ? TableView::VerticalFillOrder::TopDown
                                                     : TableView::VerticalFillOrder::BottomUp);
        table->reloadData();
        // The table joins the same parent as the list, so the list's position holds for it
        // unchanged.
        grid->addChild(table);
        m_TableViews.push_back(table);
    }
}

void CTableViewBaseView::refreshUI() {
    // Only signs 0 and 1 are reloaded here; a later grid is reloaded through freshTableView.
    for (size_t i = 0; i < m_TableViews.size() && i < 2; ++i) {
        if (m_TableViews[i]) m_TableViews[i]->reloadData();
    }
}

long CTableViewBaseView::numberOfCellsInTableView(TableView* table) {
    const long t = table->getTag();
    if (!validSign(t)) return 0;
    const uint32_t perLine = at(m_ItemsPerLine, static_cast<TableViewSign>(t), "items per line");
    if (perLine == 0) return 0;
    const uint32_t count = at(m_ItemCounts, static_cast<TableViewSign>(t), "item count");
    // Rounds up so that a partly filled last line gets a cell: 7 items at 3 per line give (7 + 2)
    // / 3 = 3 lines. The zero check above guards this division.
    return static_cast<long>((count + perLine - 1) / perLine);
}

engine::Size CTableViewBaseView::tableCellSizeForIndex(TableView* table, long) {
    const long t = table->getTag();
    if (!validSign(t) || static_cast<size_t>(t) >= m_CellSizes.size()) return engine::Size();
    return m_CellSizes[static_cast<size_t>(t)];
}

TableViewCell* CTableViewBaseView::tableCellAtIndex(TableView* table, long line) {
    TableViewCell* cell = table->dequeueCell();
    const long tag = table->getTag();
    // The table still needs a cell for an unknown tag, so it gets one without painting.
    if (!validSign(tag)) return cell ? cell : TableViewCell::create();
    const auto t = static_cast<TableViewSign>(tag);
    if (cell == nullptr) {
        cell = TableViewCell::create();
        engine::Node* grid = m_pRoot ? m_pRoot->getChildByPath(m_LayoutPaths[t]) : nullptr;
        engine::Node* tmpl = grid ? grid->getChildByName("Cell") : nullptr;
        if (tmpl != nullptr) {
            engine::Node* copy = tmpl->clone();
            copy->setPosition(0.f, 0.f);
            if (auto* w = dynamic_cast<engine::ui::Widget*>(copy)) w->setTouchEnabled(false);
            copy->setVisible(true);
            cell->addChild(copy, 0, "Cell");
        }
    }
    cell->setTag(static_cast<int>(line));
    const uint32_t count = at(m_ItemCounts, t, "item count");
    // The line is painted before its items, so setCell has the last word on anything both of them
    // touch.
    setCellForLine(cell, t, line);
    const uint32_t perLine = at(m_ItemsPerLine, t, "items per line");
    for (uint32_t k = 0; k < perLine; ++k) {
        engine::Node* item = cell->getChildByPath(itemPath(k + 1));
        if (item == nullptr) continue;
        const uint64_t index = static_cast<uint64_t>(line) * perLine + k;
        const bool shown = index < count;
        // Set both ways, because a reused cell may have hidden items from a short line or shown
        // ones from a full line.
        item->setVisible(shown);
        if (shown) {
            // tableCellTouched reads the item index back from this tag.
            item->setTag(static_cast<int>(index));
            setCell(item, t, line, static_cast<uint32_t>(index));
        }
    }
    return cell;
}

void CTableViewBaseView::tableCellTouched(TableView* table, TableViewCell* cell, engine::Touch* touch) {
    const long tag = table->getTag();
    if (!validSign(tag) || touch == nullptr) return;
    const auto t = static_cast<TableViewSign>(tag);
    const uint32_t perLine = at(m_ItemsPerLine, t, "items per line");
    for (uint32_t k = 1; k <= perLine; ++k) {
        engine::Node* item = cell->getChildByPath(itemPath(k));
        // A hidden item may carry the tag of an earlier line, so it must not be picked.
        if (item == nullptr || !item->isVisible()) continue;
        engine::Node* select = item->getChildByName("Select");
        if (select == nullptr) continue;
        engine::Rect box = select->getBoundingBox();
        // The bounding box is in the parent's coordinates and the touch in world ones, so the
        // origin is converted before the test.
        box.origin = select->getParent()->convertToWorldSpace(box.origin);
        if (!box.containsPoint(touch->getLocation())) continue;
        const auto index = static_cast<uint32_t>(item->getTag());
        // The count may have shrunk since the cell was painted; then the old selection stays,
        // though the grid and info are still refreshed.
        if (index < at(m_ItemCounts, t, "item count")) m_SelectedIndexes[t] = index;
        freshTableView(t, false);
        freshInfo(t);
        return;
    }
}

void CTableViewBaseView::freshTableView(TableViewSign sign, bool reset) {
    if (sign >= m_TableCount || sign >= m_TableViews.size() || m_TableViews[sign] == nullptr) return;
    TableView* table = m_TableViews[sign];
    if (reset) {
        table->reloadData();
        return;
    }
    const engine::Vec2 offset = table->getContentOffset();
    table->reloadData();
    // The same offset is put back without animation, so rows hold their place while the content
    // size is unchanged.
    table->setContentOffset(offset, false);
}

void CTableViewBaseView::navigateTableviewCell(TableViewSign sign, uint32_t index) {
    if (sign >= m_TableCount || sign >= m_TableViews.size() || m_TableViews[sign] == nullptr) return;
    if (index > at(m_ItemCounts, sign, "item count")) return;
    TableView* table = m_TableViews[sign];
    const uint32_t perLine = at(m_ItemsPerLine, sign, "items per line");
    const uint32_t count = at(m_ItemCounts, sign, "item count");
    const float lines = perLine == 0 ? 0.f : static_cast<float>((count + perLine - 1) / perLine);
    const float line = perLine == 0 ? 0.f : static_cast<float>(index / perLine);
    const engine::Size c = m_CellSizes[sign];
    const engine::Size content = table->getContainerSize();
    const engine::Size view = table->getViewSize();
    if (table->getDirection() == TableView::Direction::Vertical) {
        float y = 0.f;
        if (c.height * lines >= content.height) {
            y = content.height - (c.height * lines - c.height * line);
            if (y < 0.f) y = 0.f;
            if (y > content.height - view.height) y = content.height - view.height;
        }
        // y counts from the bottom of the content; a top-down grid has its first line at the top.
        // A grid shorter than its view has nothing to scroll: y already holds its resting place.
        if (table->getVerticalFillOrder() == TableView::VerticalFillOrder::TopDown &&
            content.height >= view.height) {
            y = content.height - view.height - y;
        }
        table->setContentOffset(engine::Vec2(0.f, -y), false);
    } else {
        float x = 0.f;
        if (c.width * lines >= c.width * line) {
            x = content.width - (c.width * lines - c.width * line);
            if (x < 0.f) x = 0.f;
            if (x > content.width - view.width) x = content.width - view.width;
        }
        table->setContentOffset(engine::Vec2(-x, 0.f), false);
    }
}

void CTableViewBaseView::selectTableviewCell(TableViewSign sign, uint32_t index) {
    if (sign >= m_TableCount) return;
    // An index past the count leaves the selection as it was, but the reload and freshInfo still
    // run. The grid is not scrolled to the item; navigateTableviewCell does that.
    if (index < at(m_ItemCounts, sign, "item count") && sign < m_SelectedIndexes.size())
        m_SelectedIndexes[sign] = index;
    freshTableView(sign, false);
    freshInfo(sign);
}
