/*
 * Runs a hero through a battle: built from a config row, stepped once a frame, hurt, killed,
 * revived and levelled. update() sets the order of a frame: button casts, walking, skills, a
 * pending death, states, levels, mushrooms, score, button icons, areas, revival. Later steps read
 * what earlier ones wrote, so the order matters. The level rises in two ways, by exp and by score,
 * and both go through reInit. Hooks and event listeners may be absent and are tested before use.
 * Sums of game values saturate instead of wrapping.
 */
#include "battle/model/Hero.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/model/CMushroom.h"
#include "battle/model/CSkill.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"
#include "equip/equip.pb.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "room2/room2.pb.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"

using korvo_util::saturatingToInt;
using zeph::xconf::TableConfigs;

namespace {

// The sum is made in 64 bits and then clamped, so 2147483600 + 100 gives 2147483647 and not a
// negative number. Callers pass differences or negated values already widened to int64_t, which
// keeps even -INT32_MIN exact.
int satAdd(int a, int64_t b) {
    const int64_t r = static_cast<int64_t>(a) + b;
    return r > INT32_MAX ? INT32_MAX : (r < INT32_MIN ? INT32_MIN : static_cast<int>(r));
}

int frameNow() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameCount() : 0;
}

// Without a battle the answer is -1, which the tests against map type 7 treat like any other map.
int mapType() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getMapInfo().GetMapType() : -1;
}

// Row ids pack level and hero: level 3 of hero 12 is (3 - 1) * 10000 + 12 = 20012, and level 1 is
// the bare hero id. The range is tested before narrowing, so a huge level finds no row instead of
// wrapping onto another one.
const config::hero::HeroConfig* heroRow(int level, int heroId) {
    const int64_t id = static_cast<int64_t>(level - 1) * 10000 + heroId;
    if (id < INT32_MIN || id > INT32_MAX) return nullptr;
    return TableConfigs::get<config::hero::HeroConfig>(static_cast<int>(id));
}

int collisionRadius(const config::hero::HeroConfig* r) {
    return r && r->Collision && r->Collision->Circle ? r->Collision->Circle->Radius : 0;
}

// The setting types a hero's attribute sets add to (and take back from) its own fields.
bool heroAccumulating(int t) {
    // Each type listed here must have a field in fieldOfSetting, because adding and removing
    // attribute sets dereference its result untested. Type 20 stays out: it runs an operation and
    // has no sum to take back.
    return t == 2 || t == 3 || t == 4 || t == 11 || t == 12 || t == 14 || t == 16 || t == 17 ||
           (t >= 21 && t <= 33);
}

std::vector<int> splitSkills(const std::string& text) {
    std::vector<int> out;
    korvo_util::split(text, "&", &out);
    return out;
}

void fireLevelUp(int key) {
    LevelUpEventArgs a;
    a.entityKey = key;
    if (auto* es = events()) es->HeroLevelUp.FireEvent(a, true);
}

void fireAIRestart(int key) {
    AIRestartEventArgs a;
    a.entityKey = key;
    if (auto* es = events()) es->AIRestart.FireEvent(a, true);
}

void fireReborn(int key, bool top) {
    HeroRebornEventArgs a;
    a.entityKey = key;
    a.reachedTopScore = top;
    if (auto* es = events()) es->HeroReborn.FireEvent(a, true);
}

void fireAddHero(int index) {
    AddHeroEventArgs a;
    a.playerIndex = index;
    if (auto* es = events()) es->AddHero.FireEvent(a, true);
}
}  // namespace

namespace korvo_util {
// Any single character of delimiters separates, and results are appended to what out already
// holds. The last piece is pushed after the loop, so even an empty text yields one entry, and
// "5&&7" yields three.
void split(const std::string& text, const std::string& delimiters, std::vector<int>* out) {
    if (!out) return;
    std::size_t start = 0;
    std::size_t p = text.find_first_of(delimiters, start);
    while (p != std::string::npos) {
        out->push_back(util::textToInt(text.substr(start, p - start)));
        start = p + 1;
        p = text.find_first_of(delimiters, start);
    }
    out->push_back(util::textToInt(text.substr(start)));
}
}  // namespace korvo_util

HeroHooks Hero::s_hooks;

Hero::Hero() {
    // The callback holds this hero's address, so it would still serve the old hero if the object
    // were copied or moved.
    mushroomEatFunction_ = [this](CMushroom* m) { mushroomEatCallback(m); };
    // Mushrooms in flight, eaten over the last ten frames (long games show up to 8).
    mushroomMoves_.reserve(64);
}

Hero::~Hero() { destroyFlyingMushrooms(); }

void Hero::destroyFlyingMushrooms() {
    // The list is what later ends a caught mushroom, so each is ended here before its entry is
    // dropped.
    for (SMushroomMoveInfo& m : mushroomMoves_) CMushroom::End(m.mushroom);
    mushroomMoves_.clear();
}

// State true with limit 0 is already right for any energy of 0 or more, so the next pass over
// unbound buttons fires no icon event.
void Hero::resetButtons() {
    buttonsSettled_ = false;
    for (int i = 0; i < kButtons; ++i) {
        buttonState_[i] = true;
        buttonBinding_[i] = 0;
        buttonLimit_[i] = 0;
    }
    currentButton_ = kNoButton;
    buttonRepeatCount_ = 0;
}

void Hero::clearUIButtonBinding() { resetButtons(); }

// Also reached through the full reInit of a revival, so button bindings, the killer and mushrooms
// in flight do not outlive a rebuild.
void Hero::initData(const DataForInit* d) {
    Entity::initData(d);
    resetButtons();
    killerKey_ = -1;
    mushroomScope_ = 50;
    moveDirectionType_ = 3;
    destroyFlyingMushrooms();
}

