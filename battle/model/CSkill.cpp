#include "battle/model/CSkill.h"

#include "battle/match/BattleManager.h"
#include "battle/model/CConditionManager.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/SkillCastFunctions.h"
#include "config/skill/SkillRecords.h"
#include "events/LogicLog.h"
#include <algorithm>

namespace {
int skillLevelOf(const CSkill* s) { return s->m_nLevel; }
int nextSkillKey() {
    BattleManager* bm = BattleManager::Instance();
    return bm ? bm->getSkillKeyIndex() : 0;
}
}  // namespace

void SkillPool::grow() {
    const std::size_t n = size();
    slots_.push_back(nullptr);
    rebase(n);
}

void SkillPool::reserve(std::size_t n) {
    const std::size_t held = size();
    slots_.reserve(n);
    rebase(held);
}

void SkillPool::rebase(std::size_t size) {
    top_ = slots_.data() + size;
    end_ = slots_.data() + slots_.size();
}

namespace {
// push_back with its growth out of line, so that a set-up's loop that pushes saves only the
// registers the loop itself uses.
template <class T>
[[gnu::noinline]] void pushGrown(std::vector<T>& v, T x) {
    v.push_back(x);
}
template <class T>
[[gnu::always_inline]] inline void pushRoomy(std::vector<T>& v, T x) {
    if (v.size() == v.capacity()) [[unlikely]]
        pushGrown(v, x);
    else
        v.push_back(x);
}
}  // namespace

void* SkillPool::newBlock(std::size_t bytes) {
    blocks_.reserve(blocks_.size() + 1);
    void* p = ::operator new(bytes, std::align_val_t{alignof(CSkill)});
    blocks_.push_back(p);
    return p;
}

void SkillPool::freeBlocks() {
    for (void* p : blocks_) ::operator delete(p, std::align_val_t{alignof(CSkill)});
    blocks_.clear();
}

CSkill::CSkill(const config::skill::HeroSkillConfig* row) : ownedPool_(std::make_unique<SkillPool>()) {
    ++s_templateGeneration;
    SetSkillLevelReader(&skillLevelOf);
    m_nKey = nextSkillKey();
    m_pPool = ownedPool_.get();
    if (!row) return;
    m_nSkillId = 0;
    m_pCreatorConditions = &row->CreatorConditions;
    m_pTargetConditions = &row->TargetConditions;
    m_pFunctionIds = &row->Functions;
    functionCount_ = functionCountOf(m_pFunctionIds);
    m_nSelectTargetId = row->TargetSelect;
    if (row->Functions.size() > static_cast<std::size_t>(kMaxFunctions))
        LogicLogInterface::Log("CSkill: skill %d lists %d functions; the first %d are used", row->Id,
                               static_cast<int>(row->Functions.size()), kMaxFunctions);
}

CSkill::CSkill(CSkill* tmpl, SkillType type, char* nodes, const std::size_t* offsets) : m_eSkillType(type) {
    m_nKey = 0;
    m_pCreatorConditions = tmpl->m_pCreatorConditions;
    m_pTargetConditions = tmpl->m_pTargetConditions;
    m_pFunctionIds = tmpl->m_pFunctionIds;
    functionCount_ = tmpl->functionCount_;
    m_nSelectTargetId = tmpl->m_nSelectTargetId;
    m_pPool = tmpl->m_pPool;
    inBlock_ = nodes != nullptr;
    if (!inBlock_) {
        m_pFunctions = std::make_unique<std::unique_ptr<CFunction>[]>(static_cast<std::size_t>(functionCount_));
        return;
    }
    // In the block the node slots follow the nodes, and the target list the slots.
    auto* slots = reinterpret_cast<std::unique_ptr<CFunction>*>(nodes + offsets[functionCount_]);
    for (int i = 0; i < functionCount_; ++i) new (slots + i) std::unique_ptr<CFunction>();
    m_pFunctions.reset(slots);
}

