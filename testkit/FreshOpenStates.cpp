// The fresh-open check's world and its variations: every store filled with many records, each
// store's messages varied (built anew, an entry gone, one before the first, a count to 0, one
// field changed), in sequences, and with the window's opening asks out across the change.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "assign/assign.pb.h"
#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/equip/EquipRecords.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/task/TaskRecords.h"
#include "logic/logic.pb.h"
#include "data/clock/CTimeMgr.h"
#include "data/team/CTeamMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/equip/EquiDataMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "net/ProtocolMap.h"
#include "room/room.pb.h"
#include "engine/base/Log.h"
#include "session/HttpFileDownload.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/LoopbackHttpServer.h"

namespace tresk::testkit {

// A group's place in a class's share.
uint64_t stableHash(const std::string& text);

namespace {

namespace gp = google::protobuf;

// The world's lists: a full bag, a long friend list, a guild of many members.
constexpr int kWorldLists = 12;
// The filled state's lists are shorter, yet never empty: a press that needs a record of a list
// (a past season, a pending reward) finds one, and each state stays quick to rebuild.
constexpr int kFilledLists = 4;

enum class Variation { Anew, OneField, EntryGone, EntryBefore, CountZero, CountMost };
constexpr Variation kVariations[] = {Variation::Anew,        Variation::OneField,  Variation::EntryGone,
                                     Variation::EntryBefore, Variation::CountZero, Variation::CountMost};
// A variation's number (Group::variation) of that kind.
int numberOf(Variation v) {
    for (size_t k = 0; k < std::size(kVariations); ++k)
        if (kVariations[k] == v) return static_cast<int>(k) + 1;
    return 1;
}

Variation variationOf(int k) {
    return kVariations[static_cast<size_t>(k - 1) % std::size(kVariations)];
}

const char* nameOf(Variation v) {
    switch (v) {
        case Variation::Anew: return "built anew";
        case Variation::OneField: return "one field changed";
        case Variation::EntryGone: return "its first entry gone";
        case Variation::EntryBefore: return "an entry before its first";
        case Variation::CountZero: return "a count to 0";
        case Variation::CountMost: return "a count to its most";
    }
    return "";
}

bool named(const gp::FieldDescriptor* f, std::initializer_list<const char*> parts) {
    const std::string n = lowerCase(f->name());
    for (const char* p : parts)
        if (n.find(p) != std::string::npos) return true;
    return false;
}

bool idLike(const gp::FieldDescriptor* f) {
    const std::string n = lowerCase(f->name());
    return n == "id" || n == "uid" || (n.size() > 2 && n.compare(n.size() - 2, 2, "id") == 0);
}

// The first list of records in the message, outer lists first: the one a window shows.
struct ListAt {
    gp::Message* holder = nullptr;
    const gp::FieldDescriptor* field = nullptr;
};
ListAt firstList(gp::Message& m, int depth = 0) {
    const gp::Reflection* r = m.GetReflection();
    std::vector<const gp::FieldDescriptor*> set;
    r->ListFields(m, &set);
    for (const gp::FieldDescriptor* f : set)
        if (f->is_repeated() && f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE && r->FieldSize(m, f) > 0)
            return {&m, f};
    if (depth < 3)
        for (const gp::FieldDescriptor* f : set)
            if (!f->is_repeated() && f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE)
                if (ListAt in = firstList(*r->MutableMessage(&m, f), depth + 1); in.holder != nullptr) return in;
    return {};
}

// The record a change is about: the first entry of the first list, else the message itself.
gp::Message& firstRecord(gp::Message& m) {
    const ListAt at = firstList(m);
    return at.holder != nullptr ? *at.holder->GetReflection()->MutableRepeatedMessage(at.holder, at.field, 0) : m;
}

// Every singular number, string, bool and enum in the message, with its holder.
void scalarsOf(gp::Message& m, std::vector<std::pair<gp::Message*, const gp::FieldDescriptor*>>& out, int depth = 0) {
    const gp::Reflection* r = m.GetReflection();
    std::vector<const gp::FieldDescriptor*> set;
    r->ListFields(m, &set);
    for (const gp::FieldDescriptor* f : set) {
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (depth >= 4) continue;
            if (f->is_repeated()) {
                for (int k = 0; k < r->FieldSize(m, f); ++k) scalarsOf(*r->MutableRepeatedMessage(&m, f, k), out, depth + 1);
            } else {
                scalarsOf(*r->MutableMessage(&m, f), out, depth + 1);
            }
        } else if (!f->is_repeated()) {
            out.emplace_back(&m, f);
        }
    }
}

// The field given another value of its kind: a number moved by 1 to 50, a text another, a
// flag turned, an enum's next value.
void changeField(gp::Message& m, const gp::FieldDescriptor* f, MonkeyChoices& c) {
    const gp::Reflection* r = m.GetReflection();
    const int by = 1 + static_cast<int>(c.draw(50));
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&m, f, r->GetInt32(m, f) + by); break;
        case gp::FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&m, f, r->GetInt64(m, f) + by); break;
        case gp::FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(&m, f, r->GetUInt32(m, f) + static_cast<uint32_t>(by)); break;
        case gp::FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(&m, f, r->GetUInt64(m, f) + static_cast<uint64_t>(by)); break;
        case gp::FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(&m, f, r->GetFloat(m, f) + static_cast<float>(by)); break;
        case gp::FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(&m, f, r->GetDouble(m, f) + by); break;
        case gp::FieldDescriptor::CPPTYPE_BOOL: r->SetBool(&m, f, !r->GetBool(m, f)); break;
        case gp::FieldDescriptor::CPPTYPE_STRING: r->SetString(&m, f, r->GetString(m, f) + "v" + std::to_string(by)); break;
        case gp::FieldDescriptor::CPPTYPE_ENUM: {
            const gp::EnumDescriptor* e = f->enum_type();
            const int at = r->GetEnum(m, f)->index();
            r->SetEnum(&m, f, e->value((at + 1) % e->value_count()));
            break;
        }
        default: break;
    }
}

// The number to 0, or (most) to the largest its type holds.
void zero(gp::Message& m, const gp::FieldDescriptor* f, bool most = false) {
    const gp::Reflection* r = m.GetReflection();
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&m, f, most ? INT32_MAX : 0); break;
        case gp::FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&m, f, most ? INT64_MAX : 0); break;
        case gp::FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(&m, f, most ? UINT32_MAX : 0); break;
        case gp::FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(&m, f, most ? UINT64_MAX : 0); break;
        default: break;
    }
}

