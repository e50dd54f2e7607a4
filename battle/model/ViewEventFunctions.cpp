/*
 * Turns skill nodes into logic events. Each Run() asks runGate() first and returns false without
 * firing when it refuses; otherwise it hands the node's own entity to Run(se), which fills an
 * argument struct on the stack and fires it through events(). With no event system nothing is
 * fired. Two kinds also fire for an entity's followers, before the entity itself.
 */
#include "battle/model/ViewEventFunctions.h"

#include "battle/match/BattleManager.h"
#include "events/LogicEventSystem.h"

std::vector<CSkillEntity> CChangeColorFunction::s_pCampEntity;

namespace {
// Only the constness goes: the event carries the address of the row itself, not a copy, so a
// handler writing through it would change the row.
void* rowPointer(const void* row) { return const_cast<void*>(row); }
}  // namespace

bool CHurtTransformFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CHurtTransformFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    if (!e || !m_pConfig) return;
    Int2PointEventArgs a;
    a.value1 = se->key;
    a.value2 = AddAngle(GetAngleByDirectionType(m_pConfig->Direction), m_pConfig->AngleOffset);
    a.pointer = rowPointer(m_pConfig);
    if (LogicEventSystem* es = events()) es->HeroHurtTransform.FireEvent(a, true);
}

bool CXYTransformFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CXYTransformFunction::Run(CSkillEntity* se) {
    IntPointEventArgs a;
    // A missing entity does not stop this event: it goes out with key -1.
    a.value = se ? se->key : -1;
    a.pointer = rowPointer(m_pConfig);
    if (LogicEventSystem* es = events()) es->HeroXYTransform.FireEvent(a, true);
}

bool CInitZSpeedFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CInitZSpeedFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    LogicEventSystem* es = events();
    if (!e || !es) return;
    // A handler may change the follower list: walk a copy of the keys and rows.
    const std::vector<SFollowedEntity> followers = e->getFollowers();
    for (const SFollowedEntity& f : followers) {
        // Only followers whose row has FollowJump set get the event; a follower without a row is
        // skipped.
        if (!f.row || !f.row->FollowJump) continue;
        IntPointEventArgs a;
        a.value = f.key;
        a.pointer = rowPointer(m_pConfig);
        es->HeroInitSpeedZ.FireEvent(a, true);
    }
    IntPointEventArgs a;
    a.value = se->key;
    a.pointer = rowPointer(m_pConfig);
    es->HeroInitSpeedZ.FireEvent(a, true);
}

bool CChangeColorFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CChangeColorFunction::Run(CSkillEntity* se) {
    Entity* e = se ? se->GetEntity(false) : nullptr;
    LogicEventSystem* es = events();
    if (!e || !es || !m_pConfig) return;
    s_pCampEntity.clear();
    GetEntitys(m_pConfig->CampOf, &s_pCampEntity);
    // An empty selection means the entity's own camp; of several selected entities only the first
    // counts.
    Entity* campOf = s_pCampEntity.empty() ? e : s_pCampEntity.front().GetEntity(false);
    // The camp source may be gone: the entity's own camp stands in.
    const int camp = campOf ? campOf->getCamp() : e->getCamp();
    // Followers are recoloured only for a hero, and they take the camp worked out above, not their
    // own.
    if (e->getEntityType() == Entity::kHero) {
        const std::vector<SFollowedEntity> followers = e->getFollowers();
        for (const SFollowedEntity& f : followers) {
            if (!f.row || !f.row->FollowColor) continue;
            HeroChangeColorEventArgs a;
            a.entityKey = f.key;
            a.colorValue = camp;
            // A follower's event carries no summoner or creator, so both keys are -1, and its flag
            // is true; the entity's own event below has the flag false.
            a.key1 = -1;
            a.key2 = -1;
            a.flag = true;
            a.config = m_pConfig;
            es->HeroChangeColor.FireEvent(a, true);
        }
    }
    HeroChangeColorEventArgs a;
    a.entityKey = se->key;
    a.colorValue = camp;
    a.key1 = e->getSummoner();
    a.key2 = m_pCreatorEntity ? m_pCreatorEntity->key : -1;
    a.flag = false;
    a.config = m_pConfig;
    es->HeroChangeColor.FireEvent(a, true);
}

bool CEventFunction::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CEventFunction::Run(CSkillEntity* se) {
    LogicEventSystem* es = events();
    if (!es || !m_pConfig) return;
    EntityFunctionEventArgs a;
    a.entityKey = se ? se->key : -1;
    a.eventId = m_pConfig->EventId;
    a.param = m_pConfig->Param;
    // With the bound at 1000, id 999 goes to the view event and id 1000 to the logic one.
    if (a.eventId >= kFirstLogicEventId)
        es->EntityFunctionLogic.FireEvent(a, true);
    else
        es->EntityFunctionView.FireEvent(a, true);
}

bool CChangeColor2Function::Run() {
    if (!runGate()) return false;
    Run(&m_oEntity);
    return true;
}
void CChangeColor2Function::Run(CSkillEntity* se) {
    LogicEventSystem* es = events();
    if (!es || !m_pConfig) return;
    // Each section of the row may be null, and a row with none enabled fires nothing.
    const bool any = (m_pConfig->Outline && m_pConfig->Outline->Enabled) || (m_pConfig->Grey && m_pConfig->Grey->Enabled) ||
                     (m_pConfig->Visibility && m_pConfig->Visibility->Enabled);
    if (!any) return;
    IntPointEventArgs a;
    a.value = se ? se->key : -1;
    a.pointer = rowPointer(m_pConfig);
    es->ArmatureGrayAndOutline.FireEvent(a, true);
}
