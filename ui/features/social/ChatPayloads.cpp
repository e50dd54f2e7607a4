/*
 * Reads two kinds of JSON payload: voice details into the caller's variables through cJSON, and
 * equipment details into m_equipInfo through rapidjson. A member that is absent or of the wrong
 * type is skipped while the others still count, and text that does not parse sets no field at all.
 */
#include <cjson/cJSON.h>
#include <rapidjson/document.h>

#include <string>

#include "ui/features/social/Chat.h"

namespace {

// Affix lists: an element counts only when both members are whole numbers that fit.
void readAffixes(const rapidjson::Value& doc, const char* key,
                 google::protobuf::RepeatedPtrField<pto::equip::EquipmentInfo_AffixInfo>* out) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& element : it->value.GetArray()) {
        if (!element.IsObject()) continue;
        auto affix = element.FindMember("affix");
        auto value = element.FindMember("value");
        // An element such as {"affix": 7, "value": -1} is dropped whole, since -1 is not unsigned;
        // so are fractions and numbers above 4294967295. The good elements around it are kept.
        if (affix == element.MemberEnd() || value == element.MemberEnd() || !affix->value.IsUint() ||
            !value->value.IsUint())
            continue;
        auto* entry = out->Add();
        entry->set_affixprotype(affix->value.GetUint());
        entry->set_affixvalue(value->value.GetUint());
    }
}

}  // namespace

void Chat::ParsePublicVoiceInfo(const std::string& json, int& time, std::string& file, std::string& url) {
    cJSON* doc = cJSON_ParseWithLength(json.data(), json.size());
    // The caller's three values stay as they were, just as each does when its key is missing.
    if (doc == nullptr) return;
    if (cJSON_IsObject(doc)) {
        for (const cJSON* m = doc->child; m != nullptr; m = m->next) {
            if (m->string == nullptr) continue;
            const std::string key = m->string;
            // Of a repeated key the last usable one wins. The time is checked against the int
            // range before the cast, which is undefined for a double outside it; a fraction is
            // cut, so 3.7 becomes 3.
            if (key == "file" && cJSON_IsString(m) && m->valuestring != nullptr)
                file = m->valuestring;
            else if (key == "url" && cJSON_IsString(m) && m->valuestring != nullptr)
                url = m->valuestring;
            else if (key == "time" && cJSON_IsNumber(m) && m->valuedouble >= INT32_MIN && m->valuedouble <= INT32_MAX)
                time = static_cast<int>(m->valuedouble);
        }
    }
    // The tree belongs to this method; the strings were copied out of it above, so nothing points
    // into it any more.
    cJSON_Delete(doc);
}

void Chat::praseJSON(std::string json) {
    // Replaced before parsing, so a bad payload leaves an empty message and not the details of the
    // item read before.
    m_equipInfo = std::make_unique<pto::equip::EquipmentInfo>();
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return;
    // Looked up through the const value: the document's own iterators compare ambiguously in C++20.
    const rapidjson::Value& root = doc;
    auto equipId = root.FindMember("equipId");
    // The id may need 64 bits, so it is read apart from the 32-bit fields that share the helper
    // below.
    if (!(equipId == root.MemberEnd()) && equipId->value.IsUint64()) m_equipInfo->set_equipid(equipId->value.GetUint64());
    auto field = [&root](const char* key, auto set) {
        auto it = root.FindMember(key);
        if (!(it == root.MemberEnd()) && it->value.IsUint()) set(it->value.GetUint());
    };
    field("equipCfg", [this](uint32_t v) { m_equipInfo->set_equipconfigid(v); });
    field("level", [this](uint32_t v) { m_equipInfo->set_level(v); });
    field("awakeLevel", [this](uint32_t v) { m_equipInfo->set_awakelevel(v); });
    readAffixes(doc, "genaffixlist", m_equipInfo->mutable_genaffixlist());
    readAffixes(doc, "upgradeaffixdlist", m_equipInfo->mutable_upgradeaffixdlist());
}