bool isNumber(const gp::FieldDescriptor* f) {
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32:
        case gp::FieldDescriptor::CPPTYPE_INT64:
        case gp::FieldDescriptor::CPPTYPE_UINT32:
        case gp::FieldDescriptor::CPPTYPE_UINT64: return true;
        default: return false;
    }
}

// The times of a world a player lives in, on the server's clock: what ends (an activity, a
// season, a draw) ends a week after now, what starts started a day before, so its window shows it
// running, as against the built numbers near 0 that put every end in the past.
void liveTimes(gp::Message& m, int64_t now, int depth = 0) {
    const gp::Reflection* r = m.GetReflection();
    // Every time of a record, those the build left out too (an end left out is no end at all).
    for (int i = 0; i < m.GetDescriptor()->field_count(); ++i) {
        const gp::FieldDescriptor* f = m.GetDescriptor()->field(i);
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (f->is_repeated() ? r->FieldSize(m, f) == 0 : !r->HasField(m, f)) continue;
            if (depth >= 4) continue;
            const int n = f->is_repeated() ? r->FieldSize(m, f) : 1;
            for (int k = 0; k < n; ++k)
                liveTimes(f->is_repeated() ? *r->MutableRepeatedMessage(&m, f, k) : *r->MutableMessage(&m, f), now,
                          depth + 1);
            continue;
        }
        if (f->is_repeated() || !isNumber(f) || !named(f, {"time", "deadline"})) continue;
        int64_t v;
        if (named(f, {"end", "close", "expire", "deadline", "finish"}))
            v = now + 7 * 86400;
        else if (named(f, {"start", "begin", "open"}))
            v = now - 86400;
        else
            continue;
        switch (f->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&m, f, static_cast<int32_t>(v)); break;
            case gp::FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&m, f, v); break;
            case gp::FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(&m, f, static_cast<uint32_t>(v)); break;
            case gp::FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(&m, f, static_cast<uint64_t>(v)); break;
            default: break;
        }
    }
}

// A list whose records are told apart by a kind (an enum: a pass's index, a task's kind) holds a
// record of every kind: a store keeps each kind apart, and a window that shows one kind (the
// bought pass) finds it. A kind the draw left out is a copy of the list's first record, its own
// flags set (the kind held: a pass bought, a task done), at the list's end.
constexpr int kMostKinds = 12;
void everyKindListed(gp::Message& m, int depth = 0) {
    const gp::Reflection* r = m.GetReflection();
    std::vector<const gp::FieldDescriptor*> set;
    r->ListFields(m, &set);
    for (const gp::FieldDescriptor* f : set) {
        if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (!f->is_repeated()) {
            if (depth < 2) everyKindListed(*r->MutableMessage(&m, f), depth + 1);
            continue;
        }
        const gp::Descriptor* record = f->message_type();
        const gp::FieldDescriptor* kind = nullptr;
        for (int i = 0; i < record->field_count() && kind == nullptr; ++i)
            if (record->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_ENUM && !record->field(i)->is_repeated())
                kind = record->field(i);
        if (kind == nullptr || kind->enum_type()->value_count() > kMostKinds || r->FieldSize(m, f) == 0) continue;
        std::set<int> listed;
        for (int k = 0; k < r->FieldSize(m, f); ++k) {
            const gp::Message& e = r->GetRepeatedMessage(m, f, k);
            listed.insert(e.GetReflection()->GetEnumValue(e, kind));
        }
        const std::unique_ptr<gp::Message> first(r->GetRepeatedMessage(m, f, 0).New());
        first->CopyFrom(r->GetRepeatedMessage(m, f, 0));
        for (int v = 0; v < kind->enum_type()->value_count(); ++v) {
            const int value = kind->enum_type()->value(v)->number();
            if (listed.count(value)) continue;
            gp::Message* added = r->AddMessage(&m, f);
            added->CopyFrom(*first);
            const gp::Reflection* ar = added->GetReflection();
            ar->SetEnumValue(added, kind, value);
            for (int i = 0; i < record->field_count(); ++i)
                if (record->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_BOOL && !record->field(i)->is_repeated())
                    ar->SetBool(added, record->field(i), true);
        }
    }
}

}  // namespace

// The full syncs are the base's already: the world's would take their place (the pets the
// pet hub opens on, the own role).
bool FreshOpen::Impl::isFullSync(int id) const {
    for (const MonkeyMessages::Schema& s : mi->messages.fullSyncs)
        if (s.id == id) return true;
    return false;
}

// Every store's every kind of message, its lists full, ids the sample root's: the world every run
// starts from (the full syncs before it, the own role after). A message that takes the app out of
// the lobby is left out, as no window lives through it. The full world's lists are long, the
// filled state's (a class no press reached on the plain one) shorter, never empty. Else only
// the stores no clear empties (the server's clock) get one of each kind, or what a group sent them
// would stay.
void FreshOpen::Impl::fillWorld() {
    mi->messages.fullLists = o.fullWorld ? kWorldLists : storesFilled ? kFilledLists : 0;
    for (const Store& store : stores) {
        if (store.extraClear) continue;  // a test's store starts as the test made it
        if (!storesFilled && store.clear != nullptr) continue;
        for (const int id : store.ids)
            for (const MonkeyMessages::Schema& s : mi->messages.schemas) {
                if (s.id != id || (storesFilled && isFullSync(s.id))) continue;
                std::string bytes = built(s, nullptr, nullptr);
                // The filled world's: the plain state stays as CI's matrix knows it.
                if (const std::unique_ptr<gp::Message> m = mi->messages.fullLists > 0 ? mi->messages.parsed(s, bytes) : nullptr) {
                    liveTimes(*m, CTimeMgr::Instance()->GetCurTime());
                    everyKindListed(*m);
                    bytes = m->SerializePartialAsString();
                }
                deliver(s.id, bytes);
                if (inLobby())
                    base.emplace_back(s.id, bytes);
                else
                    enterLobby();
            }
    }
    mi->messages.fullLists = 0;
}

