#include "config/InitConfigData.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "config/MalformedTables.h"
#include "config/MultiLanguage.h"
#include "config/XconfDefinition.h"
#include "config/XconfFileName.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kDictionaryPaths[13] = {
    "ConfigData/",
    "ConfigData/_English/dict_en.txt",
    "ConfigData/_ChineseTraditional/dict_tw.txt",
    "ConfigData/_Thai/dict_th.txt",
    "ConfigData/_Korea/dict_kr.txt",
    "ConfigData/_Vietnamese/dict_vn.txt",
    "ConfigData/_Indonesia/dict_ina.txt",
    "ConfigData/_Russian/dict_ru.txt",
    "ConfigData/_Portuguese/dict_pt.txt",
    "ConfigData/_French/dict_fr.txt",
    "ConfigData/_German/dict_de.txt",
    "ConfigData/_Spanish/dict_es.txt",
    "ConfigData/_Japanese/dict_jp.txt",
};

ConfigLoadReport g_report;

// A copy of the file in a buffer the loader owns, or null for a missing or empty file.
unsigned char* readWhole(const std::string& path, int& size) {
    auto data = engine::FileUtils::getInstance().getDataFromFile(path);
    size = 0;
    if (!data || data->empty()) return nullptr;
    if (data->size() > static_cast<size_t>(INT32_MAX)) {
        engine::log("%s: file too large, skipped", path.c_str());
        return nullptr;
    }
    size = static_cast<int>(data->size());
    auto* buf = new unsigned char[data->size()];
    std::memcpy(buf, data->data(), data->size());
    return buf;
}

}  // namespace

const char* GetConfigSearchPath() {
    const int lang = engine::getCurrentLanguage();
    return kDictionaryPaths[lang >= 0 && lang <= 12 ? lang : 0];
}

const ConfigLoadReport& InitConfigData::lastReport() { return g_report; }

bool InitConfigData::init() {
    ConfigLoadReport report;
    report.language = engine::getCurrentLanguage();

    const std::string dictPath = GetConfigSearchPath();
    if (engine::FileUtils::getInstance().isFileExist(dictPath)) {
        int size = 0;
        if (unsigned char* buf = readWhole(dictPath, size)) {
            zeph::xconf::MultiLanguage::loadData(buf, size);
            report.dictionary = true;
        }
    }

    config::XconfDefinition::init();
    zeph::xconf::malformedTables().clear();
    for (int i = 0; i < XconfFileName::GetXconfNum(); ++i) {
        const std::string name = XconfFileName::GetXconfFileNameAt(i);
        const std::string path = "ConfigData/" + name + ".txt";
        int size = 0;
        unsigned char* buf = readWhole(path, size);
        if (buf == nullptr) {
            ++report.missing;
            report.missingTables.push_back(name);
            continue;
        }
        if (!config::XconfDefinition::isBuilt(i)) ++report.withoutClass;
        const int malformedBefore = config::XconfDefinition::counts().malformed;
        try {
            config::XconfDefinition::load(i, buf, size);
            if (config::XconfDefinition::counts().malformed != malformedBefore) report.malformedTables.push_back(name);
        } catch (const std::exception& e) {
            engine::log("%s: split failed (%s), table skipped", name.c_str(), e.what());
            ++report.malformed;
            report.malformedTables.push_back(name);
        }
    }
    const zeph::xconf::FinishCounts finished = config::XconfDefinition::finishLoad();
    zeph::xconf::MultiLanguage::clearData();

    const config::DefinitionCounts& counts = config::XconfDefinition::counts();
    report.tables = counts.tables;
    report.modules = counts.modules;
    report.records = finished.loaded;
    report.malformed += finished.malformed + counts.malformed;
    for (const std::string& t : zeph::xconf::malformedTables())
        if (std::find(report.malformedTables.begin(), report.malformedTables.end(), t) == report.malformedTables.end())
            report.malformedTables.push_back(t);
    g_report = report;
    engine::debugLog(
        "config: %d tables and %d modules loaded, %d records, %d malformed, %d without a record class, "
        "%d missing (language %d%s)",
        report.tables, report.modules, report.records, report.malformed, report.withoutClass, report.missing,
        report.language, report.dictionary ? ", dictionary read" : "");
    return report.allLoaded();
}