std::vector<CSkillEntity>* CSkill::placedTargets() const {
    return reinterpret_cast<std::vector<CSkillEntity>*>(m_pFunctions.get() + functionCount_);
}

CSkill::~CSkill() {
    if (!ownedPool_) {
        if (!inBlock_) return;
        for (int i = 0; i < functionCount_; ++i)
            if (CFunction* f = m_pFunctions[i].release()) f->~CFunction();
        using Targets = std::vector<CSkillEntity>;
        Targets* placed = placedTargets();
        for (std::unique_ptr<Targets>* held : {&m_pTargetEntitys, &keptTargets_})
            if (held->get() == placed) held->release()->~Targets();
        m_pFunctions.release();
        return;
    }
    ++s_templateGeneration;
    // An instance still out of the pool (held past its battle) keeps the blocks, as it would
    // have kept its own memory.
    const bool allBack = ownedPool_->size() == made_;
    for (CSkill* s : *ownedPool_) {
        if (s->inBlock_)
            s->~CSkill();
        else
            delete s;
    }
    if (allBack) ownedPool_->freeBlocks();
}

int CSkill::functionCountOf(const std::vector<int>* ids) {
    if (!ids) return 0;
    const std::size_t n = ids->size();
    return n < static_cast<std::size_t>(kMaxFunctions) ? static_cast<int>(n) : kMaxFunctions;
}

CFunction* CSkill::AddFunction(int id, CFunction* source, int arg) {
    return noted(source ? CFunction::CreateFunctionByFunction(source) : CFunction::CreateFunctionByFunctionId(id, arg));
}

void CSkill::makeNodes(char* nodes, const std::size_t* offsets, CFunction* const* sources) {
    for (int i = 0; i < functionCount(); ++i) {
        const int id = (*m_pFunctionIds)[i];
        CFunction* f = nullptr;
        if (!nodes)
            f = AddFunction(id, nullptr, 0);
        else if (sources && sources[i])
            f = noted(CFunction::CreateFunctionAt(sources[i], id, nodes + offsets[i]));
        else
            f = noted(CFunction::CreateFunctionAt(id, nodes + offsets[i]));  // logs the id it skips
        m_pFunctions[i].reset(f);
    }
}

CFunction* CSkill::noted(CFunction* f) {
    if (!f) return nullptr;
    if (f->GetFunctionType() == FUNCTION_REPEAT) m_bInstant = false;
    if (f->GetFunctionType() == FUNCTION_DELAY_SKILL && static_cast<CDelaySkillFunction*>(f)->DelayWithoutEntity() > 0.0f) m_bInstant = false;
    return f;
}

void CSkill::reset(const CSkillEntity& creator, int parentKey, int key) {
    m_oCreator = creator;  // a copy keeps the cache's stamp: a stale pointer is looked up again
    m_bInterrupted = false;
    m_bAlive = true;
    m_nParentKey = parentKey;
    m_nCreatorKey = -1;
    m_nKey = key;
    m_nIdleFrom = 1;
    m_nIdleTo = 0;
}

void CSkill::Init(const CSkillEntity& creator, const std::vector<CSkillEntity>*) {
    reset(creator, -1, nextSkillKey());
    RemoveAllFunction();
}

void CSkill::Update(float) {}

// Inline in both set-ups: each node's wiring is the set-up's loop body. A node's creator and
// skill are set below, and a self skill's node entity by the caller.
template <bool Self>
[[gnu::always_inline]] inline void CSkill::wire(CFunction* f) {
    if (f->m_bPlainInit) {
        f->InitRun();
        // A self skill's plain node keeps what it was bound to when made (see CSelfSkill):
        // only its Init would clear that.
        if constexpr (Self) {
            f->m_nSkillKey = m_nKey;
            return;
        }
        f->m_oEntity = CSkillEntity();
    } else {
        f->Init();
    }
    bind(f);
}

void CSkill::bind(CFunction* f) {
    f->SetCreatorEntity(&m_oCreator);
    f->SetTargetEntitys(m_pTargetEntitys.get());
    f->SetSkill(this, m_nKey);
    f->SetConditions(m_pCreatorConditions, m_pTargetConditions);
}

