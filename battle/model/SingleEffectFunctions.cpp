/*
 * Applies one configured change to one battle entity: a state, an animation, an angle, a set of
 * attributes, a chain, a button press or a skill event. In each kind, Run() asks the gate first
 * and then hands its own m_oEntity to Run(se), which resolves the entity, reads the config row and
 * makes the change. Calling Run(se) directly skips the gate. A missing entity or row ends Run(se)
 * quietly, so a true result from Run() means that the gate passed, not that something changed.
 * Chain and attach-model nodes also share static lists across all nodes of their kind.
 */
#include "battle/model/SingleEffectFunctions.h"

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/CBuff.h"
#include "config/skill/SkillRecords.h"
#include "util/SaturatingCast.h"

using korvo_util::saturatingToInt;

namespace {
// Gives 0 when there is no value row, no running battle or no entry for the row. The entity may be
// null and is passed on as it is.
int parseInt(const config::skill::ParseValue* pv, const Entity* e) {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!pv || !bm) return 0;
    const SParseValueInfo* p = bm->getMapInfo().GetParseValue(pv, -1);
    return p ? p->GetValue(e) : 0;
}
// The frame for the gate of the nodes run most (a buff on every cast of a lasting skill).
int gateFrame() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameCount() : 0;
}
}  // namespace

std::vector<CSkillEntity> CChainFunction::s_vTempAttach;
// Run writes through front(), so this list must keep its one element.
std::vector<SSettingAttribute> CAttachModelFunction::m_pAttachs{SSettingAttribute{1001, 0}};

// ---- Instruction
bool CInstructionFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CInstructionFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    // Numbers 2 and 3 are a pair on state slot 3: 3 adds it and 2 takes it away. A number outside
    // 1 to 5 changes nothing.
    switch (m_pConfig->Instruction) {
        case 1: e->onDied(); break;
        case 2: e->delStateSlot(3); break;
        case 3: e->addStateSlot(3, -1, -1); break;
        case 4: e->destory(); break;
        case 5: e->reborn(false); break;
        default: break;
    }
}

// ---- Animation
bool CAnimationFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CAnimationFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (e && m_pConfig) e->setAnimation(m_pConfig->Body, m_pConfig->Animation);
}

// ---- Buff
CBuffFunction::CBuffFunction(const cs::FunctionBuff* row)
    : CFunctionOf(row), m_oValue(row ? row->Value.get() : nullptr, nullptr) {
    // A fixed value needs no entity, so it can be read here with null; any other is read again on
    // each run, against the entity acted on.
    valueFixed_ = m_oValue.fixed();
    if (valueFixed_) fixedValue_ = saturatingToInt(getValueByType(m_oValue, nullptr));
}
bool CBuffFunction::Run() {
    if (!runGateAt(gateFrame())) return false;
    Run(&m_oEntity);
    return true;
}
void CBuffFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    const int v = valueFixed_ ? fixedValue_ : m_oValue.row ? saturatingToInt(getValueByType(m_oValue, e)) : 0;
    // Zero goes through addState with no buff, before any buff lookup, so it never takes the
    // fixed-slot path below.
    if (v == 0) {
        e->addState(m_pConfig->StateId, 0, nullptr);
        return;
    }
    // Must come before the bareSlot_ test: when the buff tables have been dropped, this call looks
    // the buff up again and resets bareSlot_, which could otherwise hold a slot of the old tables.
    CBuff* b = buff();
    if (bareSlot_ != 0) {
        e->addFixedSlotState(bareSlot_, v);
        return;
    }
    if (b && b->NoTeam()) {
        const int slot = b->getSlot();
        // A slot outside 1 to kFixedSlots isn't remembered and falls through to the general
        // addState.
        if (slot >= 1 && slot <= Entity::kFixedSlots) {
            // A buff of no group stays one (its groups are summed once): its slot is kept.
            bareSlot_ = slot;
            e->addFixedSlotState(slot, v);
            return;
        }
    }
    e->addState(m_pConfig->StateId, v, b);
}
CBuff* CBuffFunction::lookUpBuff() {
    buff_ = CBuff::GetBuffById(m_pConfig->StateId);
    buffGeneration_ = CBuff::TableGeneration();
    bareSlot_ = 0;
    return buff_;
}

// ---- Direction
bool CDirectionFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CDirectionFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    // Body 2 takes the direction type itself; AngleOffset is not used for it.
    if (m_pConfig->Body == 2) {
        e->setMoveDirectionType(m_pConfig->Direction);
        return;
    }
    const int a = AddAngle(GetAngleByDirectionType(m_pConfig->Direction), m_pConfig->AngleOffset);
    // A sum at or below kNoAngleLimit counts as no angle, and the entity keeps the one it has.
    if (static_cast<float>(a) > kNoAngleLimit) e->setAngle(a, m_pConfig->Body);
}