// Fields are overwritten with the row's values here, whereas the level-up path of reInit adds row
// differences. Bonuses gathered earlier in these fields are therefore gone after an init.
bool Hero::init(const config::hero::HeroConfig* row, DataForInit& d) {
    if (!row) return false;
    initData(&d);
    type_ = d.entityType;
    pos_ = d.position;
    ResetRes(row->Resource);
    bodyScale_ = static_cast<float>(row->BodyScale);
    damage_ = row->Damage;
    damageScope_ = row->DamageScope;
    maxBlood_ = blood_ = row->MaxBlood;
    heroSpeed_ = heroRowValue_ = row->Speed;
    maxEnergy_ = energy_ = row->MaxEnergy;
    maxExp_ = row->LevelUpExp;
    applyShade(row->Shade.get());
    configExtraValue_ = row->HeroKind;
    heroParam_ = row->AnimDirCount;
    setSkillText(row->Skills, row->StateSkills);
    BattleManager* bm = BattleManager::Instance();
    b2World* world = bm ? bm->getB2World() : nullptr;
    // A rebuilt hero already has its body: that one is kept and gets its collision set up again,
    // and no second body enters the world.
    if (!getBody()) {
        if (world && row->Collision) createBody(d, row->Collision.get(), row->StaticBody, world);
    } else {
        InitCollision(row->Collision.get());
    }
    setCollidable(row->Collidable);
    active_ = row->BodyActive;
    if (!active_) disableBody();
    if (!d.levelSaveData && !d.bringInfo) InitSkillAndAttri(d);
    if (!needFixtures_) fireAIRestart(key_);
    if (areaEventsAllowed() && BattleManager::hooks().findAreaEvent(this, -1, BattleWorldHooks::kAreaEnter)) {
        Int2Args a;
        a.value1 = -1;
        a.value2 = key_;
        if (auto* es = events()) es->AreaEnter.FireEvent(a, true);
    }
    if (d.fireCreateEvent) {
        CreateEntityEventArgs c;
        c.entity = this;
        if (auto* es = events()) es->EntityCreate.FireEvent(c, true);
    }
    // Comes after the area and create events, so listeners hear of the hero first. The result is
    // still true: false means just that there was no row.
    if (!persistent_) destory();
    return true;
}

// Full rebuilds the hero from the row. Otherwise the difference between the new row and the
// current one is added, which keeps bonuses: speed 350 (row 300 plus 50) becomes 370 when the next
// row says 320. This works only while level_ names the row the fields were built from. A missing
// row leaves the hero untouched.
void Hero::reInit(int level, bool full) {
    const config::hero::HeroConfig* next = heroRow(level, uid_);
    const config::hero::HeroConfig* cur = heroRow(level_, uid_);
    if (!next || (!full && !cur)) {
        LogicLogInterface::Log("Hero %d: no hero row for level %d of hero %d; level kept", key_, level, uid_);
        return;
    }
    if (full) {
        const auto* ec = TableConfigs::get<config::hero::EntityConfig>(configId_);
        DataForInit d;
        d.entityType = ec ? ec->EntityType : type_;
        d.uid = ec ? ec->ConfigId : uid_;
        d.configId = configId_;
        d.position = b2Vec2(0.0f, 0.0f);
        d.level = level;
        d.key = key_;
        d.angle = getAngle(0);
        d.camp = camp_;
        d.summoner = -1;
        d.entityConfig = ec;
        init(next, d);
        ReimportWithBringData();
        return;
    }
    // cur had to be fetched before this, since it is looked up by the old level_.
    setLevel(level);
    bodyScale_ += static_cast<float>(next->BodyScale - cur->BodyScale);
    damage_ = satAdd(damage_, static_cast<int64_t>(next->Damage) - cur->Damage);
    damageScope_ = satAdd(damageScope_, static_cast<int64_t>(next->DamageScope) - cur->DamageScope);
    heroSpeed_ = satAdd(heroSpeed_, static_cast<int64_t>(next->Speed) - cur->Speed);
    // Blood rises by as much as its maximum, so the amount missing stays the same: 700 of 1000
    // becomes 900 of 1200 when the rows differ by 200. Energy below works alike.
    const int64_t db = static_cast<int64_t>(next->MaxBlood) - cur->MaxBlood;
    maxBlood_ = satAdd(maxBlood_, db);
    blood_ = satAdd(blood_, db);
    const int64_t de = static_cast<int64_t>(next->MaxEnergy) - cur->MaxEnergy;
    energy_ = satAdd(energy_, de);
    maxEnergy_ = satAdd(maxEnergy_, de);
    maxExp_ = satAdd(maxExp_, static_cast<int64_t>(next->LevelUpExp) - cur->LevelUpExp);
    if (shade_) {
        auto shadeOf = [](const config::hero::HeroConfig* r, bool second) {
            return r->Shade ? (second ? r->Shade->Scale : r->Shade->BodyOffset) : 0;
        };
        shadeA_ = satAdd(shadeA_, static_cast<int64_t>(shadeOf(next, false)) - shadeOf(cur, false));
        shadeB_ = satAdd(shadeB_, static_cast<int64_t>(shadeOf(next, true)) - shadeOf(cur, true));
    }
    heroRowValue_ = next->Speed;
    // Row radii are in hundredths of a world unit, so 45 makes a shape of 0.45. Rows of another
    // shape change neither the stored radius nor the body.
    if (next->Collision && next->Collision->Shape == 1) {
        physicalRadius_ =
            satAdd(physicalRadius_, static_cast<int64_t>(collisionRadius(next)) - collisionRadius(cur));
        setFirstShapeRadius(static_cast<float>(collisionRadius(next)) / 100.0f);
    }
    // Only ids new in the next row are added, and none is taken away: going from "11&12" to
    // "11&13" adds 13 and leaves 12 in place.
    const std::vector<int> had = splitSkills(cur->Skills);
    for (int id : splitSkills(next->Skills)) {
        if (std::find(had.begin(), had.end(), id) != had.end()) continue;
        Entity::addSkill(CSkill::CreateSkillBySkillConfigId(this, id, nullptr, -1), true);
    }
    fireLevelUp(key_);
}

// ---------------------------------------------------------------- per frame

