/*
 * Turns a comment action into one JSON POST and its reply into checked values. A caller gets the
 * address and token from target(), which may refuse, builds the matching body and gives both to
 * post(), which files the ask, raises the workshop manager's flag and sends. The reply returns as
 * a plain Response; its body then goes through readEnvelope() and the small member readers. The
 * two ask registries and the timeout are shared by every window, so a key must be built the same
 * way wherever it is looked up.
 */
#include "workshop/screens/CommentService.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>

#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "ui/common/Ask.h"
#include "ui/common/MessageTip.h"
#include "workshop/model/WebAddress.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshop::comments {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Read when post() builds a request, so a change reaches later requests and leaves those already
// sent alone.
std::chrono::milliseconds g_timeout = kRequestTimeout;

// Every comment request: what it is about is its map and kind. A reply goes to the oldest ask
// of its map and kind, so a closed window's request uses up its own reply.
ui::common::AskKind<Response>& commentAsk() {
    static ui::common::AskKind<Response> kind("a comment request", ui::common::AskKindBase::Reach::kOldest,
                                              ui::common::AskKindBase::Channel::kOther);
    return kind;
}

// A map's first comments are the same for every page that asks: one request in flight serves
// every page of that map, and its reply reaches each that still lives.
ui::common::AskKind<Response>& sharedCommentAsk() {
    static ui::common::AskKind<Response> kind("a map's comments", ui::common::AskKindBase::Reach::kEvery,
                                              ui::common::AskKindBase::Channel::kOther);
    return kind;
}

// The ask key holds map and kind but no page or comment id, so joining any other kind could hand a
// window the reply to a different page or action.
bool shared(int kind) { return kind == REQ_GET_MAP_COMMENTS; }

ui::common::AskKind<Response>& asksOf(int kind) { return shared(kind) ? sharedCommentAsk() : commentAsk(); }

// Without a map id the key falls back to map 0, so a report is filed under {0, "reportComment"}. A
// next page of map 53 gives {53, "showComments"}.
ui::common::AskAbout askAbout(int kind, std::optional<uint64_t> mapId) {
    return {static_cast<int64_t>(mapId.value_or(0)), pathSegment(kind)};
}

void key(Writer& w, const char* name) { w.Key(name); }
void text(Writer& w, const char* name, const std::string& value) {
    key(w, name);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// `fill` has to write whole name and value pairs; the braces come from here. With token "T", map
// 53 and comment 7 a delete body reads {"token":"T","mapId":53,"commentId":7}.
template <class Fill>
std::string object(Fill fill) {
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    fill(w);
    w.EndObject();
    return std::string(out.GetString(), out.GetSize());
}

}  // namespace

// Taking null lets lookups be chained without a test at each step. The result points into the
// parsed document and must not outlive it.
const rapidjson::Value* member(const rapidjson::Value* object, const char* name) {
    if (object == nullptr || !object->IsObject()) return nullptr;
    auto it = object->FindMember(name);
    return it == object->MemberEnd() ? nullptr : &it->value;
}

const char* pathSegment(int kind) {
    switch (kind) {
        case REQ_GET_MAP_COMMENTS: return "getMapComments";
        case REQ_DELETE_COMMENT: return "deleteComments";
        case REQ_ADD_COMMENT: return "addComments";
        case REQ_NEXT_PAGE_COMMENTS: return "showComments";
        case REQ_OPERATE_OTHER: return "optToOther";
        case REQ_REPORT_COMMENT: return "reportComment";
        default: return "";
    }
}

// Starts from a default record and overwrites what it can read, so even an element that is no
// object yields a record, with id 0. Numbers must fit their field: an id of 3000000000 exceeds
// int32 and leaves 0.
UserCommentRecord _phaseJSONForUserCommentRecord(const rapidjson::Value& object) {
    UserCommentRecord r;
    const rapidjson::Value* o = &object;
    auto int32 = [o](const char* name, int32_t& field) {
        if (const rapidjson::Value* v = member(o, name); v && v->IsInt()) field = v->GetInt();
    };
    auto string = [o](const char* name, std::string& field) {
        if (const rapidjson::Value* v = member(o, name); v && v->IsString())
            field.assign(v->GetString(), v->GetStringLength());
    };
    int32("id", r.id);
    string("guid", r.guid);
    if (const rapidjson::Value* v = member(o, "headIcon"); v && v->IsUint()) r.headIcon = v->GetUint();
    string("customHeadIcon", r.customHeadIcon);
    string("nickName", r.nickName);
    int32("vipLevel", r.vipLevel);
    // Only the literal true: a number 1 is not a frozen mark.
    if (const rapidjson::Value* v = member(o, "vipFrozen")) r.vipFrozen = v->IsTrue();
    int32("score", r.score);
    string("content", r.content);
    if (const rapidjson::Value* v = member(o, "time"); v && v->IsInt64()) r.time = v->GetInt64();
    int32("praise", r.praise);
    int32("criticism", r.criticism);
    return r;
}

