// The hero's PvE carry-over: export to and import from the saved level record, the brought
// equipment and its skills, and cloning (an export runs on a clone so the live hero is
// never changed by it).

#include <algorithm>
#include <climits>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/model/Hero.h"
#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "equip/equip.pb.h"
#include "events/LogicLog.h"
#include "room2/room2.pb.h"
#include "util/SaturatingCast.h"

using zeph::xconf::TableConfigs;

namespace {
// A saved value that must not be negative: brought back to the table range with a log line.
int atLeast(int v, int low, const char* what, int key) {
    if (v >= low) return v;
    LogicLogInterface::Log("Hero %d: saved %s %d is below %d; held at %d", key, what, v, low, low);
    return low;
}
}  // namespace

// The buttons are reset before the base pass, so a binding made during that pass is kept rather
// than wiped.
void Hero::InitSkillAndAttri(const DataForInit& d) {
    resetButtons();
    Entity::InitSkillAndAttri(d);
}

// Level data goes in before the brought equipment because ImportWithLevelData assigns fields such
// as damage_ and maxBlood_ outright; in the other order it would overwrite what the equipment had
// changed in them. Both pointers arrive untyped and the casts check nothing, so the caller must
// supply exactly these two message types.
void Hero::DealExtraData(const DataForInit& d) {
    ImportWithLevelData(static_cast<const pto::room2::LevelSaveData*>(d.levelSaveData));
    if (d.bringInfo) ImportWithBringData(static_cast<const pto::equip::SPVEBringInfo*>(d.bringInfo));
}

void Hero::ImportWithLevelData(const pto::room2::LevelSaveData* d) {
    if (!d) return;
    setExp(d->exp());
    setDropExp(d->dropexp());
    setDrop1(d->drop1());
    setScoreLevel(d->scorelevel());
    setScore(d->score());
    const int customs = d->customvaluelist_size();
    if (customs != kCustomValues)
        LogicLogInterface::Log("Hero %d: saved data holds %d custom values instead of %d; the rest stay 0",
                               key_, customs, kCustomValues);
    // All 20 slots are written whatever the record holds, so no old value survives: with 3 saved
    // values, slots 0 to 2 take them and 3 to 19 become 0. Values past the twentieth are ignored.
    for (int i = 0; i < kCustomValues; ++i) setCustomIntValue(i < customs ? d->customvaluelist(i) : 0, i);
    HeroHooks& h = hooks();
    // A hero without a player record, or a match without the hook, gets neither its offers nor its
    // kills back; the rest of the import still runs.
    if (h.playerRecord && h.playerRecord(key_)) {
        const pto::room2::LevelSaveData_RandomSkillConfig& sc = d->skillconfig();
        const std::vector<int> offered(sc.canselectskilllist().begin(), sc.canselectskilllist().end());
        const std::vector<int> picks(sc.selectedskilllist().begin(), sc.selectedskilllist().end());
        const HeroPlayerRecord* r = h.playerRecord(key_);
        CSkillRandom temp(-1);
        const CSkillRandom* held = r->randomSkills;
        // The record carries only the config id, the offers and the picks. The unfinished count
        // and the enhance skill id are taken from the player's current offers, or 0 when there are
        // none. temp dies at the end of this block, so the hook must copy whatever it keeps.
        temp.InitWithInfo(sc.configid(), static_cast<int>(picks.size()), &offered, &picks,
                          held ? held->GetUnfinishedCount() : 0, held ? held->GetEnhanceSkillId() : 0);
        if (h.setRandomSkills) h.setRandomSkills(key_, &temp);
        if (h.setKills) h.setKills(key_, d->kill());
    }
    bindSkill(3, d->itemskill());
    const int states = std::min(d->itembufflist_size(), kMaxSavedStates);
    if (states < d->itembufflist_size())
        LogicLogInterface::Log("Hero %d: saved data carries %d states; the first %d kept", key_,
                               d->itembufflist_size(), kMaxSavedStates);
    for (int i = 0; i < states; ++i) addState(d->itembufflist(i), -1);
    // A summon's own saved summons come back through the summon node, whose nesting is capped.
    const int summons = std::min(d->summonlist_size(), kMaxSavedSummons);
    if (summons < d->summonlist_size())
        LogicLogInterface::Log("Hero %d: saved data carries %d summons; the first %d kept", key_,
                               d->summonlist_size(), kMaxSavedSummons);
    for (int i = 0; i < summons; ++i) Summon(d->summonlist(i).summonid(), &d->summonlist(i), nullptr);
    // These assignments follow the states and summons on purpose: the saved numbers are absolute
    // and replace whatever addState or Summon did to the same fields.
    mushroomScope_ = atLeast(d->mushroomscope(), 0, "mushroom scope", key_);
    bodyScale_ = static_cast<float>(atLeast(d->bodyscale(), 0, "body scale", key_));
    damage_ = atLeast(d->damage(), 0, "damage", key_);
    damageScope_ = atLeast(d->damagescope(), 0, "damage scope", key_);
    // The floor is 1 here, unlike the 0 of its neighbours, so a saved maximum of 0 becomes 1. It
    // is set before the blood, which is measured against it.
    maxBlood_ = atLeast(d->maxblood(), 1, "max blood", key_);
    // With clamping off the saved blood is stored raw and may exceed maxBlood_ for a while;
    // ImportPVEData trims it at its end. A saved -5 becomes 1, while 0 stays 0.
    if (clampValues_)
        setBlood(d->blood());
    else
        blood_ = d->blood() < 0 ? atLeast(d->blood(), 1, "blood", key_) : d->blood();
    heroSpeed_ = atLeast(d->speed(), 0, "speed", key_);
    const int oldMaxEnergy = maxEnergy_;
    // The upper bound is the maximum still in force before the saved one is set. The inner max
    // keeps the bounds in order, since std::clamp is undefined when the upper bound lies below the
    // lower.
    energy_ = clampValues_ ? std::clamp(d->energy(), 0, std::max(0, oldMaxEnergy))
                           : atLeast(d->energy(), 0, "energy", key_);
    setMaxEnergy(atLeast(d->maxenergy(), 0, "max energy", key_));
    maxExp_ = d->maxexp();
    const int pveSaved[8] = {
        d->hprecoveryaddition(), d->hprecoverywhenlevelup(), d->equipmentattriaddition(), d->startlevel(),
        d->hpsuckingrate(),      d->hprecoverywhenkilling(), d->pprecoverywhenkilling(),  d->extracoin()};
    // The list above must keep the field order of pve_: its first value lands in pve_[5], its last
    // in pve_[12]. Entries 0 to 4 are not touched here.
    for (int i = 0; i < 8; ++i) pve_[5 + i] = pveSaved[i];
    tempLoot_.clear();
    for (const auto& l : d->lootlist())
        addTempLoot(static_cast<int>(l.itemid()), static_cast<int>(l.itemnum()));
    // A snapshot of the loot the run starts with; later changes to tempLoot_ leave it alone.
    startLoot_ = tempLoot_;
    // This flag belongs to the match rules, not to the hero, so importing one hero sets it for the
    // whole match.
    if (BattleManager* bm = BattleManager::Instance())
        if (LogicPlayMgr* rules = bm->getLogicPlayMgr()) rules->reviveFlag = d->revive();
}

