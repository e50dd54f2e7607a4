/*
 * Draws a pet's story as a horizontal strip of chapter cells and opens a text panel for an
 * unlocked one. The redraw door calls drawChapters, which refreshes the chapter count and story
 * list through initdata and then reloads the table; the table in turn asks this class for its
 * cells. Tasks and stories are matched by position, so index i means the same chapter in both
 * lists. A tapped cell gives its task id back through its tag, and the timeline's tag tells the
 * end-of-animation callback whether the panel was being shown or hidden.
 */
#include "ui/features/petfight/CPetGrowUpStory.h"

#include <algorithm>

#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightTouch.h"
#include "ui/features/petfight/PetGrowthTasks.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;

// Sets the strip's length by card grade. A grade outside 4 to 6 gives 0, which leaves the strip
// without cells.
int chaptersOfGrade(int grade) {
    switch (grade) {
    case 4: return 3;
    case 5: return 5;
    case 6: return 7;
    default: return 0;
    }
}

// Position of the id in the list, or -1.
int positionOf(const std::vector<int32_t>& list, int id) {
    // A repeated id gives its first position: 7 in {5, 7, 7} is at 1.
    auto it = std::find(list.begin(), list.end(), id);
    return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

}  // namespace

CPetGrowUpStory* CPetGrowUpStory::create() { return engine::createObject<CPetGrowUpStory>(); }

// Only a missing layout makes this fail. Without the strip parts or the story panel the popup
// still opens, and the later methods test table, panel and timeline for null.
bool CPetGrowUpStory::initLayer(int card) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetGrowUpStory: %s is missing; no popup", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    petCard = card;
    // Run before the table exists, since reloadData asks for the cell count and that comes from
    // chapterCount.
    initdata();
    if (!nodes::bindTouchAt(rootNode, "Root/Btn_Close", this, &CPetGrowUpStory::onClickCloseButton))
        engine::log("CPetGrowUpStory: the layout has no Root/Btn_Close; only the back key closes it");
    engine::Node* panel = nodes::child(rootNode, "Root/Panel_Story");
    if (panel != nullptr) {
        panel->setVisible(false);
        nodes::bindTouchAt(panel, "Btn", this, &CPetGrowUpStory::onClickHideButton);
    }

    engine::Node* strip = nodes::child(rootNode, "Root/Panel_Cell");
    engine::Node* tmpl = nodes::child(strip, "Panel_Cell");
    engine::Node* list = nodes::child(strip, "List");
    if (tmpl == nullptr || list == nullptr) {
        engine::log("CPetGrowUpStory: the layout has no chapter template or strip; the story stays empty");
    } else {
        // The template stays in the layout, hidden, because tableCellAtIndex looks it up and
        // clones it for each new cell. Its size is kept as the size of every cell.
        tmpl->setVisible(false);
        cellSize = tmpl->getContentSize();
        list->removeAllChildren();
        table = engine::ui::TableView::create(this, list->getContentSize());
        table->setTag(0);
        table->setDirection(engine::ui::TableView::Direction::Horizontal);
        table->setIgnoreAnchorPointForPosition(false);
        table->setAnchorPoint(engine::Vec2(0, 0));
        // The layout's List node only lends its size and position; the table is added beside it as
        // a child of the strip, so both share one coordinate space.
        table->setPosition(list->getPosition());
        table->setDelegate(this);
        table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::BottomUp);
        table->reloadData();
        strip->addChild(table);
        table->reloadData();
    }

    // Run on the panel, the timeline lives as long as it; without the panel there is nothing to animate.
    if (panel != nullptr) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            timeline = t;
            panel->runAction(t);
            // One callback serves both animations, so the tag must be set before each play:
            // kShowTag leaves the panel visible at the last frame, kHideTag leaves it hidden.
            t->setLastFrameCallFunc([t, panel] {
                if (t->getTag() == kShowTag)
                    panel->setVisible(true);
                else if (t->getTag() == kHideTag)
                    panel->setVisible(false);
            });
        }
    }
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetGrowUpStory::drawChapters() {
    // Refreshed before the reload, so the cells are counted and titled from the same state of the
    // pet.
    initdata();
    const SEnhanceInfoWithConfig* pet = petgrowth::petRecord(petCard);
    if (pet != nullptr && pet->config != nullptr)
        nodes::setTextAt(rootNode, "Root/Panel_Title/Tag_Name", pet->config->Name);
    if (table != nullptr) table->reloadData();
}

// A pet missing from the store gives 0 chapters and no stories. The list is cleared first, so
// entries of an earlier draw are not kept when the pet or its config is absent.
void CPetGrowUpStory::initdata() {
    const SEnhanceInfoWithConfig* pet = petgrowth::petRecord(petCard);
    chapterCount = pet != nullptr ? chaptersOfGrade(CEnhanceMgr::cardGrade(pet)) : 0;
    stories.clear();
    if (pet != nullptr && pet->config != nullptr) stories = CPetFightingModel::Instance()->getEnhanceStory(pet->config->Id);
}

// Asked anew on each call rather than cached, so cells and taps go by the model's present list.
// Card id 0 gives an empty list.
std::vector<int32_t> CPetGrowUpStory::tasks() const {
    return petCard != 0 ? CPetFightingModel::Instance()->getEnhanceIdForTasks(petCard) : std::vector<int32_t>{};
}