template <bool Creator>
bool CSkill::conditionsHold(const std::vector<int>& ids, CConditionRefs& refs) {
    BattleManager* bm = BattleManager::Instance();
    CConditionManager* cm = bm ? bm->getConditionManager() : nullptr;
    if (!cm) return false;
    // A row of one condition (most are), found before, whose reset only clears the binding
    // about to be set: its test is a tail call and the only call, so nothing is kept across
    // one. The rest (a row looked up, of more or of no condition, a kind with an Init of its
    // own) goes out of line.
    const std::vector<CCondition*>* list = refs.Current(cm);
    if (!list || list->size() != 1) return conditionsHoldOf<Creator>(ids, refs, cm);
    CCondition* c = (*list)[0];
    if (!c || !c->PlainReset()) return conditionsHoldAll<Creator>(*list);
    c->SetEntitys(&m_oCreator, m_pTargetEntitys.get());
    c->SetBindSkill(this);
    // A creator's state (most rows' one condition) is tested here, without the call.
    if constexpr (Creator)
        if (c->conditionType == kConditionBuff) return static_cast<const CBuffCondition*>(c)->holds(&m_oCreator);
    return Creator ? c->GetCreatorResult() : c->GetTargetResult();
}

template <bool Creator>
bool CSkill::conditionHolds(CCondition* c) {
    c->Reset();
    c->SetTargetEntitys(m_pTargetEntitys.get());
    c->SetCreateEntity(&m_oCreator);
    c->SetBindSkill(this);
    return Creator ? c->GetCreatorResult() : c->GetTargetResult();
}

template <bool Creator>
bool CSkill::conditionsHoldOf(const std::vector<int>& ids, CConditionRefs& refs, const CConditionManager* cm) {
    return conditionsHoldAll<Creator>(refs.Of(cm, ids));
}

template <bool Creator>
bool CSkill::conditionsHoldAll(const std::vector<CCondition*>& list) {
    for (CCondition* c : list)
        if (!c || !conditionHolds<Creator>(c)) return false;
    return true;
}

bool CSkill::creatorConditionsHold() {
    return conditionsHold<true>(*m_pCreatorConditions, creatorRefs_);
}

bool CSkill::GetTargetConditionsResult(const CSkillEntity& e) {
    if (!m_pTargetConditions || m_pTargetConditions->empty()) return true;
    BattleManager* bm = BattleManager::Instance();
    CConditionManager* cm = bm ? bm->getConditionManager() : nullptr;
    if (!cm) return false;
    for (CCondition* c : targetRefs_.Of(cm, *m_pTargetConditions)) {
        if (!c) return false;
        c->Reset();
        c->SetTargetEntitys(nullptr);
        c->SetCreateEntity(&m_oCreator);
        c->SetBindSkill(this);
        if (!c->GetTargetResult(&e)) return false;
    }
    return true;
}

template <bool Empty>
void CSkill::select() {
    if (selectGeneration_ != CSelectTarget::TableGeneration() || selectFor_ != m_nSelectTargetId) {
        select_ = CSelectTarget::GetSelectById(m_nSelectTargetId);
        filteredFor_ = nullptr;
        selectFor_ = m_nSelectTargetId;
        selectGeneration_ = CSelectTarget::TableGeneration();
    }
    if (CSelectTarget* sel = select_) {
        if (!m_pTargetEntitys) m_pTargetEntitys = takeTargets();
        if (!Empty && sel->getKind() != kSelectInherit) m_pTargetEntitys->clear();
        sel->Bind(this, &m_oCreator, m_pTargetEntitys.get());
        sel->GetSelectTargets();
    }
}