void Hero::ImportWithBringData(const pto::equip::SPVEBringInfo* b) {
    if (!b) return;
    // The hero keeps its own copy, which lets ReimportWithBringData run again without the caller's
    // message. The copy is made before the old one is released, so passing getBringInfo() back in
    // also works.
    bringInfo_ = std::make_unique<pto::equip::SPVEBringInfo>(*b);
    ReimportWithBringData();
}

// Two passes are needed because the type 28 bonus is summed over all items and may sit on a later
// one than those it scales. Only items whose id ends in 0460 are scaled: two type 28 values of 25
// give a bonus of 0.5 and a factor of 1.5, so a value of 40 on such an item becomes 60 and stays
// 40 on others.
void Hero::ReimportWithBringData() {
    if (!bringInfo_) return;
    float bonus = 0.0f;
    for (const auto& item : bringInfo_->bringinfos())
        for (const auto& p : item.proinfos().proinfos())
            if (p.protype() == 28) bonus += static_cast<float>(p.provalue()) / 100.0f;
    std::vector<SSettingAttribute> attrs;
    for (const auto& item : bringInfo_->bringinfos()) {
        const float factor = item.id() % 10000 == 460 ? bonus + 1.0f : 1.0f;
        for (const auto& p : item.proinfos().proinfos())
            attrs.push_back({static_cast<int>(p.protype()),
                             korvo_util::saturatingToInt(factor * static_cast<float>(p.provalue()))});
    }
    addAdditionalAttributes(kBringAttributeSet, -1, &attrs);
}

