/*
 * Collects the reasons and free text for a report and sends it by one of two routes, chosen by
 * reportType. A comment report goes out as an HTTP request, and its panel closes by itself only
 * when getHttpsResponse sees the service accept it. A map report goes as a message over the logic
 * link, marks the map as reported and closes at once. initLayer must run after create(), as it
 * stores the target and binds the controls that the handlers read.
 */
#include "workshop/screens/CReportForComment.h"

#include "data/LogicLink.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopMgr.h"

namespace cm = workshop::comments;

namespace {

void reportTip(int textId) { MessageTip::CreateTips(nodes::text(textId)); }

std::string reportCheckPath(int k) { return "Root/Wnd/Main/Select_Comment/Check_" + std::to_string(k); }

}  // namespace

CReportForComment* CReportForComment::create() { return engine::createObject<CReportForComment>(); }

bool CReportForComment::initLayer(uint64_t id, int comment, std::string name, ReportType type, std::string author) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr)
        engine::log("CReportForComment: %s does not load", kLayout);
    else
        addChild(rootNode, 0, kChildName);
    mapId = id;
    commentId = comment;
    targetName = std::move(name);
    reportType = type;
    authorId = std::move(author);
    // The layout is shared with the battle result's player report, whose reasons differ.
    nodes::showAt(rootNode, "Root/Wnd/Main/Select", false);
    nodes::showAt(rootNode, "Root/Wnd/Main/Select_Comment", true);
    if (reportType == CommentReport || reportType == MapReport) {
        // The name argument was moved from above, so the title is formatted with targetName.
        const std::string title = nodes::text(reportType == CommentReport ? kCommentTitle : kMapTitle);
        nodes::setTextAt(rootNode, "Root/Wnd/Title", TextFormatUtil::getSingleton()->formatText(title, targetName));
    }
    using engine::ui::TouchEventType;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Main/Btn_Enter", [this](engine::Ref* s, TouchEventType t) { onClickOkButton(s, t); });
    // Box names count from 1 and tags from 0. A box the layout lacks is skipped here and adds
    // nothing in reason().
    for (int k = 1; k <= 4; ++k) {
        auto* box = nodes::childAs<engine::ui::CheckBox>(rootNode, reportCheckPath(k));
        if (box == nullptr) continue;
        box->setTag(k - 1);
        box->setSelected(false);
        box->addEventListener([this](engine::Ref* s, engine::ui::CheckBox::EventType e) { onSelectedCheckBox(s, e); });
    }
    reasonField = nodes::childAs<engine::ui::TextField>(rootNode, "Root/Wnd/Main/Input/Field");
    if (reasonField != nullptr)
        reasonField->addEventListener([this](engine::Ref* s, engine::ui::TextField::EventType e) { onTextFieldEvent(s, e); });
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

// The parent may hold the last reference, so keep holds the panel alive until the removal has
// returned.
void CReportForComment::close() {
    engine::RefPtr<CReportForComment> keep(this);
    removeFromParentAndCleanup(true);
}

void CReportForComment::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

// Nothing to record on a tick: reason() reads the boxes when the report is confirmed.
void CReportForComment::onSelectedCheckBox(engine::Ref*, engine::ui::CheckBox::EventType) {}

void CReportForComment::onTextFieldEvent(engine::Ref*, engine::ui::TextField::EventType) {}

// Box k stands for bit k - 1: boxes 1 and 3 ticked give 1 + 4 = 5, none gives 0 and all four give
// 15.
int CReportForComment::reason() const {
    int sum = 0;
    for (int k = 1; k <= 4; ++k)
        if (auto* box = nodes::childAs<engine::ui::CheckBox>(rootNode, reportCheckPath(k)); box && box->isSelected())
            sum += 1 << (k - 1);
    return sum;
}

void CReportForComment::onClickOkButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    // A layout without the input field still allows a report, with empty text.
    const std::string text = reasonField != nullptr ? reasonField->getString() : std::string();
    if (reportType == CommentReport) {
        // Not sent (no address or token for the map's area): the panel stays, and says so.
        if (!_CReportComment(reason(), text)) {
            engine::log("CReportForComment: the comment report was not sent");
            reportTip(kSendRefusedTip);
        }
        return;
    }
    if (reportType != MapReport) return;
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    // A map already marked is not sent again, yet the player gets the same tip and the panel
    // closes.
    if (!mgr.getReportFlagIn(mapId)) {
        pto::mapeditor::CReportMap msg;
        msg.set_mapid(mapId);
        msg.set_type(reason());
        msg.set_authorid(authorId);
        msg.set_context(text);
        // A report that never left takes no mark and keeps the panel for another try.
        if (!data::LogicLink::send(msg)) {
            reportTip(kSendRefusedTip);
            return;
        }
        mgr.setReportFlag(mapId);
    }
    reportTip(kReportedTip);
    close();
}

bool CReportForComment::_CReportComment(int why, std::string otherReason) {
    const auto where = cm::target(cm::REQ_REPORT_COMMENT, mapId);
    // Without a target there is no address to post to, and the false makes onClickOkButton show
    // the refusal tip.
    if (!where) return false;
    return _createGetAddHttps(where->url, cm::reportCommentBody(where->token, commentId, why, otherReason));
}

bool CReportForComment::_createGetAddHttps(std::string url, std::string body) {
    return cm::post(cm::REQ_REPORT_COMMENT, std::nullopt, url, body, asker_,
                    [this](const cm::Response& r) { getHttpsResponse(r); });
}

void CReportForComment::getHttpsResponse(const cm::Response& response) {
    // A closed panel may live on until the frame ends.
    if (getParent() == nullptr) return;
    // A failed request leaves the panel open, so the player can try again.
    if (!response.succeeded || response.kind != cm::REQ_REPORT_COMMENT) return;
    // Only the service's acceptance counts as reported; a refusal shows its "msg" and stays.
    if (!cm::readEnvelope(response.body).ok()) return;
    // Copied before close(), after which the panel may be destroyed and no member may be touched.
    const int reported = commentId;
    reportTip(kReportedTip);
    close();
    // The detail page follows the report through this event.
    IntArgs done;
    done.value = reported;
    if (auto* bus = Singleton<LogicEventSystem>::ms_Singleton) bus->ReportCommentSuccess->FireEvent(done, true);
}
