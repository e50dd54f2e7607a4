// The map detail page's side of the comment service: its five requests and how their replies
// reach the comment state and the list. A reply comes back only to the page that asked, while
// it lives, and counts only for the map it asked about.
#include <algorithm>

#include "data/LogicLink.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "room/room.pb.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/CreatorDynamicCalls.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"

namespace {

namespace cm = workshop::comments;
namespace dp = workshop::detail;

// Gives 0 when the page has no map data. getHttpsResponse never accepts 0 as a match, so a reply
// to such a request cannot redraw the comments.
uint64_t commentMapId(const CustomMapDetailInfoHUD& page) {
    pto::mapeditor::DetailMapInfo info;
    return page.mapView().data(&info) ? info.mapid() : 0;
}

}  // namespace

// The one way out for the requests here. The map id is bound into the handler, so the reply is
// later compared with the map that was asked about and not with the one then on show. The result
// says whether the request was posted, which the next-page request needs in order to undo its
// state.
bool CustomMapDetailInfoHUD::sendComment(int kind, uint64_t pairMapId, const std::string& url, const std::string& body) {
    cm::ResponseHandler handler = [this, pairMapId](const cm::Response& r) { getHttpsResponse(r, pairMapId); };
    if (kind == cm::REQ_NEXT_PAGE_COMMENTS)
        handler = [this, pairMapId](const cm::Response& r) {
            getHttpsResponse(r, pairMapId);
            // Not handled (a failed transfer, a dropped reply): the same page may be asked again.
            if (!m_bCanRequestNextPage) {
                m_iRequestPageId = m_iRequestPageIdBefore;
                m_bCanRequestNextPage = true;
            }
        };
    return cm::post(kind, pairMapId, url, body, m_asker, std::move(handler));
}

// Sends two independent requests, the room count and the first comments. The check for a request
// in flight stands before both, so repeated calls do not ask for the count again while comments
// are awaited.
void CustomMapDetailInfoHUD::_CGetMapComments() {
    const uint64_t id = commentMapId(*this);
    if (cm::inFlight(m_asker, cm::REQ_GET_MAP_COMMENTS, id)) return;
    pto::room::CRoomNum rooms;
    rooms.set_mapid(id);
    // The count is taken only from the answer to this request, and only while the page still
    // shows that map; a refused ask tells the player.
    if (!roomNumAsk().ask(m_asker, static_cast<int64_t>(id), rooms,
                          [this](const pto::room::SRoomNum& m) { _processSRoomNum(&m); }))
        engine::log("CustomMapDetailInfoHUD: the room count request is not queued");
    const auto t = cm::target(cm::REQ_GET_MAP_COMMENTS, id);
    // Without a target there is no address or token to post with, so the call ends quietly; the
    // other requests do the same.
    if (!t) return;
    sendComment(cm::REQ_GET_MAP_COMMENTS, id, t->url, cm::getMapCommentsBody(t->token, id));
}

// Asks for the page after the last one held. m_bCanRequestNextPage is the lock: it is cleared
// before the send and set again by the reply, by the handler in sendComment or by a refused send.
void CustomMapDetailInfoHUD::_CGetNextPageComment() {
    if (!m_bCanRequestNextPage) return;
    const uint64_t id = commentMapId(*this);
    if (cm::inFlight(m_asker, cm::REQ_NEXT_PAGE_COMMENTS, id)) return;
    const auto t = cm::target(cm::REQ_NEXT_PAGE_COMMENTS, id);
    if (!t) return;
    // Before the send: a reply can only come later, but the state must be right for it.
    m_iRequestPageIdBefore = m_iRequestPageId;
    // Records the page the request starts from, not the one it fetches. With m_iCurPageId at 2,
    // m_iRequestPageId becomes 2 and the body asks for page 3.
    m_iRequestPageId = m_iCurPageId;
    m_bCanRequestNextPage = false;
    // A refused post brings no handler call, so the page number and the lock have to be restored
    // right here.
    if (!sendComment(cm::REQ_NEXT_PAGE_COMMENTS, id, t->url, cm::showCommentsBody(t->token, id, m_iCurPageId + 1))) {
        m_iRequestPageId = m_iRequestPageIdBefore;
        m_bCanRequestNextPage = true;
    }
}

void CustomMapDetailInfoHUD::_CAddComment(uint64_t mapId, uint64_t score, std::string content) {
    if (cm::inFlight(m_asker, cm::REQ_ADD_COMMENT, mapId)) return;
    const auto t = cm::target(cm::REQ_ADD_COMMENT, commentMapId(*this));
    if (!t) return;
    sendComment(cm::REQ_ADD_COMMENT, mapId, t->url, cm::addCommentsBody(t->token, cm::ownRole(), score, content, mapId));
}

void CustomMapDetailInfoHUD::_CDeleteComment() {
    const uint64_t id = commentMapId(*this);
    if (cm::inFlight(m_asker, cm::REQ_DELETE_COMMENT, id)) return;
    // The body below takes the first own comment, so the list must not be empty.
    if (m_vecMyComment.empty()) return;
    const auto t = cm::target(cm::REQ_DELETE_COMMENT, id);
    if (!t) return;
    // The dynamic and the deleted text follow the service's acceptance, not the send.
    sendComment(cm::REQ_DELETE_COMMENT, id, t->url, cm::deleteCommentsBody(t->token, id, m_vecMyComment.front().id));
}