void Hero::ImportWithBringSkill() {
    if (!bringInfo_) return;
    for (const auto& item : bringInfo_->bringinfos()) {
        // Item ids are unsigned while the table key is an int, so ids beyond INT32_MAX are kept
        // out of the lookup. A missing row or one without a BringSkill adds nothing.
        if (item.id() % 10000 == 460 && item.id() <= static_cast<uint32_t>(INT32_MAX))
            if (const auto* e =
                    TableConfigs::get<config::equip::EquipBaseConfig>(static_cast<int>(item.id()));
                e && e->BringSkill)
                Entity::addSkill(e->BringSkill->Id, 0, nullptr);
        // Independent of the table skill above, so one item can add two skills.
        if (item.has_equipskillid()) Entity::addSkill(static_cast<int>(item.equipskillid()), 0, nullptr);
    }
}

void Hero::ImportPVEData(const HeroPlayerRecord* record, const DataForInit& d) {
    if (!record) return;
    // Clamping stays off while skills and attributes are put together, so blood is not cut against
    // a maximum that a later step still raises. The limits are applied once, below.
    clampValues_ = false;
    InitSkillAndAttri(d);
    reAddExtraSkill(record);
    clampValues_ = true;
    // The maximum is repaired first, so the final trim cannot make blood negative: a maximum of -3
    // with blood 7 ends as 1 and 1.
    if (maxBlood_ < 0) maxBlood_ = 1;
    if (blood_ < 0) blood_ = 1;
    if (blood_ > maxBlood_) blood_ = maxBlood_;
}

// Flying mushrooms are not handed over: mushroomMoves_ holds raw pointers this hero owns, and a
// second owner must not arise.
void Hero::clone(Hero* t) const {
    if (!t || t == this) return;
    // Dropped up front because the copy further down happens only when this hero has equipment; a
    // reused target would otherwise keep its old set.
    t->bringInfo_.reset();
    Entity::Clone(t);
    t->maxBlood_ = maxBlood_;
    t->energy_ = energy_;
    t->maxEnergy_ = maxEnergy_;
    t->moveDirectionType_ = moveDirectionType_;
    t->stickDir_ = stickDir_;
    t->heroSpeed_ = heroSpeed_;
    t->damage_ = damage_;
    t->damageScope_ = damageScope_;
    t->mushroomScope_ = mushroomScope_;
    t->assist_ = assist_;
    std::copy(std::begin(pve_), std::end(pve_), std::begin(t->pve_));
    t->killerKey_ = killerKey_;
    std::copy(std::begin(buttonStickDir_), std::end(buttonStickDir_), std::begin(t->buttonStickDir_));
    std::copy(std::begin(buttonBinding_), std::end(buttonBinding_), std::begin(t->buttonBinding_));
    std::copy(std::begin(buttonLimit_), std::end(buttonLimit_), std::begin(t->buttonLimit_));
    std::copy(std::begin(buttonState_), std::end(buttonState_), std::begin(t->buttonState_));
    // Cleared rather than copied, as settledEnergy_ is not copied either; the next pass checks
    // every button afresh.
    t->buttonsSettled_ = false;
    t->currentButton_ = currentButton_;
    t->buttonRepeatCount_ = buttonRepeatCount_;
    t->configExtraValue_ = configExtraValue_;
    t->mushroomsEatenThisFrame_ = mushroomsEatenThisFrame_;
    t->mushroomScoreTotal_ = mushroomScoreTotal_;
    t->aiType_ = aiType_;
    t->skillRandom_.Copy(&skillRandom_);
    // Must follow Copy, so that the copied offers belong to the target and not to this hero.
    t->skillRandom_.SetAttachEntity(t);
    t->trusteeship_ = trusteeship_;
    t->reviveStartFrame_ = reviveStartFrame_;
    t->tempLoot_ = tempLoot_;
    t->startLoot_ = startLoot_;
    if (bringInfo_) t->bringInfo_ = std::make_unique<pto::equip::SPVEBringInfo>(*bringInfo_);
    t->clampValues_ = clampValues_;
    t->heroRowValue_ = heroRowValue_;
    t->heroParam_ = heroParam_;
}

void Hero::ExportAsLevelData(pto::room2::LevelSaveData* out) const {
    if (!out) return;
    Hero temp;
    clone(&temp);
    // The entity clone clears its follower keys, so the summons are read from this hero.
    temp.ExportAsLevelData_impl(out, 0, followers_);
    temp.deInit();
}