void Hero::update(float dt) {
    // 1. The current button repeats its cast for 15 more updates, then lets go.
    if (currentButton_ >= 0 && currentButton_ < kButtons && buttonBinding_[currentButton_] > 0) {
        // The count before the increment is tested, so 0 to kRepeatLimit cast, which is
        // kRepeatLimit + 1 updates. With the cast made by the click itself that is the
        // kRepeatLimit + 2 that bindSkill provides for. The update after them lets go without
        // casting.
        const int before = buttonRepeatCount_++;
        if (before <= kRepeatLimit) {
            Entity::addSkill(
                CSkill::CreateSkillBySkillConfigId(buttonSkill_, this, buttonBinding_[currentButton_], nullptr, -1), false);
        } else {
            currentButton_ = kNoButton;
            buttonRepeatCount_ = 0;
        }
    }
    walkStep(dt);
    skill_update(dt);
    // Placed after the skills, so a death they leave pending is handled in this frame, before the
    // dead slot's count is read.
    if (diePending_) dieLogic();
    // The dead slot's count before this frame's count-down (0 when alive): -61 revives, -301
    // looks at a restart.
    const int deadCount = slotActive(kDeadSlot) ? fixed_[kDeadSlot - 1].value : 0;
    // Must follow the reading of deadCount. The two revival values are compared with the count
    // before this step, while the -3 in the score test below is read again after it.
    state_update(dt);
    level_update(dt);
    if (!slotActive(kDeadSlot)) mushroom_update(dt);
    // Most frames reach no score level (Entity::score_update's test) and hold no death that
    // takes back the old score: those need no call.
    {
        // The index test comes first: at the top score level scoreLevel_ + 1 equals the size, and
        // reading there would pass the end.
        const BattleManager* sb = BattleManager::ConstInstance();
        const bool levelDue = sb && scoreLevel_ + 1 < static_cast<int>(sb->getScoreLevels().size()) &&
                              score_ >= sb->getScoreLevels()[static_cast<std::size_t>(scoreLevel_ + 1)];
        if (levelDue || (slotActive(kDeadSlot) && fixed_[kDeadSlot - 1].value == -3)) score_update(dt);
    }
    // Settled buttons with the energy unchanged (most frames) need no call.
    if (!buttonsSettled_ || energy_ != settledEnergy_) bindSkill_update(dt);
    if (areaTimer_ >= START_AREA_UPDATE_TIME)
        area_update(dt);
    else
        areaTimer_ += dt;
    // A living hero not waiting to revive (most frames) has no revival step.
    if (deadCount == -61 || deadCount == -301 || reviveStartFrame_ != -1) revival_update(deadCount);
}

void Hero::revival_update(int deadCount) {
    // Starts the wait for revival: the start frame is what the automatic revival at the end counts
    // from.
    if (deadCount == -61) {
        exp_ = 0;
        killerKey_ = -1;
        reviveStartFrame_ = frameNow();
        fireReborn(key_, score_ >= lastScoreThreshold());
    }
    if (deadCount == -301) {
        const BattleManager* bm = BattleManager::ConstInstance();
        static const std::string kReviveCount = "V_I_Value_ReviveCount";
        const int v = bm ? bm->getMapInfo().GetInt(kReviveCount) : 0;
        // The map's value decides on a restart: -1 allows it without limit, 0 or anything below -1
        // refuses it, and a positive value allows it while deaths do not exceed it. With 3, a hero
        // with three deaths restarts and one with four does not. A hero without a record is
        // refused.
        if (v < 1) {
            if (v == -1) onRestartGame();
        } else {
            const HeroPlayerRecord* r = hooks().playerRecord ? hooks().playerRecord(key_) : nullptr;
            if (r && r->deaths <= v) onRestartGame();
        }
    }
    const BattleManager* bm = BattleManager::ConstInstance();
    // reborn puts reviveStartFrame_ back to -1, so the wait ends with one revival. A restart just
    // above that reset the data has done so too, and then this test fails as it must.
    if (reviveStartFrame_ != -1 && bm && bm->isAutoRevive() &&
        static_cast<int64_t>(frameNow()) - reviveStartFrame_ >= kAutoReviveFrames)
        reborn(true);
}

void Hero::bindSkill_update(float) {
    // One state changes a frame; a pass that found none holds until the energy or a button changes.
    if (buttonsSettled_ && energy_ == settledEnergy_) return;
    for (int i = 0; i < kButtons; ++i) {
        const bool s = energy_ >= buttonLimit_[i];
        if (s == buttonState_[i]) continue;
        buttonState_[i] = s;
        // Needed when energy returns to the settled value. Say it settled at 50, fell to 10 and
        // switched a button off: back at 50 the early return would hold, and the button would stay
        // off. Clearing the flag forces another pass.
        buttonsSettled_ = false;
        UpdateSkillIconEventArgs a;
        a.entityKey = key_;
        a.buttonIndex = i;
        a.flag = false;
        if (auto* es = events()) es->SkillIconUpdate.FireEvent(a, true);
        // Several changes are spread over frames: if energy falls below two limits at once, the
        // first button switches in this frame, the second in the next, and the pass after that
        // settles.
        return;
    }
    buttonsSettled_ = true;
    settledEnergy_ = energy_;
}

void Hero::move_update(float dt) { walkStep(dt); }

