#include "battle/model/SkillCastFunctions.h"

#include "battle/match/BattleManager.h"
#include "battle/model/CSkill.h"
#include "battle/model/RandNum.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"
#include "mapinfo/ParseValueMgr.h"
#include "util/SaturatingCast.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>

using korvo_util::saturatingToInt;

std::vector<CSkillEntity> CRepeatFunction::s_pTempSkillEntityArray(1);
std::vector<CSkillEntity> CRepeatFunction::s_pTempTargetEntityCopyArray;
std::vector<CSkillEntity> CDelaySkillFunction::s_pTempSkillEntityArray(1);

namespace {
int castFrameNow() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameCount() : 0;
}
int rowId(const config::skill::HeroSkillConfig* row) { return row ? row->Id : -1; }
// GetSkillLevel of a node's skill without its reader's call: a skill's template set the
// reader to this when it was made.
int levelOf(const CSkill* s) { return s ? s->m_nLevel : 0; }
}  // namespace

bool CastSkillOn(Entity* creator, int skillId, const std::vector<CSkillEntity>* targets, int level) {
    CSkill* s = CSkill::CreateSkillBySkillConfigId(creator, skillId, targets, -1);
    if (!s) return false;
    if (s->HasFunctions()) {
        s->SetLevel(level);
        creator->addSkill(s, false);
    } else {
        s->Release();
    }
    return true;
}

// ---------------------------------------------------------------- repeat

CRepeatFunction::CRepeatFunction(const config::skill::FunctionRepeat* row)
    : CFunctionOf(row),
      m_oInterval(row ? row->Interval.get() : nullptr, nullptr),
      m_oCount(row ? row->Repetitions.get() : nullptr, nullptr) {
    // Of the row and its parameter only: settled once for the row's template and its copies.
    m_bIntervalFixed = m_oInterval.fixed();
    if (m_bIntervalFixed) {
        // A fixed interval reads neither its entity nor the skill level (see interval()).
        const int param = m_oInterval.param ? m_oInterval.param->GetValue(nullptr) : 0;
        m_nFixedInterval = saturatingToInt(Entity::getValueByType(m_oInterval.row->Type, static_cast<float>(param), nullptr,
                                                                  nullptr, m_oInterval.row->Operation.get()));
        m_bEveryFrame = m_nFixedInterval == 1 || m_nFixedInterval == -1;
    }
    if (m_oCount.row && m_oCount.fixed()) {
        m_bCountFixed = true;
        m_nFixedCount = count();
    }
}

int CRepeatFunction::count() const {
    const float c =
        Entity::getValueByType(m_oCount.row->Type, static_cast<float>(m_oCount.param ? m_oCount.param->GetValue(nullptr) : 0),
                               nullptr, nullptr, m_oCount.row->Operation.get());
    return saturatingToInt(c);
}

void CRepeatFunction::afterCopy() {
    m_bIntervalKept = false;
    m_pHitEntitys.clear();
    m_bHasHitMap = m_pConfig && !m_pConfig->RepeatTargets;
}

void CRepeatFunction::Init() {
    CFunction::Init();
    m_nRunCount = m_bCountFixed ? m_nFixedCount : m_oCount.row ? count() : 0;
    m_nStartFrame = castFrameNow();
    m_bIntervalKept = false;
    m_pHitEntitys.clear();
}

// The interval is read on every frame it may have changed in. One that reads no entity field
// (a type above 999, or no entity) depends only on its parameter and, for some types and
// steps, the skill level: it is computed again only when those change.
int CRepeatFunction::interval(Entity* e) {
    const config::skill::CommonValueType3& row = *m_oInterval.row;
    if (row.Type <= 999 && e) return saturatingToInt(getValueByType(m_oInterval, e));
    const config::skill::Operation* op = row.Operation.get();
    const int param = m_oInterval.param ? m_oInterval.param->GetValue(e) : 0;
    const bool usesLevel = row.Type == 1002 || row.Type == 1003 || (op && op->Operand == 0);
    const int level = usesLevel ? GetSkillLevel(m_pSkill) : 0;
    if (!m_bIntervalKept || param != m_nKeptParam || level != m_nKeptLevel) {
        m_nKeptInterval =
            saturatingToInt(Entity::getValueByType(row.Type, static_cast<float>(param), e, m_pSkill, op));
        m_nKeptParam = param;
        m_nKeptLevel = level;
        m_bIntervalKept = true;
    }
    return m_nKeptInterval;
}

