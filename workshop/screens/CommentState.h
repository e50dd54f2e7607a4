#pragma once

// The map detail page's comment state and what changes it, as free functions over plain data:
// the five reply readers, the rows of the list, the paging test and the score summary. The page
// holds one CommentState and applies these; tests and the fuzz target run them alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "workshop/screens/CommentService.h"

namespace workshop::comments {

enum CommentCellType {
    CELL_COMMENT = 1,
    CELL_MY_COMMENT_TITLE = 2,
    CELL_POPULAR_TITLE = 3,
    CELL_ALL_TITLE = 4,
};

struct CommentCellData {
    int32_t m_iCellType = 0;
    bool m_bFirstTitle = false;  // the list's first title row only
    UserCommentRecord m_record;  // comment rows only
};

// The list stops paging at this many comments; a reply's array is read up to kMaxReplyRecords,
// above it, and the rest is dropped so a hostile reply cannot grow the page without end.
constexpr size_t kMaxPagedComments = 999;
constexpr size_t kMaxReplyRecords = 1200;
// The largest page id kept: the next request asks for this + 1.
constexpr int32_t kMaxPageId = 2147483646;

struct CommentState {
    int32_t m_iScoreSum = 0;
    int32_t m_iScoreNum = 0;
    int32_t m_iMonthlyScore = 0;
    int32_t m_iMonthlyNum = 0;
    std::vector<UserCommentRecord> m_vecMyComment;
    std::vector<UserCommentRecord> m_vecPopularComment;
    std::vector<UserCommentRecord> m_vecAllComment;
    std::set<int32_t> m_setAllCommentId;
    // comment id -> true praised, false trod; no entry: neither
    std::map<uint64_t, bool> m_mapCommentOperate;
    int32_t m_iCurPageId = 0;
    int32_t m_iRequestPageId = -1;
    bool m_bCanRequestNextPage = true;
    std::string m_strDeletedContent;
};

// A comment id as the opinion map's key.
inline uint64_t opinionKey(int64_t id) { return static_cast<uint64_t>(id); }

// 64-bit sums brought back into int32.
int32_t clampToInt32(int64_t value);

// The readers. Each applies a reply body to the state and returns the reply's "data"."mapId",
// or 0 when the body is refused (malformed, a failure status, no "data") or names no map.
uint64_t applyMapComments(CommentState& s, const std::string& body);
uint64_t applyNextPageComments(CommentState& s, const std::string& body);
uint64_t applyAddComment(CommentState& s, const std::string& body);
uint64_t applyOperateOther(CommentState& s, const std::string& body);
// What the page still does after an accepted delete reply.
struct DeleteOutcome {
    bool accepted = false;  // status 0: tip, dynamic withdrawn
    int tipText = 0;        // 100254 for a comment with text, 100217 for a rating alone
    bool removed = false;   // the own comment was removed: the commented-map mark goes
};
uint64_t applyDeleteComment(CommentState& s, const std::string& body, DeleteOutcome* outcome);

// A reported comment leaves the popular and all lists; its score and one rating leave the
// summary (not below 0). False when it is in neither list.
bool removeReportedComment(CommentState& s, int32_t commentId);

// The rows: each non-empty group (own, popular, all) under its title, the first title marked;
// one all-comments title alone when there are no comments.
std::vector<CommentCellData> buildCommentCells(const CommentState& s);

// Whether a row request should ask for the next page: at most 999 comments, more than
// `pageCellNum`, the last page request answered, the table there and scrolled to its end.
bool wantsNextPage(const CommentState& s, int32_t pageCellNum, bool tableReady, float offsetY);

// The summary: the average in single precision, its "%.1f" text and the five bars' percentages.
struct ScoreSummary {
    float average = 0.f;
    std::string averageText;
    std::array<int, 5> bars{};
};
ScoreSummary scoreSummary(int32_t sum, int32_t num);

}  // namespace workshop::comments
