/*
 * Lets the player score a map, write a comment on it and toggle its place in the collection.
 * onClickOkButton checks score and length, then takes one of three routes. With directSend the
 * comment is posted over HTTP, and marking, publishing and closing wait for getHttpsResponse.
 * Otherwise an old comment is rewritten after a confirm box, and a new one goes out at once
 * through the EditComment event. initLayer has to run first: it stores the map id, old text and
 * score that the drawing and sending methods share.
 */
#include "workshop/screens/CTextValueEditPanelForComment.h"

#include <charconv>

#include "battle/scene/GameScene.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/LogicLink.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CommentState.h"
#include "workshop/screens/CreatorDynamicCalls.h"

namespace cm = workshop::comments;

namespace {

LogicEventSystem* panelEvents() { return Singleton<LogicEventSystem>::ms_Singleton; }

void panelTip(int textId) { MessageTip::CreateTips(nodes::text(textId)); }

std::string panelText(int textId, int value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}

// The server's length limit: a row that holds no positive number leaves the fixed one.
int textLimitSetting() {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(
        CTextValueEditPanelForComment::kTextLimitSetting);
    if (row == nullptr) return CTextValueEditPanelForComment::kDefaultTextLimit;
    const std::string& v = row->Value;
    int limit = 0;
    // The whole value has to be a number: "300" gives 300, while "300x" stops before the end, "0"
    // is below 1, and an empty or overflowing value sets ec, so these fall back to the default.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), limit);
    if (ec != std::errc() || end != v.data() + v.size() || limit < 1) {
        engine::log("CTextValueEditPanelForComment: setting %d is no length (%s); the limit stays %d",
                    CTextValueEditPanelForComment::kTextLimitSetting, v.c_str(),
                    CTextValueEditPanelForComment::kDefaultTextLimit);
        return CTextValueEditPanelForComment::kDefaultTextLimit;
    }
    return limit;
}

}  // namespace

CTextValueEditPanelForComment* CTextValueEditPanelForComment::create() {
    return engine::createObject<CTextValueEditPanelForComment>();
}

CTextValueEditPanelForComment::CTextValueEditPanelForComment() = default;

CTextValueEditPanelForComment::~CTextValueEditPanelForComment() = default;

bool CTextValueEditPanelForComment::initLayer(uint64_t id, std::string old, int oldScore, bool direct) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CTextValueEditPanelForComment: %s does not load", kLayout);
    } else {
        addChild(rootNode, 0, kChildName);
    }
    // Stored before any drawing, since drawTitle and refreshCollectLabel look up mapId and
    // drawScoreIcons reads score.
    mapId = id;
    directSend = direct;
    oldContent = std::move(old);
    score = oldScore;
    using engine::ui::TouchEventType;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close",
                       [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Main/Btn_2", [this](engine::Ref* s, TouchEventType t) { onClickOkButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Main/Btn_1",
                       [this](engine::Ref* s, TouchEventType t) { onClickCollectBtn(s, t); });
    mapParts_.open();

    // Icon names run from 1 to 5 and tags from 0 to 4; onClickScoreIcon turns the tag back into a
    // score by adding 1.
    for (int j = 0; j < 5; ++j) {
        engine::Node* icon = nodes::child(rootNode, "Root/Wnd/Main/Score/Icon_" + std::to_string(j + 1));
        if (icon == nullptr) continue;
        icon->setTag(j);
        nodes::bindTouch(icon, [this](engine::Ref* s, TouchEventType t) { onClickScoreIcon(s, t); });
    }
    drawScoreIcons();
    scoreTipsText = nodes::childAs<engine::ui::Text>(rootNode, "Root/Wnd/Main/Score/Tips_2");
    nodes::setText(scoreTipsText, "");

    textField = nodes::childAs<engine::ui::TextField>(rootNode, "Root/Wnd/Main/Comment/TextField");
    limitTipsText = nodes::childAs<engine::ui::Text>(rootNode, "Root/Wnd/Main/Comment/LimitTips");
    textLimit = textLimitSetting();
    // The old text goes in before limited_ is attached, so the field already holds it when the
    // limit takes over.
    if (textField != nullptr && !oldContent.empty()) textField->setString(oldContent);
    limited_.setOverTip(kLengthOverTip);
    limited_.attach(textField, limitTipsText, nodes::child(rootNode, "Root/Wnd/Main/Btn_2"), textLimit, kLengthLeftTip);
    if (textField != nullptr)
        textField->addEventListener(
            [this](engine::Ref* s, engine::ui::TextField::EventType e) { onTextFieldEvent(s, e); });

    nodes::showAt(rootNode, "Root/Wnd/Main/Tips", !oldContent.empty());
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

