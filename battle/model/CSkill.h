#pragma once

// A skill: one cast of a skill row by one entity, with its creator, targets, conditions and
// function nodes, run once per logic frame until no node is left. The template of a row lives
// in the battle's skill cache; instances are pooled per row and re-initialised on reuse.

#include <memory>
#include <utility>
#include <vector>

#include "battle/model/CConditionManager.h"
#include "battle/model/CFunction.h"
#include "battle/model/SkillCastFunctions.h"

class BattleManager;
class CSelectTarget;

namespace config::skill {
struct HeroSkillConfig;
}

enum SkillType { SKILL_TEMPLATE = 1, SKILL_SELF = 2, SKILL_MULTI_TARGET = 4 };

class CSkill;

// The free instances of a template, last in first out. The slots it has held stay, so that
// an instance given back (every cast ends so) is a store unless the pool is at its peak.
// The top and the end of the slots are kept as addresses: a give-back compares and stores
// without working out either.
class SkillPool {
public:
    bool empty() const { return top_ == slots_.data(); }
    std::size_t size() const { return static_cast<std::size_t>(top_ - slots_.data()); }
    CSkill* back() const { return top_[-1]; }
    void pop_back() { --top_; }
    // Inlined wherever an instance is given back: the call would cost more than the store.
    [[gnu::always_inline]] void push_back(CSkill* s) {
        if (top_ == end_) grow();
        *top_++ = s;
    }
    void reserve(std::size_t n);
    CSkill* const* begin() const { return slots_.data(); }
    CSkill* const* end() const { return top_; }
    // Storage for instances made together, aligned to a cache line; it lives until
    // freeBlocks(), which the template calls once no instance is out of the pool.
    void* newBlock(std::size_t bytes);
    void freeBlocks();

private:
    [[gnu::noinline]] void grow();  // one slot more
    void rebase(std::size_t size);  // the addresses into slots_ that may have moved

    std::vector<CSkill*> slots_;
    CSkill** top_ = nullptr;  // past the last instance held
    CSkill** end_ = nullptr;  // past the last slot
    std::vector<void*> blocks_;
};

class alignas(64) CSkill {
public:
    static constexpr int kMaxFunctions = 40;
    static constexpr int kSelfSelectId = 10050;

    // The template of a row.
    explicit CSkill(const config::skill::HeroSkillConfig* row);
    virtual ~CSkill();
    CSkill(const CSkill&) = delete;
    CSkill& operator=(const CSkill&) = delete;

    virtual void Init(const CSkillEntity& creator, const std::vector<CSkillEntity>* targets);
    CFunction* AddFunction(int functionId, CFunction* source, int arg);
    // Asked of every kept skill on every frame and of every cast: by kind, not by a virtual
    // call (defined below the kinds; a template has none).
    bool HasFunctions() const;
    // The function bindings this cast holds (one per function and entity it acts on).
    std::size_t BindingCount() const;
    virtual void CleanInvalidFunction() {}
    virtual void Update(float dt);
    virtual void RemoveTargetEntity(const CSkillEntity&) {}
    // Most rows list no creator condition: those pass without a call.
    bool GetCreatorConditionsResult() {
        return !m_pCreatorConditions || m_pCreatorConditions->empty() || creatorConditionsHold();
    }
    virtual bool GetTargetConditionsResult() { return true; }
    // Update() at this frame would change nothing: its nodes are idle, and with the skill
    // alive and not stopping its parent it runs no step of its own.
    bool IdleAt(int frame) const {
        return frame >= m_nIdleFrom && frame <= m_nIdleTo && m_bAlive && !(m_bInterrupted && m_bInterruptParent);
    }
    virtual bool GetTargetConditionsResult(const CSkillEntity& e);
    void RemoveAllFunction();

    // The instance every cast goes through; null when the id has no template.
    static CSkill* CreateSkillBySkillConfigId(Entity* creator, int skillId, const std::vector<CSkillEntity>* targets,
                                              int parentKey);
    // The same through the caller's kept template, looked up again only for another id, in
    // another battle or once any template was made or freed.
    static CSkill* CreateSkillBySkillConfigId(SkillTemplateRef& ref, Entity* creator, int skillId,
                                              const std::vector<CSkillEntity>* targets, int parentKey);
    // Keeps `each` instances of the id's template for the caster keyed `key` (once a key and
    // count), beside those kept for others: made now into its pool, so that casts up to that
    // many at once allocate nothing.
    static void KeepInstances(int skillId, int key, std::size_t each);

