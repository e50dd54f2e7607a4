// The map detail page's comment tab: the list's rows, titles, paging and score summary, and
// what its row and title buttons do.
#include <algorithm>

#include "data/role/RoleInfoManager.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TouchHit.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "workshop/screens/CReportForComment.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "ui/store/PlayerAsks.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace cm = workshop::comments;
namespace dp = workshop::detail;
namespace me = pto::mapeditor;
using engine::ui::TouchEventType;

// The two nodes of the page that tableCellAtIndex clones into a new cell. The clones are renamed
// to the part names below, and from then on the row code finds them by those names, not by these
// paths.
constexpr const char* kTitleTemplate = "Root/Page/Page_2/Cell_1";
constexpr const char* kCommentTemplate = "Root/Page/Page_2/Cell_2";
constexpr const char* kTitlePart = "Cell_21";
constexpr const char* kCommentPart = "Cell_22";
// Key of the one-shot timer that reopens the opinion buttons. Praise and tread share this key and
// the flag behind it, so a press on one also holds back the other for kPressSeconds.
constexpr const char* kPressKey = "m_bCanPressPraiseOrTreadFlag";
constexpr float kPressSeconds = 0.5f;
constexpr int kOwnProfileJump = 1000;

constexpr int kGradeText = 100204;
constexpr int kGradeNumText = 100205;
constexpr int kDeleteTagText = 100206;
constexpr int kWriteTagText = 100207;
constexpr int kMyTitleText = 100208;
constexpr int kPopularTitleText = 100209;
constexpr int kAllTitleText = 100210;
constexpr int kDeleteConfirmText = 100213;
constexpr int kNoCommentText = 100250;
constexpr int kNoCommentReleasedText = 100255;

// The row and title button handlers act on the end of a touch, so a touch that has just begun, is
// moving or was cancelled changes nothing.
bool commentTouchEnded(TouchEventType type) { return type == TouchEventType::Ended; }

// Gives a copy, so a caller may go on using it while it removes or opens windows. Callers work
// from the fields alone: an info that nothing was written to reads as protobuf defaults, such as
// map id 0 and last play time 0.
me::DetailMapInfo commentMap(const CustomMapDetailInfoHUD& page) {
    me::DetailMapInfo info;
    page.mapView().data(&info);
    return info;
}

// The tag means different things on different buttons: a comment id on praise and tread, a row
// index on report. A null sender or one that is no node gives 0, which is also a valid row index,
// so the handlers test the sender for null before they use the result.
int senderTag(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getTag() : 0;
}

// A dynamic_cast of null gives null, so a button missing from the layout, or a node that is no
// widget, is passed over and callers need no check of their own.
template <class Fn>
void bindRowTouch(engine::Node* n, Fn fn) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->addTouchEventListener(fn);
}

void setRowButtonOn(engine::Node* n, bool on) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setTouchEnabled(on);
    HelpFunc::SetButtonBright(n, on);
}

}  // namespace

// ---- the table's questions

void CustomMapDetailInfoHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

// Opens or closes the report button of the touched comment. The touch must fall inside the comment
// part; title rows drop out here because setCellComment hides that part on them.
void CustomMapDetailInfoHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                              engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr || !cell->isVisible()) return;
    engine::Node* part = cell->getChildByName(kCommentPart);
    if (part == nullptr || !part->isVisible() || !nodes::touchInBox(part, touch)) return;
    // The tag is the row index written when the cell was last filled. The list may have been
    // rebuilt since, so the index is checked again before it is used.
    const int index = cell->getTag();
    if (index < 0 || static_cast<size_t>(index) >= m_vecCommentCell.size()) return;
    const int32_t id = m_vecCommentCell[static_cast<size_t>(index)].m_record.id;
    for (const UserCommentRecord& mine : m_vecMyComment)
        if (mine.id == id) return;  // the own comment has no report button
    // -1 stands for no open report button. With row 4 open, a touch on row 4 or on row 7 gives -1
    // in both cases: the first touch closes, and it takes a second one to open row 7. The rows
    // themselves did not change, so refilling them in place is enough.
    m_iReportBtnIndex = m_iReportBtnIndex == -1 ? index : -1;
    freshTableView(false);
}

// Sizes depend on the kind of row alone: comments share one size and the title kinds share the
// other. They are not measured from the text, so a long comment does not make its row taller. An
// index outside the list gives a default Size.
engine::Size CustomMapDetailInfoHUD::tableCellSizeForIndex(engine::ui::TableView*, long idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= m_vecCommentCell.size()) return {};
    return m_vecCommentCell[static_cast<size_t>(idx)].m_iCellType == CELL_COMMENT ? m_sizeCommentCell : m_sizeTitleCell;
}

