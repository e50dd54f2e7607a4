/*
 * Shows the stored recordings as a two-page table and lets the player play, keep or delete them.
 * show builds the window when there is none yet, then updateStatus marks the tab and updateHUD
 * counts the page's list and reloads the table. Each cell writes its recording's list position
 * into its button tags, and the click handlers read it back and check it against a freshly fetched
 * list. Keeping and deleting first ask in a confirmation box that can outlive the window, so those
 * callbacks find the recording again by path and consult the shared alive flag before touching the
 * window.
 */
#include "battle/ui/ReplaySystemHUD.h"

#include <algorithm>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "session/ReplaySystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::ui::TouchEventType;
using nodes::tagOf;
using nodes::text;

constexpr const char* kPanel = "Root/ReplaySystem";
constexpr const char* kAuto = "-Auto";

// Touch handlers act on release only; the other touch phases are ignored.
bool replayEnded(TouchEventType type) { return type == TouchEventType::Ended; }

// Page 0 is the recent list, any other page the kept one. The result is a copy taken at this
// moment, so a position in it is good only as long as the store does not change. Without a store
// the list is empty.
std::vector<ReplaySystem::ReplayFileRecords> listOf(int page) {
    ReplaySystem* store = ReplaySystem::getInstance();
    if (store == nullptr) return {};
    return page == 0 ? store->recentList() : store->ownList();
}

// Where the file a box named stands in its list now; -1 (and a log line) once it has gone, as a
// recording saved or deleted meanwhile moves the others.
// A box's re-check that the replay it asked about is still on that page.
BoxRecheck stillListed(int page, const std::string& path) {
    // Page and path are captured by value because the check runs after the caller has returned. An
    // empty string means the recording is still there; otherwise the string gives the reason.
    return [page, path]() -> std::string {
        const auto list = listOf(page);
        const bool held = std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.path == path; });
        return held ? "" : "the replay left the list";
    };
}

// The last argument completes the log line with the consequence, such as "not deleted".
int placeOf(int page, const std::string& path, const char* what) {
    const auto list = listOf(page);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].path == path) return static_cast<int>(i);
    engine::log("ReplaySystemHUD: %s left the list while its box was open; %s", path.c_str(), what);
    return -1;
}

}  // namespace

ReplaySystemHUD* ReplaySystemHUD::create() { return engine::createObject<ReplaySystemHUD>(); }

ReplaySystemHUD::ReplaySystemHUD() = default;

// The flag is shared with open confirmation callbacks and tells them that the window has gone.
ReplaySystemHUD::~ReplaySystemHUD() {
    *alive = false;
    // Matches the retain in build.
    if (windowTimeline != nullptr) windowTimeline->release();
}

// "rec/a.bin" gives "a.bin"; a path without a slash is returned whole.
std::string ReplaySystemHUD::fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReplaySystemHUD::keptPathOf(const std::string& path) {
    // Only the file name loses its marker: a folder whose name holds it keeps its name.
    const size_t slash = path.rfind('/');
    // The search starts at the file name: in "a-Auto/b-Auto.rep" it starts at 7 and finds the
    // marker at 8, giving "a-Auto/b.rep". A name without the marker returns the path unchanged.
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t at = path.find(kAuto, nameAt);
    if (at == std::string::npos) return path;
    return path.substr(0, at) + path.substr(at + std::char_traits<char>::length(kAuto));
}

