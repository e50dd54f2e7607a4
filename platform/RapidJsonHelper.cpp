/*
 * Reads typed values out of a RapidJSON tree whose shape is not known beforehand. Lookups by key
 * go through memberOf and those by index through elementOf, which give a null pointer for anything
 * absent; the getter then checks the type and falls back to the caller's default or to the shared
 * null value. That null value is itself a valid root, so lookups can be chained and a gap on the
 * way ends in the last getter's default.
 */
#include "platform/RapidJsonHelper.h"

#include <new>

RapidJsonHelper* RapidJsonHelper::s_instance = nullptr;

namespace {

const rapidjson::Value* memberOf(const rapidjson::Value& root, const char* key) {
    // FindMember needs an object, so the type is tested first. An explicit JSON null counts as
    // missing below.
    if (!key || !root.IsObject()) return nullptr;
    auto it = root.FindMember(key);
    if (it == root.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

const rapidjson::Value* elementOf(const rapidjson::Value& array, int idx) {
    // The sign is tested before the cast to the unsigned SizeType. With three elements, indexes 0
    // to 2 pass, while -1 and 3 give null.
    if (!array.IsArray() || idx < 0 || static_cast<rapidjson::SizeType>(idx) >= array.Size()) return nullptr;
    const rapidjson::Value& v = array[static_cast<rapidjson::SizeType>(idx)];
    return v.IsNull() ? nullptr : &v;
}

const rapidjson::Value* elementOf(const rapidjson::Value& root, const char* key, int idx) {
    const rapidjson::Value* array = memberOf(root, key);
    return array ? elementOf(*array, idx) : nullptr;
}

// Takes integers as well as fractions, so 2 and 2.5 both read as floats; out stays untouched on
// failure.
bool toFloat(const rapidjson::Value* v, float& out) {
    if (!v || !v->IsNumber()) return false;
    // A small positive integer answers true to several of these tests, so the first match decides.
    // What reaches the last branch fits only an unsigned 64-bit integer.
    if (v->IsDouble()) {
        out = static_cast<float>(v->GetDouble());
    } else if (v->IsInt()) {
        out = static_cast<float>(v->GetInt());
    } else if (v->IsUint()) {
        out = static_cast<float>(v->GetUint());
    } else if (v->IsInt64()) {
        out = static_cast<float>(v->GetInt64());
    } else {
        out = static_cast<float>(v->GetUint64());
    }
    return true;
}

}  // namespace

RapidJsonHelper* RapidJsonHelper::getInstance() {
    // A failed allocation gives null instead of throwing, and the next call tries again.
    if (!s_instance) s_instance = new (std::nothrow) RapidJsonHelper();
    return s_instance;
}

void RapidJsonHelper::destroyInstance() {
    delete s_instance;
    // Without this reset the next getInstance would return the deleted helper instead of building
    // a new one.
    s_instance = nullptr;
}

const rapidjson::Value& RapidJsonHelper::nullValue() {
    // Static, so that the reference handed out stays valid after the getter returns.
    static const rapidjson::Value null;
    return null;
}

const rapidjson::Value& RapidJsonHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key) const {
    const rapidjson::Value* v = memberOf(root, key);
    return v ? *v : nullValue();
}

const rapidjson::Value& RapidJsonHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key,
                                                               int idx) const {
    const rapidjson::Value* v = elementOf(root, key, idx);
    return v ? *v : nullValue();
}

const rapidjson::Value& RapidJsonHelper::getSubDictionary_json(const rapidjson::Value& root, int idx) const {
    const rapidjson::Value* v = elementOf(root, idx);
    return v ? *v : nullValue();
}

const rapidjson::Value& RapidJsonHelper::getDictionaryFromArray_json(const rapidjson::Value& root, const char* key,
                                                                     int idx) const {
    return getSubDictionary_json(root, key, idx);
}

const char* RapidJsonHelper::getStringValue_json(const rapidjson::Value& root, const char* key,
                                                 const char* def) const {
    // An empty text in the document is returned as it is; only an absent one, or another type,
    // gives def.
    const rapidjson::Value* v = memberOf(root, key);
    return v && v->IsString() ? v->GetString() : def;
}

int RapidJsonHelper::getArrayCount_json(const rapidjson::Value& root, const char* key, int def) const {
    const rapidjson::Value* v = memberOf(root, key);
    // An empty array counts 0, so a caller passing -1 as def can tell it from a missing one.
    return v && v->IsArray() ? static_cast<int>(v->Size()) : def;
}

float RapidJsonHelper::getFloatValue_json(const rapidjson::Value& root, const char* key, float def) const {
    float out = def;
    return toFloat(memberOf(root, key), out) ? out : def;
}

int RapidJsonHelper::getIntValue_json(const rapidjson::Value& root, const char* key, int def) const {
    const rapidjson::Value* v = memberOf(root, key);
    // Strict, unlike the float getter: 3.0, or 3000000000, which is beyond int, gives def.
    return v && v->IsInt() ? v->GetInt() : def;
}

bool RapidJsonHelper::getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def) const {
    const rapidjson::Value* v = memberOf(root, key);
    return v && v->IsBool() ? v->IsTrue() : def;
}

int RapidJsonHelper::getIntValueFromArray_json(const rapidjson::Value& root, const char* key, int idx, int def) const {
    const rapidjson::Value* v = elementOf(root, key, idx);
    return v && v->IsInt() ? v->GetInt() : def;
}

float RapidJsonHelper::getFloatValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                                   float def) const {
    float out = def;
    return toFloat(elementOf(root, key, idx), out) ? out : def;
}

bool RapidJsonHelper::getBoolValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                                 bool def) const {
    const rapidjson::Value* v = elementOf(root, key, idx);
    return v && v->IsBool() ? v->IsTrue() : def;
}

const char* RapidJsonHelper::getStringValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                                          const char* def) const {
    const rapidjson::Value* v = elementOf(root, key, idx);
    return v && v->IsString() ? v->GetString() : def;
}

// Pairs with the sub-value getters: the null value they return for something absent makes this
// false.
bool RapidJsonHelper::checkObjectExist_json(const rapidjson::Value& root) const { return !root.IsNull(); }

bool RapidJsonHelper::checkObjectExist_json(const rapidjson::Value& root, const char* key) const {
    // A member holding JSON null exists here, although the getters treat it as absent.
    return !root.IsNull() && root.IsObject() && key && root.HasMember(key);
}

bool RapidJsonHelper::checkObjectExist_json(const rapidjson::Value& root, int index) const {
    return root.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < root.Size();
}