// Every hero moves each frame: the frame's update takes this in line.
inline void Hero::walkStep(float dt) {
    // Three cases: neither slot active leaves the step to the entity or stops the body, a forced
    // move adds its push to any walking, and plain walking uses the cached velocity.
    const bool moving = slotActive(kMovingSlot);
    const bool forced = slotActive(kForceMoveSlot);
    if (!moving && !forced) {
        // Walked by the entity's scripted stand-in (see Entity::setMove), or standing still:
        // the entity's own step without its forced move, which is off here.
        if (speed_ != 0.0f) {
            Entity::move_update(dt);
        } else {
            stopBody();
        }
        return;
    }
    if (forced) {
        // Speeds are in hundredths and the two moves add as vectors: walking at 300 towards 0
        // degrees while pushed at 400 towards 90 gives (3, 4). A hero that is pushed but not
        // walking contributes 0.
        const float s = moving ? static_cast<float>(heroSpeed_) / 100.0f : 0.0f;
        const float f = static_cast<float>(forceMoveSpeed_) / 100.0f;
        const float d = static_cast<float>(getMoveDirection());
        const float fd = static_cast<float>(forceMoveDirection_);
        move(f * KorvoMathUtils::cosDeg(fd) + s * KorvoMathUtils::cosDeg(d),
             f * KorvoMathUtils::sinDeg(fd) + s * KorvoMathUtils::sinDeg(d));
        return;
    }
    // Walking only. The velocity is the speed's and the direction's alone, and they seldom
    // change: it is worked out again only when one has.
    const int dir = getMoveDirection();
    // walkSpeed_ and walkDir_ are the key of the cached walkX_ and walkY_, so the four must change
    // together.
    if (heroSpeed_ != walkSpeed_ || dir != walkDir_) {
        const float s = static_cast<float>(heroSpeed_) / 100.0f;
        const float d = static_cast<float>(dir);
        walkX_ = s * KorvoMathUtils::cosDeg(d);
        walkY_ = s * KorvoMathUtils::sinDeg(d);
        walkSpeed_ = heroSpeed_;
        walkDir_ = dir;
    }
    const float wx = walkX_;
    const float wy = walkY_;
    if (wx != 0.0f && wy != 0.0f) {
        move(wx, wy);
        return;
    }
    // f is +0, so its terms are zeros, which change a sum only when the other term is a zero
    // too (their sign then decides); they are looked up only then.
    const float f = 0.0f;
    const float fd = static_cast<float>(forceMoveDirection_);
    // A zero component gets the sign of zero that the forced branch's sum would give with a push
    // of 0; a nonzero one passes unchanged.
    move(wx != 0.0f ? wx : f * KorvoMathUtils::cosDeg(fd) + wx,
         wy != 0.0f ? wy : f * KorvoMathUtils::sinDeg(fd) + wy);
}

void Hero::level_update(float) {
    // A threshold of 0 means that no further level can be reached by exp.
    if (exp_ < maxExp_ || maxExp_ == 0) return;
    for (int i = 0; i < 10; ++i) {
        const config::hero::HeroConfig* row = heroRow(level_ + i + 1, uid_);
        if (!row) return;
        // Pays for several levels and applies them with one reInit. From level 1 with exp 250 and
        // thresholds 100, 120 and 200: 250 - 100 = 150 still reaches 120, 150 - 120 = 30 is below
        // 200, so the hero goes straight to level 3 with exp 30. level_ stays at the old level
        // meanwhile, which is why i is added to it.
        exp_ = satAdd(exp_, -static_cast<int64_t>(maxExp_));
        maxExp_ = row->LevelUpExp;
        if (exp_ < maxExp_ || maxExp_ == 0) {
            // In that example reInit would add the row difference 200 - 100 to the 200 already set
            // and leave 300, so the 200 is kept here and put back.
            const int threshold = maxExp_;
            reInit(level_ + i + 1, false);
            // The level's own threshold, not the row difference reInit adds to it.
            maxExp_ = threshold;
            fireLevelUp(key_);
            return;
        }
    }
}

int Hero::lastScoreThreshold() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    // With no score levels the threshold is out of practical reach, so the tests for a top score
    // fail instead of passing for everyone.
    if (!bm || bm->getScoreLevels().empty()) return INT32_MAX;
    return bm->getScoreLevels().back();
}

bool Hero::score_update(float dt) {
    const bool leveled = Entity::score_update(dt);
    if (leveled && !skillRandom_.GetSkillPlans().empty()) {
        // Score levels count from 0 and hero levels from 1, so score level 2 applies the row of
        // level 3.
        reInit(scoreLevel_ + 1, false);
        skillRandom_.FireScoreLevelUpEvent();
        // With aiType_ 1 the hero takes an offered skill itself; -1 means there was none to take.
        if (aiType_ == 1) {
            const int id = skillRandom_.ConformSkill(1);
            if (id == -1) return leveled;
            Entity::addSkill(id, 0, nullptr);
        }
    }
    if (slotActive(kDeadSlot) && fixed_[kDeadSlot - 1].value == -3 && hooks().oldScore) {
        const int old = hooks().oldScore(key_);
        if (old > lastScoreThreshold()) setScore(old);
    }
    return leveled;
}

// ---------------------------------------------------------------- buttons

void Hero::bindSkill(int button, int id) {
    if (!validButton(button)) return;
    buttonBinding_[button] = id;
    // A click casts kRepeatLimit + 2 times: that many running come from the pool.
    CSkill::KeepInstances(id, key_, kRepeatLimit + 2);
    // Rebinding the button that is repeating stops the repeat, so an earlier click does not go on
    // to cast the new skill.
    if (button == currentButton_) {
        currentButton_ = kNoButton;
        buttonRepeatCount_ = 0;
    }
    if (const auto* row = TableConfigs::get<config::skill::HeroSkillConfig>(id)) {
        const BattleManager* bm = BattleManager::ConstInstance();
        const SParseValueInfo* p =
            bm && row->EnergyCost ? bm->getMapInfo().GetParseValue(row->EnergyCost.get(), -1) : nullptr;
        // A skill whose row has no energy cost gets limit 0, so it is available at any energy of 0
        // or more.
        buttonLimit_[button] = p ? p->GetValue(nullptr) : 0;
    }
    buttonState_[button] = energy_ >= buttonLimit_[button];
    buttonsSettled_ = false;
    UpdateSkillIconEventArgs a;
    a.entityKey = key_;
    a.buttonIndex = button;
    a.flag = true;
    if (auto* es = events()) es->SkillIconUpdate.FireEvent(a, true);
}