bool CSkill::noteSelectionFilters(const CConditionManager* cm) {
    filteredFor_ = cm;
    filteredGeneration_ = CConditionManager::Generation();
    filtered_ = false;
    const std::vector<int>* filters = select_ ? select_->filterIds() : nullptr;
    if (!filters || !m_pTargetConditions) return false;
    // Only the camp and kind tests: a target's filter walk and its test are the same one,
    // of nothing but the creator's and the target's entities.
    for (int uid : *m_pTargetConditions) {
        const CCondition* c = cm->Find(uid);
        if (!dynamic_cast<const CCampCondition*>(c) && !dynamic_cast<const CEntityKindTypeCondition*>(c)) return false;
        if (std::find(filters->begin(), filters->end(), uid) == filters->end()) return false;
    }
    filtered_ = true;
    return true;
}

std::vector<CSkillEntity>* CSkill::GetTargetEntitys() {
    selected_ = false;
    select();
    return m_pTargetEntitys.get();
}

std::unique_ptr<std::vector<CSkillEntity>> CSkill::takeTargets() {
    return keptTargets_ ? std::move(keptTargets_) : std::make_unique<std::vector<CSkillEntity>>();
}

CSkill* CSelfSkill::start(const CSkillEntity& creator, int parentKey, int key) {
    reset(creator, parentKey, key);
    (*m_pTargetEntitys)[0] = m_oCreator;
    return wireNodes();
}

CSkill* CSelfSkill::wireNodes() {
    m_vFunctions.clear();
    // Most self skills hold one plain node, and the list has room for it: wired as the loop
    // would, in a call that saves no register.
    CFunction* f = functionCount() == 1 ? m_pFunctions[0].get() : nullptr;
    if (f && f->m_bPlainInit && m_vFunctions.capacity() != 0) {
        m_vFunctions.push_back(f);  // first, so that it is known to fit
        f->InitRun();
        f->m_nSkillKey = m_nKey;
        f->m_oEntity = m_oCreator;
        return this;
    }
    return wireEach();
}

CSkill* CSelfSkill::wireEach() {
    for (int i = 0; i < functionCount(); ++i) {
        CFunction* f = m_pFunctions[i].get();
        if (!f) continue;  // an id without a node was logged when the instance was made
        wire<true>(f);
        f->m_oEntity = m_oCreator;
        pushRoomy(m_vFunctions, f);
    }
    return this;
}

template <bool Cast>
void CMultiTargetSkill::start(const CSkillEntity& creator, const std::vector<CSkillEntity>* targets, int parentKey,
                              int key) {
    reset(creator, parentKey, key);
    m_vBindings.clear();
    if (targets && m_nSelectTargetId == 0) {
        SetTargetEntitys(targets);
    } else {
        // A reused instance starts without the targets of its previous cast, so that an
        // inheriting selection cannot hand one caster's targets to another.
        if (Cast && m_pTargetEntitys) m_pTargetEntitys->clear();
        // Taken before the selection: were an entity freed in it, its output is tested after all.
        selected_ = true;
        selectedSerial_ = EntityFreeSerial();
        select<Cast>();
    }
    if (!m_pTargetEntitys || m_pTargetEntitys->empty()) return;
    bindNodes();
}

void CMultiTargetSkill::bindNodes() {
    // Most casts on targets hold one node, on them: bound without the loop's set-up (the
    // list is empty, so each binding's order is 0).
    if (CFunction* const f = functionCount() == 1 ? m_pFunctions[0].get() : nullptr; f && f->GetEntityType() == 2) {
        wire<false>(f);
        for (const CSkillEntity& t : *m_pTargetEntitys) pushRoomy(m_vBindings, SEntityFunctionBinding{t, f, 0});
        if (m_vBindings.size() > 1) SortBindings(m_vBindings);
        return;
    }
    for (int i = 0; i < functionCount(); ++i) {
        CFunction* f = m_pFunctions[i].get();
        if (!f) continue;
        wire<false>(f);
        // A node on the targets (most are) binds each here, as GetEntitys would.
        if (f->GetEntityType() == 2) {
            const int order = static_cast<int>(m_vBindings.size());
            for (const CSkillEntity& t : *m_pTargetEntitys) pushRoomy(m_vBindings, SEntityFunctionBinding{t, f, order});
        } else {
            f->GetEntitys(&m_vBindings);
        }
    }
    if (m_vBindings.size() > 1) SortBindings(m_vBindings);
}

