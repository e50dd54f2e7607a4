/*
 * Reads one JSON file into the anniversary settings and the hero model's scales and positions.
 * init goes through RapidJsonHelper with a default for each value, and a section that is not an
 * object leaves its members as they were. The instance is created on first use and lives until
 * destroyInstance.
 */
#include "platform/GameConfigManager.h"

#include <new>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "platform/RapidJsonHelper.h"

GameConfigManager* GameConfigManager::s_instance = nullptr;

GameConfigManager* GameConfigManager::getInstance() {
    // A failed allocation gives null instead of throwing, and the next call tries again. Creation
    // takes no lock.
    if (!s_instance) s_instance = new (std::nothrow) GameConfigManager();
    return s_instance;
}

void GameConfigManager::destroyInstance() {
    delete s_instance;
    // Cleared so that getInstance can create a new object; pointers obtained earlier are dangling.
    s_instance = nullptr;
}

void GameConfigManager::init() {
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(kFileName)) return;
    auto text = files.getStringFromFile(kFileName);
    if (!text) return;
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deep nesting does not use up the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("GameConfigManager: %s is not a JSON object; nothing read", kFileName);
        return;
    }
    const RapidJsonHelper& j = *RapidJsonHelper::getInstance();

    const rapidjson::Value& anniversary = j.getSubDictionary_json(doc, "anniversaryconfig2");
    if (anniversary.IsObject()) {
        // Starts from an empty object; otherwise a second init would append the points again.
        anniversary_ = AnniversaryConfig();
        anniversary_.shareUrl = j.getStringValue_json(anniversary, "shareurl", "");
        anniversary_.signingText = j.getStringValue_json(anniversary, "signingtext", "");
        const int count = j.getArrayCount_json(anniversary, "anniversaryPosition", 0);
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& p = j.getSubDictionary_json(anniversary, "anniversaryPosition", i);
            anniversary_.points.emplace_back(j.getFloatValue_json(p, "x", 0.f), j.getFloatValue_json(p, "y", 0.f));
        }
    }

    const rapidjson::Value& hero = j.getSubDictionary_json(doc, "HeroModelConfig");
    if (hero.IsObject()) {
        // Scales default to 1, which leaves sizes unchanged, while missing coordinates default to
        // 0.
        modelScale_ = j.getFloatValue_json(hero, "ModelScale", 1.f);
        animScale_ = j.getFloatValue_json(hero, "AnimScale", 1.f);
        auto point3 = [&](const char* key) {
            const rapidjson::Value& v = j.getSubDictionary_json(hero, key);
            return Vec3f{j.getFloatValue_json(v, "x", 0.f), j.getFloatValue_json(v, "y", 0.f),
                         j.getFloatValue_json(v, "z", 0.f)};
        };
        modelPosition_ = point3("ModelPosition");
        modelRotation_ = point3("ModleRotation");
        const rapidjson::Value& anim = j.getSubDictionary_json(hero, "AnimPosition");
        animPosition_ = engine::Vec2(j.getFloatValue_json(anim, "x", 0.f), j.getFloatValue_json(anim, "y", 0.f));
    }
}
