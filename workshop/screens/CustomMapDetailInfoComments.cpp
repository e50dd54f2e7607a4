// The map detail page's comment tab, sharing and ranking page. The page owns their members and
// answers the comment table from them; the rows, the comment service's requests, the share card
// and the ranking list are still to come, so these operations do nothing yet.
#include "workshop/screens/CustomMapDetailInfoHUD.h"

void CustomMapDetailInfoHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}
void CustomMapDetailInfoHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) {}

engine::Size CustomMapDetailInfoHUD::tableCellSizeForIndex(engine::ui::TableView*, long idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= m_vecCommentCell.size()) return {};
    return m_vecCommentCell[static_cast<size_t>(idx)].m_iCellType == CELL_COMMENT ? m_sizeCommentCell : m_sizeTitleCell;
}

engine::ui::TableViewCell* CustomMapDetailInfoHUD::tableCellAtIndex(engine::ui::TableView* table, long) {
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    return cell != nullptr ? cell : engine::ui::TableViewCell::create();
}

long CustomMapDetailInfoHUD::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<long>(m_vecCommentCell.size());
}

void CustomMapDetailInfoHUD::scrollViewDidScroll(engine::ui::TableView*) {}
void CustomMapDetailInfoHUD::scrollViewDidZoom(engine::ui::TableView*) {}

void CustomMapDetailInfoHUD::initComments() {}
void CustomMapDetailInfoHUD::initCommentCells() {}
void CustomMapDetailInfoHUD::refreshInfoForComment() {}

void CustomMapDetailInfoHUD::freshTableView(bool reload) {
    if (reload && m_pCommentTableView != nullptr) m_pCommentTableView->reloadData();
}

void CustomMapDetailInfoHUD::setCellComment(engine::Node*, int32_t) {}
void CustomMapDetailInfoHUD::setComment(engine::Node*, int32_t, UserCommentRecord, bool, bool) {}
void CustomMapDetailInfoHUD::setCommentTitle(engine::Node*, CommentCellData) {}
std::string CustomMapDetailInfoHUD::getCommentShowTips(std::string text, int32_t) { return text; }

void CustomMapDetailInfoHUD::onClickPraiseBtn(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::onClickTreadBtn(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::onClickReportBtn(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::onClickEditCommentButton(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::onClickDeleteCommentButton(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::onClickReEditCommentButton(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::onClickHeadIconToRoleInfo(engine::Ref*) {}
void CustomMapDetailInfoHUD::hideReportBtn() { m_iReportBtnIndex = -1; }
bool CustomMapDetailInfoHUD::onCreativeWorkshopEditComment(const LogicEventArgs&) { return true; }
bool CustomMapDetailInfoHUD::onReportCommentSuccEvent(const LogicEventArgs&) { return true; }

void CustomMapDetailInfoHUD::_CGetMapComments() {}
void CustomMapDetailInfoHUD::_CGetNextPageComment() {}
void CustomMapDetailInfoHUD::_CAddComment(uint64_t, uint64_t, std::string) {}
void CustomMapDetailInfoHUD::_CDeleteComment() {}
void CustomMapDetailInfoHUD::_COperateToOther(int, int) {}
void CustomMapDetailInfoHUD::getHttpsResponse(const workshop::comments::Response&) {}

void CustomMapDetailInfoHUD::initShareTips() {}
void CustomMapDetailInfoHUD::onClickShareBtn(engine::Ref*, engine::ui::TouchEventType) {}
void CustomMapDetailInfoHUD::UpdateShareInfo() {}
void CustomMapDetailInfoHUD::readyToShare(bool) {}
bool CustomMapDetailInfoHUD::screenshotCallback(const LogicEventArgs&) { return false; }
bool CustomMapDetailInfoHUD::shareCallback(const LogicEventArgs&) { return true; }

void CustomMapDetailInfoHUD::initRankingPage() {}
void CustomMapDetailInfoHUD::initRankingList(bool) {}
void CustomMapDetailInfoHUD::onClickManageRankBtn(engine::Ref*) {}
void CustomMapDetailInfoHUD::onClickRankingBtn(engine::Ref*) {}

// The tab part of a ranking switch: back to the information tab with the matching bar.
bool CustomMapDetailInfoHUD::onUpdateMapRankSetting(const LogicEventArgs&) {
    initTabBtn();
    setTab(0);
    initRankingPage();
    return true;
}

bool CustomMapDetailInfoHUD::onUpdateMapRankingList(const LogicEventArgs&) { return true; }