namespace {
// The rare branches of a cast, out of line so that the common one saves fewer registers.
[[gnu::noinline]] CSkill* madeFor(CSkill* tmpl, const Entity* creator) {
    if (tmpl->m_nSelectTargetId == CSkill::kSelfSelectId) return new CSelfSkill(tmpl, creator ? creator->getCamp() : 0);
    return new CMultiTargetSkill(tmpl);
}
[[gnu::noinline]] CSkill* refused(CSkill* s, const Entity* creator, int skillId) {
    LogicLogInterface::Log("CSkill: entity %d runs %d skills; skill %d refused", creator->getKey(),
                           Entity::kMaxLiveSkills, skillId);
    s->Release();
    return nullptr;
}
}  // namespace

CSkill* CSkill::castInto(BattleManager& bm, CSkill* s, Entity* creator, int skillId,
                         const std::vector<CSkillEntity>* targets, int parentKey) {
    // A kept skill the caster has no room for is refused before it selects and binds: at the
    // limit every further cast would be built only to be dropped.
    if (creator && !s->m_bInstant && creator->getSkillList().size() >= static_cast<std::size_t>(Entity::kMaxLiveSkills))
        return refused(s, creator, skillId);
    // The instance's kind is known here: its Init without the virtual call. The id and the
    // parent (set in reset) are read by nothing a set-up runs: stored first, they need no
    // register across it.
    const CSkillEntity c(creator ? creator->getKey() : -1, creator);
    s->m_nSkillId = skillId;
    const int key = bm.getSkillKeyIndex();
    if (s->m_eSkillType == SKILL_SELF) return static_cast<CSelfSkill*>(s)->start(c, parentKey, key);
    static_cast<CMultiTargetSkill*>(s)->start<true>(c, targets, parentKey, key);
    return s;
}

CSkill* CSkill::castNew(BattleManager& bm, CSkill* tmpl, Entity* creator, int skillId,
                        const std::vector<CSkillEntity>* targets, int parentKey) {
    ++tmpl->made_;
    return castInto(bm, madeFor(tmpl, creator), creator, skillId, targets, parentKey);
}

CSkill* CSkill::castOf(BattleManager& bm, CSkill* tmpl, Entity* creator, int skillId,
                       const std::vector<CSkillEntity>* targets, int parentKey) {
    // A new instance is made in a call of its own that the cast ends in: no argument is kept
    // across a call here, and the common cast saves fewer registers.
    SkillPool* pool = tmpl->m_pPool;
    if (pool->empty()) return castNew(bm, tmpl, creator, skillId, targets, parentKey);
    CSkill* s = pool->back();
    pool->pop_back();
    return castInto(bm, s, creator, skillId, targets, parentKey);
}

CSkill* CSkill::CreateSkillBySkillConfigId(Entity* creator, int skillId, const std::vector<CSkillEntity>* targets,
                                           int parentKey) {
    BattleManager* bm = BattleManager::Instance();
    CSkill* tmpl = bm && skillId >= 0 ? bm->getSkillTemplate(skillId / 10000) : nullptr;
    return tmpl ? castOf(*bm, tmpl, creator, skillId, targets, parentKey) : nullptr;
}

CSkill* CSkill::CreateSkillBySkillConfigId(SkillTemplateRef& ref, Entity* creator, int skillId,
                                           const std::vector<CSkillEntity>* targets, int parentKey) {
    // The template kept is one of the battle bm: when there is one, bm is there.
    BattleManager* bm = BattleManager::Instance();
    if (ref.id != skillId || ref.battle != bm || ref.generation != s_templateGeneration) {
        ref.tmpl = bm && skillId >= 0 ? bm->getSkillTemplate(skillId / 10000) : nullptr;
        ref.id = skillId;
        ref.battle = bm;
        ref.generation = s_templateGeneration;
    }
    return ref.tmpl ? castOf(*bm, ref.tmpl, creator, skillId, targets, parentKey) : nullptr;
}

