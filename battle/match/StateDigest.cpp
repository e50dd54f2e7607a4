/*
 * Boils the state of a battle down to one 64-bit hash per named section, so that two runs can be
 * compared and a difference narrowed to a part of the world. ComputeStateDigest first writes the
 * sections as plain words into buffers that outlive the call, then hashSections hashes them
 * together, and FormatDigest turns the result into text. The order and number of the words are
 * part of the result: adding, dropping or moving a value changes the section's hash, so digests
 * compare only between builds that write the same words.
 */
#include "battle/match/StateDigest.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/CMist.h"
#include "battle/model/CMushroom.h"
#include "battle/model/CSkill.h"
#include "battle/model/Hero.h"
#include "battle/model/SkillCastFunctions.h"
#include "battle/model/RandNum.h"

namespace {

// The standard offset basis and prime of 64-bit FNV-1a.
constexpr uint64_t kFnvBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// One section's serialisation: int32 values and float bit patterns, in the order added, hashed
// as their little-endian bytes. Kept as words: a byte store could alias the cursor and force
// a reload after every value.
class SectionWords {
public:
    // Rewinds the cursor but keeps the storage, so a later digest of similar size need not grow
    // it.
    void clear() { end_ = begin_; }
    // Inline at every call: a digest writes a few thousand values.
    [[gnu::always_inline]] void addInt(int32_t v) {
        // Also true on the very first add, when both pointers are null.
        if (end_ == cap_) grow();
        *end_++ = static_cast<uint32_t>(v);
    }
    // Hashes the exact bits, without rounding: a difference in the last place shows, and 0.0 and
    // -0.0 count as different.
    [[gnu::always_inline]] void addFloat(float v) {
        uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        addInt(static_cast<int32_t>(u));
    }
    const uint32_t* data() const { return begin_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

private:
    // The resize may move the storage, so the count is taken first and all three pointers are set
    // anew. The capacity goes 256, 512, 1024. As the pointers refer to the object's own buffer, a
    // copy would point into the source's storage; pass sections by reference.
    [[gnu::noinline]] void grow() {
        const std::size_t used = size();
        buf_.resize(std::max<std::size_t>(256, buf_.size() * 2));
        begin_ = buf_.data();
        end_ = begin_ + used;
        cap_ = begin_ + buf_.size();
    }
    std::vector<uint32_t> buf_;
    uint32_t* begin_ = nullptr;
    uint32_t* end_ = nullptr;
    uint32_t* cap_ = nullptr;
};

// Unsigned arithmetic wraps, so this is the fourth power modulo 2^64, as the hash needs.
constexpr uint64_t kFnvPrime4 = kFnvPrime * kFnvPrime * kFnvPrime * kFnvPrime;

// One word, as its four little-endian bytes. Most words are flags, counts and zeros: below 256
// the top three bytes are zero, and xor with zero changes nothing, so their three multiplies
// are one by the prime's fourth power (the same value, mod 2^64).
[[gnu::always_inline]] inline uint64_t fnvWord(uint64_t h, uint32_t w) {
    if (w < 256u) [[likely]]
        return (h ^ w) * kFnvPrime4;
    h = (h ^ (w & 0xffu)) * kFnvPrime;
    h = (h ^ ((w >> 8) & 0xffu)) * kFnvPrime;
    h = (h ^ ((w >> 16) & 0xffu)) * kFnvPrime;
    return (h ^ (w >> 24)) * kFnvPrime;
}

// FNV-1a over words [from, to) of N sections at once. Each hash is a serial chain of
// multiplies; stepping several together lets them overlap.
template <int N>
void fnvRun(uint64_t* h, const uint32_t* const* p, std::size_t from, std::size_t to) {
    uint64_t a[N];
    for (int k = 0; k < N; ++k) a[k] = h[k];
    for (std::size_t i = from; i < to; ++i)
        for (int k = 0; k < N; ++k) a[k] = fnvWord(a[k], p[k][i]);
    for (int k = 0; k < N; ++k) h[k] = a[k];
}

// Bounds the number of section() calls in ComputeStateDigest, which has ten, counting the optional
// rules. The lambda does not check, so raise this before adding another section.
constexpr std::size_t kMaxSections = 10;

// The FNV-1a hash of each section: the sections by length, four at a time, each four stepped
// side by side while they last.
void hashSections(const SectionWords* const* sections, std::size_t n, uint64_t* out) {
    std::array<std::size_t, kMaxSections> order{};
    for (std::size_t k = 0; k < n; ++k) order[k] = k;
    // Longest first, so within a group the sections still running are at the front and fnvRun can
    // take them as the first `live` entries.
    std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
                     [&](std::size_t a, std::size_t b) { return sections[a]->size() > sections[b]->size(); });
    for (std::size_t g = 0; g < n; g += 4) {
        const std::size_t width = std::min<std::size_t>(4, n - g);
        // A section without words keeps the basis as its hash.
        std::array<uint64_t, 4> h{kFnvBasis, kFnvBasis, kFnvBasis, kFnvBasis};
        std::array<const uint32_t*, 4> p{};
        for (std::size_t k = 0; k < width; ++k) p[k] = sections[order[g + k]]->data();
        std::size_t at = 0;
        for (std::size_t live = width; live > 0; --live) {
            // The shortest section still running ends this stretch. If it has the same length as
            // the one just finished, or is empty, there is nothing left to step and it drops out.
            const std::size_t end = sections[order[g + live - 1]]->size();
            if (end <= at) continue;
            switch (live) {
                case 4: fnvRun<4>(h.data(), p.data(), at, end); break;
                case 3: fnvRun<3>(h.data(), p.data(), at, end); break;
                case 2: fnvRun<2>(h.data(), p.data(), at, end); break;
                default: fnvRun<1>(h.data(), p.data(), at, end); break;
            }
            at = end;
        }
        // Goes back through order, so out[k] belongs to sections[k] whatever the sorting did.
        for (std::size_t k = 0; k < width; ++k) out[order[g + k]] = h[k];
    }
}

}  // namespace

