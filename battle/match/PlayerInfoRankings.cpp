/*
 * Orders players and camps by score or kills and answers which camps are present, alive or level.
 * sortAllInfos picks a compare from the ranking flags, sorts allInfos, then writes player ranks,
 * camp ranks and a snapshot that lets a later call return early. The camp queries walk byKey and
 * list camps by ascending number or by score. The last two methods sum each camp's members from
 * byIndex and sort the sums weakest first, one to choose an AI type and a camp, the other to place
 * a joining player or group.
 */
#include "battle/match/PlayerInfoManager.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "battle/match/PlayerInfoParts.h"
#include "config/ai/AIRecords.h"
#include "util/KorvoSort.h"

using player_info_detail::fireTeamOut;
using player_info_detail::validCamp;

namespace {

// The type is an index into the score list. A type outside the list, or an empty slot in it,
// weighs 0, so callers can add the result unchecked.
int aiWeight(int type) {
    const auto& list = config::ai::AIModule::iAIScore;
    if (type < 0 || type >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(type)]) return 0;
    return list[static_cast<std::size_t>(type)]->Score;
}
}  // namespace

// ---------------------------------------------------------------- rankings

bool PlayerInfoManager::sortByScore(const PlayInfo* a, const PlayInfo* b) {
    if (a->score != b->score) return a->score > b->score;
    return a->kills > b->kills;
}

// Players who left go behind those still present, and two who left compare as equal. A rankPenalty
// of -1, set when a camp reaches its death limit, puts a player behind those at 0 whatever their
// kills.
bool PlayerInfoManager::sortByKillCount(const PlayInfo* a, const PlayInfo* b) {
    if (a->left) return false;
    if (b->left) return true;
    if (a->rankPenalty != b->rankPenalty) return a->rankPenalty > b->rankPenalty;
    if (a->kills != b->kills) return a->kills > b->kills;
    return a->score > b->score;
}

bool PlayerInfoManager::sortPlayerByCampScore(const PlayInfo* a, const PlayInfo* b) const {
    // Across camps the camp total decides, then the later changeFrame; a camp that getCampInfo
    // does not find counts as 0. A player's own score matters only within one camp, with the lower
    // accountId first on a tie.
    if (a->common.camp != b->common.camp) {
        const CampInfo* ca = getCampInfo(a->common.camp);
        const CampInfo* cb = getCampInfo(b->common.camp);
        const int ta = ca ? ca->total() : 0, tb = cb ? cb->total() : 0;
        if (ta != tb) return ta > tb;
        return (ca ? ca->score.changeFrame : 0) >= (cb ? cb->score.changeFrame : 0);
    }
    if (a->score != b->score) return a->score > b->score;
    return a->common.accountId < b->common.accountId;
}

bool PlayerInfoManager::sortByCampScore(const CampInfo* a, const CampInfo* b) {
    if (a->total() != b->total()) return a->total() > b->total();
    return static_cast<uint32_t>(a->score.changeFrame) >= static_cast<uint32_t>(b->score.changeFrame);
}

// Puts the weakest camp first: lowest total, then fewest members, then most AI seats, then lowest
// score sum. Callers read the front as the camp most in need and the back as the strongest.
bool PlayerInfoManager::sortByNumAndScore(const TEAM_INFO& a, const TEAM_INFO& b) {
    if (a.total != b.total) return a.total < b.total;
    if (a.members != b.members) return a.members < b.members;
    if (a.aiCount != b.aiCount) return a.aiCount > b.aiCount;
    return a.scoreSum < b.scoreSum;
}

// Compares each position of allInfos with the entry saved after the last sort. The written ranks
// are part of the entry, so a rank overwritten elsewhere, or a player added or removed, also
// forces a new sort.
bool PlayerInfoManager::rankingUnchanged(uint32_t flags) const {
    if (!rankedValid_ || flags != rankedFlags_ || ranked_.size() != allInfos.size()) return false;
    for (std::size_t i = 0; i < allInfos.size(); ++i) {
        const PlayInfo& p = *allInfos[i];
        if (!(ranked_[i] == RankedEntry{p.score, p.kills, p.rankPenalty, p.common.camp, p.common.rank, p.teamRank,
                                        p.left}))
            return false;
    }
    return true;
}