void CSkill::KeepInstances(int skillId, int key, std::size_t each) {
    BattleManager* bm = BattleManager::Instance();
    CSkill* tmpl = bm && skillId > 0 ? bm->getSkillTemplate(skillId / 10000) : nullptr;  // 0: unbound
    if (!tmpl) return;
    const std::pair<int, std::size_t> keeper(key, each);
    if (std::find(tmpl->keepers_.begin(), tmpl->keepers_.end(), keeper) != tmpl->keepers_.end()) return;
    tmpl->keepers_.push_back(keeper);
    tmpl->kept_ += each;
    if (tmpl->made_ >= tmpl->kept_) return;
    tmpl->m_pPool->reserve(tmpl->kept_);
    // One block for the instances made here: each instance, then its nodes, their slots and
    // its target list's record (see the instance's constructor), in the layout the row's ids
    // give every instance.
    std::size_t offsets[kMaxFunctions + 1];
    CFunction* sources[kMaxFunctions];
    std::size_t bytes = 0;
    for (int i = 0; i < tmpl->functionCount_; ++i) {
        offsets[i] = bytes;
        sources[i] = CFunction::TemplateOfFunctionId((*tmpl->m_pFunctionIds)[i]);
        bytes += CFunction::FootprintOf(sources[i]);
    }
    offsets[tmpl->functionCount_] = bytes;
    bytes += static_cast<std::size_t>(tmpl->functionCount_) * sizeof(std::unique_ptr<CFunction>) +
             sizeof(std::vector<CSkillEntity>);
    const bool self = tmpl->m_nSelectTargetId == kSelfSelectId;
    const std::size_t head = self ? sizeof(CSelfSkill) : sizeof(CMultiTargetSkill);  // whole lines
    const std::size_t stride = head + (bytes + alignof(CSkill) - 1) / alignof(CSkill) * alignof(CSkill);
    char* block = static_cast<char*>(tmpl->m_pPool->newBlock((tmpl->kept_ - tmpl->made_) * stride));
    for (; tmpl->made_ < tmpl->kept_; ++tmpl->made_, block += stride) {
        if (self)
            tmpl->m_pPool->push_back(new (block) CSelfSkill(tmpl, 0, block + head, offsets, sources));
        else
            tmpl->m_pPool->push_back(new (block) CMultiTargetSkill(tmpl, block + head, offsets, sources));
    }
}

void CSkill::SetTargetEntitys(const std::vector<CSkillEntity>* targets) {
    selected_ = false;
    if (!m_pTargetEntitys) m_pTargetEntitys = takeTargets();
    m_pTargetEntitys->clear();
    if (targets)
        for (const CSkillEntity& t : *targets) m_pTargetEntitys->push_back(t);
}

void CSkill::StopParent(Entity* owner) const {
    if (!owner) {
        BattleManager* bm = BattleManager::Instance();
        owner = bm && m_nCreatorKey != -1 ? bm->findEntityByKey(m_nCreatorKey) : nullptr;
    }
    if (!owner) return;
    for (CSkill* s : owner->getSkillList())
        if (s->m_nKey == m_nParentKey) s->m_bAlive = false;
}

// ---------------------------------------------------------------- self skill

CSelfSkill::CSelfSkill(CSkill* tmpl, int camp) : CSelfSkill(tmpl, camp, nullptr, nullptr) {}

CSelfSkill::CSelfSkill(CSkill* tmpl, int, char* nodes, const std::size_t* offsets, CFunction* const* sources)
    : CSkill(tmpl, SKILL_SELF, nodes, offsets) {
    makeNodes(nodes, offsets, sources);
    m_pTargetEntitys.reset(nodes ? new (placedTargets()) std::vector<CSkillEntity>(1) : new std::vector<CSkillEntity>(1));
    // The creator's entry, the target list, the conditions and the skill stay this instance's:
    // bound once here, a set-up then sets a plain node's key only.
    for (int i = 0; i < functionCount(); ++i)
        if (CFunction* f = m_pFunctions[i].get()) bind(f);
    m_vFunctions.reserve(static_cast<std::size_t>(functionCount()));  // so a first Init allocates nothing
}

