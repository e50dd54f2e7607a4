// What the comment screens share through the workshop manager: the comment marks (maps the
// player has commented, also in a file per player), the comment service per area, request and
// report flags, the rating texts, and the current map's ranking settings.
#include <cctype>
#include <fstream>
#include <iterator>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace cfg = config::mapeditor;

// Record ids for the bool, enum and text parameter tables; their defaults answer when the current
// map holds no ranking value of its own.
constexpr int kRankOpenBoolParam = 200000383;
constexpr int kRankWinsEnumParam = 300000382;
constexpr int kRankNameTextParam = 400000384;
constexpr int kFirstScoreText = 100219;  // scores 1 to 5: 100219 to 100223

template <class T>
const T* record(int id) {
    return zeph::xconf::TableConfigs::get<T>(id);
}

}  // namespace

// ---- comment marks

std::vector<uint64_t> WorkshopMgr::ParseCommentMarks(const std::string& text) {
    // Takes numbers parted by white space and ends at the first text that is no number, keeping
    // what came before: "12 34 x 56" gives 12 and 34.
    std::vector<uint64_t> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i == n) break;
        bool negative = false;
        if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
        if (i == n || !std::isdigit(static_cast<unsigned char>(text[i]))) break;
        uint64_t value = 0;
        bool tooLarge = false;
        for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
            // Tests before multiplying, as the unsigned product would wrap without a sign:
            // 18446744073709551615 still fits, while a last digit of 6 sets the flag. The loop
            // runs on to the end of the digits, but the value is then dropped and parsing ends.
            if (value > (UINT64_MAX - digit) / 10) tooLarge = true;
            value = value * 10 + digit;
        }
        if (tooLarge) break;
        // Zero and negative numbers are skipped without ending the parse: "5 -3 0 7" gives 5 and
        // 7.
        if (!negative && value > 0) out.push_back(value);
    }
    return out;
}

std::string WorkshopMgr::CommentMarksPath() const {
    const std::string& user = RoleInfoManager::s_Instance.m_selfInfo.userId;
    const std::string external = DeviceManager::s_Instance.GetExternalDir();
    // The user id becomes a directory name, so it has to be a plain file name. An empty result
    // means there is no marks file, which both the reader and the saver check for.
    if (!IsPlainFileName(user) || external.empty()) return {};
    return external + "/Cache/" + COMMENT_FILE_DIR_NAME + "/" + user + "/comment";
}

void WorkshopMgr::readCommentOfMapids() {
    // The older location first; it is read but never written.
    const std::string older = m_strWorkshopDir.empty() ? std::string() : m_strWorkshopDir + "comment";
    for (const std::string& path : {older, CommentMarksPath()}) {
        if (path.empty()) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // Marks are added to those already held; the set is not cleared here, so ids from both
        // files end up together.
        for (uint64_t id : ParseCommentMarks(text)) m_setCommentedMapId.insert(id);
    }
}

void WorkshopMgr::saveCommentOfMapid() {
    const std::string path = CommentMarksPath();
    if (path.empty()) {
        engine::log("WorkshopMgr: no comment marks file for this player; the marks are not saved");
        return;
    }
    std::string text;
    // A space follows each id, the form ParseCommentMarks reads back; the one left at the end is
    // skipped there.
    for (uint64_t id : m_setCommentedMapId) text += std::to_string(id) + " ";
    engine::FileOps::createDirectory(path.substr(0, path.rfind('/')));
    // Through a temporary file: a failed write keeps the old marks.
    if (!engine::FileOps::writeStringToFile(text, path)) engine::log("WorkshopMgr: the comment marks were not saved");
}

bool WorkshopMgr::hasCommentedMap(uint64_t mapId) const { return m_setCommentedMapId.count(mapId) != 0; }

// ---- comment service, texts and flags

std::string WorkshopMgr::getCurAreaUrl(int32_t area) const {
    // A negative area would turn into a huge key in the unsigned cast.
    if (area < 0) return {};
    auto it = m_mapCommentUrl.find(static_cast<uint32_t>(area));
    return it == m_mapCommentUrl.end() ? std::string() : it->second;
}