// Works destructively on its own object, stripping attributes and switching clampValues_, so call
// it only on a temporary clone.
void Hero::ExportAsLevelData_impl(pto::room2::LevelSaveData* out, int depth,
                                  const std::vector<SFollowedEntity>& followers) {
    out->Clear();
    for (const auto& [item, count] : tempLoot_) {
        auto* l = out->add_lootlist();
        l->set_itemid(static_cast<uint32_t>(item));
        l->set_itemnum(static_cast<uint32_t>(count));
    }
    // Off before the attributes are removed, so that the lowered maxima do not cut blood or energy
    // on the way into the record.
    clampValues_ = false;
    // Only active states with a nonzero value and bit 16384 in the mask are carried, and only by
    // id; the import adds them anew.
    for (const STATE_DETAILS& s : states_)
        if (s.active && s.value != 0 && (s.mask & 16384) != 0) out->add_itembufflist(s.id);
    // The record holds values without additional attributes. Equipment is applied again after
    // loading, so saving its share would count it twice.
    clearAdditionalAttributes();
    out->set_entityindex(configId_);
    out->set_level(level_);
    out->set_camp(camp_);
    out->set_exp(exp_);
    out->set_dropexp(dropExp_);
    out->set_drop1(drop1_);
    out->set_scorelevel(scoreLevel_);
    out->set_score(score_);
    for (int v : customInts_) out->add_customvaluelist(v);
    auto* sc = out->mutable_skillconfig();
    for (int i : skillRandom_.GetSelectedSkills()) sc->add_selectedskilllist(i);
    for (const SSkillPlanConfig& p : skillRandom_.GetCanSelectSkills())
        if (p.skill) sc->add_canselectskilllist(p.skill->Id);
    sc->set_configid(skillRandom_.GetConfigId());
    if (buttonBinding_[3] >= 1) out->set_itemskill(buttonBinding_[3]);
    BattleManager* bm = BattleManager::Instance();
    for (const SFollowedEntity& f : followers) {
        Entity* e = bm ? bm->findEntityByKey(f.key) : nullptr;
        // The entity type test is also what makes the cast to Hero below valid.
        if (!e || e->getEntityType() != kHeroCopy || !f.row) continue;
        // The hero is depth 0, so summons at depths 1 to 7 are saved; at depth 7 the test reads 8
        // >= 8 and its own summons are left out.
        if (depth + 1 >= kMaxSavedSummonDepth) {
            LogicLogInterface::Log("Hero %d: summons nested deeper than %d are not saved", key_,
                                   kMaxSavedSummonDepth);
            continue;
        }
        Hero temp;
        auto* summoned = static_cast<Hero*>(e);
        summoned->clone(&temp);
        auto* nested = out->add_summonlist();
        temp.ExportAsLevelData_impl(nested, depth + 1, summoned->followers_);
        // Set after the nested export, which begins by clearing the message and would erase the
        // id.
        nested->set_summonid(f.row->Id);
        temp.deInit();
    }
    out->set_mushroomscope(mushroomScope_);
    out->set_bodyscale(korvo_util::saturatingToInt(bodyScale_));
    out->set_damage(damage_);
    out->set_damagescope(damageScope_);
    out->set_maxblood(maxBlood_);
    out->set_blood(blood_);
    out->set_speed(heroSpeed_);
    out->set_energy(energy_);
    out->set_maxenergy(maxEnergy_);
    out->set_maxexp(maxExp_);
    // The indexes follow the field order of pve_, not the order of these lines: 1 is armour
    // penetration, 2 crit damage, 3 defense, 4 damage resistance.
    out->set_critrate(pve_[0]);
    out->set_critdamage(pve_[2]);
    out->set_armorpenetration(pve_[1]);
    out->set_damageresistance(pve_[4]);
    out->set_defense(pve_[3]);
    out->set_hprecoveryaddition(pve_[5]);
    out->set_hprecoverywhenlevelup(pve_[6]);
    out->set_equipmentattriaddition(pve_[7]);
    out->set_startlevel(pve_[8]);
    out->set_hpsuckingrate(pve_[9]);
    out->set_hprecoverywhenkilling(pve_[10]);
    out->set_pprecoverywhenkilling(pve_[11]);
    out->set_extracoin(pve_[12]);
    if (const HeroPlayerRecord* r = hooks().playerRecord ? hooks().playerRecord(key_) : nullptr)
        out->set_kill(r->kills);
    if (const BattleManager* bm = BattleManager::ConstInstance())
        if (const LogicPlayMgr* rules = bm->getLogicPlayMgr()) out->set_revive(rules->reviveFlag);
    clampValues_ = true;
}