// Removal may drop the last reference while a member is still running; keep delays destruction to
// the end of this function.
void CTextValueEditPanelForComment::close() {
    engine::RefPtr<CTextValueEditPanelForComment> keep(this);
    removeFromParentAndCleanup(true);
}

// A score of 3 draws icons 1 to 3 as chosen and 4 and 5 as unchosen; 0 leaves all five unchosen.
void CTextValueEditPanelForComment::drawScoreIcons() {
    for (int j = 0; j < 5; ++j)
        if (auto* icon = nodes::childAs<engine::ui::ImageView>(rootNode, "Root/Wnd/Main/Score/Icon_" + std::to_string(j + 1)))
            icon->loadTexture(j < score ? kChosenIcon : kUnchosenIcon);
}

void CTextValueEditPanelForComment::drawMapParts() {
    drawTitle();
    refreshCollectLabel();
}

void CTextValueEditPanelForComment::drawTitle() {
    // The panel's own map, as the index holds its newest release now: the workshop's current map
    // is whatever another window picked since.
    pto::mapeditor::DetailMapInfo shown;
    const bool known = WorkshopMgr::Instance().View({mapId, false, 0}).data(&shown);
    nodes::setTextAt(rootNode, "Root/Wnd/Title", known ? shown.mapname() : std::string());
}

void CTextValueEditPanelForComment::refreshCollectLabel() {
    const bool collected = WorkshopMgr::Instance().GetCollectMapIndexById(mapId) >= 0;
    nodes::setTextAt(rootNode, "Root/Wnd/Main/Btn_1/Tag", nodes::text(collected ? kCollectedLabel : kUncollectedLabel));
}

void CTextValueEditPanelForComment::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

void CTextValueEditPanelForComment::onClickScoreIcon(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || sender == nullptr) return;
    auto* icon = dynamic_cast<engine::Node*>(sender);
    if (icon == nullptr) return;
    // Tag 3, the fourth icon, gives score 4. It is set before the redraw and the tip, which both
    // use it.
    score = icon->getTag() + 1;
    drawScoreIcons();
    nodes::setText(scoreTipsText, WorkshopMgr::Instance().getCommentTipsByScore(score));
}

void CTextValueEditPanelForComment::onTextFieldEvent(engine::Ref*, engine::ui::TextField::EventType) {
    if (textField == nullptr || textLimit <= 0) return;
    limited_.refresh();
}

void CTextValueEditPanelForComment::onClickCollectBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    const int index = mgr.GetCollectMapIndexById(mapId);
    const int count = mgr.m_pWorkshopMapInfo ? mgr.m_pWorkshopMapInfo->collectlist_size() : 0;
    // The limit holds only for adding, so a map can still be taken out of a full collection. The
    // command's flag is true to add and false to remove.
    if (index < 0 && count >= WorkshopMgr::s_iMaxCollectMapNum) {
        MessageTip::CreateTips(panelText(kCollectLimitTip, WorkshopMgr::s_iMaxCollectMapNum));
        return;
    }
    if (!mgr.SendCollectMapCmd(mapId, index < 0)) panelTip(kSendRefusedTip);
}

void CTextValueEditPanelForComment::markCommented() {
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    mgr.m_setCommentedMapId.insert(mapId);
    mgr.saveCommentOfMapid();
}

// Sends the dynamic that goes with a comment, not the comment itself, which travels by the HTTP
// request or the EditComment event. A bare score has no text to publish and gets its own tip.
void CTextValueEditPanelForComment::publishComment(const std::string& text) {
    if (text.empty()) {
        panelTip(kScoreOnlySentTip);
        return;
    }
    pto::mapeditor::CPublishMsg msg;
    msg.set_publishtype(pto::mapeditor::PublishType_3);
    msg.set_score(score);
    msg.set_context(text);
    msg.set_mapid(mapId);
    if (!data::LogicLink::send(msg)) engine::log("CTextValueEditPanelForComment: the comment's dynamic was not sent");
    panelTip(kCommentSentTip);
}