// The filled world's cards stand at a level their table has: the full sync's draw puts a card
// of two levels at up to 5, a level no player's card reaches, where it has no grade and its
// window shows no page of one (a pet's growth tasks). And the player holds every pet and
// expression the tables know and carries as many of each as the carry holds, the first held in
// its positions and no other (the sync's draw puts pets at any position, past the carry's too), so
// a card taken on beside them goes through the carry's choice of which to put down. Of every
// class of card the table holds, the player holds the first by id at a level, as a bag's item
// that needs a card of that class (an experience card's) finds one. The pets have grown, and the
// growth tasks of the pets grown to their grade are taken.
void FreshOpen::Impl::heldAsPlayed(gp::Message& sync) {
    constexpr int kExpressionType = 107;
    if (!storesFilled) return;
    if (sync.GetDescriptor()->full_name() == pto::logic::SPetFightArrayInfo().GetTypeName()) {
        positionsAsPlayed(sync);
        return;
    }
    if (sync.GetDescriptor()->full_name() == pto::common::SSynRoleInfo().GetTypeName()) {
        rankedAsPlayed(sync);
        return;
    }
    if (sync.GetDescriptor()->full_name() == pto::logic::SPetGrowthInfo().GetTypeName()) {
        grownAsPlayed(sync);
        return;
    }
    if (sync.GetDescriptor()->full_name() == pto::assign::STaskInfo().GetTypeName()) {
        pto::assign::STaskInfo tasks;
        if (!tasks.ParsePartialFromString(sync.SerializePartialAsString())) return;
        for (const int id : grownTasks) {
            const auto* row = zeph::xconf::TableConfigs::get<config::task::PetGrowthTaskConfig>(id);
            if (row == nullptr) continue;
            pto::assign::TaskProgress* t = tasks.add_infos();
            t->set_taskid(static_cast<uint32_t>(id));
            t->set_progress(static_cast<uint32_t>(std::max(0, row->TargetCount)));
            t->set_finish(true);
            t->set_taskenum(pto::assign::TaskEnum_7);
        }
        sync.ParsePartialFromString(tasks.SerializePartialAsString());
        return;
    }
    if (sync.GetDescriptor()->full_name() != pto::logic::SSyncEnhanceInfo().GetTypeName()) return;
    pto::logic::SSyncEnhanceInfo cards;
    if (!cards.ParsePartialFromString(sync.SerializePartialAsString())) return;
    // Of the kinds a player carries, every card the tables know is held, so the carry is full and
    // a card is left beside it.
    const std::map<int, int> carries = {{CEnhanceMgr::kPetType, config::skill::EnhanceModule::pet},
                                        {kExpressionType, config::skill::EnhanceModule::expression}};
    std::set<uint32_t> held;
    for (const pto::logic::EnhanceInfo& card : cards.enhanceinfos()) held.insert(card.uid());
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::skill::EnhanceConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::skill::EnhanceConfig*>(conf);
        if (row == nullptr || id <= 0 || !carries.count(row->CardType) || held.count(static_cast<uint32_t>(id))) continue;
        pto::logic::EnhanceInfo* card = cards.add_enhanceinfos();
        card->set_uid(static_cast<uint32_t>(id));
        card->set_level(1);
        card->set_unlocked(true);
        card->set_isowned(true);
        card->set_choosedsite(-1);
    }
    std::map<int, int> firstOfClass;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::skill::EnhanceConfig::runtime_typeid()))
        if (conf != nullptr && id > 0)
            firstOfClass.try_emplace(static_cast<const config::skill::EnhanceConfig*>(conf)->CardClass, static_cast<int>(id));
    for (const auto& [cardClass, id] : firstOfClass) {
        pto::logic::EnhanceInfo* first = nullptr;
        for (pto::logic::EnhanceInfo& card : *cards.mutable_enhanceinfos())
            if (static_cast<int>(card.uid()) == id) first = &card;
        if (first == nullptr) {
            first = cards.add_enhanceinfos();
            first->set_uid(static_cast<uint32_t>(id));
            first->set_choosedsite(-1);
        }
        if (first->level() == 0) first->set_level(1);
        first->set_unlocked(true);
        first->set_isowned(true);
    }
    std::map<int, int> carried;
    for (pto::logic::EnhanceInfo& card : *cards.mutable_enhanceinfos()) {
        const auto* row = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(static_cast<int>(card.uid()));
        if (row == nullptr) continue;
        if (!row->Levels.empty() && card.level() > row->Levels.size())
            card.set_level(static_cast<uint32_t>(row->Levels.size()));
        if (const auto carry = carries.find(row->CardType); carry != carries.end()) {
            int& n = carried[row->CardType];
            card.set_choosedsite(card.level() > 0 && n < carry->second ? n++ : -1);
        }
    }
    sync.ParsePartialFromString(cards.SerializePartialAsString());
}

