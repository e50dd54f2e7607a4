#pragma once

// Typed getters over a parsed JSON value. A value that is null, a member that is missing, a
// member of another type than the getter reads, or an index past the end is absent: the
// getter returns its default (the null value for the sub-value getters). Nothing changes the
// document; returned texts live as long as it does.

#include <rapidjson/document.h>

class RapidJsonHelper {
public:
    static RapidJsonHelper* getInstance();
    static void destroyInstance();

    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key) const;
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx) const;
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, int idx) const;
    const rapidjson::Value& getDictionaryFromArray_json(const rapidjson::Value& root, const char* key, int idx) const;

    const char* getStringValue_json(const rapidjson::Value& root, const char* key, const char* def = nullptr) const;
    int getArrayCount_json(const rapidjson::Value& root, const char* key, int def = 0) const;
    float getFloatValue_json(const rapidjson::Value& root, const char* key, float def = 0.f) const;
    int getIntValue_json(const rapidjson::Value& root, const char* key, int def = 0) const;
    bool getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def = false) const;

    int getIntValueFromArray_json(const rapidjson::Value& root, const char* key, int idx, int def = 0) const;
    float getFloatValueFromArray_json(const rapidjson::Value& root, const char* key, int idx, float def = 0.f) const;
    bool getBoolValueFromArray_json(const rapidjson::Value& root, const char* key, int idx, bool def = false) const;
    const char* getStringValueFromArray_json(const rapidjson::Value& root, const char* key, int idx,
                                             const char* def = nullptr) const;

    bool checkObjectExist_json(const rapidjson::Value& root) const;
    bool checkObjectExist_json(const rapidjson::Value& root, const char* key) const;
    bool checkObjectExist_json(const rapidjson::Value& root, int index) const;

    // The shared null value that stands for "absent".
    static const rapidjson::Value& nullValue();

private:
    RapidJsonHelper() = default;
    static RapidJsonHelper* s_instance;
};
