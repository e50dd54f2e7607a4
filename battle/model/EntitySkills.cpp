// Entity's skills: granted, kept and cast, their per-frame pass and the skill events.

#include "battle/model/Entity.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CBuff.h"
#include "battle/model/CSkill.h"
#include "battle/model/KorvoMathUtils.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"
#include "util/TextNumber.h"

using korvo_util::saturatingToInt;
using zeph::xconf::TableConfigs;

namespace {
// Calls use(id) for each non-zero id of a skill text ("id&id&...").
template <class Use>
void forEachSkillId(const std::string& text, Use&& use) {
    for (std::size_t start = 0; !text.empty();) {
        const std::size_t amp = text.find('&', start);
        const int id = util::textToInt(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
        if (id != 0) use(id);
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
}
}  // namespace

// ---------------------------------------------------------------- the delayed casts of a frame

bool Entity::refuseDelayedCast() {
    if (delayedCasts_.firstRefusal())
        LogicLogInterface::Log("Entity %d: more than %d delayed casts in frame %d; the rest refused", key_,
                               kMaxDelayedCastsPerFrame, delayedCasts_.frame());
    return false;
}

// ---------------------------------------------------------------- skills kept and cast

void Entity::InitSkillAndAttri(const DataForInit& d) {
    const config::mapeditor::MapEditorEntityConfig* row = d.editorData ? NewSchemeRow(*d.editorData) : nullptr;
    if (row) DealCustomAttribute_NewScheme(d.editorData->paramlist(), *row);
    DealExtraData(d);
    initSkill();
    if (d.editorData && !row) DealCustomAttribute_OldScheme(d.editorData->paramlist());
}

const config::mapeditor::MapEditorEntityConfig* Entity::NewSchemeRow(const pto::mapeditor::DataInfo& data) {
    if (data.id() % 10000 != 340 || data.id() > static_cast<uint64_t>(INT32_MAX)) return nullptr;
    return TableConfigs::get<config::mapeditor::MapEditorEntityConfig>(static_cast<int>(data.id()));
}

void Entity::DealCustomAttribute(const pto::mapeditor::DataInfo& data) {
    if (const config::mapeditor::MapEditorEntityConfig* row = NewSchemeRow(data))
        DealCustomAttribute_NewScheme(data.paramlist(), *row);
    else
        DealCustomAttribute_OldScheme(data.paramlist());
}

namespace {
// A parameter row id; ids past int32 name no row.
int paramRowId(uint64_t id) { return id > static_cast<uint64_t>(INT32_MAX) ? -1 : static_cast<int>(id); }
// Number parameters are stored in hundredths; the entity takes the whole part.
int wholeNumber(int32_t stored) {
    return korvo_util::saturatingToInt(static_cast<double>(stored) / static_cast<double>(LogicWorkshopMgr::DECIMAL_RATIO));
}
}  // namespace

void Entity::DealCustomAttribute_OldScheme(const google::protobuf::RepeatedPtrField<pto::mapeditor::ParamData>& params) {
    namespace me = config::mapeditor;
    for (const pto::mapeditor::ParamData& p : params) {
        const int id = paramRowId(p.id());
        if (id < 0) continue;
        switch (LogicWorkshopMgr::GetValueType(id)) {
            case LogicWorkshopMgr::VALUE_TYPE_NUMBER: {
                const auto* r = TableConfigs::get<me::ValueTypeParamConfig>(id);
                if (!r) break;
                const int b = wholeNumber(p.value());
                if (static_cast<float>(b) == r->Default) break;
                const int skill = util::textToInt(r->Key);
                if (skill > 0 && p.type() == LogicWorkshopMgr::PARAM_DATA_VALUE) addSkill(skill, b, nullptr);
                break;
            }
            case LogicWorkshopMgr::VALUE_TYPE_ENUM: {
                const auto* r = TableConfigs::get<me::EnumTypeParamConfig>(id);
                if (!r) break;
                const int e = LogicWorkshopMgr::GetIntEnumValue(p);
                if (e == r->DefaultIndex) break;
                const int skill = util::textToInt(r->Key);
                if (skill > 0 && p.type() == LogicWorkshopMgr::PARAM_DATA_ENUM) addSkill(skill, e, nullptr);
                break;
            }
            case LogicWorkshopMgr::VALUE_TYPE_BOOL: {
                const auto* r = TableConfigs::get<me::BoolTypeParamConfig>(id);
                if (!r || p.value() == static_cast<int>(r->Default)) break;
                const int skill = util::textToInt(r->Key);
                if (skill > 0 && p.type() == LogicWorkshopMgr::PARAM_DATA_BOOL) addSkill(skill, p.value(), nullptr);
                break;
            }
            case LogicWorkshopMgr::VALUE_TYPE_TEXT: setStringAttribute(p.id(), p.strvalue()); break;
            default: break;
        }
    }
}

void Entity::DealCustomAttribute_NewScheme(const google::protobuf::RepeatedPtrField<pto::mapeditor::ParamData>& params,
                                           const config::mapeditor::MapEditorEntityConfig& row) {
    for (const pto::mapeditor::ParamData& p : params) {
        // The unit's camp is the scene's to place.
        if (p.id() == kCampParam && p.type() == LogicWorkshopMgr::PARAM_DATA_ENUM) continue;
        const int id = paramRowId(p.id());
        if (id < 0) continue;
        const config::mapeditor::ParamConfig2* entry = nullptr;
        for (const auto& e : row.Params)
            if (e && e->ParamId == id) {
                entry = e.get();
                break;
            }
        if (!entry) continue;
        const int setting = entry->SettingType;
        switch (LogicWorkshopMgr::GetValueType(id)) {
            case LogicWorkshopMgr::VALUE_TYPE_NUMBER: setValueByType(setting, wholeNumber(p.value())); break;
            case LogicWorkshopMgr::VALUE_TYPE_ENUM: setValueByType(setting, LogicWorkshopMgr::GetIntEnumValue(p)); break;
            case LogicWorkshopMgr::VALUE_TYPE_BOOL: setValueByType(setting, p.value()); break;
            case LogicWorkshopMgr::VALUE_TYPE_TEXT: setStringAttribute(p.id(), p.strvalue()); break;
            default: break;
        }
    }
}

void Entity::initSkill() {
    wake();
    grantedSkills_.clear();
    releaseSkills();
    skillsRunning_ = false;
    const std::string& text = slotActive(kDeadSlot) ? deadSkillText_ : skillText_;
    forEachSkillId(text, [this](int id) { addSkill(id, 0, nullptr); });
    // The look's own skill, after the text's, whatever the text holds.
    if (resource_ && resource_->SkillId != 0) addSkill(resource_->SkillId, 0, nullptr);
}

bool Entity::addSkill(int skillId, int level, const void* extra) {
    grantedSkills_.push_back(skillId);
    if (skillId % 10000 == 80) return applyLook(skillId);
    if (skillId % 10000 != 20) return false;
    CSkill* s = CSkill::CreateSkillBySkillConfigId(this, skillId, static_cast<const std::vector<CSkillEntity>*>(extra), -1);
    if (!s) return false;
    s->SetLevel(level);
    return addSkill(s, false);
}

bool Entity::applyLook(int id) {
    const auto* r = TableConfigs::get<config::resource::HeroResourceConfig>(id);
    // Another hero's look would give this one bodies it has no animations for.
    if (!r || r->OwnerId != configId_) return false;
    if (!r->SkipSkillOnApply && r->SkillId != 0) addSkill(r->SkillId, 0, nullptr);
    ResetRes(r);
    Int2Args e;
    e.value1 = key_;
    e.value2 = id;
    if (auto* es = events()) es->EntitySkillAdd.FireEvent(e, true);
    return true;
}

bool Entity::addSkill(CSkill* s, bool) {
    if (!s) return false;
    if (deInited_) {
        // Nothing would run or release a skill kept here.
        LogicLogInterface::Log("Entity %d: skill %d cast on a removed entity; refused", key_, s->m_nSkillId);
        s->Release();
        return false;
    }
    // Most casts that fail find no target: that test comes first, as conditions only read
    // (their draws are made in selection), so skipping them changes nothing but the cost.
    const bool self = s->m_eSkillType == SKILL_SELF;
    const bool kept = (self || (s->m_pTargetEntitys && !s->m_pTargetEntitys->empty())) &&
                      s->GetCreatorConditionsResult() && (self || s->GetTargetConditionsResult());
    if (!kept) {
        s->m_bInterrupted = true;
        if (s->m_bInterruptParent) s->StopParent(this);
        s->Release();
        return false;
    }
    static int depth = 0;
    static int nested = 0;  // casts started under the outermost one
    if (depth == 0) nested = 0;
    if (depth >= kMaxCastDepth || nested >= kMaxNestedCasts) {
        LogicLogInterface::Log("Entity %d: skill %d cast %d deep (%d nested); refused", key_, s->m_nSkillId, depth,
                               nested);
        s->m_bInterrupted = true;
        s->Release();
        return false;
    }
    if (!s->m_bInstant) {
        const std::size_t live = skills_.size();
        const std::size_t own = s->BindingCount();
        if (live == 0) bindingBound_ = 0;
        // The list is walked only when the bound does not already show room.
        if (live >= static_cast<std::size_t>(kMaxLiveSkills) ||
            bindingBound_ + own > static_cast<std::size_t>(kMaxLiveBindings)) {
            bindingBound_ = liveBindings();
            const std::size_t bindings = bindingBound_ + own;
            if (live >= static_cast<std::size_t>(kMaxLiveSkills) ||
                bindings > static_cast<std::size_t>(kMaxLiveBindings)) {
                LogicLogInterface::Log("Entity %d: skill %d would be kept beside %d skills (%d bindings); refused",
                                       key_, s->m_nSkillId, static_cast<int>(live), static_cast<int>(bindings));
                s->m_bInterrupted = true;
                s->Release();
                return false;
            }
        }
    }
    s->m_nCreatorKey = key_;
    ++depth;
    ++nested;
    s->Update(0.0f);
    --depth;
    if (s->m_bInstant) {
        s->Release();
        return true;
    }
    keepSkill(s);
    return true;
}

namespace {
// The growths a keep makes only before the entity's storage is reserved, out of line so that
// the common keep saves fewer registers.
[[gnu::noinline]] void addFrameGrown(std::vector<std::pair<int, int>>& v, int key, int frame) {
    v.emplace_back(key, frame);
}
[[gnu::noinline]] void pushFrontNew(Entity::SkillList& l, CSkill* s) { l.push_front(s); }
}  // namespace

void Entity::keepSkill(CSkill* s) {
    wake();
    const BattleManager* bm = BattleManager::ConstInstance();
    const int key = s->m_nKey;
    if (std::none_of(skillAddFrames_.begin(), skillAddFrames_.end(), [key](const auto& a) { return a.first == key; })) {
        const int frame = bm ? bm->getFrameCount() : 0;
        if (skillAddFrames_.size() == skillAddFrames_.capacity()) [[unlikely]]
            addFrameGrown(skillAddFrames_, key, frame);
        else
            skillAddFrames_.emplace_back(key, frame);
    }
    bindingBound_ += s->BindingCount();
    if (spareSkillNodes_.empty()) [[unlikely]] {
        pushFrontNew(skills_, s);
    } else {
        skills_.splice(skills_.begin(), spareSkillNodes_, spareSkillNodes_.begin());
        skills_.front() = s;
    }
}

std::size_t Entity::liveBindings() const {
    std::size_t n = 0;
    for (const CSkill* s : skills_) n += s->BindingCount();
    return n;
}

void Entity::reserveSteadyStorage() {
    // The skills initSkill casts (the texts', the look's) come at each death and revival; one
    // may still run at the next, so two.
    for (const std::string* text : {&skillText_, &deadSkillText_})
        forEachSkillId(*text, [this](int id) { CSkill::KeepInstances(id, key_, 2); });
    if (resource_ && resource_->SkillId != 0) CSkill::KeepInstances(resource_->SkillId, key_, 2);
    // A list node for every skill the entity may keep (at most kMaxLiveSkills), and the
    // adds of one frame, which are kept skills too.
    const auto live = static_cast<std::size_t>(kMaxLiveSkills);
    for (std::size_t n = skills_.size() + spareSkillNodes_.size(); n < live; ++n)
        spareSkillNodes_.push_back(nullptr);
    skillAddFrames_.reserve(live);
    // Grants pile up between deaths (a hero's mushrooms each grant one) and states hold
    // one entry an id: not bounded, these are well above what long games show (80, 2).
    grantedSkills_.reserve(256);
    states_.reserve(16);
}

void Entity::releaseSkills() {
    for (CSkill* s : skills_) s->Release();
    spareSkillNodes_.splice(spareSkillNodes_.end(), skills_);
}

void Entity::skill_update(float dt) {
    skillsRunning_ = true;
    if (skills_.empty()) {
        skillAddFrames_.clear();
        return;
    }
    runSkills(dt);
}

void Entity::runSkills(float dt) {
    const BattleManager* bm = BattleManager::ConstInstance();
    const int frame = bm ? bm->getFrameCount() : 0;
    // Most skills wait idle with their nodes (one without is never idle): passed as one added
    // this frame would be. Many lists hold no other. Only a self skill sets idle frames, so
    // the others are never idle and the kind needs no test.
    for (auto it = skills_.begin(); it != skills_.end(); ++it) {
        const CSkill* s = *it;
        if (s->IdleAt(frame)) continue;
        runSkillsFrom(it, frame, dt);
        return;
    }
    skillAddFrames_.clear();
}

void Entity::runSkillsFrom(std::list<CSkill*>::iterator it, int frame, float dt) {
    // Whether some skill was first added this frame, kept up to date as the walk adds: the
    // skills of earlier adds run without a look through the list.
    std::size_t seen = 0;
    bool addedNow = false;
    // `it` is not idle; the idle skills after each one are passed at the bottom as above, and
    // as nothing ran, the adds are looked at on the next skill that runs.
    for (;;) {
        CSkill* s = *it;
        if (skillAddFrames_.size() != seen) {
            if (skillAddFrames_.size() < seen) {  // cleared by an update under the walk
                seen = 0;
                addedNow = false;
            }
            for (; seen < skillAddFrames_.size(); ++seen) addedNow |= skillAddFrames_[seen].second == frame;
        }
        bool addedHere = false;
        if (addedNow) {
            auto added = std::find_if(skillAddFrames_.begin(), skillAddFrames_.end(),
                                      [key = s->m_nKey](const auto& a) { return a.first == key; });
            addedHere = added != skillAddFrames_.end() && added->second == frame;
        }
        const bool self = s->m_eSkillType == SKILL_SELF;
        if (addedHere) {
            ++it;
        } else if (self ? !s->m_vFunctions.empty() : s->HasFunctions()) {
            // A self skill here is not idle, as the test that stopped at it found.
            if (!self)
                s->Update(dt);
            else
                static_cast<CSelfSkill*>(s)->UpdateAt(frame);
            if (!skillsRunning_) break;  // the list was rebuilt under the walk
            ++it;
        } else {
            s->Release();
            auto next = std::next(it);
            spareSkillNodes_.splice(spareSkillNodes_.begin(), skills_, it);
            it = next;
        }
        while (it != skills_.end() && (*it)->IdleAt(frame)) ++it;
        if (it == skills_.end()) break;
    }
    skillAddFrames_.clear();
}

// ---------------------------------------------------------------- skill events

void Entity::registerSkillEvent(const config::skill::SkillEventRegister* reg, int level,
                                const config::skill::HeroSkillConfig* skillRow) {
    if (!reg || reg->Disabled) return;
    RegisterEvent(
        reg->Id / 10000,
        [this](const SkillEventArgs& a, int index, int lv, const config::skill::HeroSkillConfig* row) {
            return onSkillEvent(a, index, lv, row);
        },
        skillRow, level, 0);
}

void Entity::unRegisterSkillEvent(const config::skill::SkillEventRegister* reg) {
    if (!reg || reg->Disabled) return;
    UnRegisterEvent(reg->Id / 10000);
}

void Entity::runSkillEvent(const config::skill::SkillEventRegister* reg, const void* data) {
    if (!reg || reg->Disabled) return;
    FireEvent(reg->Id / 10000, RunSkillEventArgs(reg, data));
}

bool Entity::onSkillEvent(const SkillEventArgs& args, int, int level, const config::skill::HeroSkillConfig* skillRow) {
    const void* targets = args.reg && args.reg->PassTargets ? args.data : nullptr;
    if (args.reg)
        for (const config::skill::HeroSkillConfig* s : args.reg->Skills)
            if (s) addSkill(s->Id, 0, targets);
    if (skillRow) addSkill(skillRow->Id, level, targets);
    return true;
}
