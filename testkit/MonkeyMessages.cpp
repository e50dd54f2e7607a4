/*
 * Makes the messages the scripted servers send, and reads the app's requests, from schemas loaded
 * at run time. load() must come first: it fills the schema lists, the id index and the factory the
 * builders and readers here rest on; collectIds() then gives the id fields real records to name. A
 * body is filled from the seeded choices, then takes the request's own fields, then the scripted
 * ones, each step writing over the one before. The values come from one stream of draws, so a draw
 * added, dropped or moved changes what a seed produces from there on.
 */
#include "testkit/MonkeyMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <stdexcept>

#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "net/ProtocolMap.h"
#include "protocol/MessageAnswers.h"
#include "protocol/PtoRegistry.h"
#include "protocol/battle/PositionalMessage.h"

namespace tresk::testkit {

namespace gp = google::protobuf;
using zeph::net::ProtocolMap;

// The cast to unsigned char is needed: tolower is undefined for a negative char, which a byte of
// 0x80 or more is where char is signed.
std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {

// Goes by the ending of the name alone, in any case and whatever the field's type: "Id", "MapId"
// and "UserIds" pass. edge() asks it for numbers and text() for strings.
bool idField(const gp::FieldDescriptor* f) {
    const std::string n = lowerCase(f->name());
    return n == "id" || (n.size() > 2 && n.compare(n.size() - 2, 2, "id") == 0) ||
           (n.size() > 3 && n.compare(n.size() - 3, 3, "ids") == 0);
}
// Picks the pool idValue() draws from: a "HeroId" takes a card's id, a "MapId" one of any table's.
bool cardField(const gp::FieldDescriptor* f) {
    const std::string n = lowerCase(f->name());
    return n == "uid" || n.find("enhance") != std::string::npos || n.find("card") != std::string::npos ||
           n.find("hero") != std::string::npos || n.find("pet") != std::string::npos;
}

// The address fields (Ip, FrameIP, ClientIp...): the app resolves them, so they hold numeric
// addresses only. A made-up name would send the app to the machine's DNS server, outside the
// test, whose time-outs under load read as hangs.
bool addressField(const gp::FieldDescriptor* f) {
    const std::string& n = f->name();
    return n.size() >= 2 && n[n.size() - 2] == 'I' && (n.back() == 'p' || n.back() == 'P');
}

// The answer names what it answers: each singular field the request has under the same name
// and type is copied into it (a map, an id, a type).
void echo(const gp::Message& from, gp::Message& to) {
    // Reflection belongs to one message type, so each side is read or written through its own. The
    // walk is over the answer's fields; one the request left unset is skipped, and the answer
    // keeps the value it was filled with.
    const gp::Reflection* rf = from.GetReflection();
    const gp::Reflection* rt = to.GetReflection();
    for (int i = 0; i < to.GetDescriptor()->field_count(); ++i) {
        const gp::FieldDescriptor* t = to.GetDescriptor()->field(i);
        const gp::FieldDescriptor* f = from.GetDescriptor()->FindFieldByName(t->name());
        if (f == nullptr || f->is_repeated() || t->is_repeated() || f->cpp_type() != t->cpp_type() || !rf->HasField(from, f))
            continue;
        // One switch serves both sides because the kinds were found equal above; a getter or
        // setter of another kind is a fatal error in protobuf. Floats and doubles are not echoed.
        switch (t->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32: rt->SetInt32(&to, t, rf->GetInt32(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_INT64: rt->SetInt64(&to, t, rf->GetInt64(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_UINT32: rt->SetUInt32(&to, t, rf->GetUInt32(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_UINT64: rt->SetUInt64(&to, t, rf->GetUInt64(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_BOOL: rt->SetBool(&to, t, rf->GetBool(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_STRING: rt->SetString(&to, t, rf->GetString(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_MESSAGE:
                // Equal kinds only say that both are messages. CopyFrom between two different
                // message types is fatal, so the types themselves are compared; the descriptors
                // come from one pool, where a type has one address.
                if (t->message_type() == f->message_type()) rt->MutableMessage(&to, t)->CopyFrom(rf->GetMessage(from, f));
                break;
            case gp::FieldDescriptor::CPPTYPE_ENUM:
                if (t->enum_type() == f->enum_type()) rt->SetEnum(&to, t, rf->GetEnum(from, f));
                break;
            default: break;
        }
    }
}

// Whether the answer already names what the request asked: each field echo() would copy holds
// the request's value (an unset one its default, as the app reads it). Nested echoes aside.
bool echoHolds(const gp::Message& from, const gp::Message& to) {
    // The walk and the skip test are echo()'s and must stay in step with it: a kind copied there
    // but not compared here would let a wrong answer pass.
    const gp::Reflection* rf = from.GetReflection();
    const gp::Reflection* rt = to.GetReflection();
    for (int i = 0; i < to.GetDescriptor()->field_count(); ++i) {
        const gp::FieldDescriptor* t = to.GetDescriptor()->field(i);
        const gp::FieldDescriptor* f = from.GetDescriptor()->FindFieldByName(t->name());
        if (f == nullptr || f->is_repeated() || t->is_repeated() || f->cpp_type() != t->cpp_type() || !rf->HasField(from, f))
            continue;
        // Starts true, so what echo() does not copy (a float, a message or enum of another type)
        // cannot fail the answer.
        bool same = true;
        switch (t->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32: same = rt->GetInt32(to, t) == rf->GetInt32(from, f); break;
            case gp::FieldDescriptor::CPPTYPE_INT64: same = rt->GetInt64(to, t) == rf->GetInt64(from, f); break;
            case gp::FieldDescriptor::CPPTYPE_UINT32: same = rt->GetUInt32(to, t) == rf->GetUInt32(from, f); break;
            case gp::FieldDescriptor::CPPTYPE_UINT64: same = rt->GetUInt64(to, t) == rf->GetUInt64(from, f); break;
            case gp::FieldDescriptor::CPPTYPE_BOOL: same = rt->GetBool(to, t) == rf->GetBool(from, f); break;
            case gp::FieldDescriptor::CPPTYPE_STRING: same = rt->GetString(to, t) == rf->GetString(from, f); break;
            case gp::FieldDescriptor::CPPTYPE_MESSAGE:
                // Compared as bytes, in the partial form because a message without some required
                // field must still be comparable.
                if (t->message_type() == f->message_type())
                    same = rt->GetMessage(to, t).SerializePartialAsString() == rf->GetMessage(from, f).SerializePartialAsString();
                break;
            case gp::FieldDescriptor::CPPTYPE_ENUM:
                if (t->enum_type() == f->enum_type()) same = rt->GetEnumValue(to, t) == rf->GetEnumValue(from, f);
                break;
            default: break;
        }
        if (!same) return false;
    }
    return true;
}

// The positional encoding of a message built from its schema: every required integer or bool
// field first, untagged, in field-number order, then the other fields tagged (a battle or proxy
// message inside positional again, a stock one in its own encoding).
bool positionalField(const gp::FieldDescriptor* f) {
    // An untagged value is known by its place alone and cannot be left out, so an optional or
    // repeated field never qualifies. Required strings, enums and messages go to the tagged part
    // too.
    if (!f->is_required()) return false;
    switch (f->type()) {
        case gp::FieldDescriptor::TYPE_UINT32:
        case gp::FieldDescriptor::TYPE_INT32:
        case gp::FieldDescriptor::TYPE_SINT32:
        case gp::FieldDescriptor::TYPE_UINT64:
        case gp::FieldDescriptor::TYPE_INT64:
        case gp::FieldDescriptor::TYPE_BOOL: return true;
        default: return false;
    }
}
// Seven bits a byte, the lowest first, the high bit set while more follow. 300 gives 0xAC (its low
// seven bits, 0x2C, with the high bit) and then 0x02.
void varint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>(v | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}
// Writes in three passes: the untagged values, the other non-message fields, the messages. A
// message field therefore comes after the other tagged ones even when its number is lower, which a
// reader going by tags accepts.
std::string positional(const gp::Message& msg) {
    const gp::Descriptor* d = msg.GetDescriptor();
    const gp::Reflection* r = msg.GetReflection();
    std::vector<const gp::FieldDescriptor*> fields;
    for (int i = 0; i < d->field_count(); ++i) fields.push_back(d->field(i));
    // The descriptor lists fields as the .proto declares them, while the untagged values are told
    // apart by number order alone.
    std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->number() < b->number(); });
    std::string out;
    for (const gp::FieldDescriptor* f : fields) {
        if (!positionalField(f)) continue;
        switch (f->type()) {
            // Widened with its sign first, as the stock encoding does it: -1 becomes 64 set bits
            // and takes ten bytes, not five.
            case gp::FieldDescriptor::TYPE_INT32: varint(out, static_cast<uint64_t>(static_cast<int64_t>(r->GetInt32(msg, f)))); break;
            case gp::FieldDescriptor::TYPE_SINT32: {
                const int32_t v = r->GetInt32(msg, f);
                // Zigzag, which keeps small negatives short: -1 becomes 1, 1 becomes 2, -2 becomes
                // 3. The right shift spreads the sign over all 32 bits.
                varint(out, (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
                break;
            }
            case gp::FieldDescriptor::TYPE_UINT32: varint(out, r->GetUInt32(msg, f)); break;
            case gp::FieldDescriptor::TYPE_INT64: varint(out, static_cast<uint64_t>(r->GetInt64(msg, f))); break;
            case gp::FieldDescriptor::TYPE_UINT64: varint(out, r->GetUInt64(msg, f)); break;
            default: varint(out, r->GetBool(msg, f) ? 1 : 0); break;
        }
    }
    // The scalars, strings and enums in the stock encoding, which the tagged part shares.
    std::unique_ptr<gp::Message> rest(msg.New());
    // A copy, since the message is const and the fields written elsewhere have to be cleared. Left
    // in, the positional ones would go out a second time with tags.
    rest->CopyFrom(msg);
    for (const gp::FieldDescriptor* f : fields)
        if (positionalField(f) || f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) rest->GetReflection()->ClearField(rest.get(), f);
    // The partial form is needed: the required fields just cleared would otherwise count as
    // missing.
    out += rest->SerializePartialAsString();
    for (const gp::FieldDescriptor* f : fields) {
        if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) continue;
        const std::string package = f->message_type()->file()->package();
        // The package of the nested type decides its encoding, not the message around it, so
        // positional() recurses only into the battle and proxy types.
        const bool own = package == "pto.battle" || package == "pto.proxy";
        auto put = [&](const gp::Message& sub) {
            const std::string body = own ? positional(sub) : sub.SerializePartialAsString();
            // The tag is the field number shifted by three, with wire type 2 for a body led by its
            // length: field 3 gives 26. The body is encoded beforehand because its length goes out
            // first.
            varint(out, (static_cast<uint64_t>(f->number()) << 3) | 2);
            varint(out, body.size());
            out += body;
        };
        if (f->is_repeated()) {
            // Every entry gets its own tag and length, so an empty list writes nothing.
            for (int k = 0; k < r->FieldSize(msg, f); ++k) put(r->GetRepeatedMessage(msg, f, k));
        } else if (r->HasField(msg, f)) {
            put(r->GetMessage(msg, f));
        }
    }
    return out;
}

// An answer names what the request asked for in a field the names do not pair: the request's
// field, the answer's message field and the field within it (a string or a number of one type).
struct NestedEcho {
    // The request is matched by its short name, without the package; the three others are field
    // names, matched in their exact case.
    const char* request;
    const char* field;
    const char* holder;
    const char* inner;
};
constexpr NestedEcho kNestedEchoes[] = {
    // A creator's profile names that creator: the page opens only for the creator asked for.
    {"CCustomMapInfo", "UserId", "AuthorInfo", "AuthorUserId"},
    // A map's details name the map asked for: its window opens only on the answer about it.
    {"CGetMapInfo", "MapId", "MapInfo", "MapId"},
};

// Runs after echo(), for pairs whose names or nesting differ. With CGetMapInfo asking for MapId
// 12, the answer's MapInfo.MapId becomes 12. A row whose fields the schemas do not have, or whose
// request field is unset, is passed over.
void echoNested(const gp::Message& from, gp::Message& to) {
    for (const NestedEcho& e : kNestedEchoes) {
        if (from.GetDescriptor()->name() != e.request) continue;
        const gp::FieldDescriptor* f = from.GetDescriptor()->FindFieldByName(e.field);
        const gp::FieldDescriptor* h = to.GetDescriptor()->FindFieldByName(e.holder);
        if (f == nullptr || h == nullptr || f->is_repeated() || h->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE ||
            h->is_repeated() || !from.GetReflection()->HasField(from, f))
            continue;
        // Makes the holder if the filling left it out, so the id has somewhere to go. The tests
        // above come first because the call is fatal on a repeated or non-message field.
        gp::Message* held = to.GetReflection()->MutableMessage(&to, h);
        const gp::FieldDescriptor* in = held->GetDescriptor()->FindFieldByName(e.inner);
        if (in == nullptr || in->cpp_type() != f->cpp_type() || in->is_repeated()) continue;
        const gp::Reflection* rf = from.GetReflection();
        const gp::Reflection* rh = held->GetReflection();
        switch (f->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_STRING: rh->SetString(held, in, rf->GetString(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_UINT64: rh->SetUInt64(held, in, rf->GetUInt64(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_UINT32: rh->SetUInt32(held, in, rf->GetUInt32(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_INT64: rh->SetInt64(held, in, rf->GetInt64(from, f)); break;
            case gp::FieldDescriptor::CPPTYPE_INT32: rh->SetInt32(held, in, rf->GetInt32(from, f)); break;
            default: break;
        }
    }
}

// A field of that name in any case, or null.
const gp::FieldDescriptor* fieldNamed(const gp::Descriptor* d, const std::string& name) {
    // With two names that differ only in case, the first declared wins.
    for (int i = 0; i < d->field_count(); ++i)
        if (lowerCase(d->field(i)->name()) == lowerCase(name)) return d->field(i);
    return nullptr;
}

// A singular number or string as text (a number in decimal), none for other kinds.
std::optional<std::string> scalarText(const gp::Message& m, const gp::FieldDescriptor* d) {
    // Bools read as "1" or "0" and enums as their number, the forms setScalar() takes back. The
    // caller must have ruled out a repeated field, on which these getters are fatal.
    const gp::Reflection* r = m.GetReflection();
    switch (d->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: return std::to_string(r->GetInt32(m, d));
        case gp::FieldDescriptor::CPPTYPE_UINT32: return std::to_string(r->GetUInt32(m, d));
        case gp::FieldDescriptor::CPPTYPE_INT64: return std::to_string(r->GetInt64(m, d));
        case gp::FieldDescriptor::CPPTYPE_UINT64: return std::to_string(r->GetUInt64(m, d));
        case gp::FieldDescriptor::CPPTYPE_BOOL: return std::string(r->GetBool(m, d) ? "1" : "0");
        case gp::FieldDescriptor::CPPTYPE_ENUM: return std::to_string(r->GetEnumValue(m, d));
        case gp::FieldDescriptor::CPPTYPE_STRING: return r->GetString(m, d);
        default: return std::nullopt;
    }
}

// Requests whose answer the names do not give, with the field that makes it that answer.
const std::map<std::string, MonkeyMessages::Scripted>& scriptedAnswers() {
    // Keyed by the request's short name, each entry giving the answer's name and the fields set on
    // it last. "+1" is relative: it adds to the value the answer holds at that moment, so over an
    // earlier answer with Level 4 it gives 5.
    static const std::map<std::string, MonkeyMessages::Scripted> table = {
        // The activity list's open notice.
        {"CDynamicActivityOpenRequire", {"SDynamicActivityListNotice", "OpType", 4}},
        // The achievements' sync that opens their window (a sync without it only refreshes).
        {"CGetAchieveInfo", {"SSyncAchieveInfo", "OpenUI", 1}},
        // The egg machine's data asked by its button: not the automatic sync, which opens nothing.
        {"CGetEggSystemData", {"SEggSystemData", "AutoSyncData", 0}},
        // The recharge lists with the store open (a closed store answers with a tip).
        {"CGetRechargeFields", {"SGetRechargeFields", "OpenRecharge", 1}},
        // The mall's plans asked by the world map's button, which open it (a sync only redraws it).
        {"CGetEquipBoxData", {"SEquipBoxData", "OpenSyncData", 1}},
        // The island's level-up: its level one above the one the server last sent.
        {"CPetWeaponLevelUP", {"SPetWeaponInfo", {{"Level", "+1"}}}},
        // A pass task's reward: its experience takes the pass one level up.
        {"CBattlePassTaskReward", {"SBattlePassInfo", {{"Level", "+1"}}}},
        // A making's answer: the change of the making, which names the piece made.
        {"CEquipProduce", {"SEquipBackChange", "OpType", 6}},
    };
    return table;
}

}  // namespace

// Schema errors are the build's business (protoc compiled the same files): counted only.
void MonkeyMessages::SchemaErrors::AddError(const std::string& file, int line, int, const std::string& message) {
    // Counts each error but prints just the first five, so a broken schema tree does not flood the
    // log.
    if (errors++ < 5) std::fprintf(stderr, "monkey: schema %s:%d: %s\n", file.c_str(), line, message.c_str());
}

// Returns the reason for a failure, or an empty string when the schemas are ready. A row whose
// type cannot be found is dropped quietly; the load fails only when the table cannot be opened or
// not one ordinary message is found.
std::string MonkeyMessages::load(const std::string& root) {
    std::ifstream ids(root + "/MessageIds.inc");
    if (!ids) return "schemas: no MessageIds.inc in " + root;
    // Maps the root to the empty prefix, so imports are written relative to it, as
    // "logic/logic.proto" is.
    tree_.MapPath("", root);
    importer_ = std::make_unique<gp::compiler::Importer>(&tree_, &schemaErrors_);
    // Takes the id, the package and the type name from a row: PTO_MESSAGE(12, pto::logic::SName)
    // gives 12, "logic" and "SName". Tied to the line's start, it passes over rows commented out
    // with slashes and the positional rows, which have a pass of their own.
    const std::regex row(R"(^\s*PTO_MESSAGE\((\d+),\s*pto::(\w+)::(\w+)\))");
    std::string line;
    std::set<std::string> imported;
    while (std::getline(ids, line)) {
        std::smatch mt;
        if (!std::regex_search(line, mt, row)) continue;
        const std::string package = mt[2];
        // insert() reports true only for a package not met before, so its file is imported once
        // however many rows name it. A failed import does not stop the load; the lookup below then
        // finds nothing for its rows.
        if (imported.insert(package).second) importer_->Import(package + "/" + package + ".proto");
        const gp::Descriptor* d = importer_->pool()->FindMessageTypeByName("pto." + package + "." + std::string(mt[3]));
        if (d != nullptr) schemas.push_back({std::stoi(mt[1]), d});
    }
    if (schemas.empty()) return "schemas: no message of MessageIds.inc found in the .proto files of " + root;
    // The battle and proxy rows: their schemas are the battle and tunnel files.
    ids.clear();
    // The first pass ended with the stream in its failed state, in which a seek does nothing; the
    // clear before this one is what lets the table be read again.
    ids.seekg(0);
    const std::regex positionalRow(R"(^\s*PTO_POSITIONAL_MESSAGE\((\d+),\s*pto::(\w+)::(\w+)\))");
    for (const char* file : {"battle/battle.proto", "tunnel/tunnel.proto"}) importer_->Import(file);
    while (std::getline(ids, line)) {
        std::smatch mt;
        if (!std::regex_search(line, mt, positionalRow)) continue;
        const gp::Descriptor* d = importer_->pool()->FindMessageTypeByName("pto." + std::string(mt[2]) + "." + std::string(mt[3]));
        if (d != nullptr) battleSchemas.push_back({std::stoi(mt[1]), d});
    }
    // The prototypes are built on the importer's descriptors, so the importer must live as long as
    // the factory, the messages made by it and the schema lists.
    factory_ = std::make_unique<gp::DynamicMessageFactory>(importer_->pool());
    // The index points into schemas, so that list must not grow or be reordered afterwards. The
    // battle rows are not indexed: lookups by id do not find them through battleSchemas. Below,
    // the names are the outer loop, so fullSyncs keeps their order and not the table's.
    for (const Schema& s : schemas) schemaById_[s.id] = &s;
    // The full syncs the stores take: cards, role, bag, pets, tasks and activities.
    for (const char* name : {"pto.logic.SSyncEnhanceInfo", "pto.common.SSynRoleInfo", "pto.backpack.SSynItem",
                             "pto.logic.SPetFightArrayInfo", "pto.logic.SPetGrowthInfo", "pto.assign.STaskInfo",
                             "pto.activity.SSevenDayActivityInfo", "pto.activity.SDynamicActivityListNotice",
                             "pto.activity.SWeeklyActivity"})
        for (const Schema& s : schemas)
            if (s.type->full_name() == name) fullSyncs.push_back(s);
    return "";
}

// Needs the app's tables loaded. Null records are skipped, since their ids have nothing behind
// them.
void MonkeyMessages::collectIds() {
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(config::skill::EnhanceConfig::runtime_typeid())) {
        if (conf == nullptr) continue;
        cardIds.push_back(id);
        // The cast holds because the table was fetched by EnhanceConfig's own type id.
        if (static_cast<const config::skill::EnhanceConfig*>(conf)->CardClass == CEnhanceMgr::kPetType) petCardIds.push_back(id);
    }
    // The cap is tested between tables, so the one that crosses it is still taken whole. An id
    // found in several tables is listed once for each and is drawn that much more often.
    for (long key = 0; key < 1000 && tableIds.size() < 50000; ++key)
        for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(key))
            if (conf != nullptr) tableIds.push_back(id);
    // An empty list would leave idValue() nothing to draw from, so one id stands in. petCardIds
    // gets no such entry and may be empty.
    if (cardIds.empty()) cardIds.push_back(1);
    if (tableIds.empty()) tableIds.push_back(1);
}

// An id that exists (seen before, a card or a table record) or one that does not.
int64_t MonkeyMessages::idValue(const gp::FieldDescriptor* f, bool hostile) {
    // The seen ids are kept by field name in any case, so messages sharing a name such as MapId
    // come to speak of the same things. One roll decides: once ids were seen, a plain value
    // repeats one 55 times in 100; a hostile one is unknown 20 times, a repeat 35 and from the
    // tables 45.
    auto& seen = seenIds_[lowerCase(f->name())];
    const int roll = static_cast<int>(c_.draw(100));
    int64_t v;
    if (hostile && roll < 20) {
        v = 900000000 + static_cast<int64_t>(c_.draw(1000));  // nobody's
    } else if (!seen.empty() && roll < 55) {
        v = c_.oneOf(seen);
    } else if (cardField(f)) {
        v = c_.oneOf(cardIds);
    } else {
        v = c_.oneOf(tableIds);
    }
    // Hostile values are never remembered, or made-up ids would leak into plain messages. After 64
    // entries the list stands still; repeats are stored again and so grow likelier.
    if (!hostile && seen.size() < 64) seen.push_back(v);
    return v;
}

// An id field takes an id 70 times in 100 and otherwise falls through to the ordinary numbers, 0
// to 19 when plain. Hostile draws favour the limits of the type: for an unsigned T, -1 is the
// largest value and min() is 0, so each of these two comes up in two cases of the eight.
template <class T>
T MonkeyMessages::edge(bool hostile, const gp::FieldDescriptor* f) {
    if (idField(f) && c_.chance(70)) return static_cast<T>(idValue(f, hostile));
    if (!hostile) return static_cast<T>(c_.draw(20));
    switch (c_.draw(8)) {
        case 0: return T(0);
        case 1: return static_cast<T>(-1);
        case 2: return std::numeric_limits<T>::max();
        case 3: return std::numeric_limits<T>::min();
        case 4: return T(1);
        case 5: return static_cast<T>(idValue(f, true));
        default: return static_cast<T>(c_.draw(100));
    }
}

// The address test comes first so that not even a hostile fill can put a name there. For an id
// field the draws chain: 40 in 100 the account logged in, 24 (40 of the remaining 60) another id,
// and 36 fall through to ordinary text.
std::string MonkeyMessages::text(bool hostile, const gp::FieldDescriptor* f) {
    if (addressField(f)) {
        static const char* const numeric[] = {"127.0.0.1", "::1", "0.0.0.0", "255.255.255.255"};
        return numeric[c_.draw(4)];
    }
    if (idField(f)) {
        if (c_.chance(40)) return ownUserId;
        if (c_.chance(40)) return std::to_string(idValue(f, hostile));
    }
    if (!hostile) return c_.draw(4) == 0 ? "" : "m" + std::to_string(c_.draw(1000));
    switch (c_.draw(6)) {
        case 0: return "";
        // One letter repeated 10000 times, for labels and buffers that expect a short name.
        case 1: return std::string(10000, static_cast<char>('a' + c_.draw(26)));
        case 2: return "http://127.0.0.1:1/x.png";
        case 3: return std::to_string(idValue(f, true));
        // Format directives, a two-byte UTF-8 letter, a tab and a line break in one string, for
        // code that formats, measures or lays out the text.
        case 4: return "%s%n\xc3\xa9\t\n";
        default: return "m" + std::to_string(c_.draw(1000));
    }
}

int MonkeyMessages::listSize(bool hostile, int depth) {
    // Between half of fullLists and the whole of it, near the top of the message only: 40 gives 20
    // to 40 entries, 5 gives 2 to 4 by the integer division. The added 1 keeps the draw's bound
    // above zero.
    if (!hostile && fullLists > 0 && depth <= 1) return fullLists / 2 + static_cast<int>(c_.draw(static_cast<uint64_t>(fullLists / 2 + 1)));
    if (!hostile) return depth > 2 ? static_cast<int>(c_.draw(2)) : static_cast<int>(c_.draw(6));
    // A hostile list is empty, single, short or, at the top two levels, 300 long. Those 300 fit
    // the usual budget of 400, while deeper down such a length would only use it up.
    const int n = static_cast<int>(c_.draw(4));
    if (n == 3 && depth <= 1) return 300;
    return n == 0 ? 0 : n == 1 ? 1 : static_cast<int>(c_.draw(4));
}

// Sets a singular field or appends one entry to a repeated one; the caller loops over the entries.
// Set and Add are not interchangeable in reflection, hence the choice in each case.
void MonkeyMessages::setOne(gp::Message& msg, const gp::FieldDescriptor* f, bool hostile, int depth, int& budget) {
    const gp::Reflection* r = msg.GetReflection();
    const bool rep = f->is_repeated();
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: {
            const auto v = edge<int32_t>(hostile, f);
            rep ? r->AddInt32(&msg, f, v) : r->SetInt32(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_INT64: {
            const auto v = edge<int64_t>(hostile, f);
            rep ? r->AddInt64(&msg, f, v) : r->SetInt64(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_UINT32: {
            const auto v = edge<uint32_t>(hostile, f);
            rep ? r->AddUInt32(&msg, f, v) : r->SetUInt32(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_UINT64: {
            const auto v = edge<uint64_t>(hostile, f);
            rep ? r->AddUInt64(&msg, f, v) : r->SetUInt64(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_DOUBLE:
        case gp::FieldDescriptor::CPPTYPE_FLOAT: {
            static const double values[] = {0.0, -1.0, 1.0, 0.5, 1e30, -1e30};
            const double v = hostile ? values[c_.draw(6)] : static_cast<double>(c_.draw(100));
            if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_FLOAT)
                rep ? r->AddFloat(&msg, f, static_cast<float>(v)) : r->SetFloat(&msg, f, static_cast<float>(v));
            else
                rep ? r->AddDouble(&msg, f, v) : r->SetDouble(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_BOOL: {
            const bool v = c_.chance(50);
            rep ? r->AddBool(&msg, f, v) : r->SetBool(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_ENUM: {
            const gp::EnumDescriptor* e = f->enum_type();
            // Drawn by position among the declared values, since the numbers may have gaps. Even a
            // hostile fill therefore names a declared value.
            const gp::EnumValueDescriptor* v = e->value(static_cast<int>(c_.draw(static_cast<uint64_t>(e->value_count()))));
            rep ? r->AddEnum(&msg, f, v) : r->SetEnum(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_STRING: {
            const std::string v = text(hostile, f);
            rep ? r->AddString(&msg, f, v) : r->SetString(&msg, f, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
            // The parent owns the nested message, which is filled in place. The budget goes on by
            // reference, so the whole tree shares one allowance.
            gp::Message* sub = rep ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
            fill(*sub, hostile, depth + 1, budget);
            break;
        }
    }
}

// Fills depth first until the budget or the depth runs out. Required fields are set even then, or
// a full parse would refuse the message, so the budget can drop below zero; the tests are for
// above zero for that reason.
void MonkeyMessages::fill(gp::Message& msg, bool hostile, int depth, int& budget) {
    const gp::Descriptor* d = msg.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        if (f->is_repeated()) {
            // From depth 5 on lists stay empty, which ends types that contain themselves through a
            // list.
            const int n = budget > 0 && depth < 5 ? listSize(hostile, depth) : 0;
            // Nested entries spend the same budget, so it is tested again before each entry and a
            // list may stop short of its drawn size.
            for (int k = 0; k < n && budget > 0; ++k, --budget) setOne(msg, f, hostile, depth, budget);
        } else if (f->is_required() || (depth < 5 && budget > 0 && c_.chance(hostile ? 60 : 75))) {
            if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE && depth >= 6 && !f->is_required()) continue;
            --budget;
            setOne(msg, f, hostile, depth, budget);
        }
    }
}

// A lite message has no reflection to walk, so a dynamic message of the same type name is filled
// and handed over as wire bytes. About 30 in 100 are hostile. A type the schemas do not have
// leaves the message as it was.
void MonkeyMessages::fill(gp::MessageLite& out) {
    const gp::Descriptor* type = importer_->pool()->FindMessageTypeByName(out.GetTypeName());
    if (type == nullptr) return;
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(type)->New());
    int budget = 400;
    fill(*msg, c_.chance(30), 0, budget);
    std::string wire;
    if (msg->SerializePartialToString(&wire)) out.ParsePartialFromString(wire);
}

std::unique_ptr<gp::Message> MonkeyMessages::build(const Schema& s, bool hostile, const Scripted* fixed, const Frame* request) {
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(s.type)->New());
    // One list of 300 and change: hostile, not multiplied through nested lists.
    int budget = 400;
    fill(*msg, hostile, 0, budget);
    // The order settles conflicts: the request's values replace the random ones, and a scripted
    // field, set last, replaces both.
    if (request != nullptr) echoRequest(*request, *msg);
    if (fixed != nullptr) setFields(*msg, fixed->fields);
    return msg;
}

// Starts from the bytes of an earlier answer instead of a random fill, so whatever the echo and
// the scripted fields do not touch stays as the app last saw it. This is also what gives "+1" a
// meaningful base.
std::unique_ptr<gp::Message> MonkeyMessages::answerOn(const Schema& s, const std::string& before, const Scripted* fixed,
                                                      const Frame& request) {
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(s.type)->New());
    msg->ParsePartialFromString(before);
    echoRequest(request, *msg);
    if (fixed != nullptr) setFields(*msg, fixed->fields);
    return msg;
}

std::unique_ptr<gp::Message> MonkeyMessages::parsed(const Schema& s, const std::string& bytes) const {
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(s.type)->New());
    msg->ParsePartialFromString(bytes);
    return msg;
}

// A request of an unknown id, or one whose bytes do not parse, leaves the answer as it was filled.
// The nested pairs go last and so win over a holder echo() copied whole.
void MonkeyMessages::echoRequest(const Frame& request, gp::Message& answer) const {
    auto it = schemaById_.find(request.id);
    if (it == schemaById_.end()) return;
    std::unique_ptr<gp::Message> asked(factory_->GetPrototype(it->second->type)->New());
    if (!asked->ParsePartialFromString(request.body)) return;
    echo(*asked, answer);
    echoNested(*asked, answer);
}

// An answer whose kind alone names what the request asked (it has no field for it): the
// request's field and the value the answer stands for.
struct KindEcho {
    // Request and answer are short message names; the value is compared as text, an enum by its
    // number.
    const char* request;
    const char* field;
    const char* answer;
    const char* value;
};
constexpr KindEcho kKindEchoes[] = {
    // The chicken shop's list answers the shop request of type 1 only.
    {"COpenStore", "ShopType", "SOpenChickenShop", "1"},
};

// Doubt counts as a match: unknown ids and unreadable bytes give true, and only a proven
// difference gives false. A COpenStore of ShopType 2 is not answered by SOpenChickenShop, which
// stands for "1". The nested pairs are not checked here.
bool MonkeyMessages::answersRequest(const Frame& request, int answerId, const std::string& answerBytes) const {
    const auto asked = schemaById_.find(request.id);
    const auto answer = schemaById_.find(answerId);
    if (asked == schemaById_.end() || answer == schemaById_.end()) return true;
    std::unique_ptr<gp::Message> req(factory_->GetPrototype(asked->second->type)->New());
    std::unique_ptr<gp::Message> ans(factory_->GetPrototype(answer->second->type)->New());
    if (!req->ParsePartialFromString(request.body) || !ans->ParsePartialFromString(answerBytes)) return true;
    for (const KindEcho& e : kKindEchoes) {
        if (req->GetDescriptor()->name() != e.request || ans->GetDescriptor()->name() != e.answer) continue;
        const gp::FieldDescriptor* f = req->GetDescriptor()->FindFieldByName(e.field);
        if (f == nullptr) continue;
        const gp::Reflection* r = req->GetReflection();
        const std::string value = f->cpp_type() == gp::FieldDescriptor::CPPTYPE_ENUM ? std::to_string(r->GetEnumValue(*req, f))
                                  : scalarText(*req, f).value_or("");
        if (value != e.value) return false;
    }
    return echoHolds(*req, *ans);
}

// Takes no request and no scripted fields: the body is random apart from its encoding.
std::string MonkeyMessages::positionalBuilt(const Schema& s, bool hostile) {
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(s.type)->New());
    int budget = 400;
    fill(*msg, hostile, 0, budget);
    return positional(*msg);
}

// Checks this encoder against the app's own reader. Rounds alternate, even ones plain and odd ones
// hostile, so a single round tries no hostile body. A type is named once, at its first misread.
std::vector<std::string> MonkeyMessages::positionalMisreads(int rounds) {
    std::vector<std::string> bad;
    for (const Schema& s : battleSchemas)
        for (int k = 0; k < rounds; ++k) {
            const std::string body = positionalBuilt(s, k % 2 == 1);
            std::unique_ptr<pto::Message> read(ProtocolMap::createProtocol(s.id));
            // An id the app has no class for gives null here and counts as a misread.
            auto* p = dynamic_cast<pto::PositionalMessage*>(read.get());
            // Leftover unknown fields mean a value was read at the wrong place. The lengths are
            // compared and not the bytes, so tagged fields written back in another order still
            // pass.
            if (p == nullptr || !p->ParsePartialFromString(body) || !p->unknown_fields().empty() ||
                p->SerializeAsString().size() != body.size()) {
                bad.push_back(s.type->name());
                break;
            }
        }
    return bad;
}

// Names are compared without their package: of two alike, the one earlier in the table is found.
// The battle schemas are not searched.
const MonkeyMessages::Schema* MonkeyMessages::schemaNamed(const std::string& name) const {
    for (const Schema& s : schemas)
        if (s.type->name() == name) return &s;
    return nullptr;
}

// What scriptedNow holds for a request wins over the fixed table. The pointer may lead into
// scriptedNow, so it should not be kept across a change there.
const MonkeyMessages::Scripted* MonkeyMessages::scriptedFor(int requestId) const {
    auto by = schemaById_.find(requestId);
    if (by == schemaById_.end()) return nullptr;
    const std::string& name = by->second->type->name();
    if (auto now = scriptedNow.find(name); now != scriptedNow.end()) return &now->second;
    auto it = scriptedAnswers().find(name);
    return it != scriptedAnswers().end() ? &it->second : nullptr;
}

// Goes on after a failure and returns the paths that could not be set, separated by commas, or an
// empty string when none failed. The fields are applied in order, so a later one sees what an
// earlier one made.
std::string MonkeyMessages::setFields(gp::Message& msg, const std::vector<FieldValue>& fields) {
    std::string failed;
    for (const FieldValue& f : fields)
        if (!setPath(msg, f.path, f.value)) failed += (failed.empty() ? "" : ", ") + f.path;
    return failed;
}

bool MonkeyMessages::setScalar(gp::Message& msg, const gp::FieldDescriptor* f, const std::string& text) const {
    if (f->is_repeated()) return false;
    const gp::Reflection* r = msg.GetReflection();
    const std::string value = text == kPlayer ? ownUserId : text;
    try {
        // "+N": N above what the message holds (a level one up).
        if (value.size() > 1 && value[0] == '+') {
            // A lone "+" is too short to count. Kinds without a case here leave the switch and
            // take the text whole: a float reads "+1" as 1, a string holds it as written.
            const long by = std::stol(value.substr(1));
            switch (f->cpp_type()) {
                case gp::FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&msg, f, r->GetInt32(msg, f) + static_cast<int32_t>(by)); return true;
                case gp::FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&msg, f, r->GetInt64(msg, f) + by); return true;
                case gp::FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(&msg, f, r->GetUInt32(msg, f) + static_cast<uint32_t>(by)); return true;
                case gp::FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(&msg, f, r->GetUInt64(msg, f) + static_cast<uint64_t>(by)); return true;
                default: break;
            }
        }
        switch (f->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&msg, f, static_cast<int32_t>(std::stol(value))); return true;
            case gp::FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&msg, f, std::stoll(value)); return true;
            case gp::FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(&msg, f, static_cast<uint32_t>(std::stoul(value))); return true;
            case gp::FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(&msg, f, std::stoull(value)); return true;
            case gp::FieldDescriptor::CPPTYPE_BOOL: r->SetBool(&msg, f, value != "0" && value != "false"); return true;
            case gp::FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(&msg, f, std::stof(value)); return true;
            case gp::FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(&msg, f, std::stod(value)); return true;
            case gp::FieldDescriptor::CPPTYPE_STRING: r->SetString(&msg, f, value); return true;
            case gp::FieldDescriptor::CPPTYPE_ENUM:
                // A number the enum does not declare is reported as a failure and the field is
                // left alone.
                if (const gp::EnumValueDescriptor* v = f->enum_type()->FindValueByNumber(std::stoi(value))) {
                    r->SetEnum(&msg, f, v);
                    return true;
                }
                return false;
            default: return false;
        }
    } catch (const std::logic_error&) {
        // Both exceptions of the standard conversions, for text that is no number and for one out
        // of range, derive from logic_error, so a bad script value is reported and does not end
        // the run.
        return false;  // not a number
    }
}

// Takes one step of the path and recurses on the rest. "Pets[Id=7].Level" splits at its first dot
// into "Pets[Id=7]" and "Level", and the step into the name "Pets", the key "Id" and the value
// "7". Because of that split, a value in brackets cannot contain a dot.
bool MonkeyMessages::setPath(gp::Message& msg, const std::string& path, const std::string& value) {
    const size_t dot = path.find('.');
    const std::string head = path.substr(0, dot);
    const std::string rest = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::string name = head, which, equals;
    if (const size_t open = head.find('['); open != std::string::npos) {
        const size_t eq = head.find('=', open);
        if (eq == std::string::npos || head.back() != ']') return false;
        name = head.substr(0, open);
        which = head.substr(open + 1, eq - open - 1);
        equals = head.substr(eq + 1, head.size() - eq - 2);
    }
    const gp::FieldDescriptor* f = fieldNamed(msg.GetDescriptor(), name);
    if (f == nullptr) return false;
    // The last step must be a plain singular field: brackets choose among entries and need a field
    // after them, and setScalar() refuses a list.
    if (rest.empty()) return which.empty() && setScalar(msg, f, value);
    if (f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) return false;
    const gp::Reflection* r = msg.GetReflection();
    // Brought in, it is filled as the server fills it: its required fields too, or the app
    // would not read the message.
    const auto filled = [this](gp::Message* m) {
        // Starting at depth 2 keeps the addition small: the lengths of fullLists and of the
        // 300-entry lists apply only above it.
        int budget = 60;
        fill(*m, false, 2, budget);
        return m;
    };
    if (!f->is_repeated()) {
        if (!which.empty()) return false;
        // HasField must be asked before MutableMessage, which makes the field present. A message
        // already there keeps its contents; only a new one is filled.
        return setPath(r->HasField(msg, f) ? *r->MutableMessage(&msg, f) : *filled(r->MutableMessage(&msg, f)), rest, value);
    }
    // Without brackets there is no key, and the value goes to every entry of the list.
    const gp::FieldDescriptor* key = which.empty() ? nullptr : fieldNamed(f->message_type(), which);
    if (!which.empty() && (key == nullptr || key->is_repeated())) return false;
    bool any = false, ok = true;
    for (int k = 0; k < r->FieldSize(msg, f); ++k) {
        gp::Message* entry = r->MutableRepeatedMessage(&msg, f, k);
        // The key is compared as text, so "7" matches a number 7 but "07" does not. A key with no
        // text form matches no entry.
        if (key != nullptr && scalarText(*entry, key) != (equals == kPlayer ? ownUserId : equals)) continue;
        any = true;
        // The call stands before "&& ok" so that the remaining entries are still set after one has
        // failed.
        ok = setPath(*entry, rest, value) && ok;
    }
    if (any) return ok;
    // No entry matched, or the list was empty, so one is added. Its key is set after the filling,
    // which would otherwise leave a random value there.
    gp::Message* entry = filled(r->AddMessage(&msg, f));
    if (key != nullptr && !setScalar(*entry, key, equals)) return false;
    return setPath(*entry, rest, value);
}

// The answer the wire's table gives the request first (its usual one), unless a step scripts
// another.
const MonkeyMessages::Schema* MonkeyMessages::twinOf(int requestId) const {
    // A scripted answer settles it: if the schemas lack its name the result is null, with no
    // return to the wire's table.
    if (const Scripted* fixed = scriptedFor(requestId)) return schemaNamed(fixed->answer);
    const std::vector<int>& answers = pto::answersOf(requestId);
    if (answers.empty()) return nullptr;
    auto it = schemaById_.find(answers.front());
    return it != schemaById_.end() ? it->second : nullptr;
}

// Searches the message and the singular messages within it, and returns the first match as text.
// Nested messages wait on a stack while the current one is finished, so an outer field wins over
// an inner one of the same name.
std::optional<std::string> MonkeyMessages::fieldIn(const Frame& f, const std::string& field) const {
    auto it = schemaById_.find(f.id);
    if (it == schemaById_.end()) return std::nullopt;
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(it->second->type)->New());
    if (!msg->ParsePartialFromString(f.body)) return std::nullopt;
    std::vector<const gp::Message*> todo{msg.get()};
    while (!todo.empty()) {
        const gp::Message* m = todo.back();
        todo.pop_back();
        const gp::Reflection* r = m->GetReflection();
        std::vector<const gp::FieldDescriptor*> set;
        // Lists only the fields that are present, so an unset one is not reported with its
        // default.
        r->ListFields(*m, &set);
        for (const gp::FieldDescriptor* d : set) {
            if (d->is_repeated()) continue;
            if (d->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
                // The stacked pointers lead into msg, which owns the whole tree and outlives the
                // loop.
                todo.push_back(&r->GetMessage(*m, d));
                continue;
            }
            if (lowerCase(d->name()) != lowerCase(field)) continue;
            // An enum is a subject by its number (the workshop reset's reason); a flag is none.
            if (d->cpp_type() == gp::FieldDescriptor::CPPTYPE_BOOL) continue;
            // A float has no text here, so the search goes on past it.
            if (auto text = scalarText(*m, d)) return text;
        }
    }
    return std::nullopt;
}

// Always gives something to print: the id and size for an unknown message, the name alone for
// bytes that do not parse, the name and contents otherwise.
std::string MonkeyMessages::textOf(const Frame& f) const {
    auto it = schemaById_.find(f.id);
    if (it == schemaById_.end()) return std::to_string(f.id) + " (" + std::to_string(f.body.size()) + " bytes)";
    std::unique_ptr<gp::Message> msg(factory_->GetPrototype(it->second->type)->New());
    if (!msg->ParsePartialFromString(f.body)) return it->second->type->name() + " (unreadable)";
    return it->second->type->name() + " {" + msg->ShortDebugString() + "}";
}

std::string MonkeyMessages::nameOf(int id) const {
    auto it = schemaById_.find(id);
    return it != schemaById_.end() ? it->second->type->name() : std::to_string(id);
}

// Keeps the order of the frames and names repeats again; no frames give an empty string.
std::string MonkeyMessages::names(const std::vector<Frame>& frames) const {
    std::string out;
    for (const auto& f : frames) out += (out.empty() ? "" : ", ") + nameOf(f.id);
    return out;
}

}  // namespace tresk::testkit