    void SetLevel(int level) { m_nLevel = level; }
    void SetCreatorEntity(int key) { m_oCreator = CSkillEntity(key, nullptr); }
    // Back to the template's pool (every cast ends here: inlined even where the compiler
    // would not, as in a large caster).
    [[gnu::always_inline]] void Release() {
        if (m_pPool) m_pPool->push_back(this);
    }
    std::vector<CSkillEntity>* GetTargetEntitys();
    void SetTargetEntitys(const std::vector<CSkillEntity>* targets);
    // Stops every skill keyed m_nParentKey in the list of the entity keyed m_nCreatorKey (or
    // of the given entity).
    void StopParent(Entity* owner) const;

    // What the caster's pass and a self skill's update read on every frame comes first, in
    // the instance's first line (the class is aligned to one).
    SkillType m_eSkillType = SKILL_TEMPLATE;
    int m_nKey = 0;
    bool m_bInterrupted = false;
    bool m_bInterruptParent = false;
    bool m_bAlive = true;
    bool m_bInstant = true;
    int m_nLevel = 100;
    int m_nParentKey = -1;
    int m_nCreatorKey = -1;
    // Frames (inclusive) in which Update() would only call nodes that return at once: every
    // node of a self skill idle (see CFunction::IdleAt), as its last update left them. None
    // while it has no node, so that the caster's pass, which releases those, needs no look;
    // none ever in the other kinds, which only a self skill's update sets.
    int m_nIdleFrom = 1;
    int m_nIdleTo = 0;
    // A self skill's running nodes (see CSelfSkill); empty in the other kinds.
    std::vector<CFunction*> m_vFunctions;
    int m_nSkillId = 0;
    int m_nSelectTargetId = 0;
    const std::vector<int>* m_pCreatorConditions = nullptr;
    const std::vector<int>* m_pTargetConditions = nullptr;
    const std::vector<int>* m_pFunctionIds = nullptr;
    CSkillEntity m_oCreator;
    std::unique_ptr<std::vector<CSkillEntity>> m_pTargetEntitys;
    // One slot per entry of the row's id list (at most kMaxFunctions); none in a template.
    std::unique_ptr<std::unique_ptr<CFunction>[]> m_pFunctions;
    SkillPool* m_pPool = nullptr;

protected:
    // The target list's storage, reserved when the instance is made; it becomes the list
    // when one is first needed (until then the skill has none, which is not an empty one).
    std::unique_ptr<std::vector<CSkillEntity>> keptTargets_;
    std::unique_ptr<std::vector<CSkillEntity>> takeTargets();
    // Every condition of `ids`, a list not empty (found through `refs`), bound to this
    // skill's creator and targets passes its creator or its target test; an id without its
    // condition is a fail. The callers take a row that lists none as a pass.
    template <bool Creator>
    bool conditionsHold(const std::vector<int>& ids, CConditionRefs& refs);
    template <bool Creator>
    [[gnu::always_inline]] inline bool conditionHolds(CCondition* c);
    template <bool Creator>
    [[gnu::noinline]] bool conditionsHoldAll(const std::vector<CCondition*>& list);
    template <bool Creator>  // the same of the list looked up first when it must be
    [[gnu::noinline]] bool conditionsHoldOf(const std::vector<int>& ids, CConditionRefs& refs,
                                            const CConditionManager* cm);
    CConditionRefs creatorRefs_, targetRefs_;
    // The targets are the output of the selection the last set-up ran, untouched since, and
    // no entity was freed after it: EntityFreeSerial() was selectedSerial_.
    bool selected_ = false;
    unsigned selectedSerial_ = 0;
    // Every target condition is a camp or kind filter of the selector's row, which each
    // target its selection gives has passed with this creator (see CSelectTarget::Filter):
    // filtered_, worked out by noteSelectionFilters for select_ under the manager and build
    // filteredFor_ and filteredGeneration_; none once select_ is looked up again.
    [[gnu::noinline]] bool noteSelectionFilters(const CConditionManager* cm);
    bool filtered_ = false;
    const CConditionManager* filteredFor_ = nullptr;
    unsigned filteredGeneration_ = 0;
    // An instance of the template; with `nodes`, one in the template's block, laid out there
    // as KeepInstances says.
    CSkill(CSkill* tmpl, SkillType type, char* nodes = nullptr, const std::size_t* offsets = nullptr);
    // A block instance's own target list record, after its node slots.
    std::vector<CSkillEntity>* placedTargets() const;
    // Init's body but for the node lists, inlined into the kinds' own.
    [[gnu::always_inline]] inline void reset(const CSkillEntity& creator, int parentKey, int key);
    // GetTargetEntitys' body, inlined into a multi-target cast's set-up; Empty when the
    // targets are known to be empty already (a cast's instance).
    template <bool Empty = false>
    [[gnu::always_inline]] inline void select();
    // The node slots of the row's id list, in order.
    int functionCount() const { return functionCount_; }
    template <bool Self>
    void wire(CFunction* f);
    // A node's creator, targets, skill and conditions, those of this instance.
    [[gnu::always_inline]] inline void bind(CFunction* f);
    // The nodes of the id list, each on its own, or, with `nodes` (an instance made in its
    // template's block), in place at nodes + offsets[i]; from sources[i], the id's function
    // template, where the caller found one, so that the block's instances look each up once.
    void makeNodes(char* nodes, const std::size_t* offsets, CFunction* const* sources = nullptr);

private:
    static int functionCountOf(const std::vector<int>* ids);
    CFunction* noted(CFunction* f);
    bool creatorConditionsHold();  // of a row that lists some

