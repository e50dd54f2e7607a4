/*
 * Applies the service's replies to a CommentState and derives from it what the comment list shows.
 * Each apply function reads the body through readEnvelope(), leaves the state alone when the reply
 * is refused, and returns the reply's map id. That id is 0 as well when an accepted reply names no
 * map, so 0 does not prove that nothing changed. The three lists hold separate copies of a
 * comment, and the id set, the opinions and the score totals have to move along with them. The
 * first-page reply resets the paging that later pages build on.
 */
#include "workshop/screens/CommentState.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"

namespace workshop::comments {

namespace {

// Calls `fn` for the elements of the array `name` of `object` up to the cap; false when the
// member is missing or no array.
template <class Fn>
bool forEachRecord(const rapidjson::Value* object, const char* name, Fn fn) {
    // The counter is compared before it is raised, so a cap of 2 handles two entries and logs at
    // the third; an array of exactly the cap logs nothing. An empty array returns true, which sets
    // it apart from a missing one.
    const rapidjson::Value* array = member(object, name);
    if (array == nullptr || !array->IsArray()) return false;
    size_t n = 0;
    for (const auto& element : array->GetArray()) {
        if (n++ == kMaxReplyRecords) {
            engine::log("comments: \"%s\" holds %u entries; those after %zu are ignored", name, array->Size(),
                        kMaxReplyRecords);
            break;
        }
        fn(element);
    }
    return true;
}

// `present` is written on each call and may not be null. It lets the caller clear its list for an
// empty array yet keep it when the member is missing.
std::vector<UserCommentRecord> records(const rapidjson::Value* object, const char* name, bool* present) {
    std::vector<UserCommentRecord> out;
    *present = forEachRecord(object, name, [&out](const rapidjson::Value& v) {
        out.push_back(_phaseJSONForUserCommentRecord(v));
    });
    return out;
}

uint64_t mapIdOf(const Reply& reply) { return replyMapId(reply).value_or(0); }

template <class Match>
void eraseFirst(std::vector<UserCommentRecord>& list, Match match) {
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it != list.end()) list.erase(it);
}

// The pointer goes into the vector, so use it before anything is inserted or erased there.
UserCommentRecord* firstWithId(std::vector<UserCommentRecord>& list, int32_t id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const UserCommentRecord& r) { return r.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// The fields a rewritten comment brings; the VIP marks stay.
void takeRewrite(UserCommentRecord& to, const UserCommentRecord& from) {
    // The id is not copied: the callers found `to` by the id of `from`.
    to.guid = from.guid;
    to.headIcon = from.headIcon;
    to.customHeadIcon = from.customHeadIcon;
    to.nickName = from.nickName;
    to.score = from.score;
    to.content = from.content;
    to.time = from.time;
    to.praise = from.praise;
    to.criticism = from.criticism;
}

// A comment id that may be any JSON integer: ints widen like record ids, big ones are taken whole.
uint64_t idKey(const rapidjson::Value* v) {
    // The signed test comes first, so an ordinary id such as 7 gets its key from opinionKey(), as
    // record ids do in applyDeleteComment() and applyOperateOther(). Only values of 2^63 and more
    // reach the unsigned branch.
    if (v == nullptr) return 0;
    if (v->IsInt64()) return opinionKey(v->GetInt64());
    if (v->IsUint64()) return v->GetUint64();
    return 0;
}

}  // namespace

// Callers add in 64 bits first and clamp the result: 2147483647 + 5 stays at 2147483647 instead of
// overflowing.
int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

uint64_t applyMapComments(CommentState& s, const std::string& body) {
    const Reply reply = readEnvelope(body);
    if (!reply.ok() || reply.data == nullptr) return 0;
    const rapidjson::Value* data = reply.data;
    // "totalScore" and "totalNum" come too; the summary shows the month's.
    if (auto v = intMember(data, "monthlyScore")) s.m_iMonthlyScore = *v;
    if (auto v = intMember(data, "monthlyNum")) s.m_iMonthlyNum = *v;
    // These running totals are what later adds, deletes and reports adjust; the monthly pair keeps
    // the service's last figures.
    s.m_iScoreSum = s.m_iMonthlyScore;
    s.m_iScoreNum = s.m_iMonthlyNum;
    bool present = false;
    auto mine = records(data, "myComment", &present);
    if (present) s.m_vecMyComment = std::move(mine);
    auto popular = records(data, "popularComment", &present);
    if (present) s.m_vecPopularComment = std::move(popular);
    const rapidjson::Value* first = member(data, "firstPage");
    // Tested before anything is cleared, so a reply without a first page keeps the loaded comments
    // and their paging.
    if (first != nullptr && first->IsArray()) {
        s.m_iCurPageId = 0;
        s.m_iRequestPageId = -1;
        s.m_vecAllComment.clear();
        s.m_setAllCommentId.clear();
        forEachRecord(data, "firstPage", [&s](const rapidjson::Value& v) {
            s.m_vecAllComment.push_back(_phaseJSONForUserCommentRecord(v));
            if (auto id = intMember(&v, "id")) s.m_setAllCommentId.insert(*id);
        });
    }
    const rapidjson::Value* operates = member(data, "operates");
    if (operates != nullptr && operates->IsArray()) {
        s.m_mapCommentOperate.clear();
        forEachRecord(data, "operates", [&s](const rapidjson::Value& v) {
            const uint64_t key = idKey(member(&v, "commentId"));
            const auto op = intMember(&v, "operate");
            // An entry without an integer "operate" is still recorded, as false.
            s.m_mapCommentOperate.emplace(key, op.has_value() && *op == 0);  // the first wins
        });
    }
    return mapIdOf(reply);
}

uint64_t applyNextPageComments(CommentState& s, const std::string& body) {
    const Reply reply = readEnvelope(body);
    if (!reply.ok() || reply.data == nullptr) return 0;
    forEachRecord(reply.data, "list", [&s](const rapidjson::Value& v) {
        const auto id = intMember(&v, "id");
        // Leaves only this entry out; the loop goes on. With ids 9 and 8 loaded, a page of 8 and 7
        // adds just 7. This also keeps an own comment put in by applyAddComment() from showing
        // twice.
        if (!id || s.m_setAllCommentId.count(*id) != 0) return;
        s.m_vecAllComment.push_back(_phaseJSONForUserCommentRecord(v));
        s.m_setAllCommentId.insert(*id);
    });
    if (auto page = intMember(reply.data, "pageId")) {
        // The next request asks for page + 1, which must stay an int32.
        if (*page >= 0 && *page <= kMaxPageId)
            s.m_iCurPageId = *page;
        else
            engine::log("comments: a page id of %d is ignored", *page);
    }
    return mapIdOf(reply);
}

uint64_t applyAddComment(CommentState& s, const std::string& body) {
    const Reply reply = readEnvelope(body);
    if (!reply.ok() || reply.data == nullptr) return 0;
    const rapidjson::Value* replace = member(reply.data, "replace");
    const bool replaced = replace != nullptr && replace->IsTrue();
    const rapidjson::Value* inner = member(reply.data, "data");
    if (inner != nullptr && inner->IsObject()) {
        const UserCommentRecord r = _phaseJSONForUserCommentRecord(*inner);
        s.m_vecMyComment = {r};
        if (replaced) {
            if (UserCommentRecord* old = firstWithId(s.m_vecAllComment, r.id)) {
                // Must run before takeRewrite(), which overwrites the old score. A sum of 40 with
                // a score going from 3 to 5 becomes 42, and the count stays. If the old comment is
                // not loaded, its score is unknown here and the sum is left as it is.
                s.m_iScoreSum = clampToInt32(std::max<int64_t>(0, int64_t{s.m_iScoreSum} + r.score - old->score));
                takeRewrite(*old, r);
            }
            // The popular copy is rewritten without touching the sum, which would otherwise count
            // the change twice.
            if (UserCommentRecord* old = firstWithId(s.m_vecPopularComment, r.id)) takeRewrite(*old, r);
        } else {
            // A new comment of 5 turns 40 over 10 comments into 45 over 11.
            s.m_iScoreSum = clampToInt32(int64_t{s.m_iScoreSum} + r.score);
            s.m_iScoreNum = clampToInt32(int64_t{s.m_iScoreNum} + 1);
            s.m_vecAllComment.insert(s.m_vecAllComment.begin(), r);
            s.m_setAllCommentId.insert(r.id);
        }
    }
    return mapIdOf(reply);
}

uint64_t applyDeleteComment(CommentState& s, const std::string& body, DeleteOutcome* outcome) {
    DeleteOutcome out;
    const Reply reply = readEnvelope(body);
    if (!reply.ok()) {
        if (outcome != nullptr) *outcome = out;
        return 0;
    }
    out.accepted = true;
    // The text is taken once the service confirms, so a refused delete keeps the last one.
    if (!s.m_vecMyComment.empty()) s.m_strDeletedContent = s.m_vecMyComment.front().content;
    // Chosen by the deleted text: a comment with a score but no words has an empty one and gets
    // the first number.
    out.tipText = s.m_strDeletedContent.empty() ? 100217 : 100254;
    if (!s.m_vecMyComment.empty()) {
        const UserCommentRecord r = s.m_vecMyComment.front();
        // Held at 0, since the totals may not include this comment: 3 - 5 gives 0.
        s.m_iScoreSum = clampToInt32(std::max<int64_t>(0, int64_t{s.m_iScoreSum} - r.score));
        s.m_iScoreNum = clampToInt32(std::max<int64_t>(0, int64_t{s.m_iScoreNum} - 1));
        s.m_mapCommentOperate.erase(opinionKey(r.id));
        const auto same = [id = r.id](const UserCommentRecord& x) { return x.id == id; };
        eraseFirst(s.m_vecPopularComment, same);
        eraseFirst(s.m_vecAllComment, same);
        // The id leaves the set together with the list entry; left behind, it would make
        // applyNextPageComments() skip that id.
        s.m_setAllCommentId.erase(r.id);
        s.m_vecMyComment.clear();
        out.removed = true;
    }
    if (outcome != nullptr) *outcome = out;
    return reply.data != nullptr ? mapIdOf(reply) : 0;
}

uint64_t applyOperateOther(CommentState& s, const std::string& body) {
    const Reply reply = readEnvelope(body);
    if (!reply.ok() || reply.data == nullptr) return 0;
    const int32_t c = intMember(reply.data, "commentId").value_or(0);
    const int32_t o = intMember(reply.data, "operation").value_or(0);
    const int32_t p = intMember(reply.data, "praise").value_or(0);
    const int32_t t = intMember(reply.data, "criticism").value_or(0);
    for (auto* list : {&s.m_vecAllComment, &s.m_vecMyComment, &s.m_vecPopularComment}) {
        if (UserCommentRecord* r = firstWithId(*list, c)) {
            r->praise = p;
            r->criticism = t;
        }
    }
    // Assignment replaces an earlier opinion, unlike the emplace in applyMapComments(), where the
    // first entry wins.
    s.m_mapCommentOperate[opinionKey(c)] = o == 0;
    return mapIdOf(reply);
}

bool removeReportedComment(CommentState& s, int32_t commentId) {
    UserCommentRecord found;
    found.id = -1;
    const auto same = [commentId](const UserCommentRecord& r) { return r.id == commentId; };
    // A comment may sit in both lists and is erased from both, but its score is subtracted once
    // after the loop: 40 over 10 with a score of 2 becomes 38 over 9.
    for (auto* list : {&s.m_vecPopularComment, &s.m_vecAllComment}) {
        auto it = std::find_if(list->begin(), list->end(), same);
        if (it == list->end()) continue;
        found = *it;
        list->erase(it);
        if (list == &s.m_vecAllComment) s.m_setAllCommentId.erase(commentId);
    }
    if (found.id == -1) return false;
    s.m_iScoreSum = clampToInt32(std::max<int64_t>(int64_t{s.m_iScoreSum} - found.score, 0));
    s.m_iScoreNum = clampToInt32(std::max<int64_t>(int64_t{s.m_iScoreNum} - 1, 0));
    return true;
}

std::vector<CommentCellData> buildCommentCells(const CommentState& s) {
    std::vector<CommentCellData> rows;
    const std::pair<const std::vector<UserCommentRecord>*, CommentCellType> groups[] = {
        {&s.m_vecMyComment, CELL_MY_COMMENT_TITLE},
        {&s.m_vecPopularComment, CELL_POPULAR_TITLE},
        {&s.m_vecAllComment, CELL_ALL_TITLE}};
    // An upper bound, as empty groups add no title: lists of 1, 0 and 2 reserve 7 rows and fill 5.
    size_t total = 1;
    for (const auto& [list, title] : groups) total += list->size() + 1;
    rows.reserve(total);
    for (const auto& [list, title] : groups) {
        if (list->empty()) continue;
        // The flag is read before the row is added, so it is true for the very first row alone.
        rows.push_back(CommentCellData{title, rows.empty(), {}});
        for (const UserCommentRecord& r : *list) rows.push_back(CommentCellData{CELL_COMMENT, false, r});
    }
    // With no comments at all, one title row remains, so the result is never empty.
    if (rows.empty()) rows.push_back(CommentCellData{CELL_ALL_TITLE, true, {}});
    return rows;
}

bool wantsNextPage(const CommentState& s, int32_t pageCellNum, bool tableReady, float offsetY) {
    const size_t all = s.m_vecAllComment.size();
    // After a first page the ids are 0 and -1, which satisfies the + 1 test; once the request id
    // is raised to 0, the test fails until page 1 arrives. The sum is taken in 64 bits so that it
    // cannot overflow.
    return all <= kMaxPagedComments && static_cast<int64_t>(all) > pageCellNum &&
           int64_t{s.m_iCurPageId} == int64_t{s.m_iRequestPageId} + 1 && tableReady && offsetY >= 0.f;
}

// No scores give an average of 0 rather than a division by zero. A sum of 35 over 10 gives 3.5 and
// bars of 100, 100, 100, 50 and 0.
ScoreSummary scoreSummary(int32_t sum, int32_t num) {
    ScoreSummary out;
    out.average = num == 0 ? 0.f : static_cast<float>(static_cast<double>(sum) / static_cast<double>(num));
    char text[32];
    // The text rounds while the bars truncate: 99 over 25 is 3.96 and reads "4.0", yet the fourth
    // bar stands at 96.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(out.average));
    out.averageText = text;
    for (int k = 1; k <= 5; ++k) {
        int percent = 100;
        if (!(out.average > static_cast<float>(k))) {
            const float part = (out.average - static_cast<float>(k - 1)) * 100.f;
            percent = part <= 0.f ? 0 : static_cast<int>(part);  // truncated; below 0 an empty bar
        }
        out.bars[static_cast<size_t>(k - 1)] = percent;
    }
    return out;
}

}  // namespace workshop::comments