void CSelfSkill::Init(const CSkillEntity& creator, const std::vector<CSkillEntity>*) {
    start(creator, -1, nextSkillKey());
}

void CSelfSkill::CleanInvalidFunction() {
    std::erase_if(m_vFunctions, [](const CFunction* f) { return !f->m_bAlive; });
    if (m_vFunctions.empty()) RemoveAllFunction();
}

void CSelfSkill::Update(float) {
    const BattleManager* bm = BattleManager::ConstInstance();
    UpdateAt(bm ? bm->getFrameCount() : 0);
}

void CSelfSkill::walk(int frame) {
    // Only a node's own run changes its idle frames, and only this update runs the nodes: the
    // frames all of them leave idle need no update. Each kept node's are read after its run.
    int from = INT32_MIN, to = INT32_MAX;
    std::size_t i = 0;
    while (i < m_vFunctions.size()) {
        if (!m_bAlive) {
            RemoveAllFunction();
            return;
        }
        CFunction* f = m_vFunctions[i];
        runNode(f, frame);
        if (f->GetIsInterruptParent()) m_bInterrupted = true;
        if (m_bInterrupted && m_bInterruptParent) StopParent(nullptr);
        if (!f->m_bAlive) {
            m_vFunctions.erase(m_vFunctions.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            from = std::max(from, f->m_nIdleFrom);
            to = std::min(to, f->m_nIdleTo);
            ++i;
        }
    }
    if (!m_bAlive) {
        RemoveAllFunction();
        return;
    }
    // A list emptied under the walk: the nodes left are read again.
    if (i != m_vFunctions.size()) {
        from = INT32_MIN;
        to = INT32_MAX;
        for (const CFunction* f : m_vFunctions) {
            from = std::max(from, f->m_nIdleFrom);
            to = std::min(to, f->m_nIdleTo);
        }
    }
    if (m_vFunctions.empty()) {
        from = 1;
        to = 0;
    }
    m_nIdleFrom = from;
    m_nIdleTo = to;
}

void CSelfSkill::RemoveTargetEntity(const CSkillEntity& e) {
    if (e.key == m_oCreator.key) RemoveAllFunction();
}

// ---------------------------------------------------------------- multi-target skill

CMultiTargetSkill::CMultiTargetSkill(CSkill* tmpl) : CMultiTargetSkill(tmpl, nullptr, nullptr) {}

CMultiTargetSkill::CMultiTargetSkill(CSkill* tmpl, char* nodes, const std::size_t* offsets, CFunction* const* sources)
    : CSkill(tmpl, SKILL_MULTI_TARGET, nodes, offsets) {
    makeNodes(nodes, offsets, sources);
    // Room for every entity of the battle as a target, and the bindings that makes (a node
    // on the targets binds each, the others one entity), so that casts allocate nothing.
    const BattleManager* bm = BattleManager::ConstInstance();
    const std::size_t entities = bm ? bm->getEntityMap().size() : 0;
    std::size_t bindings = 0;
    for (int i = 0; i < functionCount(); ++i)
        if (const CFunction* f = m_pFunctions[i].get()) bindings += f->GetEntityType() == 2 ? entities : 1;
    keptTargets_.reset(nodes ? new (placedTargets()) std::vector<CSkillEntity>() : new std::vector<CSkillEntity>());
    keptTargets_->reserve(entities);
    m_vBindings.reserve(bindings);
}

void CMultiTargetSkill::Init(const CSkillEntity& creator, const std::vector<CSkillEntity>* targets) {
    start(creator, targets, -1, nextSkillKey());
}

void CMultiTargetSkill::SortBindings(std::vector<SEntityFunctionBinding>& v) {
    // The comparison is strict, so a stable merge sort gives exactly the order of the
    // program's insertion sort, without its quadratic time on whole-map skills. Short lists
    // (every cast of a few nodes) take the insertion sort itself: the merge sort's buffer is
    // a heap block per cast.
    if (v.size() > kInsertionSortMax) {
        std::stable_sort(v.begin(), v.end(), &FunctionComparisonByEntityKey);
        return;
    }
    SEntityFunctionBinding* const b = v.data();
    const std::size_t n = v.size();
    for (std::size_t i = 1; i < n; ++i) {
        const int key = b[i].entity.key, order = b[i].order;
        auto before = [key, order](const SEntityFunctionBinding& y) {
            return key < y.entity.key || (key == y.entity.key && order < y.order);
        };
        if (!before(b[i - 1])) continue;
        // The first step is known to be taken.
        const SEntityFunctionBinding x = b[i];
        std::size_t j = i;
        do {
            b[j] = b[j - 1];
            --j;
        } while (j > 0 && before(b[j - 1]));
        b[j] = x;
    }
}

bool CMultiTargetSkill::GetTargetConditionsResult() {
    if (!m_pTargetConditions || m_pTargetConditions->empty()) return true;
    // A cast's test of the targets its selection has just filtered with the same conditions
    // (most casts on targets) would only walk them again.
    if (selected_) {
        selected_ = false;
        const BattleManager* bm = BattleManager::ConstInstance();
        const CConditionManager* cm = bm ? bm->getConditionManager() : nullptr;
        if (cm && selectedSerial_ == EntityFreeSerial()) {
            if (cm != filteredFor_ || filteredGeneration_ != CConditionManager::Generation()) [[unlikely]]
                return filteredOrHold(cm);
            if (filtered_) return true;
        }
    }
    return conditionsHold<false>(*m_pTargetConditions, targetRefs_);
}

bool CMultiTargetSkill::filteredOrHold(const CConditionManager* cm) {
    return noteSelectionFilters(cm) || conditionsHold<false>(*m_pTargetConditions, targetRefs_);
}

void CMultiTargetSkill::CleanInvalidFunction() {
    selected_ = false;
    std::erase_if(m_vBindings, [](const SEntityFunctionBinding& b) { return !b.function->m_bAlive; });
}

void CMultiTargetSkill::Update(float) {
    selected_ = false;  // a run may change the targets or free entities
    const BattleManager* bm = BattleManager::ConstInstance();
    const int frame = bm ? bm->getFrameCount() : 0;
    // A run may drop bindings (a target's removal): the list is read again after each, as
    // addresses, which need no division by the binding's size.
    for (std::size_t i = 0; m_vBindings.data() + i < std::to_address(m_vBindings.end());) {
        if (!m_bAlive) {
            RemoveAllFunction();
            return;
        }
        SEntityFunctionBinding& b = m_vBindings.data()[i];
        CFunction* f = b.function;
        f->m_oEntity = b.entity;  // with its stamp, as SetEntity copies it
        if (!f->IdleAt(frame)) f->Run();
        if (f->GetIsInterruptParent()) m_bInterrupted = true;
        if (m_bInterrupted && m_bInterruptParent) StopParent(nullptr);
        if (!f->m_bAlive)
            m_vBindings.erase(m_vBindings.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (!m_bAlive) {
        RemoveAllFunction();
        return;
    }
    // An instant cast goes back to its pool after this update, and a reused instance starts
    // without targets: only a kept one's are read again.
    if (m_pTargetEntitys && !m_bInstant)
        for (CSkillEntity& t : *m_pTargetEntitys) t.entity = nullptr;
}

void CMultiTargetSkill::RemoveTargetEntity(const CSkillEntity& e) {
    selected_ = false;
    if (m_pTargetEntitys) {
        auto& v = *m_pTargetEntitys;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].key != e.key) continue;
            v[i] = v.back();
            v.pop_back();
            break;
        }
    }
    std::erase_if(m_vBindings, [&](const SEntityFunctionBinding& b) { return b.entity.key == e.key; });
}