std::string WorkshopMgr::getCommentTipsByScore(int32_t score) {
    // The texts are fetched on the first call and kept. Score 3 maps to text 100221; a score
    // outside 1 to 5 finds no entry and gives an empty string.
    if (m_mapScoreText.empty())
        for (int s = 1; s <= 5; ++s)
            m_mapScoreText[s] = TextConfigLoader::s_pInstance.getTextByID(kFirstScoreText + s - 1);
    auto it = m_mapScoreText.find(score);
    return it == m_mapScoreText.end() ? std::string() : it->second;
}

// Turning a flag on again replaces its start time, so the limit in getHttpFlagIn counts from the
// latest call.
void WorkshopMgr::setHttpFlag(int32_t kind, uint64_t key, bool on) {
    if (on)
        m_setRequestInFlight[{kind, key}] = UnixNow();
    else
        m_setRequestInFlight.erase({kind, key});
}

// Not const, because asking about a flag that has run out also removes it.
bool WorkshopMgr::getHttpFlagIn(int32_t kind, uint64_t key) {
    auto it = m_setRequestInFlight.find({kind, key});
    if (it == m_setRequestInFlight.end()) return false;
    // A reply that never came must not block the request until the next login.
    if (UnixNow() - it->second >= kHttpFlagLimitSeconds) {
        m_setRequestInFlight.erase(it);
        return false;
    }
    return true;
}

void WorkshopMgr::setReportFlag(uint64_t id) { m_setReportedComment.insert(id); }

bool WorkshopMgr::getReportFlagIn(uint64_t id) const { return m_setReportedComment.count(id) != 0; }

// ---- the current map's ranking settings

bool WorkshopMgr::GetCurOpenRanking() const {
    // A map can open its ranking but not close it here: openrank false falls through to the
    // table's default, unlike wininrank below, where a value that was set counts even when false.
    if (m_pCurMapInfo != nullptr && m_pCurMapInfo->openrank()) return true;
    const auto* r = record<cfg::BoolTypeParamConfig>(kRankOpenBoolParam);
    return r != nullptr && r->Default;
}

bool WorkshopMgr::GetCurWinSwitch() const {
    if (m_pCurMapInfo != nullptr && m_pCurMapInfo->has_wininrank()) return m_pCurMapInfo->wininrank();
    const auto* r = record<cfg::EnumTypeParamConfig>(kRankWinsEnumParam);
    return r != nullptr && r->DefaultIndex != 0;
}

bool WorkshopMgr::VersionView::rankingOpen() const {
    const MapInfo* e = m_entry;
    // No entry means closed, without asking the default, whereas GetCurOpenRanking does use the
    // default when there is no current map.
    if (e == nullptr) return false;
    if (e->openrank()) return true;
    const auto* r = record<cfg::BoolTypeParamConfig>(kRankOpenBoolParam);
    return r != nullptr && r->Default;
}

std::string WorkshopMgr::VersionView::rankingName() const {
    const MapInfo* e = m_entry;
    if (e != nullptr && !e->rankname().empty()) return e->rankname();
    const auto* r = record<cfg::TextTypeParamConfig>(kRankNameTextParam);
    return r != nullptr ? std::string(r->DefaultText) : std::string();
}

bool WorkshopMgr::VersionView::rankingCountsWins() const {
    if (m_entry != nullptr && m_entry->has_wininrank()) return m_entry->wininrank();
    const auto* r = record<cfg::EnumTypeParamConfig>(kRankWinsEnumParam);
    return r != nullptr && r->DefaultIndex != 0;
}

std::string WorkshopMgr::GetCurRankingName() const {
    // An empty name counts as not set and gives way to the default text.
    if (m_pCurMapInfo != nullptr && !m_pCurMapInfo->rankname().empty()) return m_pCurMapInfo->rankname();
    const auto* r = record<cfg::TextTypeParamConfig>(kRankNameTextParam);
    return r != nullptr ? std::string(r->DefaultText) : std::string();
}