// ---- Setting
int CSettingFunction::RoundHalfAway(float v) {
    // 2.5 becomes 3 and -2.5 becomes -3.
    return v > 0.0f ? saturatingToInt(v + 0.5f) : saturatingToInt(v - 0.5f);
}
bool CSettingFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CSettingFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    m_vAttributes.clear();
    std::size_t i = 0;
    for (const auto& prop : m_pConfig->Properties) {
        // An empty entry still advances i, so m_nRawValues stays in step with the row while
        // m_vAttributes closes the gap: with entries A, empty, C, the raw values go to 0 and 2,
        // the attributes to 0 and 1.
        if (!prop) {
            ++i;
            continue;
        }
        SSettingAttribute a;
        a.type = prop->Setting;
        // Type 1 carries the key of the first target, or -1 without one, and leaves its raw value
        // untouched.
        if (a.type == 1) {
            a.value = m_pTargetEntitys && !m_pTargetEntitys->empty() ? m_pTargetEntitys->front().key : -1;
        } else {
            std::vector<CSkillEntity> found;
            GetEntitys(prop->Source, &found);
            // No entity of the property's type: the value is read without one.
            Entity* p = found.empty() ? nullptr : found.front().GetEntity(false);
            const int raw = parseInt(prop->Value.get(), p);
            // Entries past the array's end still yield an attribute; only their raw value isn't
            // kept.
            if (i < cs::kMaxFunctionEntries) m_nRawValues[i] = raw;
            const float v =
                Entity::getValueByType(prop->Type, static_cast<float>(raw), p, m_pSkill, prop->Operation.get());
            a.value = RoundHalfAway(v);
        }
        m_vAttributes.push_back(a);
        ++i;
    }
    // Read against the entity acted on, unlike the properties, which use the first entity of their
    // own source.
    m_nSetValue = parseInt(m_pConfig->Value.get(), e);
    e->addAdditionalAttributes(m_pConfig->StateId, m_nSetValue, &m_vAttributes);
}

// ---- Hero kinds
namespace {
// The kind is checked before the cast, so the hero-only functions do nothing on other entities.
Hero* heroOf(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    return e && e->getEntityType() == Entity::kHero ? static_cast<Hero*>(e) : nullptr;
}
}  // namespace

bool CBindSkillFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CBindSkillFunction::Run(CSkillEntity* se) {
    if (Hero* h = heroOf(se); h && m_pConfig) h->bindSkill(m_pConfig->Button, m_pConfig->SkillId);
}

bool CSimulatorFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CSimulatorFunction::Run(CSkillEntity* se) {
    Hero* h = heroOf(se);
    if (!h || !m_pConfig) return;
    const int button = m_pConfig->Action;
    if (button == 1) {
        const int a = m_pConfig->Stick ? GetAngleByDirectionType(m_pConfig->Stick->Direction) : kNoAngle;
        // The bare angle is tested, before the offset is added. With no stick entry, or an angle
        // under the limit, button 1 lets go of state slot 6 instead.
        if (m_pConfig->Stick && a >= -123456787) {
            h->addStateSlot(6, -1, -1);
            h->setStickDir(AddAngle(a, m_pConfig->Stick->AngleOffset));
        } else {
            h->delStateSlot(6);
        }
    } else if (button >= 2 && button <= 9) {
        h->onButtonClicked(button);
    }
}

bool CReleaseButtonOperationFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CReleaseButtonOperationFunction::Run(CSkillEntity* se) {
    if (Hero* h = heroOf(se); h && m_pConfig) h->releaseButtonOperation(m_pConfig->Button);
}

// ---- Chain
void CChainFunction::Init() {
    CFunction::Init();
    s_vTempAttach.clear();
}
bool CChainFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CChainFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    BattleManager* bm = BattleManager::Instance();
    if (!e || !m_pConfig || !bm) return;
    GetEntitys(m_pConfig->AttachTo, &s_vTempAttach);
    // This also stops a zero value: without an entity to attach to, the state isn't cleared
    // either.
    if (s_vTempAttach.empty()) return;
    // The key is copied out at once because the list is shared by every chain node.
    const int other = s_vTempAttach.front().key;
    // Non-zero makes a chain and ties it to the entity under StateId; zero or no value sets that
    // state to 0.
    const int d = m_pConfig->Value ? parseInt(m_pConfig->Value.get(), nullptr) : 0;
    if (d != 0) {
        const int creatorKey = m_pCreatorEntity ? m_pCreatorEntity->key : -1;
        CChain* c = bm->createChain(m_pConfig->Chain, other, m_pConfig->AttachStateId, e->getKey(), m_pConfig->StateId,
                                    creatorKey, m_pConfig);
        if (c) e->addChain(c->getKey(), m_pConfig->StateId, d);
    } else {
        e->addState(m_pConfig->StateId, 0);
    }
}

// ---- AttachModel
CAttachModelFunction::CAttachModelFunction(const cs::FunctionAttachModel* row) : CFunctionOf(row) {
    // Read once, without an entity; it stays 0 when the row has no state.
    if (row && row->State) m_nSetValue = parseInt(row->State->Value.get(), nullptr);
}
bool CAttachModelFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CAttachModelFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    // Without its state object the row names no attribute set to attach under.
    if (!e || !m_pConfig || !m_pConfig->State) return;
    // The shared element holds whichever model ran last, so the id is written right before each
    // use.
    m_pAttachs.front().value = m_pConfig->Id;
    e->addAdditionalAttributes(m_pConfig->State->StateId, m_nSetValue, &m_pAttachs);
}

// ---- SkillEvent
bool CSkillEventFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CSkillEventFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig || !m_pConfig->Event) return;
    switch (m_pConfig->Action) {
        case 1:
            // Each skill is registered separately under the same event, at the current level of
            // this node's skill; an empty list registers nothing.
            for (const cs::HeroSkillConfig* s : m_pConfig->Skills)
                e->registerSkillEvent(m_pConfig->Event, GetSkillLevel(m_pSkill), s);
            break;
        case 2: e->unRegisterSkillEvent(m_pConfig->Event); break;
        case 3: e->runSkillEvent(m_pConfig->Event, m_pTargetEntitys); break;
        default: break;
    }
}