namespace {

constexpr int kGradeCost = 1;  // a level's grade, after its quality

// A card of that kind and class made on the model card (its texts, pictures and levels, each level
// a row of its own naming the new card, of that grade when one is given). Its pieces stay the
// model's alone, and so do its pet growth and holy sites when the kind is another.
void madeCard(const config::skill::EnhanceConfig& model, int id, int type, int cardClass, int& nextLevelId,
              int grade = 0) {
    using config::skill::EnhanceConfig;
    using config::skill::EnhanceLevelConfig;
    const bool sameKind = model.CardType == type && model.CardClass == cardClass;
    auto* c = configrows::row<EnhanceConfig>(id);
    c->Name = model.Name + " " + std::to_string(id);
    c->Icon = model.Icon;
    c->Note = model.Note;
    c->Description = model.Description;
    c->SourceText = model.SourceText;
    c->SourceType = model.SourceType;
    c->CardClass = cardClass;
    c->CardType = type;
    c->SortOrder = model.SortOrder;
    c->ListState = model.ListState;
    c->GradeBars = model.GradeBars;
    if (model.OfferTime) {
        c->OfferTime = std::make_unique<config::common::OpenTime>();
        c->OfferTime->StartTime = model.OfferTime->StartTime;
        c->OfferTime->EndTime = model.OfferTime->EndTime;
    }
    c->Param1 = model.Param1;
    c->Param2 = model.Param2;
    c->Param3 = model.Param3;
    c->Model = model.Model;
    c->FightPower = model.FightPower;
    if (sameKind) {
        c->PetGrowth = model.PetGrowth;
        c->HolyRelation = model.HolyRelation;
        c->SiteCosts = model.SiteCosts;
    }
    for (const EnhanceLevelConfig* from : model.Levels) {
        if (from == nullptr) continue;
        auto* l = configrows::row<EnhanceLevelConfig>(nextLevelId++);
        l->Name = from->Name;
        l->Card = c;
        l->Param1 = from->Param1;
        l->SkillEntry = from->SkillEntry;
        l->Text1 = from->Text1;
        l->Text2 = from->Text2;
        l->Text3 = from->Text3;
        l->Text4 = from->Text4;
        l->Costs = from->Costs;
        if (grade > 0) l->Costs[kGradeCost] = grade;
        if (from->Material) {
            l->Material = std::make_unique<EnhanceLevelConfig::UpgardeMaterial>();
            l->Material->Item = from->Material->Item;
            l->Material->Param = from->Material->Param;
            l->Material->Count = from->Material->Count;
        }
        l->PourCount = from->PourCount;
        l->RequiredLevel = from->RequiredLevel;
        l->Param3 = from->Param3;
        l->HeroConfigId = from->HeroConfigId;
        c->Levels.push_back(l);
    }
}

// A pet's growth task made on the model task for that pet, after the task `before` (0: none),
// at that place of the pet's chain.
void madeGrowthTask(const config::task::PetGrowthTaskConfig& model, int id, int pet, int before, int sortWeight) {
    using config::task::PetGrowthTaskConfig;
    auto* t = configrows::row<PetGrowthTaskConfig>(id);
    t->Title = model.Title;
    t->Description = model.Description;
    t->Icon = model.Icon;
    t->TargetCount = model.TargetCount;
    t->ConditionType = model.ConditionType;
    for (const auto& p : model.Params)
        if (p) {
            auto copy = std::make_unique<PetGrowthTaskConfig::TaskParam>();
            copy->Values = p->Values;
            t->Params.push_back(std::move(copy));
        }
    for (const auto& p : model.Prizes)
        if (p) {
            auto copy = std::make_unique<PetGrowthTaskConfig::TaskPrize>();
            copy->ItemId = p->ItemId;
            copy->Count = p->Count;
            t->Prizes.push_back(std::move(copy));
        }
    if (before != 0) t->PreTaskIds.push_back(before);
    t->Param10 = model.Param10;
    t->SortWeight = sortWeight;
    t->JumpType = model.JumpType;
    t->JumpParams = model.JumpParams;
    t->ExtraPrize = std::make_unique<PetGrowthTaskConfig::PetGrowthExtraPrize>();
    t->ExtraPrize->EnhanceId = pet;
    if (model.ExtraPrize) {
        t->ExtraPrize->Gains = model.ExtraPrize->Gains;
        t->ExtraPrize->GivesSkill = model.ExtraPrize->GivesSkill;
    }
    t->RewardTag = model.RewardTag;
    t->FinishIcon = model.FinishIcon;
    if (model.Model) {
        t->Model = std::make_unique<PetGrowthTaskConfig::ModelParameters>();
        t->Model->ScalePercent = model.Model->ScalePercent;
        t->Model->OffsetX = model.Model->OffsetX;
        t->Model->OffsetY = model.Model->OffsetY;
    }
}

}  // namespace

// The card table of the filled world holds what a player meets in the card windows: of each kind a
// player carries (pets, expressions) one card more than the carry holds, so one is left beside a
// full carry, and a hero card of the class the team screens list. A card the sample lacks is made
// on the table's first card of its kind, else on the table's first card, under an id past the
// table's last. Made once: the filled world keeps them, the plain state never has them.
void FreshOpen::Impl::cardsAsPlayed() {
    using config::skill::EnhanceConfig;
    using config::skill::EnhanceLevelConfig;
    using config::task::PetGrowthTaskConfig;
    constexpr int kExpressionType = 107;
    const auto& cards = zeph::xconf::TableConfigs::getTableConf_internal(EnhanceConfig::runtime_typeid());
    const auto& levels = zeph::xconf::TableConfigs::getTableConf_internal(EnhanceLevelConfig::runtime_typeid());
    if (cards.empty()) return;
    struct Kind {
        int type, cardClass, most;
    };
    const Kind kinds[] = {
        {CEnhanceMgr::kPetType, CEnhanceMgr::kPetType, config::skill::EnhanceModule::pet + 1},
        {kExpressionType, kExpressionType, config::skill::EnhanceModule::expression + 1},
        {CPetFightingModel::kHeroType, CPetFightingModel::kHeroClass, 1},
    };
    int nextId = cards.rbegin()->first + 1;
    int nextLevelId = levels.empty() ? 1 : levels.rbegin()->first + 1;
    const auto* first = static_cast<const EnhanceConfig*>(cards.begin()->second);
    for (const Kind& k : kinds) {
        const EnhanceConfig* model = nullptr;
        int held = 0;
        for (const auto& [id, conf] : cards) {
            const auto* c = static_cast<const EnhanceConfig*>(conf);
            if (c == nullptr || id <= 0 || c->CardType != k.type || c->CardClass != k.cardClass) continue;
            ++held;
            if (model == nullptr) model = c;
        }
        if (model == nullptr) model = first;
        if (model == nullptr) continue;
        for (; held < k.most; ++held) madeCard(*model, nextId++, k.type, k.cardClass, nextLevelId);
    }
    // A pet grown as far as a pet grows: of each grade of the growth screen's life page that no
    // pet's levels reach, a pet made on the table's first pet whose levels are of that grade.
    struct GradePath {
        int grade, tasks;  // the grade and the length of its path of growth tasks
    };
    constexpr GradePath kLifeGrades[] = {{4, 3}, {5, 5}, {6, 7}};
    std::set<int> reached;
    const EnhanceConfig* firstPet = nullptr;
    for (const auto& [id, conf] : cards) {
        const auto* c = static_cast<const EnhanceConfig*>(conf);
        if (c == nullptr || id <= 0 || c->CardType != CEnhanceMgr::kPetType) continue;
        if (firstPet == nullptr) firstPet = c;
        for (const EnhanceLevelConfig* l : c->Levels)
            if (l != nullptr) reached.insert(l->Costs[kGradeCost]);
    }
    if (firstPet == nullptr) return;
    const auto& tasks = zeph::xconf::TableConfigs::getTableConf_internal(PetGrowthTaskConfig::runtime_typeid());
    const auto* firstTask = tasks.empty() ? nullptr : static_cast<const PetGrowthTaskConfig*>(tasks.begin()->second);
    int nextTaskId = tasks.empty() ? 1 : tasks.rbegin()->first + 1;
    for (const GradePath& path : kLifeGrades) {
        if (reached.count(path.grade)) continue;
        const int pet = nextId++;
        madeCard(*firstPet, pet, CEnhanceMgr::kPetType, CEnhanceMgr::kPetType, nextLevelId, path.grade);
        // Grown to its grade, it has done the growth tasks of its path: a chain as long as the
        // path, made on the table's first task, each after the one before, all taken.
        if (firstTask == nullptr) continue;
        int before = 0;
        for (int k = 0; k < path.tasks; ++k) {
            const int id = nextTaskId++;
            madeGrowthTask(*firstTask, id, pet, before, firstTask->SortWeight + k);
            grownTasks.insert(id);
            before = id;
        }
    }
}