// Hands the table a filled cell. A new cell gets both a title part and a comment part, so a reused
// one can serve either kind of row and needs no rebuilding; setCellComment then picks which part
// shows.
engine::ui::TableViewCell* CustomMapDetailInfoHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        for (const auto& [path, name] : {std::pair{kTitleTemplate, kTitlePart}, std::pair{kCommentTemplate, kCommentPart}}) {
            engine::Node* source = nodes::child(m_pRootNode, path);
            engine::Node* part = source != nullptr ? source->clone() : nullptr;
            // A template missing from the page leaves the cell without that part. The lookup by
            // name then gives null, and setComment and setCommentTitle return early on it.
            if (part == nullptr) continue;
            part->setName(name);
            part->setPosition({0.f, 0.f});
            // The part covers the row, so its own touch handling is turned off to leave row
            // touches to the table, whose tableCellTouched opens the report button.
            if (auto* w = dynamic_cast<engine::ui::Widget*>(part)) w->setTouchEnabled(false);
            part->setVisible(true);
            cell->addChild(part, 1);
        }
    }
    // An index outside the list still gets a cell back, but a hidden one that is not refilled. It
    // may carry an old tag; tableCellTouched ignores hidden cells, so that tag is not acted on.
    const bool inside = idx >= 0 && static_cast<size_t>(idx) < m_vecCommentCell.size();
    cell->setVisible(inside);
    if (inside) {
        cell->setTag(static_cast<int>(idx));
        setCellComment(cell, static_cast<int32_t>(idx));
    }
    // Asking for cells also drives paging: wantsNextPage weighs the page size and the scroll
    // offset, and a yes fetches more comments. The table can ask for cells before
    // m_pCommentTableView or its container is set; ready is then false and -1 is passed in place
    // of the offset.
    const bool ready = m_pCommentTableView != nullptr && m_pCommentTableView->getContainer() != nullptr;
    if (cm::wantsNextPage(*this, m_iPageCellNum, ready, ready ? m_pCommentTableView->getContentOffset().y : -1.f))
        _CGetNextPageComment();
    return cell;
}

// Besides counting, this brings the empty notice up to date, so both a reload and an in-place
// refresh correct it. The test looks at the three comment lists and not at m_vecCommentCell,
// because that list also holds title rows and can be non-empty when there is no comment.
long CustomMapDetailInfoHUD::numberOfCellsInTableView(engine::ui::TableView*) {
    const bool none = m_vecMyComment.empty() && m_vecPopularComment.empty() && m_vecAllComment.empty();
    nodes::showAt(m_pRootNode, "Root/Page/Page_2/Loading", none);
    nodes::setTextAt(m_pRootNode, "Root/Page/Page_2/Loading/Tips",
                     nodes::text(mapView().newestVersion() >= 1 ? kNoCommentReleasedText : kNoCommentText));
    return static_cast<long>(m_vecCommentCell.size());
}

// Only the index is dropped here. Rows are not refilled on each scroll step; a row takes on the
// change the next time setComment runs for it.
void CustomMapDetailInfoHUD::scrollViewDidScroll(engine::ui::TableView*) { m_iReportBtnIndex = -1; }
void CustomMapDetailInfoHUD::scrollViewDidZoom(engine::ui::TableView*) {}

// ---- the list

void CustomMapDetailInfoHUD::initComments() {
    // The three lists and the id set are emptied together before the request, so the answer starts
    // from nothing. m_vecCommentCell is left alone: the old rows stay in the table until
    // initCommentCells rebuilds the list, though a count asked for in between already shows the
    // Loading node.
    m_vecMyComment.clear();
    m_vecPopularComment.clear();
    m_vecAllComment.clear();
    m_setAllCommentId.clear();
    _CGetMapComments();
}

// Replaces the flat list of title and comment rows. Cell tags and m_iReportBtnIndex are indexes
// into this list, so a rebuild should be followed by a full reload, as in
// onReportCommentSuccEvent.
void CustomMapDetailInfoHUD::initCommentCells() { m_vecCommentCell = cm::buildCommentCells(*this); }

