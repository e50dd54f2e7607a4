#pragma once

// The kinds that cast further skills: repeatedly, after a delay, or one picked by weight.
// They are how skills last over time.

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "battle/model/CFunction.h"
#include "config/skill/FunctionRecords.h"

// Casts skill id on behalf of creator: offered to it when it has nodes, else released.
// Returns the instance (already offered or released), null when the id has no skill.
class CSkill;
bool CastSkillOn(Entity* creator, int skillId, const std::vector<CSkillEntity>* targets, int level);

// The keys a once-only repeat has met, ascending, each with whether it was met again after
// it was first added: a flat list, kept between casts.
class CHitKeys {
public:
    bool* find(int key) {
        auto it = lowerBound(key);
        return it != keys_.end() && it->first == key ? &it->second : nullptr;
    }
    void add(int key) {
        auto it = lowerBound(key);
        if (it == keys_.end() || it->first != key) keys_.insert(it, {key, false});
    }
    void erase(int key) {
        auto it = lowerBound(key);
        if (it != keys_.end() && it->first == key) keys_.erase(it);
    }
    void clear() { keys_.clear(); }

private:
    std::vector<std::pair<int, bool>>::iterator lowerBound(int key) {
        return std::lower_bound(keys_.begin(), keys_.end(), key,
                                [](const std::pair<int, bool>& k, int v) { return k.first < v; });
    }
    std::vector<std::pair<int, bool>> keys_;
};

class CRepeatFunction : public CFunctionOf<CRepeatFunction, config::skill::FunctionRepeat, FUNCTION_REPEAT> {
public:
    explicit CRepeatFunction(const config::skill::FunctionRepeat* row);
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    // Run() at a frame its caller found not idle.
    bool RunAwake(int frame) { return runAt(frame); }
    void afterCopy();

    CSkillValue m_oInterval;
    CSkillValue m_oCount;
    int m_nStartFrame = 0;
    bool m_bHasHitMap = false;

private:
    int interval(Entity* e);
    // The row's repetitions, read without an entity.
    int count() const;
    // Run() past the idle frames; not inlined, so that a skipped run saves no registers.
    [[gnu::noinline]] bool runAt(int frame);
    [[gnu::noinline]] void runOnce(Entity* e);
    // Run(e), inlined in runAt, where nearly every call fires.
    inline void fire(CSkillEntity* e);
    // The idle frames after `frame` up to the next multiple, when the interval cannot change.
    void noteIdle(int frame, int64_t size, int64_t past);
    // Set by the constructor: an interval that reads nothing that changes, its value, and
    // whether it is of size 1 (every frame fires).
    bool m_bIntervalFixed = false;
    int m_nFixedInterval = 0;
    bool m_bEveryFrame = false;
    // A count that reads no skill level nor a camp's parameter, worked out by the constructor.
    bool m_bCountFixed = false;
    int m_nFixedCount = 0;
    // The interval read on the last frame, with what it was computed from.
    bool m_bIntervalKept = false;
    int m_nKeptParam = 0;
    int m_nKeptLevel = 0;
    int m_nKeptInterval = 0;
    SkillTemplateRef m_oSkill;  // of the row's skill

public:
    CHitKeys m_pHitEntitys;

    static std::vector<CSkillEntity> s_pTempSkillEntityArray;
    static std::vector<CSkillEntity> s_pTempTargetEntityCopyArray;
};

class CDelaySkillFunction
    : public CFunctionOf<CDelaySkillFunction, config::skill::FunctionDelaySkill, FUNCTION_DELAY_SKILL> {
public:
    explicit CDelaySkillFunction(const config::skill::FunctionDelaySkill* row);
    void Init() override;
    bool Run() override;
    void Run(CSkillEntity* e);
    float DelayWithoutEntity() const { return getValueByType(m_oDelay, nullptr); }

    CSkillValue m_oDelay;
    int m_nStartFrame = 0;
    static std::vector<CSkillEntity> s_pTempSkillEntityArray;

private:
    // Marks the frames before the due one idle (see CFunction::IdleAt).
    void noteWait(int frame, float due);
    bool m_bWaitIdle = false;  // set by Init(): the wait reads nothing that changes
};

class CRandomSkillFunction
    : public CFunctionOf<CRandomSkillFunction, config::skill::FunctionRandomSkill, FUNCTION_RANDOM_SKILL> {
public:
    explicit CRandomSkillFunction(const config::skill::FunctionRandomSkill* row);
    bool Run() override;
    void Run(CSkillEntity* e);

    int m_nTotalWeight = 0;
    CSkillValue m_oWeights[config::skill::kMaxFunctionEntries];
};