[[gnu::always_inline]] inline void CRepeatFunction::fire(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pTargetEntitys || m_pTargetEntitys->empty() || !m_pConfig) return;
    if (!m_pConfig->RepeatTargets) {
        runOnce(e);
        return;
    }
    const int skillId = rowId(m_pConfig->Skill);
    // The casts below may grow or shrink the target list of this skill; walk a snapshot of
    // its length, and no further than it reaches. The first target is there (tested above).
    const std::size_t n = m_pTargetEntitys->size();
    std::size_t i = 0;
    do {
        s_pTempSkillEntityArray[0] = (*m_pTargetEntitys)[i];
        CSkill* s = CSkill::CreateSkillBySkillConfigId(m_oSkill, e, skillId, &s_pTempSkillEntityArray, -1);
        if (!s) break;
        if (!s->HasFunctions()) {
            s->Release();
            continue;
        }
        s->m_bInterruptParent = m_pConfig->InterruptParent;
        s->m_nParentKey = m_nSkillKey;
        s->SetLevel(levelOf(m_pSkill));
        e->addSkill(s, false);
    } while (++i < n && m_pTargetEntitys->data() + i < std::to_address(m_pTargetEntitys->end()));
}

bool CRepeatFunction::Run() {
    // Most calls fall between two firings: those frames are known from the last reading.
    const int frame = castFrameNow();
    if (IdleAt(frame)) return true;
    return runAt(frame);
}

bool CRepeatFunction::runAt(int frame) {
    if (m_bEveryFrame) {
        if (!runGateAt(frame)) return false;
        fire(&m_oEntity);
        return true;
    }
    if (!m_oInterval.row) {
        m_nIdleFrom = INT32_MIN;
        m_nIdleTo = INT32_MAX;
        return true;
    }
    // An interval that cannot change was read when the node was made.
    const int iv = m_bIntervalFixed ? m_nFixedInterval : interval(entity());
    if (iv == 0) {
        if (m_bIntervalFixed) {
            m_nIdleFrom = INT32_MIN;
            m_nIdleTo = INT32_MAX;
        }
        return true;
    }
    // The frames since the start modulo the interval's size, with the sign of their count: zero
    // exactly when the interval divides them, whatever its sign. 64 bits: INT_MIN's size fits.
    const int64_t m = iv < 0 ? -static_cast<int64_t>(iv) : iv;
    const int64_t q = m == 1 ? 0 : (static_cast<int64_t>(frame) - m_nStartFrame) % m;
    // Of size 1 every frame fires: there are no idle frames to note.
    if (m_bIntervalFixed && m != 1) noteIdle(frame, m, q < 0 ? q + m : q);
    if (q != 0) return true;
    if (!runGateAt(frame)) return false;
    fire(&m_oEntity);
    return true;
}

// An interval of size m that cannot change, r frames past a multiple: every frame before the
// next multiple returns at once.
void CRepeatFunction::noteIdle(int frame, int64_t m, int64_t r) {
    const int64_t next = static_cast<int64_t>(frame) + (r == 0 ? m : m - r);
    if (frame == INT32_MAX || next - 1 <= frame) return;
    m_nIdleFrom = frame + 1;
    m_nIdleTo = next - 1 > INT32_MAX ? INT32_MAX : static_cast<int>(next - 1);
}

void CRepeatFunction::Run(CSkillEntity* se) { fire(se); }

// Run() of a repeat that casts on each target once: out of line, so that the plain repeat's
// casts save fewer registers.
void CRepeatFunction::runOnce(Entity* e) {
    const int skillId = rowId(m_pConfig->Skill);
    const std::size_t n = m_pTargetEntitys->size();
    for (std::size_t i = 0; i < n && i < m_pTargetEntitys->size(); ++i) {
        s_pTempSkillEntityArray[0] = (*m_pTargetEntitys)[i];
        CSkill* s = CSkill::CreateSkillBySkillConfigId(m_oSkill, e, skillId, &s_pTempSkillEntityArray, -1);
        if (!s) break;
        if (!s->HasFunctions()) {
            m_pHitEntitys.erase(e->getKey());
            s->Release();
            continue;
        }
        std::vector<CSkillEntity>* got = s->GetTargetEntitys();
        s_pTempTargetEntityCopyArray.assign(got ? got->begin() : s_pTempTargetEntityCopyArray.end(),
                                            got ? got->end() : s_pTempTargetEntityCopyArray.end());
        for (const CSkillEntity& x : s_pTempTargetEntityCopyArray) {
            if (bool* again = m_pHitEntitys.find(x.key)) {
                s->RemoveTargetEntity(x);
                *again = true;
            } else {
                m_pHitEntitys.add(x.key);
            }
        }
        s->m_bInterruptParent = m_pConfig->InterruptParent;
        s->m_nParentKey = m_nSkillKey;
        s->SetLevel(levelOf(m_pSkill));
        // The cast may nest another repeat: one saved list per depth, kept between casts
        // (a deque, whose growth leaves the outer levels' lists where they are).
        static std::deque<std::vector<CSkillEntity>> savedByDepth;
        static std::size_t depth = 0;
        if (savedByDepth.size() <= depth) savedByDepth.resize(depth + 1);
        std::vector<CSkillEntity>& saved = savedByDepth[depth];
        saved.clear();
        if (s->m_pTargetEntitys) saved = *s->m_pTargetEntitys;
        ++depth;
        const bool accepted = e->addSkill(s, false);
        --depth;
        if (!accepted)
            for (const CSkillEntity& y : saved) {
                const bool* again = m_pHitEntitys.find(y.key);
                if (again && !*again) m_pHitEntitys.erase(y.key);
            }
    }
}