// The player has unlocked fewer team positions than the price table prices, so the next one
// is for sale: the draw unlocks any number, past the table's last price too, where a position's
// lock offers nothing to buy.
void FreshOpen::Impl::positionsAsPlayed(gp::Message& sync) {
    pto::logic::SPetFightArrayInfo teams;
    if (!teams.ParsePartialFromString(sync.SerializePartialAsString())) return;
    const size_t priced =
        zeph::xconf::TableConfigs::getTableConf_internal(config::petfight::PetFightPositionUnlock::runtime_typeid()).size();
    if (priced == 0 || static_cast<size_t>(teams.unlockpositions_size()) < priced) return;
    teams.mutable_unlockpositions()->Truncate(static_cast<int>(priced) - 1);
    sync.ParsePartialFromString(teams.SerializePartialAsString());
}

// The pets of the filled world have grown as a player's: every pet card the tables know has its
// growth record (the sync's draw names pets nobody holds), at the first step of its growth group
// and that step's lowest level; the first pet by id with a step above its first stands at the
// step's level limit, where its growth page offers the step-up.
void FreshOpen::Impl::grownAsPlayed(gp::Message& sync) {
    using config::pet::PetStepupConfig;
    using config::skill::EnhanceConfig;
    pto::logic::SPetGrowthInfo growth;
    if (!growth.ParsePartialFromString(sync.SerializePartialAsString())) return;
    const pto::logic::PetGrowth drawn = growth.petgrowth_size() > 0 ? growth.petgrowth(0) : pto::logic::PetGrowth();
    growth.clear_petgrowth();
    bool atLimit = false;
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(EnhanceConfig::runtime_typeid())) {
        const auto* pet = static_cast<const EnhanceConfig*>(conf);
        if (pet == nullptr || id <= 0 || pet->CardType != CEnhanceMgr::kPetType) continue;
        std::map<int, const PetStepupConfig*> steps;
        for (const auto& [stepId, stepConf] :
             zeph::xconf::TableConfigs::getTableConf_internal(PetStepupConfig::runtime_typeid()))
            if (const auto* step = static_cast<const PetStepupConfig*>(stepConf); step != nullptr && step->StepGroup == pet->PetGrowth[1])
                steps.emplace(step->Step, step);
        if (steps.empty()) continue;
        const auto& [step, row] = *steps.begin();
        const bool limit = !atLimit && steps.size() > 1;
        atLimit = atLimit || limit;
        pto::logic::PetGrowth* g = growth.add_petgrowth();
        *g = drawn;
        g->set_enhanceuid(static_cast<uint32_t>(id));
        g->set_step(static_cast<uint32_t>(step));
        g->set_lv(static_cast<uint32_t>(std::max(1, limit ? row->MaxLevel : row->MinLevel)));
        g->set_exp(0);
    }
    sync.ParsePartialFromString(growth.SerializePartialAsString());
}

namespace {
// The ladder's highest tier, 0 when the tables hold none.
int topTier() {
    int top = 0, topOrder = 0;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::fight::FightLevelConfig::runtime_typeid())) {
        const auto* tier = static_cast<const config::fight::FightLevelConfig*>(conf);
        if (tier != nullptr && tier->TierOrder > topOrder) {
            topOrder = tier->TierOrder;
            top = static_cast<int>(id / 10000);
        }
    }
    return top;
}
}  // namespace

// The player of the filled world stands on the ladder's highest tier, as one who played a while
// (the built sync leaves the fight level out, a rank no player who fought holds).
void FreshOpen::Impl::rankedAsPlayed(gp::Message& sync) {
    pto::common::SSynRoleInfo role;
    if (!role.ParsePartialFromString(sync.SerializePartialAsString()) || (role.has_isself() && !role.isself())) return;
    const int top = topTier();
    if (top <= 0) return;
    role.mutable_competiotioninfo()->set_fightlevel(static_cast<uint32_t>(top));
    sync.ParsePartialFromString(role.SerializePartialAsString());
}

// A rank a built message names is the role's own tier, one the ladder holds: a match's rank sync
// of a tier no table knows is none the server sends, and shows no rank panel.
void FreshOpen::Impl::fightLevelsAsPlayed(gp::Message& m) {
    const int top = topTier();
    if (top <= 0) return;
    const gp::Reflection* r = m.GetReflection();
    std::vector<const gp::FieldDescriptor*> set;
    r->ListFields(m, &set);
    static const std::string kEnd = "fightlevel";
    for (const gp::FieldDescriptor* f : set) {
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (f->is_repeated())
                for (int k = 0; k < r->FieldSize(m, f); ++k) fightLevelsAsPlayed(*r->MutableRepeatedMessage(&m, f, k));
            else
                fightLevelsAsPlayed(*r->MutableMessage(&m, f));
            continue;
        }
        const std::string name = lowerCase(f->name());
        if (f->is_repeated() || name.size() < kEnd.size() ||
            name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
            continue;
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_UINT32) r->SetUInt32(&m, f, static_cast<uint32_t>(top));
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_INT32) r->SetInt32(&m, f, top);
    }
}

namespace {

// Of each item a pet's step-up or a recipe pays with (a recipe's piece of equipment is no item
// of the bag), the most one of them asks.
std::map<int, int> costsAsked() {
    std::map<int, int> asked;
    auto ask = [&asked](const config::item::BaseItemConfig* item, int count) {
        if (item == nullptr || item->Id <= 0 || count <= 0) return;
        int& most = asked[item->Id];
        most = std::max(most, count);
    };
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::pet::PetStepupConfig::runtime_typeid()))
        if (const auto* step = static_cast<const config::pet::PetStepupConfig*>(conf))
            for (const auto& cost : step->Costs)
                if (cost) ask(cost->Item, cost->Count);
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::equip::EquipProduceConfig::runtime_typeid()))
        if (const auto* recipe = static_cast<const config::equip::EquipProduceConfig*>(conf))
            for (const auto& m : recipe->Materials)
                if (m && m->Item != nullptr && m->Item->Classification[0] != EquiDataMgr::kEquipMaterialBag)
                    ask(m->Item, m->Count);
    return asked;
}

}  // namespace