    std::unique_ptr<SkillPool> ownedPool_;  // the template's
    // A cast of a template found in the battle bm (there, as it holds the template; the
    // cast takes its key from it).
    [[gnu::always_inline]] static inline CSkill* castOf(BattleManager& bm, CSkill* tmpl, Entity* creator, int skillId,
                                                      const std::vector<CSkillEntity>* targets, int parentKey);
    // The same of a template whose pool is empty.
    [[gnu::noinline]] static CSkill* castNew(BattleManager& bm, CSkill* tmpl, Entity* creator, int skillId,
                                             const std::vector<CSkillEntity>* targets, int parentKey);
    // A cast into the instance taken.
    [[gnu::always_inline]] static inline CSkill* castInto(BattleManager& bm, CSkill* s, Entity* creator, int skillId,
                                                        const std::vector<CSkillEntity>* targets, int parentKey);
    static inline unsigned s_templateGeneration = 1;  // bumped as a template is made or freed
    std::size_t made_ = 0;                             // a template's instances
    std::size_t kept_ = 0;                             // instances kept for casters
    std::vector<std::pair<int, std::size_t>> keepers_;  // (caster key, count) kept for
    int functionCount_ = 0;
    bool inBlock_ = false;  // an instance in its template's block: destroyed in place
    // The selector found for selectFor_ under the table's selectGeneration_.
    CSelectTarget* select_ = nullptr;
    int selectFor_ = 0;
    unsigned selectGeneration_ = 0;
};

class CSelfSkill : public CSkill {
public:
    CSelfSkill(CSkill* tmpl, int camp);
    // An instance in its template's block, its nodes at nodes + offsets[i], made from
    // sources[i] where the caller found the id's function template (see makeNodes).
    CSelfSkill(CSkill* tmpl, int camp, char* nodes, const std::size_t* offsets, CFunction* const* sources = nullptr);
    void Init(const CSkillEntity& creator, const std::vector<CSkillEntity>* targets) override;
    // Init's body, inlined into the cast that knows the kind; this instance back, so that
    // the cast ends in its last call.
    [[gnu::always_inline]] inline CSkill* start(const CSkillEntity& creator, int parentKey, int key);
    void CleanInvalidFunction() override;
    void Update(float dt) override;
    // Update() at the given (the current) frame; inline for the caster's pass.
    void UpdateAt(int frame);
    void RemoveTargetEntity(const CSkillEntity& e) override;
    using CSkill::GetTargetConditionsResult;
    bool GetTargetConditionsResult() override { return true; }

private:
    // The set-up's wiring of the nodes, apart so that a multi-target cast saves fewer
    // registers; this instance back, so that the cast ends in it.
    [[gnu::noinline]] CSkill* wireNodes();
    [[gnu::noinline]] CSkill* wireEach();  // the loop of any list
    // An idle node's run returns at once; a repeat, the most run, without the call that
    // would look again.
    static void runNode(CFunction* f, int frame) {
        if (f->IdleAt(frame)) return;
        if (f->GetFunctionType() == FUNCTION_REPEAT)
            static_cast<CRepeatFunction*>(f)->RunAwake(frame);
        else
            f->Run();
    }
    // Update() of a list not of one node; apart so that one saves fewer registers.
    [[gnu::noinline]] void walk(int frame);
};