// Shows the score summary from m_iScoreSum and m_iScoreNum, so both must be up to date before the
// call.
void CustomMapDetailInfoHUD::refreshInfoForComment() {
    // The page has two tab bars, and which one is in use depends on whether the map's ranking is
    // open. The comment count has to go to that bar.
    const bool ranking = mapView().rankingOpen();
    engine::Node* bar = nodes::child(m_pRootNode, ranking ? "Root/Page/TabBar_2" : "Root/Page/TabBar");
    nodes::setTextAt(bar, "Tab_2/Num/Tag", std::to_string(m_iScoreNum));
    const cm::ScoreSummary summary = cm::scoreSummary(m_iScoreSum, m_iScoreNum);
    TextFormatUtil* format = TextFormatUtil::getSingleton();
    nodes::setTextAt(m_pRootNode, "Root/Page/Page_1/MapGrade/Grade", format->formatText(nodes::text(kGradeText), summary.averageText));
    engine::Node* bars = nodes::child(m_pRootNode, "Root/Page/Page_1/MapGrade/MashRoom_Bar");
    // Slider names count from 1 and the summary's bars from 0: Bar_1 takes bars[0] and Bar_5 takes
    // bars[4].
    for (int k = 1; k <= 5; ++k)
        if (auto* slider = nodes::childAs<engine::ui::Slider>(bars, "Bar_" + std::to_string(k)))
            slider->setPercent(summary.bars[static_cast<size_t>(k - 1)]);
    nodes::setTextAt(m_pRootNode, "Root/Page/Page_1/MapGrade/Num",
                     format->formatText(nodes::text(kGradeNumText), std::to_string(m_iScoreNum)));
}

// Pass true when m_vecCommentCell has changed, because row count and sizes must then be asked for
// again. Pass false when just the content of existing rows changed. Before the table exists the
// call does nothing.
void CustomMapDetailInfoHUD::freshTableView(bool reload) {
    if (m_pCommentTableView == nullptr) return;
    if (reload)
        m_pCommentTableView->reloadData();
    else
        refreshRowsInPlace();
}

// The count is taken through numberOfCellsInTableView and not from the list's size, so that the
// empty notice is corrected here too.
void CustomMapDetailInfoHUD::refreshRowsInPlace() {
    if (m_pCommentTableView == nullptr) return;
    // Rows without a cell show nothing to refresh: they are filled when they scroll in.
    const long n = numberOfCellsInTableView(m_pCommentTableView);
    for (long i = 0; i < n; ++i)
        if (m_pCommentTableView->cellAtIndex(i) != nullptr) m_pCommentTableView->updateCellAtIndex(i);
}

// Sets the visibility of both parts on each fill, since a reused cell may last have shown the
// other kind of row. The report flag is a comparison with the one stored index, so at most one row
// has its report button open.
void CustomMapDetailInfoHUD::setCellComment(engine::Node* row, int32_t index) {
    if (row == nullptr || index < 0 || static_cast<size_t>(index) >= m_vecCommentCell.size()) return;
    const CommentCellData& data = m_vecCommentCell[static_cast<size_t>(index)];
    engine::Node* title = row->getChildByName(kTitlePart);
    engine::Node* comment = row->getChildByName(kCommentPart);
    const bool isComment = data.m_iCellType == CELL_COMMENT;
    nodes::show(title, !isComment);
    nodes::show(comment, isComment);
    if (isComment)
        setComment(comment, index, data.m_record, true, index == m_iReportBtnIndex);
    else
        setCommentTitle(title, data);
}