// A bag a player who played a while holds: of every kind of item the tables know (its big and
// small type), the first two by id, the first held several times and the second once, so a
// press that needs an item of a kind, or one held more than once, finds it; and of every item
// a pet's step-up or a recipe pays with, what it asks, so each can be paid once (the draw's few
// of a kind pay for neither).
void FreshOpen::Impl::fillBag() {
    std::map<std::pair<int, int>, std::vector<int>> byKind;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::item::BaseItemConfig::runtime_typeid())) {
        const auto* item = static_cast<const config::item::BaseItemConfig*>(conf);
        if (item == nullptr || id <= 0) continue;
        std::vector<int>& ids = byKind[{item->Classification[0], item->Classification[1]}];
        if (ids.size() < 2) ids.push_back(static_cast<int>(id));
    }
    pto::backpack::SSynItem bag;
    bag.set_shownewitem(false);
    for (const auto& [kind, ids] : byKind)
        for (size_t k = 0; k < ids.size(); ++k) {
            pto::backpack::ItemInfo* info = bag.add_info();
            info->set_itemid(static_cast<uint32_t>(ids[k]));
            info->set_itemnum(k == 0 ? 2 + static_cast<uint32_t>(values.draw(8)) : 1);
        }
    for (const auto& [id, count] : costsAsked()) {
        pto::backpack::ItemInfo* held = nullptr;
        for (pto::backpack::ItemInfo& info : *bag.mutable_info())
            if (static_cast<int>(info.itemid()) == id) held = &info;
        if (held == nullptr) {
            held = bag.add_info();
            held->set_itemid(static_cast<uint32_t>(id));
        }
        held->set_itemnum(std::max(held->itemnum(), static_cast<uint32_t>(count)));
    }
    base.emplace_back(zeph::net::ProtocolMap::idOf<pto::backpack::SSynItem>(), bag.SerializePartialAsString());
}

// The activities a server lists at the login (the list it sends unasked), whole: of every way
// of showing one (its tab), an activity of exchanges (one the bag pays for, one it does not)
// and one of tasks (one reached, one under way), whose sub-activities it names by uid, each
// linking a page. The built list names uids no record holds and
// pays with items nobody holds, so no row of it can be pressed to what it opens.
void FreshOpen::Impl::fillActivities() {
    namespace pa = pto::activity;
    // What the bag holds (its first item held several times) pays the exchange: the last bag of
    // the base, which the login's full sync came before.
    uint32_t held = 0, heldNum = 0;
    for (auto at = base.rbegin(); at != base.rend() && held == 0; ++at) {
        pto::backpack::SSynItem bag;
        if (at->first != zeph::net::ProtocolMap::idOf<pto::backpack::SSynItem>() || !bag.ParsePartialFromString(at->second))
            continue;
        for (const pto::backpack::ItemInfo& i : bag.info())
            if (i.itemnum() > 1 && held == 0) {
                held = i.itemid();
                heldNum = i.itemnum();
            }
    }
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    pa::SDynamicActivityListNotice list;
    list.set_optype(pa::DynamicActivityOpType_1);
    uint32_t uid = 1;
    struct Sub {
        pa::DynamicActivityFuncType kind;
        uint32_t progress, target, cost;
    };
    const std::vector<std::vector<Sub>> activities = {
        {{pa::DynamicActivityFuncType_1, 0, 5, 1}, {pa::DynamicActivityFuncType_1, 0, 5, heldNum + 5}},
        {{pa::DynamicActivityFuncType_0, 3, 3, 0}, {pa::DynamicActivityFuncType_0, 1, 3, 0}}};
    for (int show = pa::DynamicActivityShowType_MIN; show <= pa::DynamicActivityShowType_MAX; ++show) {
        if (!pa::DynamicActivityShowType_IsValid(show)) continue;
        for (const std::vector<Sub>& subs : activities) {
            pa::SDynamicActivity* act = list.add_act();
            act->set_uid(uid++);
            pa::SDynamicActivityConfig* config = act->mutable_actconfig();
            config->set_uid(act->uid());
            config->set_title("activity " + std::to_string(act->uid()));
            config->set_content("https://127.0.0.1:1/activity/" + std::to_string(act->uid()));
            config->set_activitybegin(static_cast<uint32_t>(now - 86400));
            config->set_activityend(static_cast<uint32_t>(now + 7 * 86400));
            config->set_activityshowtype(static_cast<pa::DynamicActivityShowType>(show));
            for (const Sub& s : subs) {
                pa::SDynamicSubActivity* sub = list.add_subact();
                sub->set_uid(uid++);
                sub->set_progress(s.progress);
                config->add_subuid(sub->uid());
                pa::SDynamicSubActivityConfig* c = sub->mutable_actconfig();
                c->set_uid(sub->uid());
                c->set_subtitle("sub-activity " + std::to_string(sub->uid()));
                c->set_subactivityvalue(s.target);
                c->set_functype(s.kind);
                pa::SDynamicSubActivityItem* prize = c->add_prizeitem();
                prize->set_itemid(held);
                prize->set_itemnum(1);
                if (s.kind == pa::DynamicActivityFuncType_1 && held != 0) {
                    pa::SDynamicSubActivityItem* cost = c->add_exchangeitem();
                    cost->set_itemid(held);
                    cost->set_itemnum(s.cost);
                }
            }
        }
    }
    base.emplace_back(zeph::net::ProtocolMap::idOf<pa::SDynamicActivityListNotice>(), list.SerializePartialAsString());
}

