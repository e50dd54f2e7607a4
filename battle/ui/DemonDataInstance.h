#pragma once

// The score questions of the demon rules the battle views share: score types and their
// thresholds, whether a score makes a demon on the current map, kill-streak texts, and a
// player's total score.

#include <string>

class DemonDataInstance {
public:
    static constexpr int kTypes = 8;

    // Fills the score-type table from the score reward rows (a later row of a type wins).
    void init();
    bool isDemon(int score, int skillCount) const;
    int getScoreWithScoreType(int type) const;
    int getScoreTypeWithScore(int score) const;
    static std::string getContinueKillString(int count);
    static int continueKillTextId(int count);
    static int getTotalScoreByPlayerIndex(int seat);
    // The row id of a score type (0 none), for tests.
    int rowOfType(int type) const { return type >= 1 && type <= kTypes ? table_[type] : 0; }

    static DemonDataInstance s_pInstance;

private:
    int table_[kTypes + 1] = {};
};