// Fills one comment row. Cells are reused, so the opinion labels, buttons and report button are
// set in both directions, on and off; setting just the on case would let the previous comment's
// state show through.
void CustomMapDetailInfoHUD::setComment(engine::Node* node, int32_t index, UserCommentRecord record,
                                        bool showOpinionButtons, bool showReportButton) {
    if (node == nullptr) return;
    if (auto* head = nodes::childAs<engine::ui::Widget>(node, "AuthorHead")) {
        const me::DetailMapInfo map = commentMap(*this);
        if (map.authorinfo().headicon() != 0 || !map.authorinfo().customheadicon().empty())
            storeview::setHeadIcon(RoleInfoManager::s_Instance, head, record.headIcon, "", record.customHeadIcon, 1, false,
                                   record.vipLevel, record.vipFrozen);
        // Always the row's own commenter: a reused row must not open the last one's card.
        head->setStringTag(record.guid);
        head->setTouchEnabled(true);
        head->addClickEventListener([this](engine::Ref* s) { onClickHeadIconToRoleInfo(s); });
    }
    nodes::setTextAt(node, "AuthorName", record.nickName);
    // The record's time is in milliseconds and localTimeText takes seconds: 1700000000000 becomes
    // 1700000000. A value below 1000 would divide to 0, so no date is written for it. The label's
    // present text goes along as the fallback.
    if (record.time >= 1000)
        if (engine::Node* date = nodes::child(node, "Data"))
            nodes::setText(date, workshop::kit::localTimeText(record.time / 1000, kDateFormat, nodes::getText(date)));
    // A score of 3 shows Icon_1 to Icon_3 and hides the other two; 0 or less hides all five.
    for (int k = 1; k <= 5; ++k) nodes::showAt(node, "Score/Icon_" + std::to_string(k), k <= record.score);
    nodes::setTextAt(node, "Comment", getCommentShowTips(record.content, record.score));
    // A negative count is shown as 0.
    const std::string praise = std::to_string(std::max(record.praise, 0));
    const std::string tread = std::to_string(std::max(record.criticism, 0));
    // Each button has two count labels, one for its normal state and one for after the player's
    // own press. Both get the number here; the code further down decides which is visible.
    for (const char* path : {"Btn_Praise/Num", "Btn_Praise/Num_2"}) nodes::setTextAt(node, path, praise);
    for (const char* path : {"Btn_Tread/Num", "Btn_Tread/Num_2"}) nodes::setTextAt(node, path, tread);
    engine::Node* praiseBtn = nodes::child(node, "Btn_Praise");
    engine::Node* treadBtn = nodes::child(node, "Btn_Tread");
    // The opinion buttons carry the comment's id and not the row index, so a press still names the
    // right comment when rows have moved.
    for (engine::Node* b : {praiseBtn, treadBtn})
        if (b != nullptr) b->setTag(record.id);
    bindRowTouch(praiseBtn, [this](engine::Ref* s, TouchEventType t) { onClickPraiseBtn(s, t); });
    bindRowTouch(treadBtn, [this](engine::Ref* s, TouchEventType t) { onClickTreadBtn(s, t); });
    // The player's own opinions by comment: true is praise, false is tread, and no entry means
    // none yet. A stored praise turns the praise button off and leaves tread on, so the player can
    // still change sides but not repeat himself.
    const auto opinion = m_mapCommentOperate.find(cm::opinionKey(record.id));
    const bool praised = opinion != m_mapCommentOperate.end() && opinion->second;
    const bool trod = opinion != m_mapCommentOperate.end() && !opinion->second;
    nodes::showAt(node, "Btn_Praise/Num", !praised);
    nodes::showAt(node, "Btn_Praise/Num_2", praised);
    if (praiseBtn != nullptr) setRowButtonOn(praiseBtn, !praised);
    nodes::showAt(node, "Btn_Tread/Num", !trod);
    nodes::showAt(node, "Btn_Tread/Num_2", trod);
    if (treadBtn != nullptr) setRowButtonOn(treadBtn, !trod);
    if (praiseBtn != nullptr && treadBtn != nullptr) {
        praiseBtn->setVisible(showOpinionButtons);
        treadBtn->setVisible(showOpinionButtons);
    }
    if (engine::Node* report = nodes::child(node, "Btn_Report2")) {
        // Unlike the opinion buttons, this one carries the row index, because its handler needs
        // the row's kind and nickname as well as the comment id.
        report->setTag(index);
        report->setVisible(showReportButton);
        bindRowTouch(report, [this](engine::Ref* s, TouchEventType t) { onClickReportBtn(s, t); });
    }
}