void FreshOpen::Impl::fillPictures() {
    namespace pa = pto::activity;
    if (!pictureService) {
        std::ifstream in(o.resRoot + "/Ver_6/Image/zanwu.png", std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (png.empty()) engine::log("fresh-open: the world's picture %s/Ver_6/Image/zanwu.png does not read\n", o.resRoot.c_str());
        pictureService = std::make_unique<tresk::testsupport::LoopbackHttpServer>();
        for (const char* name : {"/bulletin/1.png", "/bulletin/2.png"}) pictureService->route(name, {200, png});
    }
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    pa::SActivityBulletinPictureNotice notice;
    // One of each frame: the titled one with its join button, the plain one.
    for (const int border : {1, 0}) {
        pa::SActivityBulletinPicture* b = notice.add_bulletin();
        b->set_showborder(border);
        b->set_title("bulletin " + std::to_string(notice.bulletin_size()));
        b->set_pictureurl(pictureService->url("/bulletin/" + std::to_string(notice.bulletin_size()) + ".png"));
        b->set_showpriority(static_cast<uint32_t>(notice.bulletin_size()));
        b->set_showbegin(static_cast<uint32_t>(now - 86400));
        b->set_showend(static_cast<uint32_t>(now + 7 * 86400));
    }
    const int id = zeph::net::ProtocolMap::idOf<pa::SActivityBulletinPictureNotice>();
    const std::string bytes = notice.SerializePartialAsString();
    base.emplace_back(id, bytes);
    deliver(id, bytes);
    auto fetched = [&notice] {
        for (const pa::SActivityBulletinPicture& b : notice.bulletin())
            if (!HttpFileDownload::getInstance()->getIsDownloadFile(b.pictureurl().c_str())) return false;
        return true;
    };
    for (int i = 0; i < kPictureFrames && !fetched(); ++i) frame();
    if (!fetched()) engine::log("fresh-open: the bulletin's pictures were not fetched in %d frames\n", kPictureFrames);
}

// The limited draw as a player meets it after its end: drawn, its winners listed. The world's
// built one is taken as it is, only drawn; a draw still running is the plain state's.
void FreshOpen::Impl::fillLimitDraw() {
    namespace pa = pto::activity;
    const int id = zeph::net::ProtocolMap::idOf<pa::SLimitDrawInfo>();
    pa::SLimitDrawInfo draw;
    draw.set_limitdrawid(1);
    for (auto at = base.rbegin(); at != base.rend(); ++at)
        if (at->first == id && draw.ParsePartialFromString(at->second)) break;
    draw.set_status(pa::LimitDrawStatus_4);
    if (draw.winuser().alllevelwinuser_size() == 0) {
        pa::LimitDrawUser* winner = draw.mutable_winuser()->add_alllevelwinuser();
        winner->set_userid("winner-1");
        winner->set_headicon(1);
        winner->set_nickname("winner 1");
    }
    base.emplace_back(id, draw.SerializePartialAsString());
}

// A group of one's own, open in the lobby: on the first system map (by id) whose group the team
// store keeps in the lobby, as it says once the group's message is in (a map of another room
// takes the app to that room). A lobby without one has no party slot that invites.
void FreshOpen::Impl::fillGroup() {
    const int id = zeph::net::ProtocolMap::idOf<pto::room::SGroupOpen>();
    std::vector<int64_t> maps;
    for (const auto& [map, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::fight::GameOpenConfig::runtime_typeid()))
        if (conf != nullptr && map > 0) maps.push_back(map);
    std::sort(maps.begin(), maps.end());
    for (const int64_t map : maps) {
        pto::room::SGroupOpen group;
        group.set_groupid(1);
        group.set_showgroupid(1);
        group.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(map));
        const std::string bytes = group.SerializePartialAsString();
        deliver(id, bytes);
        if (!inLobby()) {
            enterLobby();
            continue;
        }
        if (!CTeamMgr::Instance()->checkInMainSceneSysGame()) continue;
        base.emplace_back(id, bytes);
        return;
    }
}

// Per store with messages: its variations, its clear then a variation (a partial update on an
// empty store), a variation then the reconnect's syncs (an update then a full sync), two
// variations in a row, and its messages while the window's opening asks are out; the reconnect
// too while they are out.
void FreshOpen::Impl::addVariations(std::vector<Group>& all) {
    std::vector<Group> more;
    const int n = std::max(0, o.variations);
    for (const Store& s : stores) {
        if (s.ids.empty()) continue;
        const std::string own = s.name + (s.name.rfind("the ", 0) == 0 ? ": their messages" : ": its messages");
        auto variation = [&](int k) {
            Group g{own + " (" + nameOf(variationOf(k)) + (k > static_cast<int>(std::size(kVariations)) ? ", again" : "") +
                        ", " + std::to_string(k) + ")",
                    s.ids, nullptr};
            g.variation = k;
            g.ownGroup = own;
            return g;
        };
        for (int k = 1; k <= n; ++k) more.push_back(variation(k));
        if (n == 0) continue;
        void (*clear)() = s.clear;
        std::function<void()> extra = s.extraClear;
        if (clear != nullptr || extra) {
            Group g = variation(n > 1 ? 2 : 1);
            g.name = s.name + ": its clear, then " + g.name;
            g.before = [clear, extra] {
                if (clear != nullptr) clear();
                if (extra) extra();
            };
            more.push_back(std::move(g));
        }
        {
            Group g = variation(1);
            g.name += ", then the reconnect's syncs";
            g.after = [this] { reconnect(); };
            more.push_back(std::move(g));
        }
        if (n > 1) {
            Group g = variation(1);
            const Group second = variation(n);
            g.name += ", then " + second.name;
            g.after = [this, second] {
                Group again = second;
                for (const int id : again.ids)
                    if (!leaves.count(id))
                        if (const MonkeyMessages::Schema* schema = mi->messages.schemaOf(id))
                            deliver(id, groupMessage(again.name, *schema, [&] { return varied(again, *schema); }));
            };
            more.push_back(std::move(g));
        }
        {
            Group g{own + " while the opening's asks are out", s.ids, nullptr};
            g.ownGroup = own;
            g.asksOut = true;
            more.push_back(std::move(g));
        }
    }
    if (n > 0) {
        Group g{"the reconnect's syncs while the opening's asks are out", {}, [this] { reconnect(); }, true};
        g.asksOut = true;
        more.push_back(std::move(g));
    }
    for (Group& g : more) {
        g.varied = true;
        all.push_back(std::move(g));
    }
}

// FNV-1a: the same on every machine and build, unlike std::hash.
uint64_t stableHash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

std::vector<FreshOpen::Impl::Group*> FreshOpen::Impl::groupsFor(const std::string& cls) {
    std::vector<Group*> out, varied;
    for (Group& g : groups) (g.varied ? varied : out).push_back(&g);
    if (o.share > 0 && static_cast<int>(varied.size()) > o.share) {
        std::stable_sort(varied.begin(), varied.end(), [&](const Group* a, const Group* b) {
            return stableHash(cls + '\n' + a->name) < stableHash(cls + '\n' + b->name);
        });
        varied.resize(static_cast<size_t>(o.share));
        // In the order they were made: a store's variations, then its sequences.
        std::sort(varied.begin(), varied.end());
    }
    out.insert(out.end(), varied.begin(), varied.end());
    return out;
}