// ---------------------------------------------------------------- delay

CDelaySkillFunction::CDelaySkillFunction(const config::skill::FunctionDelaySkill* row)
    : CFunctionOf(row), m_oDelay(row ? row->Delay.get() : nullptr, nullptr) {}

void CDelaySkillFunction::Init() {
    CFunction::Init();
    m_nStartFrame = castFrameNow();
    m_bWaitIdle = m_oDelay.fixed() && !(m_pConfig && m_pConfig->CheckConditions);
}

bool CDelaySkillFunction::Run() {
    const float due = getValueByType(m_oDelay, entity()) + static_cast<float>(m_nStartFrame);
    const bool check = m_pConfig && m_pConfig->CheckConditions;
    const int frame = castFrameNow();
    if (due > static_cast<float>(frame)) {
        if (check && (!GetCreatorConditionsResult() || !GetTargetConditionsResult())) {
            m_bAlive = false;
            m_bInterruptParent = true;
            return false;
        }
        if (m_bWaitIdle) noteWait(frame, due);
        return true;
    }
    const bool pass = runGate();
    if (check && (!GetCreatorConditionsResult() || !GetTargetConditionsResult())) {
        m_bAlive = false;
        m_bInterruptParent = true;
        return false;
    }
    if (!pass) return false;
    Run(&m_oEntity);
    return true;
}

// A wait that reads nothing that changes and checks no condition does nothing until its
// frame: the frames before it are idle. Frames below 2^24 are exact floats, so those are the
// ones below ceil(due).
void CDelaySkillFunction::noteWait(int frame, float due) {
    constexpr float kExact = 16777216.0f;
    if (frame < 0 || !(due <= kExact)) return;
    const int last = static_cast<int>(std::ceil(due)) - 1;
    if (last <= frame) return;
    m_nIdleFrom = frame + 1;
    m_nIdleTo = last;
}

void CDelaySkillFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pTargetEntitys || !m_pConfig) return;
    const int level = GetSkillLevel(m_pSkill);
    BattleManager* bm = BattleManager::Instance();
    const int frame = bm ? bm->getFrameCount() : 0;
    const std::size_t n = m_pTargetEntitys->size();
    for (std::size_t i = 0; i < n && i < m_pTargetEntitys->size(); ++i) {
        if (!e->takeDelayedCast(frame) || (bm && !bm->takeDelayedCast(frame))) return;
        const CSkillEntity& t = (*m_pTargetEntitys)[i];
        s_pTempSkillEntityArray[0] = t;
        CastSkillOn(e, rowId(m_pConfig->Skill), &s_pTempSkillEntityArray, level);
    }
}

// ---------------------------------------------------------------- random

CRandomSkillFunction::CRandomSkillFunction(const config::skill::FunctionRandomSkill* row) : CFunctionOf(row) {
    if (!row) return;
    std::size_t i = 0;
    for (const auto& c : row->Choices) {
        if (i >= config::skill::kMaxFunctionEntries) break;
        m_oWeights[i++] = CSkillValue(c ? c->Weight.get() : nullptr, nullptr);
    }
}

bool CRandomSkillFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}

void CRandomSkillFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    int w[config::skill::kMaxFunctionEntries] = {};
    m_nTotalWeight = 0;
    std::size_t n = 0;
    for (const auto& c : m_pConfig->Choices) {
        if (n >= config::skill::kMaxFunctionEntries) break;
        w[n] = c && c->Weight ? saturatingToInt(getValueByType(m_oWeights[n], e)) : 0;
        const int64_t sum = static_cast<int64_t>(m_nTotalWeight) + w[n];  // held at the int32 limits
        m_nTotalWeight = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum));
        ++n;
    }
    int r = 0;
    RandNum::Instance().__NextInt(0, 0, m_nTotalWeight, &r);
    std::size_t pick = n;
    int64_t left = r;
    for (std::size_t i = 0; i < n; ++i) {
        left -= w[i];
        if (left < 0) {
            pick = i;
            break;
        }
    }
    if (pick == n) return;
    const auto& c = m_pConfig->Choices[pick];
    if (!c) return;
    CastSkillOn(e, rowId(c->Skill), m_pTargetEntitys, GetSkillLevel(m_pSkill));
}