void PlayerInfoManager::sortAllInfos() {
    const uint32_t flags = rankingFlags();
    // Bit 17 (kills) wins over bit 19 (camp order); with neither set, players sort by score. Bit
    // 28 reverses whichever order was chosen.
    const bool byKills = flags & (1u << 17);
    const bool byCamp = !byKills && (flags & (1u << 19));
    // A reversed ranking turns its ties over on every pass, and the camp order's compare is
    // not a strict one: those sort every time.
    const bool repeatable = !byCamp && !(flags & (1u << 28));
    if (repeatable && rankingUnchanged(flags)) return;
    if (byKills)
        korvo_util::sort(allInfos.begin(), allInfos.end(), &PlayerInfoManager::sortByKillCount);
    else if (byCamp)
        korvo_util::sort(allInfos.begin(), allInfos.end(), [this](const PlayInfo* a, const PlayInfo* b) {
            return sortPlayerByCampScore(a, b);
        });
    else
        korvo_util::sort(allInfos.begin(), allInfos.end(), &PlayerInfoManager::sortByScore);
    if (flags & (1u << 28)) std::reverse(allInfos.begin(), allInfos.end());
    // Camps ranked by their first player; the map is written only when that changed.
    campOrder_.clear();
    auto campRank = [this](int camp) {
        for (const auto& [c, r] : campOrder_)
            if (c == camp) return r;
        // Ranks start at 1, so 0 can stand for a camp not yet in campOrder_.
        return 0;
    };
    for (std::size_t i = 0; i < allInfos.size(); ++i) {
        PlayInfo* p = allInfos[i];
        p->common.rank = static_cast<int32_t>(i + 1);
        // The first player met from a camp fixes that camp's rank. Sorted players from camps 2, 1,
        // 2, 3 give camp 2 rank 1, camp 1 rank 2 and camp 3 rank 3.
        if (campRank(p->common.camp) == 0)
            campOrder_.emplace_back(p->common.camp, static_cast<int32_t>(campOrder_.size()) + 1);
    }
    // Equal sizes plus a match for each entry prove the map equal, because campOrder_ holds a camp
    // once.
    bool same = campRanks.size() == campOrder_.size();
    for (std::size_t i = 0; same && i < campOrder_.size(); ++i) {
        auto it = campRanks.find(campOrder_[i].first);
        same = it != campRanks.end() && it->second == campOrder_[i].second;
    }
    if (!same) {
        // The same camps in another order only change their ranks: written in place, the
        // map's nodes are kept.
        bool sameCamps = campRanks.size() == campOrder_.size();
        for (std::size_t i = 0; sameCamps && i < campOrder_.size(); ++i)
            sameCamps = campRanks.count(campOrder_[i].first) != 0;
        if (sameCamps) {
            for (const auto& [c, r] : campOrder_) campRanks.find(c)->second = r;
        } else {
            campRanks.clear();
            for (const auto& [c, r] : campOrder_) campRanks.emplace(c, r);
        }
    }
    for (PlayInfo* p : allInfos) p->teamRank = campRank(p->common.camp);
    // The snapshot must follow the rank and teamRank writes above. Taken earlier it would hold the
    // old ranks, and the next rankingUnchanged would fail without any real change.
    ranked_.clear();
    for (const PlayInfo* p : allInfos)
        ranked_.push_back(
            RankedEntry{p->score, p->kills, p->rankPenalty, p->common.camp, p->common.rank, p->teamRank, p->left});
    rankedFlags_ = flags;
    rankedValid_ = true;
}

void PlayerInfoManager::getTeamList(std::vector<int>& out) const {
    out.clear();
    // Marking camps in a fixed array drops duplicates and gives ascending camp numbers, whatever
    // order byKey has. Players with a camp out of range are skipped.
    std::array<bool, kCampCount> seen{};
    for (const auto& [key, p] : byKey)
        if (validCamp(p->common.camp)) seen[static_cast<std::size_t>(p->common.camp)] = true;
    for (int c = 0; c < kCampCount; ++c)
        if (seen[static_cast<std::size_t>(c)]) out.push_back(c);
}

void PlayerInfoManager::getAliveTeam(std::vector<int>& out) const {
    out.clear();
    const int r = reviveCount();
    std::array<bool, kCampCount> seen{};
    for (const auto& [key, p] : byKey)
        if (validCamp(p->common.camp) && isAliveMember(*p, r))
            seen[static_cast<std::size_t>(p->common.camp)] = true;
    for (int c = 0; c < kCampCount; ++c)
        if (seen[static_cast<std::size_t>(c)]) out.push_back(c);
}

int PlayerInfoManager::getAliveTeamNum() const {
    std::vector<int> v;
    getAliveTeam(v);
    return static_cast<int>(v.size());
}

// With onlyLive a member counts by its live flag alone; otherwise isAliveMember decides, with the
// revive count taken into account. A camp without players gives 0.
int PlayerInfoManager::getAliveMemberNum(int camp, bool onlyLive) const {
    const int r = reviveCount();
    int n = 0;
    for (const auto& [key, p] : byKey)
        if (p->common.camp == camp && (onlyLive ? p->live : isAliveMember(*p, r))) ++n;
    return n;
}

void PlayerInfoManager::getAvailableCampInfoList(std::vector<const CampInfo*>& out) const {
    out.clear();
    std::vector<int> teams;
    getTeamList(teams);
    // getTeamList returns only valid camp numbers, so indexing needs no check here. The list
    // receives pointers to the elements of camps, not copies, and must not outlive them.
    for (int c : teams)
        if (!camps[static_cast<std::size_t>(c)].out) out.push_back(&camps[static_cast<std::size_t>(c)]);
    korvo_util::sort(out.begin(), out.end(), &PlayerInfoManager::sortByCampScore);
    if (rankingFlags() & (1u << 28)) std::reverse(out.begin(), out.end());
}