void Hero::onButtonClicked(int button) {
    // A binding of 0 or less means that nothing is bound.
    if (!validButton(button) || buttonBinding_[button] <= 0) return;
    currentButton_ = button;
    // Starts the repeats that update() goes on with. Clicking another button in the meantime
    // replaces the current one.
    buttonRepeatCount_ = 0;
    Entity::addSkill(CSkill::CreateSkillBySkillConfigId(buttonSkill_, this, buttonBinding_[button], nullptr, -1), false);
}

void Hero::onButtonClickedStickDir(int button, int dir) {
    if (validButton(button)) buttonStickDir_[button] = dir;
}

void Hero::releaseButtonOperation(int button) {
    if (!validButton(button) || button != currentButton_) return;
    currentButton_ = kNoButton;
    buttonRepeatCount_ = 0;
}

// ---------------------------------------------------------------- values

void Hero::setBlood(int v) {
    blood_ = v;
    if (!clampValues_) return;
    if (blood_ > maxBlood_) blood_ = maxBlood_;
    // With clamping on, this setter cannot bring a living hero to 0: setBlood(-10) leaves 1 unless
    // a death is pending. Dying goes through addHurtFromEnemy, which writes blood_ itself and
    // calls onDied.
    if (blood_ <= 0) blood_ = diePending_ ? 0 : 1;
}

// The inner max matters: std::clamp is undefined when the upper bound lies below the lower, as it
// would with a negative maxEnergy_.
void Hero::setEnergy(int v) { energy_ = clampValues_ ? std::clamp(v, 0, std::max(0, maxEnergy_)) : v; }

void Hero::setMaxEnergy(int v) {
    maxEnergy_ = v;
    HeroMaxEnergyChangeArgs a;
    a.entityKey = key_;
    if (auto* es = events()) es->HeroMaxEnergyChange.FireEvent(a, true);
}

void Hero::setAssist(int v) {
    // An unchanged value returns early, so the hook hears of real changes only.
    if (v == assist_) return;
    assist_ = v;
    if (hooks().onAssistChange) hooks().onAssistChange(key_, v);
}

// These are the numbers of setValueByType, not those of getValueByType: 2 is energy here but
// damage there, and blood is 4 here but 5 there. The pointer is used for reading the old value;
// writing goes through setValueByType, so that its limits and events apply.
int* Hero::fieldOfSetting(int type) {
    switch (type) {
        case 2:
            return &energy_;
        case 3:
            return &heroSpeed_;
        case 4:
            return &blood_;
        case 11:
            return &maxBlood_;
        case 12:
            return &maxEnergy_;
        case 14:
            return &damage_;
        case 16:
            return &mushroomScope_;
        case 17:
            return &assist_;
        default:
            return type >= 21 && type <= 33 ? &pve_[type - 21] : nullptr;
    }
}

namespace {
// |d| folded into [0, 180] the way the angle value types fold it.
int foldAngle(float f) {
    // Gives the smaller angle between two directions: 270 becomes 90, 400 becomes 40, and 180
    // stays. One full turn at most is taken off, so the input must be below 720 for the result to
    // fall within 0 to 180.
    if (f >= 360.0f) f -= 360.0f;
    const int n = saturatingToInt(f);
    if (n >= 180) f = static_cast<float>(360 - n);
    return saturatingToInt(f);
}
}  // namespace

float Hero::getValueByType(int type, float percent, const config::skill::Operation* op) const {
    float v = 0.0f;
    switch (type) {
        case 2:
            v = static_cast<float>(damage_);
            break;
        case 3:
            v = static_cast<float>(damageScope_);
            break;
        case 5:
            v = static_cast<float>(blood_);
            break;
        case 6:
            v = static_cast<float>(energy_);
            break;
        case 7:
            // The speed from the row without bonuses; type 19 gives the speed the hero has now.
            v = static_cast<float>(heroRowValue_);
            break;
        case 11:
            v = static_cast<float>(maxBlood_);
            break;
        case 12:
            v = static_cast<float>(maxEnergy_);
            break;
        case 14: {
            const int64_t d = std::llabs(static_cast<int64_t>(getAngle(0)) - stickDir_);
            v = static_cast<float>(foldAngle(static_cast<float>(d)));
            break;
        }
        case 15:
        case 16: {
            const Entity* lock = GetLockEntity();
            const float a = lock ? GetEntityPositonAngle(this, lock) : -1.0f;
            if (lock && a <= -11000101.0f) {
                // This case answers -1 without applying percent, though op still applies.
                const float r = -1.0f;
                return op ? Operate(r, op->Symbol, static_cast<float>(op->Operand) / 100.0f) : r;
            }
            const float d = static_cast<float>(type == 15 ? getAngle(0) : stickDir_) - a;
            v = static_cast<float>(foldAngle(static_cast<float>(saturatingToInt(std::fabs(d)))));
            break;
        }
        case 18:
            v = static_cast<float>(mushroomScope_);
            break;
        case 19:
            v = static_cast<float>(heroSpeed_);
            break;
        case 20:
            v = static_cast<float>(assist_);
            break;
        default:
            if (type >= 21 && type <= 33) {
                v = static_cast<float>(pve_[type - 21]);
                break;
            }
            return Entity::getValueByType(type, percent, op);
    }
    // The percentage comes first and op works on its result: 50 percent of 300 is 150, and an
    // Operand of 250 goes into Operate as 2.5.
    const float r = percent / 100.0f * v;
    return op ? Operate(r, op->Symbol, static_cast<float>(op->Operand) / 100.0f) : r;
}