OwnRole ownRole() {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    return OwnRole{self.headIcon, self.customHeadIcon, self.nickName, self.vipLevel, self.vipFrozen};
}

std::string getMapCommentsBody(const std::string& token, uint64_t mapId) {
    return object([&](Writer& w) {
        text(w, "token", token);
        key(w, "mapId");
        w.Uint64(mapId);
    });
}

std::string deleteCommentsBody(const std::string& token, uint64_t mapId, int32_t commentId) {
    return object([&](Writer& w) {
        text(w, "token", token);
        key(w, "mapId");
        w.Uint64(mapId);
        key(w, "commentId");
        w.Int(commentId);
    });
}

// The score is written unchecked, so its range is the caller's duty: a -1 converted on the way in
// would go out as 18446744073709551615. An empty content is still written, as an empty string.
std::string addCommentsBody(const std::string& token, const OwnRole& role, uint64_t score, const std::string& content,
                            uint64_t mapId) {
    return object([&](Writer& w) {
        text(w, "token", token);
        key(w, "headIcon");
        w.Uint(role.headIcon);
        text(w, "customHeadIcon", role.customHeadIcon);
        text(w, "nickName", role.nickName);
        key(w, "score");
        w.Uint64(score);
        text(w, "content", content);
        key(w, "mapId");
        w.Uint64(mapId);
        key(w, "vipLevel");
        w.Int(role.vipLevel);
        key(w, "vipFrozen");
        w.Bool(role.vipFrozen);
    });
}

std::string showCommentsBody(const std::string& token, uint64_t mapId, int32_t pageId) {
    return object([&](Writer& w) {
        text(w, "token", token);
        key(w, "mapId");
        w.Uint64(mapId);
        key(w, "pageId");
        w.Int(pageId);
    });
}

std::string optToOtherBody(const std::string& token, int32_t operation, uint64_t mapId, int32_t commentId) {
    return object([&](Writer& w) {
        text(w, "token", token);
        key(w, "operation");
        w.Int(operation);
        key(w, "mapId");
        w.Uint64(mapId);
        key(w, "commentId");
        w.Int(commentId);
    });
}

std::string reportCommentBody(const std::string& token, int32_t commentId, int32_t reason, const std::string& otherReason) {
    return object([&](Writer& w) {
        text(w, "token", token);
        key(w, "commentId");
        w.Int(commentId);
        key(w, "reason");
        w.Int(reason);
        text(w, "otherReason", otherReason);
    });
}

// The area comes from the id's low four bits, so map 53 (binary 110101) uses area 5. Callers must
// test the result before they build a body, since the token comes with it.
std::optional<Target> target(int kind, uint64_t areaMapId) {
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    const std::string base = mgr.getCurAreaUrl(areaOf(areaMapId));
    if (base.empty()) return std::nullopt;
    if (!IsWebAddress(base)) {
        engine::log("comments: the address of area %d is not http or https (%s); nothing is sent", areaOf(areaMapId),
                    AddressForLog(base).c_str());
        return std::nullopt;
    }
    if (mgr.m_strCommentToken.empty()) return std::nullopt;
    return Target{base + "/" + pathSegment(kind), mgr.m_strCommentToken};
}