// Status 3 is the one that opens a chapter. A task without a record, with an id of 0 or below,
// counts as locked.
bool CPetGrowUpStory::unlocked(int taskId) {
    const AssignTaskData t = petgrowth::taskRecord(taskId);
    return t.id > 0 && t.status == 3;
}

long CPetGrowUpStory::numberOfCellsInTableView(engine::ui::TableView*) { return chapterCount; }

engine::Size CPetGrowUpStory::tableCellSizeForIndex(engine::ui::TableView*, long) { return cellSize; }

// Fills a reused or new cell. The cloned template is added once under the name Cell and stays with
// the cell, so visibility, tag and the open or locked part are set again on every call.
engine::ui::TableViewCell* CPetGrowUpStory::tableCellAtIndex(engine::ui::TableView* view, long idx) {
    engine::ui::TableViewCell* cell = view != nullptr ? view->dequeueCell() : nullptr;
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (engine::Node* tmpl = nodes::child(rootNode, "Root/Panel_Cell/Panel_Cell")) {
            engine::Node* c = tmpl->clone();
            c->setPosition(engine::Vec2(0, 0));
            // Touch is switched off in the clone; taps on a chapter are handled by
            // tableCellTouched.
            nodes::disableTouch(c);
            c->setVisible(true);
            cell->addChild(c, 1, "Cell");
        }
    }
    engine::Node* c = cell->getChildByName("Cell");
    if (c == nullptr) return cell;
    const std::vector<int32_t> ids = tasks();
    // The grade may allow more chapters than there are tasks. With 7 chapters and 5 tasks n is 5,
    // and the cells at index 5 and 6 are hidden.
    const long n = std::min<long>(static_cast<long>(ids.size()), chapterCount);
    // Set in both directions, because a reused cell may have been hidden for its last index.
    c->setVisible(idx >= 0 && idx < n);
    if (idx < 0 || idx >= n) return cell;
    const int id = ids[static_cast<size_t>(idx)];
    // The tag carries the task id to tableCellTouched, which then needs no index.
    c->setTag(id);
    const bool open = unlocked(id);
    engine::Node* shown = c->getChildByName(open ? "Story_Open" : "Story_Lock");
    nodes::show(c->getChildByName("Story_Open"), open);
    nodes::show(c->getChildByName("Story_Lock"), !open);
    if (static_cast<size_t>(idx) < stories.size() && stories[static_cast<size_t>(idx)] != nullptr)
        nodes::setTextAt(shown, "Tag", stories[static_cast<size_t>(idx)]->Tag);
    return cell;
}

// Ignores hidden cells and touches outside the drawn chapter. The unlock state is read again at
// the tap, so it does not depend on when the cell was drawn.
void CPetGrowUpStory::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* c = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (c == nullptr || !c->isVisible() || touch == nullptr) return;
    if (!petfight::touchInside(c, touch->getLocation())) return;
    const int id = c->getTag();
    if (unlocked(id)) {
        freshStoryPanel(id);
        return;
    }
    // The tip counts from 1: a locked task at position 2 is named as 3. An id no longer in the
    // list falls back to 1.
    const int at = positionOf(tasks(), id);
    MessageTip::CreateTips(
        TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLocked), at >= 0 ? at + 1 : 1));
}

// Shows the story at the task's position in the list. An unknown id gives -1, raised to 0, so the
// first story is used; a position past the stories leaves the texts unchanged.
void CPetGrowUpStory::freshStoryPanel(int taskId) {
    engine::Node* panel = nodes::child(rootNode, "Root/Panel_Story");
    if (panel == nullptr) return;
    // Shown at once, since the timeline callback sets visibility only at the last frame and there
    // may be no timeline.
    panel->setVisible(true);
    if (auto* scroll = dynamic_cast<engine::ui::ScrollView*>(panel->getChildByName("Scrol")))
        scroll->scrollToTop(0.01f, false);
    const int at = std::max(0, positionOf(tasks(), taskId));
    if (static_cast<size_t>(at) < stories.size() && stories[static_cast<size_t>(at)] != nullptr) {
        nodes::setTextAt(panel, "Text_Title", stories[static_cast<size_t>(at)]->Title);
        nodes::setTextAt(panel, "Scrol/Text", stories[static_cast<size_t>(at)]->Content);
    }
    if (timeline != nullptr) {
        timeline->setTag(kShowTag);
        timeline->play("animation1", false);
    }
}

// Hides the story panel only; the popup and its chapter strip stay open.
void CPetGrowUpStory::onClickHideButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    nodes::showAt(rootNode, "Root/Panel_Story", false);
    if (timeline != nullptr) {
        timeline->setTag(kHideTag);
        timeline->play("animation2", false);
    }
}

void CPetGrowUpStory::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeFromParentAndCleanup(true);
}

// Reloads the cells without running initdata, so the chapter count and stories remain those of the
// last draw.
void CPetGrowUpStory::refreshUI() { freshTableView(true); }

// With reload the table is rebuilt; without it each index is updated in place. Neither path
// changes chapterCount.
void CPetGrowUpStory::freshTableView(bool reload) {
    if (table == nullptr) return;
    if (reload) {
        table->reloadData();
        return;
    }
    for (long i = 0; i < chapterCount; ++i) table->updateCellAtIndex(i);
}