// Runs from show as long as windowRoot is null, so a layout that failed to load is tried again at
// the next show.
void ReplaySystemHUD::build() {
    windowRoot = HelpFunc::CreateUINode(kLayout, true);
    if (windowRoot == nullptr) {
        engine::log("ReplaySystemHUD: %s does not load", kLayout);
        return;
    }
    addChild(windowRoot, 0, "ReplaySystem");
    // Turns a member handler into a touch listener bound to this window.
    auto on = [this](void (ReplaySystemHUD::*h)(engine::Ref*, TouchEventType)) {
        return [this, h](engine::Ref* s, TouchEventType t) { (this->*h)(s, t); };
    };
    const std::string panel = kPanel;
    if (auto* close = nodes::childAs<engine::ui::Widget>(windowRoot, panel + "/Btn_Close")) close->addTouchEventListener(on(&ReplaySystemHUD::onClickBack));
    for (int k = 0; k < 2; ++k) {
        if (auto* tab = nodes::childAs<engine::ui::Widget>(windowRoot, panel + "/TabBar/Tab_" + std::to_string(k + 1))) {
            // Tags are page numbers from 0, node names count from 1: Tab_1 opens page 0.
            tab->setTag(k);
            tab->addTouchEventListener(on(&ReplaySystemHUD::onClickPage));
        }
    }
    // The hidden model row that tableCellAtIndex clones. The listeners are attached here once and
    // not again on the clones, so the cells depend on the clones carrying them; attach further
    // ones here, before the table asks for cells.
    rowTemplate = windowRoot->getChildByPath(panel + "/Cell_1");
    if (rowTemplate != nullptr) {
        rowTemplate->setVisible(false);
        if (auto* b = nodes::childAs<engine::ui::Widget>(rowTemplate, "Btn_Play")) b->addTouchEventListener(on(&ReplaySystemHUD::onClickPlay));
        if (auto* b = nodes::childAs<engine::ui::Widget>(rowTemplate, "Btn_Save")) b->addTouchEventListener(on(&ReplaySystemHUD::onClickSave));
        if (auto* b = nodes::childAs<engine::ui::Widget>(rowTemplate, "Btn_Del")) b->addTouchEventListener(on(&ReplaySystemHUD::onClickDel));
    }
    engine::Node* list = windowRoot->getChildByPath(panel + "/List");
    engine::Node* holder = windowRoot->getChildByPath(panel);
    // The layout's "List" node only supplies place and size; it is hidden and the real table is
    // put in its stead.
    if (list != nullptr && holder != nullptr) {
        list->setVisible(false);
        tableView = engine::ui::TableView::create(this, list->getContentSize());
        tableView->setTag(0);
        tableView->setAnchorPoint(engine::Vec2());
        tableView->setPosition(list->getPosition());
        tableView->setDirection(engine::ui::TableView::Direction::Vertical);
        tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        tableView->setDelegate(this);
        // On the first show rowCount is still 0 here; updateStatus, which show calls next, counts
        // the recordings and reloads.
        tableView->reloadData();
        holder->addChild(tableView);
        tableView->setCascadeOpacityEnabledRecursively(true);
    }
    windowTimeline = engine::LayoutLoader::createTimeline(kLayout);
    if (windowTimeline != nullptr) {
        // Keeps the timeline valid for later play calls even if the root drops the action; the
        // destructor releases it.
        windowTimeline->retain();
        windowRoot->runAction(windowTimeline);
    }
    ui::common::addBackKeyListener(this, [this] { hide(); });
}

void ReplaySystemHUD::show() {
    if (windowRoot == nullptr) build();
    updateStatus();
    if (windowTimeline != nullptr) windowTimeline->play("all_in", false);
}

// Leaving the parent can destroy this object, so a caller should touch no member afterwards;
// onClickBack has it as its last step.
void ReplaySystemHUD::hide() { removeFromParentAndCleanup(true); }

// The open page's tab is the one that is not bright. Call this after changing page, as it also
// refreshes the table.
void ReplaySystemHUD::updateStatus() {
    const std::string tabs = std::string(kPanel) + "/TabBar/Tab_";
    if (auto* t = nodes::childAs<engine::ui::Widget>(windowRoot, tabs + "1")) t->setBright(page != 0);
    if (auto* t = nodes::childAs<engine::ui::Widget>(windowRoot, tabs + "2")) t->setBright(page != 1);
    updateHUD();
}

void ReplaySystemHUD::updateHUD() {
    // The count comes before the reload because the table asks numberOfCellsInTableView, which
    // returns rowCount.
    if (page == 0 || page == 1) rowCount = static_cast<int>(listOf(page).size());
    if (tableView != nullptr) tableView->reloadData();
}

engine::Size ReplaySystemHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return rowTemplate != nullptr ? rowTemplate->getContentSize() : engine::Size();
}

