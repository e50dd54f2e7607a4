/*
 * Answers score questions from the score reward rows, whose ids combine a leading count with a
 * fixed ending. init records one row id per score type in table_, and the two score-type lookups
 * read that table, so they find nothing until it has run. isDemon builds its row id directly and
 * needs no init.
 */
#include "battle/ui/DemonDataInstance.h"

#include "battle/match/PlayerInfoManager.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "data/text/TextConfigLoader.h"

DemonDataInstance DemonDataInstance::s_pInstance;

namespace {
using Row = config::Role::ScoreRewardConfig;
// Id 0 marks an empty table_ slot, so it yields null without a table lookup.
const Row* row(int id) { return id > 0 ? zeph::xconf::TableConfigs::get<Row>(id) : nullptr; }
}  // namespace

void DemonDataInstance::init() {
    // Rows n * 10000 + 140 for n = 1, 2, ... up to the first gap; the bound keeps the id an int.
    for (int n = 1; n < 214748; ++n) {
        const int id = n * 10000 + 140;
        const Row* r = row(id);
        if (!r) break;
        if (r->ScoreType >= 1 && r->ScoreType <= kTypes) table_[r->ScoreType] = id;
    }
}

bool DemonDataInstance::isDemon(int score, int skillCount) const {
    if (skillCount < 1 || skillCount >= 214748) return false;
    // A skillCount of 3 reads row 30140; a missing row means no demon.
    const Row* r = row(skillCount * 10000 + 140);
    return r && score >= r->Score;
}

int DemonDataInstance::getScoreWithScoreType(int type) const {
    if (type < 1 || type > kTypes) return 0;
    const Row* r = row(table_[type]);
    return r ? r->Score : 0;
}

int DemonDataInstance::getScoreTypeWithScore(int score) const {
    // Searches from the highest type down, so a score that meets several thresholds gets the
    // highest-numbered type.
    for (int t = kTypes; t >= 1; --t) {
        const Row* r = row(table_[t]);
        if (r && score >= r->Score) return t;
    }
    return 0;
}

int DemonDataInstance::continueKillTextId(int count) {
    if (count == -1 || count == 0) return 61;
    // Streaks 1 to 9 map to texts 51 to 59; 10 and above, like values under -1, fall through to
    // 60.
    if (count >= 1 && count <= 9) return 50 + count;
    return 60;
}

std::string DemonDataInstance::getContinueKillString(int count) {
    return TextConfigLoader::s_pInstance.getTextByID(continueKillTextId(count));
}

int DemonDataInstance::getTotalScoreByPlayerIndex(int seat) {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
    return p ? p->score : 0;
}