void PlayerInfoManager::getAliveCampInfoList(std::vector<const CampInfo*>& out) const {
    out.clear();
    std::vector<int> teams;
    getAliveTeam(teams);
    for (int c : teams) out.push_back(&camps[static_cast<std::size_t>(c)]);
    korvo_util::sort(out.begin(), out.end(), &PlayerInfoManager::sortByCampScore);
    if (rankingFlags() & (1u << 28)) std::reverse(out.begin(), out.end());
}

// A draw needs at least two camps, and each camp from 1 to campCount must have the same total.
// Totals 10, 10, 8 are no draw, even though the two leaders are level.
bool PlayerInfoManager::isDogfall() const {
    if (campCount < 2) return false;
    const int first = camps[1].total();
    for (int c = 2; c <= campCount && c < kCampCount; ++c)
        if (camps[static_cast<std::size_t>(c)].total() != first) return false;
    return true;
}

// Returns true while more than one team remains. Otherwise the camp of the first live player found
// is ranked 1 and announced once, and the result is false whether or not such a player exists.
bool PlayerInfoManager::checkTeamNumAll() {
    if (teamCount > 1) return true;
    for (const auto& [key, p] : byKey) {
        if (!p->live) continue;
        const int camp = p->common.camp;
        setTeamRank(camp, 1);
        fireTeamOut(camp, p->common.key, 1);
        break;
    }
    return false;
}

void PlayerInfoManager::getAITypeAndCamp(int& aiType, int& camp) const {
    std::vector<TEAM_INFO> t(3);
    // Slot i stands for camp i + 1, which is why c - 1 is used as the index below. Sorting later
    // moves the slots, so the camp number is stored in each.
    for (int i = 0; i < 3; ++i) t[static_cast<std::size_t>(i)].camp = i + 1;
    for (const auto& [seat, p] : byIndex) {
        const int c = p->common.camp;
        if (c < 1 || c > 3) continue;
        TEAM_INFO& ti = t[static_cast<std::size_t>(c - 1)];
        ti.members += 1;
        if (seat < 0) ti.aiCount += 1;
        ti.scoreSum += p->score;
        // A negative key takes the weight of its aiType when that is 1 to 4, else 0. Other players
        // all weigh the same, entry 0 of the list.
        if (p->common.key < 0)
            ti.total += (p->aiType >= 1 && p->aiType <= 4) ? aiWeight(p->aiType) : 0;
        else
            ti.total += aiWeight(0);
    }
    korvo_util::sort(t.begin(), t.end(), &PlayerInfoManager::sortByNumAndScore);
    int base = 0;
    for (const TEAM_INFO& ti : t) {
        // The weakest camp with fewer than three members is chosen. If all three are full, camp
        // keeps the caller's value and base stays 0.
        if (ti.members < 3) {
            camp = ti.camp;
            base = ti.total;
            break;
        }
    }
    const int diff = t.back().total - base;
    const int w1 = aiWeight(1), w2 = aiWeight(2), w3 = aiWeight(3), w4 = aiWeight(4);
    // The gap to the strongest camp selects the type whose weight is nearest, using midpoints in
    // integer division. With weights 10, 20, 30 and 40 the limits are 15, 25 and 35, so a gap of
    // 26 gives type 3 and a gap of 15 gives type 1.
    if (diff > (w3 + w4) / 2)
        aiType = 4;
    else if (diff > (w2 + w3) / 2)
        aiType = 3;
    else if (diff > (w1 + w2) / 2)
        aiType = 2;
    else
        aiType = 1;
}

int PlayerInfoManager::getIntoTeam(const std::string& groupId, int groupSize) const {
    // A group first tries to join a camp that already holds someone with its groupId and has fewer
    // than three players. Failing that, the first empty camp from 1 to 3 is taken.
    if (groupSize >= 2) {
        for (const auto& [seat, p] : byIndex) {
            if (std::find(p->groupIds.begin(), p->groupIds.end(), groupId) == p->groupIds.end()) continue;
            if (getPlayerNumByCamp(p->common.camp) < 3) return p->common.camp;
        }
    }
    for (int c = 1; c <= 3; ++c)
        if (getPlayerNumByCamp(c) == 0) return c;
    std::vector<TEAM_INFO> t;
    for (const auto& [seat, p] : byIndex) {
        const int c = p->common.camp;
        if (c == 0) continue;
        auto it = std::find_if(t.begin(), t.end(), [c](const TEAM_INFO& x) { return x.camp == c; });
        if (it == t.end()) {
            t.push_back(TEAM_INFO{});
            // push_back may move the storage, so the iterator is taken again from the new end.
            it = t.end() - 1;
            it->camp = c;
        }
        it->members += 1;
        it->scoreSum += p->score;
        if (seat < 0) it->aiCount += 1;
    }
    // No total is filled in here, so the order rests on member count, then AI seats, then score
    // sum.
    korvo_util::sort(t.begin(), t.end(), &PlayerInfoManager::sortByNumAndScore);
    for (const TEAM_INFO& ti : t)
        if (ti.members + groupSize - ti.aiCount < 4) return ti.camp;
    return groupSize >= 2 ? campCount + 1 : static_cast<int>(t.size()) + 1;
}