void CTextValueEditPanelForComment::onClickOkButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    // One comparison covers both ends: score 0 becomes -1, which wraps to 4294967295, and 6
    // becomes 5, both above 4; scores 1 to 5 give 0 to 4 and pass.
    if (static_cast<unsigned>(score - 1) > 4u) {
        panelTip(kNoScoreTip);
        return;
    }
    // The field may hold more than the limit without a field event (an old comment, a paste).
    if (textField != nullptr && textLimit > 0 && !limited_.fits()) {
        limited_.refresh();
        // remaining() is below zero here, so it is negated: 20 characters too many is -20, and the
        // tip says 20.
        MessageTip::CreateTips(panelText(kLengthOverTip, -limited_.remaining()));
        return;
    }
    const std::string text = textField != nullptr ? textField->getString() : std::string();
    if (directSend) {
        // The mark, the dynamic and the tip follow the service's acceptance (the reply).
        // A press while the comment is out waits for its answer; one that sent nothing says so.
        const bool waiting = cm::inFlight(asker_, cm::REQ_ADD_COMMENT, mapId);
        if (!_CAddComment(mapId, static_cast<uint64_t>(score), text) && !waiting) {
            engine::log("CTextValueEditPanelForComment: the comment was not sent");
            panelTip(kSendRefusedTip);
        }
        return;
    }
    // Captures nothing, so the confirm handler can keep a copy that outlives this call.
    auto fireEdit = [](uint64_t id, int s, const std::string& t) {
        IntIntStringArgs args;
        args.value1 = static_cast<int64_t>(id);
        args.value2 = s;
        args.text = t;
        if (auto* bus = panelEvents()) bus->EditComment.FireEvent(args, true);
    };
    if (!oldContent.empty()) {
        // A panel closed while the box was open has nothing left to confirm; an open one
        // rewrites the comment of the map it names, whichever map is current by then, as long
        // as its page still lists the own comment there to rewrite.
        PopBoxesManager::Instance()->showConfirmBox(
            {this, "mapid", std::to_string(mapId),
             BoxRecheck([this]() -> std::string {
                 // Only a CommentState parent without an own comment stops the rewrite; under
                 // another kind of parent the cast gives null and the rewrite goes ahead.
                 const auto* page = dynamic_cast<const workshop::comments::CommentState*>(getParent());
                 return page != nullptr && page->m_vecMyComment.empty() ? "the comment to rewrite is gone" : "";
             })},
            nodes::text(kRewriteConfirmText).c_str(),
            [this, text, fireEdit] {
                // This runs on confirmation, after onClickOkButton has returned, so the text is
                // the copy captured at the press. close() comes after the last use of a member,
                // since it may destroy the panel.
                fireEdit(mapId, score, text);
                markCommented();
                // An emptied text removes the earlier dynamic instead of changing it.
                if (!text.empty())
                    workshop::CreatorDynamics::get().modifyDynamicByModifyComment(mapId, text, score);
                else
                    workshop::CreatorDynamics::get().deleteDynamicByDeleteComment(mapId);
                close();
                panelTip(kRewriteSentTip);
            },
            nullptr);
        return;
    }
    // No reply is awaited on this route, so the mark, the dynamic and the close follow right after
    // the event.
    fireEdit(mapId, score, text);
    markCommented();
    publishComment(text);
    close();
}

bool CTextValueEditPanelForComment::_CAddComment(uint64_t id, uint64_t s, std::string text) {
    // One comment per map at a time: a second press while the first is unanswered sends nothing
    // and returns false.
    if (cm::inFlight(asker_, cm::REQ_ADD_COMMENT, id)) return false;
    // The commented map's area: the current map may be another one by now.
    const auto where = cm::target(cm::REQ_ADD_COMMENT, id);
    if (!where) return false;
    // Kept for the reply, as the field may be edited before it arrives and the published text must
    // be the one sent.
    sentText_ = text;
    return _createGetAddHttps(where->url, cm::addCommentsBody(where->token, cm::ownRole(), s, text, id));
}

// Posts under mapId, the key that the inFlight checks use together with REQ_ADD_COMMENT.
bool CTextValueEditPanelForComment::_createGetAddHttps(std::string url, std::string body) {
    return cm::post(cm::REQ_ADD_COMMENT, mapId, url, body, asker_,
                    [this](const cm::Response& r) { getHttpsResponse(r); });
}

void CTextValueEditPanelForComment::getHttpsResponse(const cm::Response& response) {
    // A closed panel may live on until the frame ends.
    if (getParent() == nullptr) return;
    // The reply is acted on only while the game scene shows the comment view in its battle result;
    // otherwise, or when the request failed, the panel stays as it is.
    auto* game = dynamic_cast<GameScene*>(SceneManager::Instance()->getGameScene());
    if (game == nullptr || !game->hasCommentViewInBattleResult() || !response.succeeded) return;
    if (response.kind != cm::REQ_ADD_COMMENT) return;
    // Marking and publishing need the service's acceptance; the panel closes either way, and last,
    // because both calls read members.
    if (_phaseJSONForAddComment(response.body)) {
        markCommented();
        publishComment(sentText_);
    }
    close();
}

bool CTextValueEditPanelForComment::_phaseJSONForAddComment(const std::string& body) {
    // The in-flight pair is the sender's to free; the reply's "mapId" frees nothing else.
    return cm::readEnvelope(body).ok();
}
