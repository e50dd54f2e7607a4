// Feeds a kind byte and a reply body to the comment service's readers: the envelope, the map id
// of "data", every comment object of its lists and its inner "data", for an added comment the
// comment panel's own reader, and the detail page's five readers applied to a fixture page
// with its rows rebuilt after. Nothing may assert on a member of another type; the page's
// counters stay in range.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "fuzz/FuzzSupport.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/CommentService.h"
#include "workshop/screens/CommentState.h"

namespace cm = workshop::comments;

namespace {

void readRecords(const rapidjson::Value& v) {
    if (v.IsObject()) (void)cm::_phaseJSONForUserCommentRecord(v);
    if (!v.IsArray()) return;
    for (const auto& element : v.GetArray()) (void)cm::_phaseJSONForUserCommentRecord(element);
}

// A page with an own comment, a popular one listed in all comments too, and opinions.
cm::CommentState fixturePage() {
    cm::CommentState s;
    cm::UserCommentRecord a;
    a.id = 1;
    a.score = 4;
    a.content = "mine";
    cm::UserCommentRecord b;
    b.id = 2;
    b.score = 5;
    s.m_vecMyComment = {a};
    s.m_vecPopularComment = {b};
    s.m_vecAllComment = {a, b};
    s.m_setAllCommentId = {1, 2};
    s.m_mapCommentOperate = {{2, true}};
    s.m_iScoreSum = 9;
    s.m_iScoreNum = 2;
    return s;
}

void applyToPage(int kind, const std::string& body) {
    cm::CommentState s = fixturePage();
    switch (kind) {
        case cm::REQ_GET_MAP_COMMENTS: (void)cm::applyMapComments(s, body); break;
        case cm::REQ_DELETE_COMMENT: {
            cm::DeleteOutcome out;
            (void)cm::applyDeleteComment(s, body, &out);
            if (s.m_iScoreSum < 0 || s.m_iScoreNum < 0) __builtin_trap();
            break;
        }
        case cm::REQ_ADD_COMMENT: (void)cm::applyAddComment(s, body); break;
        case cm::REQ_NEXT_PAGE_COMMENTS:
            (void)cm::applyNextPageComments(s, body);
            if (s.m_iCurPageId < 0 || s.m_iCurPageId > cm::kMaxPageId) __builtin_trap();
            break;
        case cm::REQ_OPERATE_OTHER: (void)cm::applyOperateOther(s, body); break;
        default: return;
    }
    if (s.m_vecAllComment.size() > 2 + cm::kMaxReplyRecords) __builtin_trap();
    const auto rows = cm::buildCommentCells(s);
    if (rows.empty() || !rows.front().m_bFirstTitle) __builtin_trap();
    (void)cm::wantsNextPage(s, 4, true, 0.f);
    (void)cm::scoreSummary(s.m_iScoreSum, s.m_iScoreNum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0) return 0;
    const int kind = data[0] % 7;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const cm::Reply reply = cm::readEnvelope(body);
    if (reply.ok() != (reply.wellFormed && reply.status == 0)) __builtin_trap();
    (void)cm::replyMapId(reply);
    (void)cm::intMember(reply.data, "pageId");
    if (reply.data != nullptr)
        for (const auto& m : reply.data->GetObject()) readRecords(m.value);
    readRecords(reply.doc);
    if (kind == cm::REQ_ADD_COMMENT) {
        static engine::RefPtr<CTextValueEditPanelForComment> panel(CTextValueEditPanelForComment::create());
        if (panel->_phaseJSONForAddComment(body) != reply.ok()) __builtin_trap();
    }
    applyToPage(kind, body);
    return 0;
}