// Fills a title row of one of three kinds. Buttons and tips are hidden first and then shown as
// needed, so the early returns below leave nothing behind from the cell's previous use. Titles
// without m_bFirstTitle get their text and no buttons.
void CustomMapDetailInfoHUD::setCommentTitle(engine::Node* node, CommentCellData data) {
    if (node == nullptr || data.m_iCellType == CELL_COMMENT) return;
    engine::Node* write = nodes::child(node, "Btn_Comment");
    engine::Node* edit = nodes::child(node, "Btn_Edit");
    engine::Node* tips = nodes::child(node, "Tips");
    nodes::show(write, false);
    nodes::show(edit, false);
    nodes::show(tips, false);
    if (data.m_iCellType == CELL_MY_COMMENT_TITLE) {
        nodes::setTextAt(node, "Title", nodes::text(kMyTitleText));
        if (!data.m_bFirstTitle) return;
        // Btn_Comment has two jobs: here it deletes the player's comment, under the other titles
        // it opens the panel for a new one. Listener and caption must therefore be set together
        // wherever it is shown.
        nodes::show(write, true);
        bindRowTouch(write, [this](engine::Ref* s, TouchEventType t) { onClickDeleteCommentButton(s, t); });
        nodes::setTextAt(write, "Tag", nodes::text(kDeleteTagText));
        nodes::show(edit, true);
        bindRowTouch(edit, [this](engine::Ref* s, TouchEventType t) { onClickReEditCommentButton(s, t); });
        return;
    }
    nodes::setTextAt(node, "Title", nodes::text(data.m_iCellType == CELL_POPULAR_TITLE ? kPopularTitleText : kAllTitleText));
    if (!data.m_bFirstTitle) return;
    const me::DetailMapInfo map = commentMap(*this);
    // Writing a comment needs a map that the player has played, so a last play time other than 0,
    // and that has a version of at least 1. Otherwise the tips take the button's place.
    if (map.lastplaytime() != 0 && mapView().newestVersion() >= 1) {
        nodes::show(write, true);
        bindRowTouch(write, [this](engine::Ref* s, TouchEventType t) { onClickEditCommentButton(s, t); });
        nodes::setTextAt(write, "Tag", nodes::text(kWriteTagText));
    } else {
        nodes::show(tips, true);
    }
}

// A comment may carry a score and no words; its row then shows a text chosen by the score instead
// of a blank.
std::string CustomMapDetailInfoHUD::getCommentShowTips(std::string text, int32_t score) {
    return text.empty() ? dp::mgr().getCommentTipsByScore(score) : text;
}

// ---- the buttons

void CustomMapDetailInfoHUD::onClickPraiseBtn(engine::Ref* sender, TouchEventType type) {
    if (!commentTouchEnded(type) || !m_bCanPressPraiseOrTreadFlag) return;
    // The flag falls on the first accepted press and comes back through the timer, so a burst of
    // taps within half a second sends one request at most.
    m_bCanPressPraiseOrTreadFlag = false;
    scheduleOnce([this](float) { m_bCanPressPraiseOrTreadFlag = true; }, kPressSeconds, kPressKey);
    if (sender != nullptr) {
        const int id = senderTag(sender);
        const auto it = m_mapCommentOperate.find(cm::opinionKey(id));
        // 0 stands for praise. It is sent when the player has no opinion on the comment or has a
        // tread stored; a praise already stored sends nothing.
        if (it == m_mapCommentOperate.end() || !it->second) _COperateToOther(0, id);
    }
    hideReportBtn();
}

void CustomMapDetailInfoHUD::onClickTreadBtn(engine::Ref* sender, TouchEventType type) {
    if (!commentTouchEnded(type) || !m_bCanPressPraiseOrTreadFlag) return;
    m_bCanPressPraiseOrTreadFlag = false;
    scheduleOnce([this](float) { m_bCanPressPraiseOrTreadFlag = true; }, kPressSeconds, kPressKey);
    if (sender != nullptr) {
        const int id = senderTag(sender);
        const auto it = m_mapCommentOperate.find(cm::opinionKey(id));
        // The reverse of the praise test, with 1 for tread: sent when nothing or a praise is
        // stored, skipped when the entry is already false.
        if (it == m_mapCommentOperate.end() || it->second) _COperateToOther(1, id);
    }
    hideReportBtn();
}

// Runs after each accepted opinion press, whether or not a request went out, and refills the rows
// on screen.
void CustomMapDetailInfoHUD::hideReportBtn() {
    m_iReportBtnIndex = -1;
    freshTableView(false);
}

void CustomMapDetailInfoHUD::onClickReportBtn(engine::Ref* sender, TouchEventType type) {
    if (!commentTouchEnded(type) || sender == nullptr) return;
    const int index = senderTag(sender);
    if (index < 0 || static_cast<size_t>(index) >= m_vecCommentCell.size()) return;
    // A reference into the list, valid as long as the list is not rebuilt. The kind is tested as
    // well as the index, since the tag dates from the row's last fill and a title may stand at
    // that index by now.
    const CommentCellData& row = m_vecCommentCell[static_cast<size_t>(index)];
    if (row.m_iCellType != CELL_COMMENT) return;
    const me::DetailMapInfo map = commentMap(*this);
    // The write panel is taken away first, so that it and the report panel are not open together.
    removeChildByName(CTextValueEditPanelForComment::kChildName, true);
    CReportForComment* panel = ui::neighbours::openWindow<CReportForComment>(
        this,
        [](uint64_t mapId, int commentId, const std::string& nickName) {
            CReportForComment* made = CReportForComment::create();
            if (made != nullptr) made->initLayer(mapId, commentId, nickName, CReportForComment::CommentReport, "");
            return made;
        },
        map.mapid(), row.m_record.id, row.m_record.nickName);
    if (panel == nullptr) return;
    addChild(panel, 0, CReportForComment::kChildName);
}