void Hero::setValueByType(int type, int v) {
    Entity::setValueByType(type, v);
    switch (type) {
        case 2:
            // The maximum holds whether clamping is on or not; only the lower limit depends on
            // clampValues_. Blood below follows the same pattern, with 1 as its floor while no
            // death is pending.
            energy_ = std::min(maxEnergy_, v);
            if (clampValues_ && energy_ < 0) energy_ = 0;
            break;
        case 3:
            heroSpeed_ = v;
            break;
        case 4:
            blood_ = std::min(maxBlood_, v);
            if (clampValues_ && blood_ <= 0) blood_ = diePending_ ? 0 : 1;
            break;
        case 11:
            maxBlood_ = v;
            break;
        case 12:
            // Goes through the setter, as assist does below, so that the change is announced.
            setMaxEnergy(v);
            break;
        case 14:
            damage_ = v;
            break;
        case 16:
            mushroomScope_ = v;
            break;
        case 17:
            setAssist(v);
            break;
        case 20:
            skillRandom_.RunOperation(TableConfigs::get<config::hero::EntityRandomSkillChangePlans>(v));
            break;
        default:
            if (type >= 21 && type <= 33) pve_[type - 21] = v;
            break;
    }
}

void Hero::addAdditionalAttributes(int id, int value, const std::vector<SSettingAttribute>* list) {
    if (!list) return;
    // Works on a copy, so the loop sees the same entries whatever the calls below do to the
    // caller's list.
    const std::vector<SSettingAttribute> copy = *list;
    Entity::addAdditionalAttributes(id, value, &copy);
    for (const SSettingAttribute& a : copy) {
        if (a.type == 20) {
            setValueByType(20, a.value);
        } else if (heroAccumulating(a.type)) {
            // Entries apply in list order, and the limits make that order count. At blood 500 of
            // 500, adding 100 to the maximum and then 100 to blood gives 600, while the reverse
            // order leaves blood at 500.
            setValueByType(a.type, satAdd(*fieldOfSetting(a.type), a.value));
        }
    }
}

void Hero::delAdditionalAttributes(int id) {
    // Most heroes hold no attribute set at all: no index to work out.
    if (attributeSlots_.empty()) return;
    auto slot = attributeSlots_.find(BuffIDToIndex(id));
    // Most removed states set nothing: the entity's part would find no slot either.
    if (slot == attributeSlots_.end()) return;
    // Copied because the fields are changed back while walking the list, and the entity's own
    // removal for this id follows afterwards. By then the set could no longer be read to undo it.
    const std::vector<SSettingAttribute> list = slot->second;
    for (const SSettingAttribute& a : list)
        if (heroAccumulating(a.type))
            setValueByType(a.type, satAdd(*fieldOfSetting(a.type), -static_cast<int64_t>(a.value)));
    Entity::delAdditionalAttributes(id);
}

void Hero::removeInteriorAdditionalAttributes() {
    delState(1550060);
    // One id is formed for each fixed slot: slots 1 and 2 give 10061 and 20061. Ids without a set
    // return early.
    for (int s = 1; s <= kFixedSlots; ++s) delAdditionalAttributes(s * 10000 + 61);
}

void Hero::setCollidable(bool on) { setCollisionFilter(on, 0x0003); }

// ---------------------------------------------------------------- directions

Entity* Hero::GetKillerEntity() const {
    // A null result covers both no killer at all and a killer no longer found in the battle, so
    // callers have to test it.
    if (killerKey_ == -1) return nullptr;
    BattleManager* bm = BattleManager::Instance();
    return bm ? bm->findEntityByKey(killerKey_) : nullptr;
}

int Hero::otherMoveDirection() const {
    // Type 3, which initData sets, has no case here and gives 0.
    switch (moveDirectionType_) {
        case 1:
            return getAngle(0);
        case 2:
            return saturatingToInt(GetEntityPositonAngle(this, GetLockEntity()));
        case 4:
            return getAngle(1);
        case 6:
            return saturatingToInt(GetEntityPositonAngle(this, GetKillerEntity()));
        default:
            return 0;
    }
}

int Hero::getAngleByDirectionType(int t) const {
    // The entity's answer wins; -1 means it has none, and the hero's own types are tried then. The
    // same -1 is returned when the locked entity or the killer is absent.
    const int e = Entity::getAngleByDirectionType(t);
    if (e != -1) return e;
    switch (t) {
        case 6: {
            const Entity* k = GetKillerEntity();
            return k ? saturatingToInt(GetEntityPositonAngle(this, k)) : -1;
        }
        case 3:
            return stickDir_;
        case 2: {
            const Entity* l = GetLockEntity();
            return l ? saturatingToInt(GetEntityPositonAngle(this, l)) : -1;
        }
        default:
            return -1;
    }
}

int Hero::getStickAngle(int t) const {
    if (t == 3) return stickDir_;
    // Types 8 to 11 map to buttons 4 to 7.
    if (t >= 8 && t <= 11) return buttonStickDir_[t - 4];
    return kNoAngle;
}

// ---------------------------------------------------------------- random skills and loot

void Hero::setSkillRandom(const CSkillRandom* other) { skillRandom_.Copy(other); }

void Hero::reAddSkillRandom() {
    // A state never set up from a row has no base skill.
    const int base = skillRandom_.GetBaseSkillId();
    if (mapType() != 7 && base > 0) Entity::addSkill(base, 100, nullptr);
    for (const auto& [id, level] : skillRandom_.GetSpecialSkills()) Entity::addSkill(id, level, nullptr);
    const auto& offers = skillRandom_.GetCanSelectSkills();
    // The selection holds positions in the offer list, not skill ids. A position outside the list
    // or an offer without a skill is skipped.
    for (int i : skillRandom_.GetSelectedSkills())
        if (i >= 0 && static_cast<std::size_t>(i) < offers.size() &&
            offers[static_cast<std::size_t>(i)].skill)
            Entity::addSkill(offers[static_cast<std::size_t>(i)].skill->Id, 0, nullptr);
}

void Hero::addTempLoot(int itemId, int count) {
    // A first find creates the entry at 0. getPVECoinNum uses find instead, so that asking adds no
    // entry.
    int& n = tempLoot_[itemId];
    n = satAdd(n, count);
}

