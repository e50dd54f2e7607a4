// Feeds a kind byte and a reply body to the comment service's readers: the envelope, the map id
// of "data", every comment object of its lists and its inner "data", and, for an added
// comment, the comment panel's own reader. Nothing may assert on a member of another type.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "fuzz/FuzzSupport.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/CommentService.h"

namespace cm = workshop::comments;

namespace {

void readRecords(const rapidjson::Value& v) {
    if (v.IsObject()) (void)cm::_phaseJSONForUserCommentRecord(v);
    if (!v.IsArray()) return;
    for (const auto& element : v.GetArray()) (void)cm::_phaseJSONForUserCommentRecord(element);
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
    return 0;
}
