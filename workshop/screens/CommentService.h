#pragma once

// The client side of the comment web service that the map detail page, the comment panel and
// the report panel share: request kinds, the comment record, the six request bodies, the
// address of a request, the reply envelope and one sender over the engine's HTTP client whose
// replies reach the window that asked.

#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/common/Asker.h"

namespace workshop::comments {

// The request kinds; the number is also the request's tag and the first half of its in-flight
// pair. The report has no pair.
enum HttpReponseType {
    REQ_GET_MAP_COMMENTS = 1,
    REQ_DELETE_COMMENT = 2,
    REQ_ADD_COMMENT = 3,
    REQ_NEXT_PAGE_COMMENTS = 4,
    REQ_OPERATE_OTHER = 5,
    REQ_REPORT_COMMENT = 6,
};

// "getMapComments", ... "reportComment"; empty for another number.
const char* pathSegment(int kind);

// One comment as the service returns it; a member the reply lacks keeps its initial value.
struct UserCommentRecord {
    int32_t id = 0;
    std::string guid;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    std::string nickName;
    int32_t vipLevel = 0;
    bool vipFrozen = false;
    int32_t score = 0;
    std::string content;
    int64_t time = 0;  // ms since the epoch
    int32_t praise = 0;
    int32_t criticism = 0;
};

// A comment object read member by member; a member of another JSON type counts as missing.
UserCommentRecord _phaseJSONForUserCommentRecord(const rapidjson::Value& object);

// The own role's data an added comment carries, copied when the request is built.
struct OwnRole {
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    std::string nickName;
    int32_t vipLevel = 0;
    bool vipFrozen = false;
};
OwnRole ownRole();

// The request bodies: compact JSON, members in the service's order.
std::string getMapCommentsBody(const std::string& token, uint64_t mapId);
std::string deleteCommentsBody(const std::string& token, uint64_t mapId, int32_t commentId);
std::string addCommentsBody(const std::string& token, const OwnRole& role, uint64_t score, const std::string& content,
                            uint64_t mapId);
std::string showCommentsBody(const std::string& token, uint64_t mapId, int32_t pageId);
std::string optToOtherBody(const std::string& token, int32_t operation, uint64_t mapId, int32_t commentId);
std::string reportCommentBody(const std::string& token, int32_t commentId, int32_t reason, const std::string& otherReason);

// The area of a map: the low four bits of its id.
inline int32_t areaOf(uint64_t mapId) { return static_cast<int32_t>(mapId & 0xF); }

// Where a request of `kind` for a map of `areaMapId` goes and the token it carries: the
// area's base URL + "/" + segment. None (nothing is sent) without a base URL, for a base URL
// that is not http or https (logged: the token goes to no other scheme), or without a token.
struct Target {
    std::string url;
    std::string token;
};
std::optional<Target> target(int kind, uint64_t areaMapId);

// A parsed reply. `wellFormed`: an object with an integer "status" and a string "msg";
// `data` the "data" object (null when absent or of another type).
struct Reply {
    bool wellFormed = false;
    int status = 0;
    std::string msg;
    rapidjson::Document doc;
    const rapidjson::Value* data = nullptr;
    bool ok() const { return wellFormed && status == 0; }
};
// Parses the body; a malformed one is logged. A non-zero status shows "msg" as a tip.
Reply readEnvelope(const std::string& body);
// "data"."mapId" as an unsigned 64-bit number; none when missing or of another type.
std::optional<uint64_t> replyMapId(const Reply& reply);
// The member `name` of an object; null when missing or when `object` is none or no object.
const rapidjson::Value* member(const rapidjson::Value* object, const char* name);
// A member read when it is of the expected type.
std::optional<int> intMember(const rapidjson::Value* object, const char* name);

// Every comment request's connect and whole-transfer limit.
constexpr std::chrono::milliseconds kRequestTimeout{10000};
// Tests lower it; returns the previous limit.
std::chrono::milliseconds setRequestTimeout(std::chrono::milliseconds limit);
std::chrono::milliseconds requestTimeout();

// What a reply hands its sender: whether the transfer completed with a success status, the
// body, and the kind read back from the request's tag (0 when the tag is not a kind).
struct Response {
    bool succeeded = false;
    std::string body;
    int kind = 0;
};
using ResponseHandler = std::function<void(const Response&)>;

// One POST to `url` with `body`, tagged with `kind`, asked by `asker`: the reply reaches only
// that asker, while it lives. With `pairMapId`, the asker's request of the kind for that map is
// in flight until its reply comes, whatever the reply; the workshop manager's pair is held while
// any asker's is. False when the asker's own is in flight (nothing is sent); another window's,
// or one a closed window left, holds nothing back. A map's first comments are one request for
// every asker: one asked while that request is in flight joins it, and its reply reaches every
// asker of it that lives.
bool post(int kind, std::optional<uint64_t> pairMapId, const std::string& url, const std::string& body,
          ui::common::Asker& asker, ResponseHandler handler);
// Whether the asker's request of `kind` for the map is in flight.
bool inFlight(const ui::common::Asker& asker, int kind, uint64_t mapId);

}  // namespace workshop::comments