int Hero::getPVECoinNum() const {
    auto it = tempLoot_.find(kPveCoin);
    return it == tempLoot_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- death and revival

void Hero::addHurtFromEnemy(int damage, int attackerKey, bool breakCombo) {
    const int b = blood_;
    lastAttacker_ = attackerKey;
    if (b >= 1) {
        // The reported damage is limited to the blood that was left: a hit of 100 on 30 blood
        // counts as 30. Blood and killer are written before onDied, so that it can already read
        // them.
        if (static_cast<int64_t>(b) - damage > 0) {
            blood_ = b - damage;
        } else {
            blood_ = 0;
            killerKey_ = attackerKey;
            onDied();
            damage = b;
        }
    }
    HeroHooks& h = hooks();
    BattleManager* bm = BattleManager::Instance();
    const Entity* attacker = bm ? bm->findEntityByKey(attackerKey) : nullptr;
    // The damage is dealt by an attacker still in the world, or by its summoner.
    const int credited = !attacker ? -1 : attacker->getSummoner() != -1 ? attacker->getSummoner() : attackerKey;
    // Told even when the attacker has left, with -1 and false. The hurt event and the combo break
    // below need an attacker still present.
    if (h.addHurt) h.addHurt(key_, credited, attacker != nullptr, damage);
    if (!attacker) return;
    HeroHurtEventArgs a;
    a.hurtKey = key_;
    a.attackerKey = attackerKey;
    if (auto* es = events()) es->HeroHurt.FireEvent(a, true);
    if (breakCombo && h.breakCombo) h.breakCombo(key_);
}

void Hero::dieLogic() {
    Entity::dieLogic();
    HeroHooks& h = hooks();
    skillRandom_.OnHeroDie();
    if (h.setRandomSkills) h.setRandomSkills(key_, &skillRandom_);
    // Has to be tested before the score is cut below: what counts is the score held at the moment
    // of death. The kill goes to the killer's summoner when there is one.
    if (score_ >= lastScoreThreshold()) {
        const Entity* killer = GetKillerEntity();
        const int credited = killer && killer->getSummoner() != -1 ? killer->getSummoner() : killerKey_;
        if (h.addStatistic) h.addStatistic(credited, kTopLevelKill, 1);
    }
    const int old = h.oldScore ? h.oldScore(key_) : 0;
    // Three quarters of the score gained since the old score are lost. With 1000 now and 200
    // before, 600 go and 400 remain; 400 then becomes the old score, so dying again without a gain
    // costs nothing.
    const int lost = saturatingToInt(static_cast<float>(static_cast<int64_t>(score_) - old) * 0.75f);
    const int now = satAdd(score_, -static_cast<int64_t>(lost));
    setScore(now);
    if (h.setScoreAndOldScore) h.setScoreAndOldScore(key_, now);
    if (h.onKDAChange) h.onKDAChange(killerKey_, key_);
    KillEventArgs a;
    a.killedKey = key_;
    a.killerKey = killerKey_;
    a.score = lost;
    if (auto* es = events()) es->HeroKilled.FireEvent(a, true);
}

void Hero::resetReviveData(bool toBirthPlace) {
    BattleManager* bm = BattleManager::Instance();
    reviveFrame_ = frameNow();
    setSlotActive(kDeadSlot - 1, false);
    if (toBirthPlace && bm) {
        const b2Vec2 p = bm->GetRandomBirthPlace(camp_);
        placeBody(p, 0.0f);
        pos_ = p;
    }
    // This is the row that reInit loads next, so exp_ is set to the threshold maxExp_ is about to
    // get.
    if (score_ >= lastScoreThreshold())
        if (const auto* row = heroRow(scoreLevel_ + 1, uid_)) exp_ = row->LevelUpExp;
    // Must come before reInit, since afterwards it would also drop whatever the rebuild registers.
    UnRegisterAllEvent();
    reInit(scoreLevel_ + 1, true);
    setLevel(scoreLevel_ + 1);
    fireLevelUp(key_);
    fireAIRestart(key_);
    setScore(score_);
    // Ends the wait that revival_update measures, whichever way the hero came back.
    reviveStartFrame_ = -1;
}

void Hero::reborn(bool toBirthPlace) {
    Entity::reborn(toBirthPlace);
    // Cleared before resetReviveData, which fills exp_ again for a hero at the top score; clearing
    // it afterwards would lose that.
    exp_ = 0;
    killerKey_ = -1;
    resetReviveData(toBirthPlace);
    HeroHooks& h = hooks();
    const int index = h.playerIndex ? h.playerIndex(key_) : -1;
    if (const HeroPlayerRecord* r = h.playerRecord ? h.playerRecord(key_) : nullptr) {
        reAddExtraSkill(r);
        if (trusteeship_) Entity::addSkill(kTrusteeshipSkill, 0, nullptr);
        if (h.setPlayerLive) h.setPlayerLive(key_, true);
    }
    // Fired with or without a player record; the index is -1 when no hook supplies one.
    fireAddHero(index);
}

// Revives nobody by itself: it restarts the waiting time as the -61 step does, and the automatic
// revival or a call of reborn does the rest.
void Hero::PlayerRestartGame() {
    exp_ = 0;
    killerKey_ = -1;
    reviveStartFrame_ = frameNow();
    fireReborn(key_, score_ >= lastScoreThreshold());
}

void Hero::onRestartGame() {
    exp_ = 0;
    killerKey_ = -1;
    HeroHooks& h = hooks();
    if (aiType_ == 1) {
        const int players = h.playerCount ? h.playerCount() : 0;
        const int inCamp = h.playerNumByCamp ? h.playerNumByCamp(camp_) : 0;
        // Such a hero leaves when there are at least two players and it is in camp 0 or its camp
        // counts more than three. With two players, a camp of 4 loses it and a camp of 3 keeps it.
        // Without the counting hooks both numbers are 0, so it stays.
        if (players >= 2 && (camp_ == 0 || inCamp > 3)) {
            destory();
            return;
        }
        resetReviveData(true);
        reAddExtraSkill(nullptr);
        if (h.setPlayerLive) h.setPlayerLive(key_, true);
        return;
    }
    // Other heroes restart by themselves only under trusteeship; the rest return here with exp and
    // killer cleared.
    if (!trusteeship_) return;
    resetReviveData(true);
    const int index = h.playerIndex ? h.playerIndex(key_) : -1;
    reAddExtraSkill(h.playerRecord ? h.playerRecord(key_) : nullptr);
    Entity::addSkill(kTrusteeshipSkill, 0, nullptr);
    if (h.setPlayerLive) h.setPlayerLive(key_, true);
    fireAddHero(index);
}

void Hero::reAddExtraSkill(const HeroPlayerRecord* record) {
    // Passing null asks for a lookup by key, as onRestartGame does. If that finds nothing either,
    // only the brought skills are added.
    if (!record && hooks().playerRecord) record = hooks().playerRecord(key_);
    const int mt = mapType();
    if (record) {
        for (const auto& [id, level] : record->keptSkills) {
            if (id == record->randomBaseSkill && mt == 7) continue;
            Entity::addSkill(id, level, nullptr);
        }
        // The position serves as the skill's level: petEnhance[0] is added at level 1 and
        // petEnhance[2] at level 3. Zero or less means an empty place.
        if (mt != 7)
            for (int i = 1; i <= 3; ++i)
                if (record->petEnhance[i - 1] > 0) Entity::addSkill(record->petEnhance[i - 1], i, nullptr);
        if (type_ == kHero && record->randomSkills) {
            // The copy must come first, because reAddSkillRandom reads skillRandom_ and not the
            // record.
            skillRandom_.Copy(record->randomSkills);
            reAddSkillRandom();
            skillRandom_.ReFireScoreLevelUpEvent();
        }
    }
    ImportWithBringSkill();
    if (record) {
        if (record->vipLevel >= 6 && record->vipLevel <= 8) Entity::addSkill(462590020, 0, nullptr);
        if (record->vipLevel >= 9) Entity::addSkill(462600020, 0, nullptr);
    }
}

// ---------------------------------------------------------------- mushrooms

void Hero::mushroomEatCallback(CMushroom* m) {
    if (!m) return;
    const float dx = m->x - getXPos();
    const float dy = m->y - getYPos();
    // The query returns a square, and this cuts it to a circle: with scope 50, a mushroom 40 away
    // on both axes has 3200 against 2500 and is refused. Squaring in 64 bits keeps a large scope
    // from overflowing.
    const int64_t sq = static_cast<int64_t>(mushroomScope_) * mushroomScope_;
    if (dx * dx + dy * dy > static_cast<float>(sq)) return;
    // The value counts at the catch, not when the flight ends; the flight is only movement.
    mushroomsEatenThisFrame_ = satAdd(mushroomsEatenThisFrame_, m->value);
    mushroomMoves_.push_back({m, 10, m->x, m->y});
}

void Hero::mushroom_update(float) {
    if (type_ != kHero) return;
    // Zeroed before the search, because the callback adds to it during the query and the total is
    // spent below.
    mushroomsEatenThisFrame_ = 0;
    // Most frames neither look for mushrooms nor fly any: those steps are out of line.
    // With neither negative (as in a battle) the remainders match when the difference has none.
    const int f = frameNow();
    // The key spreads the searches over ten frames: key 7 looks in frames 7, 17 and 27. Negative
    // numbers take the second form, since their remainders are negative and the difference could
    // overflow.
    if ((f | key_) >= 0 ? (f - key_) % 10 == 0 : f % 10 == key_ % 10) lookForMushrooms();
    if (!mushroomMoves_.empty()) flyMushrooms();
    if (mushroomsEatenThisFrame_ >= 1) eatMushrooms(mushroomsEatenThisFrame_);
}

void Hero::lookForMushrooms() {
    const float x = getXPos(), y = getYPos();
    const float r = static_cast<float>(mushroomScope_);
    b2AABB box;
    box.lowerBound.Set(x - r, y - r);
    box.upperBound.Set(x + r, y + r);
    CMushroomMgr::Instance()->QueryAABB(&mushroomEatFunction_, box);
}

void Hero::flyMushrooms() {
    const float hx = getXPos(), hy = getYPos();
    for (std::size_t i = 0; i < mushroomMoves_.size();) {
        SMushroomMoveInfo& m = mushroomMoves_[i];
        // A new catch has 10 steps, so it leaves its producer in the same update that caught it,
        // before this hero searches again.
        if (m.steps == 10) m.mushroom->RemoveFromProducer();
        if (m.steps >= 1) {
            // The weight moves from the start point to the hero's present position, so the
            // mushroom follows a moving hero. Step 10 stands at the start, step 1 at nine tenths
            // of the way, and the eleventh update ends it.
            const float t = static_cast<float>(m.steps) / 10.0f;
            const float u = static_cast<float>(10 - m.steps) / 10.0f;
            m.mushroom->SetPos(b2Vec2(hx * u + m.startX * t, hy * u + m.startY * t));
            --m.steps;
            ++i;
            continue;
        }
        CMushroom::End(m.mushroom);
        // The last entry takes the free place, and i stays put so that this entry gets its step in
        // the same pass.
        mushroomMoves_[i] = mushroomMoves_.back();
        mushroomMoves_.pop_back();
    }
}

void Hero::eatMushrooms(int eaten) {
    mushroomScoreTotal_ = satAdd(mushroomScoreTotal_, eaten);
    // Done before update() tests the score levels, so a level reached by eating is applied in the
    // same frame.
    setScore(satAdd(score_, eaten));
    const BattleManager* bm = BattleManager::ConstInstance();
    // Mushrooms give exp only from the last score level on: with five levels, from scoreLevel_ 4.
    if (bm && scoreLevel_ >= static_cast<int>(bm->getScoreLevels().size()) - 1) setExp(satAdd(exp_, eaten));
    // Runs once per point of value, not per mushroom: one mushroom worth 3 adds the skill three
    // times. The statistic below counts points as well.
    for (int i = 0; i < eaten; ++i) Entity::addSkill(kMushroomSkill, 0, nullptr);
    if (hooks().addStatistic) hooks().addStatistic(key_, kMushrooms, eaten);
}