class CMultiTargetSkill : public CSkill {
public:
    explicit CMultiTargetSkill(CSkill* tmpl);
    // An instance in its template's block, as a self skill's.
    CMultiTargetSkill(CSkill* tmpl, char* nodes, const std::size_t* offsets, CFunction* const* sources = nullptr);
    void Init(const CSkillEntity& creator, const std::vector<CSkillEntity>* targets) override;
    // Init's body, inlined into the cast that knows the kind.
    // Cast: from a cast, whose reused instance still holds its last cast's targets.
    template <bool Cast = false>
    [[gnu::always_inline]] inline void start(const CSkillEntity& creator, const std::vector<CSkillEntity>* targets,
                                             int parentKey, int key);
    void CleanInvalidFunction() override;
    void Update(float dt) override;
    void RemoveTargetEntity(const CSkillEntity& e) override;
    bool GetTargetConditionsResult() override;
    bool GetTargetConditionsResult(const CSkillEntity& e) override { return CSkill::GetTargetConditionsResult(e); }

    // Entity key ascending, then order ascending.
    static bool FunctionComparisonByEntityKey(const SEntityFunctionBinding& a, const SEntityFunctionBinding& b) {
        if (a.entity.key != b.entity.key) return a.entity.key < b.entity.key;
        return a.order < b.order;
    }

    // Into run order: entity by entity, each in function list order.
    static void SortBindings(std::vector<SEntityFunctionBinding>& v);
    static constexpr std::size_t kInsertionSortMax = 64;

    std::vector<SEntityFunctionBinding> m_vBindings;

private:
    // The set-up's wiring of the nodes to the targets found, apart so that a cast that finds
    // none (most) and a self cast save fewer registers.
    [[gnu::noinline]] void bindNodes();
    // The target test once filtered_ is worked out again, apart so that the test
    // of a cast whose answer is known makes no call but its last.
    [[gnu::noinline]] bool filteredOrHold(const CConditionManager* cm);
};

inline bool CSkill::HasFunctions() const {
    if (m_eSkillType == SKILL_MULTI_TARGET) return !static_cast<const CMultiTargetSkill*>(this)->m_vBindings.empty();
    return !m_vFunctions.empty();
}

inline void CSelfSkill::UpdateAt(int frame) {
    // Most skills hold one node: walk() with it, in fewer steps. Runs only take nodes out of
    // the list.
    if (m_vFunctions.size() != 1) {
        walk(frame);
        return;
    }
    if (!m_bAlive) {
        RemoveAllFunction();
        return;
    }
    CFunction* f = m_vFunctions[0];
    runNode(f, frame);
    if (f->GetIsInterruptParent()) m_bInterrupted = true;
    if (m_bInterrupted && m_bInterruptParent) StopParent(nullptr);
    if (!m_bAlive || !f->m_bAlive || m_vFunctions.empty()) {
        RemoveAllFunction();
        return;
    }
    m_nIdleFrom = f->m_nIdleFrom;
    m_nIdleTo = f->m_nIdleTo;
}

inline std::size_t CSkill::BindingCount() const {
    if (m_eSkillType == SKILL_MULTI_TARGET) return static_cast<const CMultiTargetSkill*>(this)->m_vBindings.size();
    return m_vFunctions.size();
}

inline void CSkill::RemoveAllFunction() {
    if (m_eSkillType == SKILL_MULTI_TARGET) {
        static_cast<CMultiTargetSkill*>(this)->m_vBindings.clear();
    } else {
        m_vFunctions.clear();
        m_nIdleFrom = 1;
        m_nIdleTo = 0;
    }
}