std::string FreshOpen::Impl::varied(const Group& g, const MonkeyMessages::Schema& s) {
    const Variation v = variationOf(g.variation);
    if (v == Variation::Anew) {
        mi->messages.fullLists = o.fullWorld ? kWorldLists : 0;
        std::string bytes = built(s, nullptr, nullptr);
        mi->messages.fullLists = 0;
        return bytes;
    }
    // An edit of the records the world holds (else of the group's own message).
    auto it = baseServed.find(s.id);
    const std::string from = it != baseServed.end()
                                 ? it->second
                                 : groupMessage(g.ownGroup, s, [&] { return built(s, nullptr, nullptr); });
    const std::unique_ptr<gp::Message> m = mi->messages.parsed(s, from);
    const ListAt list = firstList(*m);
    if (v == Variation::EntryGone && list.holder != nullptr) {
        const gp::Reflection* r = list.holder->GetReflection();
        for (int k = 1; k < r->FieldSize(*list.holder, list.field); ++k) r->SwapElements(list.holder, list.field, k - 1, k);
        r->RemoveLast(list.holder, list.field);
        return m->SerializePartialAsString();
    }
    if (v == Variation::EntryBefore && list.holder != nullptr) {
        const gp::Reflection* r = list.holder->GetReflection();
        gp::Message* added = r->AddMessage(list.holder, list.field);
        added->CopyFrom(r->GetRepeatedMessage(*list.holder, list.field, 0));
        // Another record of the tables, and ids of its own where no table names them.
        sampleIds(*added);
        std::vector<std::pair<gp::Message*, const gp::FieldDescriptor*>> fields;
        scalarsOf(*added, fields, 3);
        for (const auto& [holder, f] : fields)
            if (idLike(f) && isNumber(f)) changeField(*holder, f, values);
        for (int k = r->FieldSize(*list.holder, list.field) - 1; k > 0; --k) r->SwapElements(list.holder, list.field, k - 1, k);
        return m->SerializePartialAsString();
    }
    gp::Message& record = firstRecord(*m);
    std::vector<std::pair<gp::Message*, const gp::FieldDescriptor*>> fields;
    scalarsOf(record, fields, 3);
    if (v == Variation::CountZero || v == Variation::CountMost) {
        const bool most = v == Variation::CountMost;
        bool any = false;
        for (const auto& [holder, f] : fields)
            if (isNumber(f) && named(f, {"num", "count", "cnt", "amount", "times", "left"})) {
                zero(*holder, f, most);
                any = true;
            }
        if (!any)
            for (const auto& [holder, f] : fields)
                if (isNumber(f) && !idLike(f)) {
                    zero(*holder, f, most);
                    break;
                }
        return m->SerializePartialAsString();
    }
    // One field of the record, not one naming it: what one tab or one line shows.
    std::vector<std::pair<gp::Message*, const gp::FieldDescriptor*>> plain;
    for (const auto& field : fields)
        if (!idLike(field.second)) plain.push_back(field);
    if (!plain.empty()) {
        const auto& [holder, f] = values.oneOf(plain);
        changeField(*holder, f, values);
    }
    return m->SerializePartialAsString();
}

std::vector<FreshOpen::Impl::Group*> FreshOpen::Impl::sequencesFor(const std::string& cls,
                                                                 const std::vector<Group*>& moving) {
    sequenceParts.clear();
    if (!o.sequences) return {};
    auto wanted = [this](const std::string& name) {
        if (o.groups.empty()) return true;
        for (const std::string& g : o.groups)
            if (name.find(g) != std::string::npos) return true;
        return false;
    };
    auto part = [this](Group g) {
        sequenceParts.push_back(std::make_unique<Group>(std::move(g)));
        return sequenceParts.back().get();
    };
    // The first applied as alone (the same messages), then the second on top of it.
    auto then = [this](Group* first, Group* second, const std::string& secondName) {
        Group g{first->name + ", then " + secondName, {}, [this, first, second] {
                    if (apply(*first).empty()) apply(*second);
                }};
        g.everyStore = first->everyStore || second->everyStore;
        g.drawsOnly = true;
        return g;
    };
    std::vector<Group*> out;
    for (size_t k = 0; k < moving.size(); ++k) {
        Group* first = moving[k];
        // The next group that moved the copy: a change after another change.
        if (moving.size() > 1) {
            Group* second = moving[(k + 1) % moving.size()];
            if (wanted(second->name)) out.push_back(part(then(first, second, second->name)));
        }
        // Its own messages again on another set of values: other ids, a count to 0, to its most.
        if (!first->ids.empty() && first->variation == 0)
            for (const Variation v : {Variation::Anew, Variation::CountZero, Variation::CountMost}) {
                Group second{first->name + " (" + nameOf(v) + ")", first->ids, nullptr};
                second.variation = numberOf(v);
                second.ownGroup = first->name;
                Group* made = part(std::move(second));
                out.push_back(part(then(first, made, made->name)));
            }
        // An update, then a full sync.
        if (wanted("the reconnect's syncs")) {
            Group* made = part(Group{"the reconnect's syncs", {}, [this] { reconnect(); }, true});
            out.push_back(part(then(first, made, made->name)));
        }
    }
    if (out.size() > kSequences) {
        // The same on every run, in the order they were made (their messages are built in it).
        std::vector<Group*> byHash = out;
        std::stable_sort(byHash.begin(), byHash.end(), [&](const Group* a, const Group* b) {
            return stableHash(cls + '\n' + a->name) < stableHash(cls + '\n' + b->name);
        });
        byHash.resize(kSequences);
        std::erase_if(out, [&](const Group* g) { return std::find(byHash.begin(), byHash.end(), g) == byHash.end(); });
    }
    return out;
}

std::string FreshOpen::Impl::deliverGroup(Group& g) {
    if (g.before) g.before();
    for (const int id : g.ids) {
        if (leaves.count(id)) continue;
        const MonkeyMessages::Schema* schema = mi->messages.schemaOf(id);
        if (schema == nullptr) continue;
        deliver(id, groupMessage(g.name, *schema, [&] {
                    return g.variation == 0 ? built(*schema, nullptr, nullptr) : varied(g, *schema);
                }));
        if (atHome()) continue;
        leaves.insert(id);
        return schema->type->name() + " took the app out of the " + homeName();
    }
    if (g.after) {
        g.after();
        if (!atHome()) {
            g.after = nullptr;
            return g.name + ": what follows its messages took the app out";
        }
    }
    return "";
}

}  // namespace tresk::testkit