// Reuses a cell if the table has one to spare, otherwise clones the model row; the text, tags and
// visibility are then set afresh in both cases.
engine::ui::TableViewCell* ReplaySystemHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (rowTemplate != nullptr) {
            engine::Node* row = rowTemplate->clone();
            row->setVisible(true);
            row->setPosition(engine::Vec2());
            // The row itself takes no touch, while its buttons are widgets of their own with their
            // own setting.
            if (auto* w = dynamic_cast<engine::ui::Widget*>(row)) w->setTouchEnabled(false);
            cell->addChild(row, 0, "Cell_1");
        }
    }
    const auto list = listOf(page);
    const long n = static_cast<long>(list.size());
    // Shows the list backwards, last entry on top: with 5 recordings, idx 0 takes entry 4 and idx
    // 4 takes entry 0. If the list has shrunk to 4 since it was counted, idx 4 gives -1 and the
    // cell is returned unfilled.
    const long e = n - 1 - idx;
    if (e < 0 || e >= n) return cell;
    engine::Node* row = cell->getChildByName("Cell_1");
    if (auto* name = row != nullptr ? dynamic_cast<engine::ui::Text*>(row->getChildByName("Name")) : nullptr)
        name->setString(fileNameOf(list[static_cast<size_t>(e)].path));
    for (const char* b : {"Btn_Play", "Btn_Save", "Btn_Del"}) {
        engine::ui::Widget* w = nodes::childAs<engine::ui::Widget>(row, b);
        if (w == nullptr) continue;
        // The tag is the list position e, not the table row idx, because the handlers index the
        // list with it.
        w->setTag(static_cast<int>(e));
        // Set in both directions, since a reused cell may last have served the other page.
        if (std::string(b) == "Btn_Save") w->setVisible(page == 0);
        if (std::string(b) == "Btn_Del") w->setVisible(page == 1);
    }
    cell->setCascadeOpacityEnabledRecursively(true);
    return cell;
}

void ReplaySystemHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (replayEnded(type)) hide();
}

void ReplaySystemHUD::onClickPage(engine::Ref* sender, TouchEventType type) {
    if (!replayEnded(type)) return;
    page = tagOf(sender);
    updateStatus();
}

// The position is checked against the current list, which may be shorter than when the cell was
// drawn. Playback starts only while the lobby is the running scene.
void ReplaySystemHUD::onClickPlay(engine::Ref* sender, TouchEventType type) {
    if (!replayEnded(type)) return;
    const int e = tagOf(sender);
    const auto list = listOf(page);
    if (e < 0 || e >= static_cast<int>(list.size())) return;
    if (Scenes::get().isLobbyScene()) Scenes::get().startReplay(list[static_cast<size_t>(e)].path);
}

// Works on list 0 whatever the page, as the save button is shown on page 0 only.
void ReplaySystemHUD::onClickSave(engine::Ref* sender, TouchEventType type) {
    if (!replayEnded(type)) return;
    const int e = tagOf(sender);
    const auto list = listOf(0);
    if (e < 0 || e >= static_cast<int>(list.size())) return;
    const std::string& path = list[static_cast<size_t>(e)].path;
    const std::string kept = keptPathOf(path);
    std::string question = TextFormatUtil::getSingleton()->formatText(text(kTextSaveConfirm), fileNameOf(path), fileNameOf(kept));
    std::shared_ptr<bool> open = alive;
    // The Yes acts on the replay files on this device, also once the window has closed: the
    // scene owns the box.
    PopBoxesManager::Instance()->showConfirmBox(
        {getScene(), stillListed(0, path)}, question.c_str(),
        [this, open, path = path, kept] {
            // The position may have moved while the box was open, so it is looked up again by
            // path; the store expects a position, not a path.
            const int now = placeOf(0, path, "not saved");
            if (now < 0) return;
            ReplaySystem* store = ReplaySystem::getInstance();
            const bool saved = store != nullptr && store->saveToOwn(now, kept);
            if (!saved) MessageTip::CreateTips(text(kTextSaveFailed));
            // Up to here the callback uses only its captures and static calls; updateStatus needs
            // the window, so the flag decides first. The refresh also follows a failed save.
            if (*open) updateStatus();
        },
        nullptr);
}

// The counterpart of onClickSave for the kept list, with the same order: look up again, act on the
// store, then refresh only a window that still exists.
void ReplaySystemHUD::onClickDel(engine::Ref* sender, TouchEventType type) {
    if (!replayEnded(type)) return;
    const int e = tagOf(sender);
    const auto list = listOf(1);
    if (e < 0 || e >= static_cast<int>(list.size())) return;
    const std::string path = list[static_cast<size_t>(e)].path;
    std::string question = TextFormatUtil::getSingleton()->formatText(text(kTextDeleteConfirm), fileNameOf(path));
    std::shared_ptr<bool> open = alive;
    // The Yes acts on the replay files on this device, also once the window has closed: the
    // scene owns the box.
    PopBoxesManager::Instance()->showConfirmBox(
        {getScene(), stillListed(1, path)}, question.c_str(),
        [this, open, path] {
            const int now = placeOf(1, path, "not deleted");
            if (now < 0) return;
            ReplaySystem* store = ReplaySystem::getInstance();
            const bool deleted = store != nullptr && store->delOwnFile(now);
            if (!deleted) MessageTip::CreateTips(text(kTextDeleteFailed));
            if (*open) updateStatus();
        },
        nullptr);
}