namespace {

// Serves both a new comment, with empty text and score 0, and the editing of an existing one. A
// panel already open is removed first, so there is never a second child under the same name.
void openCommentPanel(CustomMapDetailInfoHUD* page, const std::string& text, int score) {
    page->removeChildByName(CTextValueEditPanelForComment::kChildName, true);
    const me::DetailMapInfo map = commentMap(*page);
    // The whole id: the panel keeps 64 bits, so a map above 2^31 is not cut to another.
    CTextValueEditPanelForComment* panel = ui::neighbours::openWindow<CTextValueEditPanelForComment>(
        page,
        [](uint64_t mapId, const std::string& old, int oldScore) {
            CTextValueEditPanelForComment* made = CTextValueEditPanelForComment::create();
            if (made != nullptr) made->initLayer(mapId, old, oldScore, false);
            return made;
        },
        map.mapid(), text, score);
    // By now the earlier panel is gone, so when no window is opened the page is left without one.
    if (panel == nullptr) return;
    page->addChild(panel, 0, CTextValueEditPanelForComment::kChildName);
}

}  // namespace

void CustomMapDetailInfoHUD::onClickEditCommentButton(engine::Ref* sender, TouchEventType type) {
    if (!commentTouchEnded(type) || sender == nullptr) return;
    openCommentPanel(this, "", 0);
}

void CustomMapDetailInfoHUD::onClickReEditCommentButton(engine::Ref* sender, TouchEventType type) {
    // initComments empties the list while title rows may still be on screen, so the edit button
    // can be pressed with no own comment left; front() on an empty vector would be undefined.
    if (!commentTouchEnded(type) || sender == nullptr || m_vecMyComment.empty()) return;
    openCommentPanel(this, m_vecMyComment.front().content, m_vecMyComment.front().score);
}

void CustomMapDetailInfoHUD::onClickDeleteCommentButton(engine::Ref* sender, TouchEventType type) {
    if (!commentTouchEnded(type) || sender == nullptr) return;
    // The comment is on the map shown when asked: another page may make another map current
    // before the Yes, and that map's comment was never asked about.
    const WorkshopMgr::MapInfo* shown = mapView().entry();
    const uint64_t mapId = shown != nullptr ? shown->mapid() : 0;
    // Nothing is deleted by the press itself: _CDeleteComment runs from the box's Yes.
    PopBoxesManager::Instance()->showConfirmBox({this, "mapid", std::to_string(mapId), dp::stillListed(m_map)},
                                                nodes::text(kDeleteConfirmText).c_str(), [this] { _CDeleteComment(); },
                                                nullptr);
}

// The string tag holds the commenter's user id, set by setComment at each fill. The player's own
// portrait jumps to another screen; for anyone else the role card is asked for through m_asker.
void CustomMapDetailInfoHUD::onClickHeadIconToRoleInfo(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    const std::string guid = n != nullptr ? n->getStringTag() : std::string();
    if (guid == dp::self().userId) {
        ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::get().jumpUIByType(kOwnProfileJump, "", nullptr);
        return;
    }
    storeview::askRoleCard(m_asker, guid);
}

// Arguments of another type add nothing, and the result is true in both cases.
bool CustomMapDetailInfoHUD::onCreativeWorkshopEditComment(const LogicEventArgs& args) {
    if (const auto* e = dynamic_cast<const IntIntStringArgs*>(&args))
        _CAddComment(static_cast<uint64_t>(e->value1), static_cast<uint64_t>(e->value2), e->text);
    return true;
}

bool CustomMapDetailInfoHUD::onReportCommentSuccEvent(const LogicEventArgs& args) {
    const auto* e = dynamic_cast<const IntArgs*>(&args);
    if (e == nullptr) return true;
    // The order matters: the comment leaves the page's lists, the row list is rebuilt from them,
    // and then the table reloads. A reload before the rebuild would still show the reported
    // comment.
    cm::removeReportedComment(*this, e->value);
    initCommentCells();
    freshTableView(true);
    return true;
}

// ---- the comment service: CustomMapDetailInfoService.cpp; sharing and the ranking tab:
// CustomMapDetailInfoSharing.cpp and CustomMapDetailInfoRanking.cpp