// Reads the world and writes static buffers, so two calls must not overlap. The returned vector
// holds its own hashes and is not touched by the next call.
std::vector<DigestSection> ComputeStateDigest(const BattleManager& w) {
    // Written first, hashed together at the end; kept between calls so a digest reuses them
    // (there is one world per process).
    static std::array<SectionWords, kMaxSections> scratch;
    for (SectionWords& b : scratch) b.clear();
    std::array<const char*, kMaxSections> names{};
    std::size_t count = 0;
    // Pairs the name with the next buffer. The array has a fixed size, so a reference handed out
    // stays valid while later sections are opened.
    auto section = [&](const char* name) -> SectionWords& {
        names[count] = name;
        return scratch[count++];
    };
    const RandNum& rn = RandNum::Instance();

    SectionWords& world = section("world");
    world.addInt(w.getFrameCount());
    // One random draw more or less between two runs shows here, even if nothing else differs yet.
    world.addInt(rn.drawCount());
    world.addInt(static_cast<int32_t>(rn.lastCallMark()));
    world.addFloat(w.getLogicTime());
    world.addInt(w.getMatchState());
    world.addInt(w.getNextKey());
    world.addInt(w.getTopScorerKey());
    world.addInt(w.getDemonKingKey());
    world.addInt(w.getCountDownRemaining());
    world.addInt(w.getCountDownBreaks());
    world.addInt(static_cast<int32_t>(w.getEntityMap().size()));
    world.addInt(static_cast<int32_t>(w.getCustomObjectMap().size()));

    SectionWords& entities = section("entities");
    static std::vector<int> active;
    for (const auto& ke : w.getEntityMap()) {
        const Entity& e = *ke.entity;
        entities.addInt(ke.key);
        entities.addInt(e.getEntityType());
        entities.addInt(e.getCamp());
        entities.addFloat(e.getXPos());
        entities.addFloat(e.getYPos());
        entities.addInt(e.getAngle());
        entities.addInt(e.getBlood());
        entities.addInt(e.getScore());
        e.activeStates(active);
        // The length goes ahead of the list, so where it ends is part of the hash: without it,
        // states 3 and 7 would read like state 3 followed by an entity with key 7.
        entities.addInt(static_cast<int32_t>(active.size()));
        for (int s : active) entities.addInt(s);
    }

    SectionWords& physics = section("physics");
    for (const auto& ke : w.getEntityMap()) {
        const b2Body* b = ke.entity->getBody();
        // An entity without a body adds nothing here; the key in front of the others shows which
        // ones were written.
        if (!b) continue;
        physics.addInt(ke.key);
        physics.addFloat(b->GetPosition().x);
        physics.addFloat(b->GetPosition().y);
        physics.addFloat(b->GetLinearVelocity().x);
        physics.addFloat(b->GetLinearVelocity().y);
        physics.addFloat(b->GetAngle());
    }

    SectionWords& st = section("states");
    for (const auto& ke : w.getEntityMap()) {
        const Entity& e = *ke.entity;
        st.addInt(ke.key);
        // Slots are numbered from 1, and kFixedSlots itself is included. The value is written for
        // inactive slots too, so a leftover value counts as a difference.
        for (int s = 1; s <= Entity::kFixedSlots; ++s) {
            st.addInt(e.fixedState(s).active ? 1 : 0);
            st.addInt(e.fixedState(s).value);
        }
        st.addInt(static_cast<int32_t>(e.dynamicStates().size()));
        for (const STATE_DETAILS& d : e.dynamicStates()) {
            st.addInt(d.id);
            st.addInt(d.value);
            // The 64-bit mask takes two words, low half first: 0x100000002 is written as 2, then
            // 1.
            st.addInt(static_cast<int32_t>(static_cast<uint64_t>(d.mask)));
            st.addInt(static_cast<int32_t>(static_cast<uint64_t>(d.mask) >> 32));
        }
        for (const auto& [index, list] : e.getAttriArray()) {
            st.addInt(index);
            st.addInt(static_cast<int32_t>(list.size()));
            for (const SSettingAttribute& a : list) {
                st.addInt(a.type);
                st.addInt(a.value);
            }
        }
        // Marks the end of the attributes, whose number of entries is not written.
        st.addInt(-1);
        st.addInt(e.getLevel());
        st.addInt(e.getScoreLevel());
        st.addInt(e.getExp());
        st.addInt(e.getDropExp());
        st.addInt(e.getDrop1());
        st.addInt(e.getSummoner());
        st.addInt(e.getLockEntityKey());
        st.addInt(e.getAngle(1));
        st.addInt(e.getForceMoveSpeed());
        st.addInt(e.getForceMoveDirection());
        st.addInt(e.getEffectSerial());
        // One bit per flag, so no two combinations give the same word: bouncing on contact and
        // collidable, with the rest off, is 1 + 4 = 5.
        st.addInt((e.bounceOnContact() ? 1 : 0) | (e.faceBounce() ? 2 : 0) | (e.isCollidable() ? 4 : 0) |
                  (e.isDiePending() ? 8 : 0) | (e.isDestroy() ? 16 : 0));
        for (int i = 0; i < 20; ++i) st.addInt(e.getCustomInt(i));
        st.addInt(e.getCurrentArea());
        st.addFloat(e.getAreaTimer());
        for (const auto& [state, keys] : e.getChains()) {
            st.addInt(state);
            st.addInt(static_cast<int32_t>(keys.size()));
            for (int k : keys) st.addInt(k);
        }
        st.addInt(static_cast<int32_t>(e.getFollowers().size()));
        for (const SFollowedEntity& f : e.getFollowers()) {
            st.addInt(f.key);
            st.addFloat(f.dx);
            st.addFloat(f.dy);
        }
    }

    SectionWords& objects = section("objects");
    for (const auto& [key, obj] : w.getCustomObjectMap()) {
        objects.addInt(key);
        objects.addInt(obj->getKind());
        objects.addInt((obj->isActive() ? 1 : 0) | (obj->isDestroy() ? 2 : 0));
        // The kind is what makes the downcast valid. Mist and border objects write their own
        // fields in the area section.
        if (obj->getKind() == kCustomChain) {
            const auto* c = static_cast<const CChain*>(obj.get());
            objects.addInt(c->getKeyA());
            objects.addInt(c->getStateA());
            objects.addInt(c->getKeyB());
            objects.addInt(c->getStateB());
        }
    }

    // Running skills per entity in key order, each in list order with its nodes (a multi-
    // target skill's bindings in run order) and their frame counters.
    SectionWords& skills = section("skills");
    skills.addInt(w.getSkillKeyCounter());
    // Repeat and delay functions add their start frame, the others stop after four words. The
    // function type decides the cast, so test it before reading a field of a derived class.
    auto node = [&skills](const CFunction* f) {
        skills.addInt(f->GetFunctionId());
        skills.addInt(f->GetRunCount());
        skills.addInt(f->GetLastRunFrame());
        skills.addInt(f->IsAlive() ? 1 : 0);
        if (f->GetFunctionType() == FUNCTION_REPEAT) skills.addInt(static_cast<const CRepeatFunction*>(f)->m_nStartFrame);
        if (f->GetFunctionType() == FUNCTION_DELAY_SKILL)
            skills.addInt(static_cast<const CDelaySkillFunction*>(f)->m_nStartFrame);
    };
    for (const auto& ke : w.getEntityMap()) {
        const Entity& e = *ke.entity;
        skills.addInt(ke.key);
        skills.addInt(static_cast<int32_t>(e.getSkillList().size()));
        for (const CSkill* sk : e.getSkillList()) {
            skills.addInt(sk->m_nSkillId);
            skills.addInt(sk->m_nKey);
            skills.addInt(sk->m_nLevel);
            skills.addInt(sk->m_nParentKey);
            skills.addInt(sk->m_nCreatorKey);
            skills.addInt((sk->m_bAlive ? 1 : 0) | (sk->m_bInterrupted ? 2 : 0) | (sk->m_bInstant ? 4 : 0));
            // The skill type selects the class to cast to. A skill of another type is represented
            // by the common fields above.
            if (sk->m_eSkillType == SKILL_SELF) {
                const auto& fs = static_cast<const CSelfSkill*>(sk)->m_vFunctions;
                skills.addInt(static_cast<int32_t>(fs.size()));
                for (const CFunction* f : fs) node(f);
            } else if (sk->m_eSkillType == SKILL_MULTI_TARGET) {
                const auto& bs = static_cast<const CMultiTargetSkill*>(sk)->m_vBindings;
                skills.addInt(static_cast<int32_t>(bs.size()));
                for (const SEntityFunctionBinding& b : bs) {
                    // The target's key and the run order come before the function, so the same
                    // functions bound to other targets hash differently.
                    skills.addInt(b.entity.key);
                    skills.addInt(b.order);
                    node(b.function);
                }
            }
        }
    }

    // Heroes in key order: their own values, buttons, PvE block, flying mushrooms and offers.
    SectionWords& heroes = section("heroes");
    for (const auto& ke : w.getEntityMap()) {
        const int t = ke.entity->getEntityType();
        // These two types are the ones read as Hero; the static_cast below relies on this test.
        if (t != Entity::kHero && t != Entity::kHeroCopy) continue;
        const Hero& h = *static_cast<const Hero*>(ke.entity);
        heroes.addInt(ke.key);
        for (int v : {h.getMaxBlood(), h.getEnergy(), h.getMaxEnergy(), h.getSpeed(), h.getDamage(), h.getDamageScope(),
                      h.getMushroomScope(), h.getStickDir(), h.getMoveDirectionType(), h.getKillerKey(),
                      h.getReviveStartFrame(), h.getCurrentButton(), h.getButtonRepeatCount(), h.getLevel(),
                      h.getExp(), h.getMaxExp(), h.getScoreLevel(), h.getAssist(), h.getAIType(),
                      h.getTrusteeship() ? 1 : 0, h.getMushroomScoreTotal(), h.isDiePending() ? 1 : 0})
            heroes.addInt(v);
        for (int i = 0; i < Hero::kPveAttributes; ++i) heroes.addInt(h.getPveAttribute(i));
        for (int i = 0; i < Hero::kButtons; ++i) {
            heroes.addInt(h.getButtonBinding(i));
            heroes.addInt(h.getButtonLimit(i));
            heroes.addInt(h.getButtonState(i) ? 1 : 0);
            heroes.addInt(h.getButtonStickDir(i));
        }
        heroes.addInt(static_cast<int32_t>(h.getMushroomMoves().size()));
        for (const SMushroomMoveInfo& m : h.getMushroomMoves()) {
            // An entry whose mushroom is gone still takes four words, with -1 as the serial and
            // zero coordinates, so the entries after it keep their places.
            heroes.addInt(m.mushroom ? m.mushroom->serialId : -1);
            heroes.addInt(m.steps);
            heroes.addFloat(m.mushroom ? m.mushroom->x : 0.0f);
            heroes.addFloat(m.mushroom ? m.mushroom->y : 0.0f);
        }
        const CSkillRandom& r = h.getSkillRandom();
        heroes.addInt(r.GetConfigId());
        heroes.addInt(r.GetSelectedCount());
        heroes.addInt(r.GetUnfinishedCount());
        heroes.addInt(r.GetEnhanceSkillId());
        // Three lists, each behind its length: the plans by weight, the skills that can be
        // selected by id, and the selected ones as stored.
        heroes.addInt(static_cast<int32_t>(r.GetSkillPlans().size()));
        for (const SSkillPlanConfig& p : r.GetSkillPlans()) heroes.addInt(p.weight);
        heroes.addInt(static_cast<int32_t>(r.GetCanSelectSkills().size()));
        for (const SSkillPlanConfig& p : r.GetCanSelectSkills()) heroes.addInt(p.skillId());
        heroes.addInt(static_cast<int32_t>(r.GetSelectedSkills().size()));
        for (int i : r.GetSelectedSkills()) heroes.addInt(i);
    }

    // The play area: mist and border rectangles with their movement, then every producer's
    // mushrooms lying on the map.
    SectionWords& area = section("area");
    auto rect = [&area](const MistRect& r) {
        area.addFloat(r.x);
        area.addFloat(r.y);
        area.addFloat(r.width);
        area.addFloat(r.height);
    };
    for (const auto& [key, obj] : w.getCustomObjectMap()) {
        if (obj->getKind() == kCustomMist) {
            const auto* m = static_cast<const CMist*>(obj.get());
            area.addInt(key);
            for (int v : {m->effectFrames, m->effectFrameGap, m->outEffect, m->innerEffect, m->safeEffect, m->startFrame})
                area.addInt(v);
            // A fixed order of five rectangles, four floats each; it must stay the same for
            // digests to match.
            for (const MistRect* r : {&m->edge, &m->outerTarget, &m->innerTarget, &m->currentOuter, &m->currentInner})
                rect(*r);
        } else if (obj->getKind() == kCustomBorder) {
            const auto* b = static_cast<const CMoveEdge*>(obj.get());
            area.addInt(key);
            for (int v : {b->effectFrames, b->effectFrameGap, b->startFrame, b->snapPending ? 1 : 0, b->effectSkill})
                area.addInt(v);
            area.addFloat(b->effectWidth);
            for (const MistRect* r : {&b->edgeRect, &b->innerTarget, &b->current}) rect(*r);
            // A wall that does not exist adds no words, so a border with fewer walls gives a
            // shorter section.
            for (int i = 0; i < 4; ++i)
                if (const b2Body* wall = b->wall(i)) {
                    area.addFloat(wall->GetPosition().x);
                    area.addFloat(wall->GetPosition().y);
                }
        }
    }
    const CMushroomMgr* mm = CMushroomMgr::Instance();
    // Written apart from the mushrooms on the map: two runs with the same mushrooms but different
    // counters still differ.
    area.addInt(mm->serialCounter);
    for (const CMushroomProducer* p : mm->producers) {
        area.addInt(p->offset);
        area.addInt(static_cast<int32_t>(p->mushrooms.size()));
        // In list order, so the same mushrooms held in another order give another hash.
        for (const CMushroom* m : p->mushrooms) {
            area.addInt(m->serialId);
            area.addInt(m->index);
            area.addFloat(m->x);
            area.addFloat(m->y);
        }
    }

    // The player register: records by seat with their scores and counts, the ranking list's
    // order and the camps.
    SectionWords& match = section("match");
    const PlayerInfoManager& pm = PlayerInfoManager::Instance();
    match.addInt(static_cast<int32_t>(pm.getByIndex().size()));
    for (const auto& [seat, p] : pm.getByIndex()) {
        match.addInt(seat);
        match.addInt(p->common.key);
        match.addInt(p->common.camp);
        match.addInt(p->common.rank);
        // A player who is live and has first blood, but has not left, gives 1 + 4 = 5.
        match.addInt((p->live ? 1 : 0) | (p->left ? 2 : 0) | (p->firstBlood ? 4 : 0));
        match.addInt(p->score);
        match.addInt(p->kills);
        match.addInt(p->deaths);
        match.addInt(p->assists);
        match.addInt(p->killStreak);
        match.addInt(p->maxKillStreak);
        match.addInt(p->teamRank);
        match.addInt(p->combo);
        match.addInt(p->comboPoints);
        match.addFloat(p->lastOperationTime);
    }
    // The records are already in the hash, so the seat numbers are enough to pin down the ranking
    // order.
    for (const PlayInfo* p : pm.getAllInfos()) match.addInt(p->common.seatIndex);
    for (int c = 0; c < PlayerInfoManager::kCampCount; ++c) {
        const CampInfo* ci = pm.getCampInfo(c);
        // Unused camps are passed over; the index written first tells which ones remain.
        if (ci->camp < 0) continue;
        match.addInt(c);
        match.addInt(ci->score.basicScore);
        match.addInt(ci->score.areaScore);
        match.addInt(ci->score.changeFrame);
        match.addInt(ci->out ? 1 : 0);
        match.addInt(pm.getScoreByCamp(c));
        match.addInt(pm.getPlayerNumByCamp(c));
    }

    // The custom-play rules' own state, only in battles that play by them.
    if (const LogicPlayMgr* rules = w.getLogicPlayMgr()) {
        SectionWords& h = section("rules");
        h.addInt(rules->getCurLevelIndex());
        h.addInt(rules->reviveFlag ? 1 : 0);
        for (const auto& [camp, end] : rules->reviveOffers) {
            h.addInt(camp);
            h.addInt(end);
        }
        // With no current level, the section ends after the revive offers.
        if (const LogicPlayMgr::LevelData* l = rules->curLevel()) {
            h.addInt(l->isVictory ? 1 : 0);
            h.addInt(l->countDownLeaderCamp);
            for (bool used : l->scoreSourceUsed) h.addInt(used ? 1 : 0);
            for (int32_t n : l->teamMemberMaxNum) h.addInt(n);
        }
    }

    // Hashing waits until all sections are complete: their lengths decide the grouping, and a
    // buffer that still grew could move away from the pointers taken from it.
    std::array<const SectionWords*, kMaxSections> written{};
    for (std::size_t k = 0; k < count; ++k) written[k] = &scratch[k];
    std::array<uint64_t, kMaxSections> hashes{};
    hashSections(written.data(), count, hashes.data());
    std::vector<DigestSection> out;
    out.reserve(count);
    // Sections come out in the order they were opened, not by length.
    for (std::size_t k = 0; k < count; ++k) out.push_back({names[k], hashes[k]});
    return out;
}

std::string FormatDigest(const std::vector<DigestSection>& sections) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    // Room for 16 digits, the equals sign, a space and a name of up to 8 letters, the length of
    // "entities", so the string need not grow while it is built.
    s.reserve(sections.size() * 26);
    for (const auto& d : sections) {
        if (!s.empty()) s += ' ';
        s += d.name;
        s += '=';
        char digits[16];
        uint64_t v = d.hash;
        // Fills the digits from the right, four bits at a time: a hash of 0x2f puts f last, 2
        // before it and zeros in the other 14 places. The array has no terminator, hence the
        // append with an explicit length.
        for (int i = 15; i >= 0; --i, v >>= 4) digits[i] = kHex[v & 15];
        s.append(digits, sizeof digits);
    }
    return s;
}