void CustomMapDetailInfoHUD::_COperateToOther(int operation, int commentId) {
    const uint64_t id = commentMapId(*this);
    if (cm::inFlight(m_asker, cm::REQ_OPERATE_OTHER, id)) return;
    const auto t = cm::target(cm::REQ_OPERATE_OTHER, id);
    if (!t) return;
    sendComment(cm::REQ_OPERATE_OTHER, id, t->url, cm::optToOtherBody(t->token, operation, id, commentId));
}

// Applies a reply and redraws only what it touches. It returns early, leaving the next-page lock
// as it was, when there is no main scene or the transfer failed.
void CustomMapDetailInfoHUD::getHttpsResponse(const cm::Response& response, uint64_t askedMapId) {
    if (SceneManager::Instance()->getMainScene() == nullptr) return;
    if (!response.succeeded) return;
    const std::string& body = response.body;
    // The parsers return the map id found in the reply. Zero never matches, even if the request
    // itself was made with 0.
    const auto ours = [askedMapId](uint64_t mapId) { return mapId != 0 && mapId == askedMapId; };
    switch (response.kind) {
        case cm::REQ_GET_MAP_COMMENTS:
        case cm::REQ_DELETE_COMMENT:
        case cm::REQ_ADD_COMMENT: {
            // The parser has to run before the check, since the id to compare comes out of it.
            const uint64_t id = response.kind == cm::REQ_GET_MAP_COMMENTS ? _phaseJSONForMapComments(body)
                                : response.kind == cm::REQ_DELETE_COMMENT ? _phaseJSONForDeleteComment(body)
                                                                          : _phaseJSONForAddComment(body);
            if (!ours(id)) return;
            initCommentCells();
            freshTableView(true);
            refreshInfoForComment();
            return;
        }
        case cm::REQ_NEXT_PAGE_COMMENTS: {
            // The count is taken before the parser appends, so that the number of new rows can be
            // worked out afterwards.
            const size_t before = m_vecAllComment.size();
            if (ours(_phaseJSONForNextPageComments(body))) {
                initCommentCells();
                // Compared before subtracting, because the sizes are unsigned and a shorter list
                // would wrap round to a huge number.
                const size_t added = m_vecAllComment.size() > before ? m_vecAllComment.size() - before : 0;
                if (m_pCommentTableView != nullptr) {
                    const engine::Vec2 offset = m_pCommentTableView->getContentOffset();
                    m_pCommentTableView->reloadData();
                    // Reloading alone does not keep the reading position. The offset is set to the
                    // height of the new rows: going from 20 comments to 30 gives y as minus 10
                    // cell heights, with x kept and no animation.
                    m_pCommentTableView->setContentOffset(
                        {offset.x, -static_cast<float>(added) * m_sizeCommentCell.height}, false);
                }
                refreshInfoForComment();
            }
            // Set outside the check above, so a reply for another map also frees the lock.
            m_bCanRequestNextPage = true;
            return;
        }
        case cm::REQ_OPERATE_OTHER:
            if (!ours(_phaseJSONForOperateOtherComments(body))) return;
            initCommentCells();
            // This reply changes comments already listed, so the rows are refreshed where they are
            // instead of going through freshTableView.
            refreshRowsInPlace();
            refreshInfoForComment();
            return;
        default: return;
    }
}

uint64_t CustomMapDetailInfoHUD::_phaseJSONForMapComments(const std::string& body) {
    return cm::applyMapComments(*this, body);
}

uint64_t CustomMapDetailInfoHUD::_phaseJSONForNextPageComments(const std::string& body) {
    return cm::applyNextPageComments(*this, body);
}

uint64_t CustomMapDetailInfoHUD::_phaseJSONForAddComment(const std::string& body) {
    return cm::applyAddComment(*this, body);
}

// Splits the outcome in two steps. An accepted deletion shows the service's text and drops the
// creator dynamic; only when a comment was also removed does the map lose its commented mark. An
// answer that was not accepted changes neither.
uint64_t CustomMapDetailInfoHUD::_phaseJSONForDeleteComment(const std::string& body) {
    cm::DeleteOutcome out;
    const uint64_t id = cm::applyDeleteComment(*this, body, &out);
    if (!out.accepted) return id;
    dp::tip(out.tipText);
    const uint64_t current = commentMapId(*this);
    workshop::CreatorDynamics::get().deleteDynamicByDeleteComment(current);
    if (out.removed) {
        // The whole id: a map id above 2^31 would otherwise keep its mark.
        dp::mgr().m_setCommentedMapId.erase(current);
        // Saved after the erase, so that the stored set no longer holds the map.
        dp::mgr().saveCommentOfMapid();
    }
    return id;
}

uint64_t CustomMapDetailInfoHUD::_phaseJSONForOperateOtherComments(const std::string& body) {
    return cm::applyOperateOther(*this, body);
}