// `data` points into `doc`, so it is usable only as long as the Reply is kept. An empty body is a
// parse error and returns with wellFormed false.
Reply readEnvelope(const std::string& body) {
    Reply r;
    r.doc.Parse(body.data(), body.size());
    if (r.doc.HasParseError() || !r.doc.IsObject()) {
        engine::log("comments: a reply that is no JSON object is ignored");
        return r;
    }
    const rapidjson::Value* status = member(&r.doc, "status");
    const rapidjson::Value* msg = member(&r.doc, "msg");
    // Both members are required even on success: {"status":0} alone is dropped.
    if (status == nullptr || !status->IsInt() || msg == nullptr || !msg->IsString()) {
        engine::log("comments: a reply without an integer status and a text msg is ignored");
        return r;
    }
    r.wellFormed = true;
    r.status = status->GetInt();
    r.msg.assign(msg->GetString(), msg->GetStringLength());
    // The tip is shown here, so callers need not show one; `data` stays null even if the refusal
    // carried an object.
    if (r.status != 0) {
        MessageTip::CreateTips(r.msg);
        return r;
    }
    // A status 0 without a data object still gives ok() with null `data`, so callers that need the
    // object test both.
    if (const rapidjson::Value* data = member(&r.doc, "data"); data && data->IsObject()) r.data = data;
    return r;
}

std::optional<uint64_t> replyMapId(const Reply& reply) {
    const rapidjson::Value* v = member(reply.data, "mapId");
    if (v == nullptr || !v->IsUint64()) return std::nullopt;
    return v->GetUint64();
}

// 3 is read; 3.0, "3" and 3000000000 are not.
std::optional<int> intMember(const rapidjson::Value* object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    if (v == nullptr || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

std::chrono::milliseconds setRequestTimeout(std::chrono::milliseconds limit) {
    const auto previous = g_timeout;
    g_timeout = limit;
    return previous;
}

std::chrono::milliseconds requestTimeout() { return g_timeout; }

bool inFlight(const ui::common::Asker& asker, int kind, uint64_t mapId) {
    return asksOf(kind).out(asker, askAbout(kind, mapId));
}

bool post(int kind, std::optional<uint64_t> pairMapId, const std::string& url, const std::string& body,
          ui::common::Asker& asker, ResponseHandler handler) {
    const ui::common::AskAbout about = askAbout(kind, pairMapId);
    ui::common::AskKind<Response>& asks = asksOf(kind);
    // Returning here drops the handler uncalled. Without a pair there is no such check, so reports
    // may overlap.
    if (pairMapId && asks.out(asker, about)) return false;
    auto react = [handler = std::move(handler)](const Response& r) {
        if (handler) handler(r);
    };
    // Joining sends nothing: this call's url and body go unused and the earlier request's reply
    // serves both askers.
    if (pairMapId && shared(kind) && asks.pending(about)) {
        asks.join(asker, about, std::move(react), {.keepEarlier = true});
        return true;
    }
    auto* request = engine::net::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::net::HttpRequest::Type::Post);
    request->setRequestData(body);
    request->setTag(std::to_string(kind));
    const long limit = static_cast<long>(g_timeout.count());
    request->setTimeoutsMs(limit, limit);
    // Every end of a request ends its asks; the pair stays while another asker's is out.
    asks.answerReplyOf(
        *request,
        [about](engine::net::HttpResponse* response) {
            // A null response still becomes an answer, with succeeded false and an empty body, so
            // a waiting window hears of the failure.
            Response r;
            if (response != nullptr) {
                r.succeeded = response->isSucceed();
                if (r.succeeded) r.body = response->getResponseData();
                if (const engine::net::HttpRequest* sent = response->getHttpRequest()) {
                    const std::string& tag = sent->getTag();
                    int value = 0;
                    // The whole tag must be a number: "3x" stops before the x and leaves kind 0.
                    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), value);
                    if (ec == std::errc() && end == tag.data() + tag.size()) r.kind = value;
                }
            }
            return std::optional(std::pair(ui::common::Answers::of(about), r));
        },
        [kind, pairMapId, about] {
            // The captures are copies because this runs once the request ends. If two windows
            // asked about map 53, the flag stays up until the second one's ask is over too.
            if (pairMapId) WorkshopMgr::Instance().setHttpFlag(kind, *pairMapId, asksOf(kind).pending(about));
        });
    return asks.ask(
        asker, about,
        [&] {
            // Raised before the send: set afterwards, it could overwrite the lowering by a request
            // that ended at once.
            if (pairMapId) WorkshopMgr::Instance().setHttpFlag(kind, *pairMapId, true);
            engine::net::HttpClient::getInstance().send(request);
            return true;
        },
        std::move(react), {.keepEarlier = true});
}

}  // namespace workshop::comments
