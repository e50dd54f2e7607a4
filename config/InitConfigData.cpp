/*
 * Loads the dictionary of the current language and every listed table, and keeps a report, a
 * result flag and the marks of the files read. init takes the dictionary first, splits the tables,
 * lets finishLoad read the records' fields and then drops the dictionary. initUnlessLoaded
 * compares the files and the registry's generation with what the last init stored at its end, and
 * runs init again on a difference.
 */
#include "config/InitConfigData.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "config/MalformedTables.h"
#include "config/MultiLanguage.h"
#include "config/TableConfigs.h"
#include "config/XconfDefinition.h"
#include "config/XconfFileName.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"

namespace {

// Indexed by language number. Entry 0 is the folder alone, so language 0 names no dictionary file.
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
bool g_result = false;
// A different value later means that the registry changed after that load, so its tables cannot be
// taken for this load's even if the files match.
uint64_t g_generation = 0;  // the registry's, as the last load left it

// What a load read of one file: whether it found one, and which file in which state.
struct FileMark {
    bool found = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;
    // Two missing files compare equal, so a table absent both times forces no reload, while one
    // that appears does.
    bool operator==(const FileMark&) const = default;
};

FileMark markOf(const std::string& relative) {
    FileMark m;
    const std::string full = engine::FileUtils::getInstance().fullPathForFilename(relative);
    struct stat st {};
    if (full.empty() || ::stat(full.c_str(), &st) != 0) return m;
    m.found = true;
    m.device = static_cast<uint64_t>(st.st_dev);
    m.inode = static_cast<uint64_t>(st.st_ino);
    m.size = static_cast<uint64_t>(st.st_size);
    m.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Replacing the content and setting the old modification time back still moves this one.
    m.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return m;
}

// The files a load reads now, the dictionary first; empty when an archive answers for one of
// them, whose entries have no such marks.
std::vector<FileMark> filesToRead() {
    const auto archive = engine::FileUtils::getInstance().getArchiveRoot();
    std::vector<std::string> paths{GetConfigSearchPath()};
    for (int i = 0; i < XconfFileName::GetXconfNum(); ++i)
        paths.push_back("ConfigData/" + std::string(XconfFileName::GetXconfFileNameAt(i)) + ".txt");
    // The dictionary path is in the list in any case, so an empty result can mean nothing but an
    // archive.
    std::vector<FileMark> marks;
    for (const std::string& p : paths) {
        if (archive && archive->exists(p)) return {};
        marks.push_back(markOf(p));
    }
    return marks;
}

// What the last load read; empty before one, and after one an archive answered.
std::vector<FileMark>& lastRead() {
    static std::vector<FileMark> marks;
    return marks;
}

// A copy of the file in a buffer the loader owns, or null for a missing or empty file, and for
// one larger than a table may be (`refused` then holds its size).
unsigned char* readWhole(const std::string& path, int& size, uint64_t& refused) {
    auto data = engine::FileUtils::getInstance().getDataFromFile(path, InitConfigData::kMaxFileBytes, refused);
    size = 0;
    if (refused != 0) {
        engine::log("%s: %llu bytes, more than a table file may be (at most %llu): not read", path.c_str(),
                    static_cast<unsigned long long>(refused), static_cast<unsigned long long>(InitConfigData::kMaxFileBytes));
        return nullptr;
    }
    if (!data || data->empty()) return nullptr;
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

bool InitConfigData::initUnlessLoaded() {
    const std::vector<FileMark> now = filesToRead();
    // The empty test is needed because lastRead() is empty too before any load and after an
    // archive's; two empty lists would pass for unchanged files.
    if (now.empty() || now != lastRead() || zeph::xconf::TableConfigs::generation() != g_generation) return init();
    // Two languages whose dictionaries are both missing give equal marks, so the language can
    // differ here without a reload.
    g_report.language = engine::getCurrentLanguage();
    engine::debugLog("config: the tables loaded last are these files, unchanged: not loaded again (language %d)",
                     g_report.language);
    // The earlier result, false included: a load that failed is not tried again while its files
    // stay the same.
    return g_result;
}

bool InitConfigData::init() {
    ConfigLoadReport report;
    report.language = engine::getCurrentLanguage();
    // Marked before reading, so a file that changes during the load differs from its mark on the
    // next call and is loaded again.
    std::vector<FileMark> read = filesToRead();

    const std::string dictPath = GetConfigSearchPath();
    if (engine::FileUtils::getInstance().isFileExist(dictPath)) {
        int size = 0;
        uint64_t refused = 0;
        if (unsigned char* buf = readWhole(dictPath, size, refused)) {
            zeph::xconf::MultiLanguage::loadData(buf, size);
            report.dictionary = true;
        }
        if (refused != 0) report.oversized.push_back(dictPath + " (" + std::to_string(refused) + " bytes)");
    }

    config::XconfDefinition::init();
    // Otherwise the names from an earlier load would get into this report at the end.
    zeph::xconf::malformedTables().clear();
    for (int i = 0; i < XconfFileName::GetXconfNum(); ++i) {
        const std::string name = XconfFileName::GetXconfFileNameAt(i);
        const std::string path = "ConfigData/" + name + ".txt";
        int size = 0;
        uint64_t refused = 0;
        unsigned char* buf = readWhole(path, size, refused);
        // readWhole returns null for an oversized file as well, so this test must come before the
        // null test, or the file would count as missing.
        if (refused != 0) {
            report.oversized.push_back(name + " (" + std::to_string(refused) + " bytes)");
            continue;
        }
        if (buf == nullptr) {
            // An empty file lands here too.
            ++report.missing;
            report.missingTables.push_back(name);
            continue;
        }
        if (!config::XconfDefinition::isBuilt(i)) ++report.withoutClass;
        // load can count a malformed table without throwing, so the counter is compared: 2 before
        // and 3 after puts this table's name in the report.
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
    // Text fields take their translations while the records are read, so the dictionary may be
    // cleared after this call and not before.
    const zeph::xconf::FinishCounts finished = config::XconfDefinition::finishLoad();
    zeph::xconf::MultiLanguage::clearData();

    const config::DefinitionCounts& counts = config::XconfDefinition::counts();
    report.tables = counts.tables;
    report.modules = counts.modules;
    report.records = finished.loaded;
    // Adds to the tables already counted in the catch block: 1 there, 2 from finishLoad and 3 in
    // counts make 6.
    report.malformed += finished.malformed + counts.malformed;
    for (const std::string& t : zeph::xconf::malformedTables())
        if (std::find(report.malformedTables.begin(), report.malformedTables.end(), t) == report.malformedTables.end())
            report.malformedTables.push_back(t);
    g_report = report;
    g_result = report.allLoaded();
    lastRead() = std::move(read);
    // Read after finishLoad, so that this load's own changes to the registry do not look like a
    // later one's.
    g_generation = zeph::xconf::TableConfigs::generation();
    engine::debugLog(
        "config: %d tables and %d modules loaded, %d records, %d malformed, %d without a record class, "
        "%d missing (language %d%s)",
        report.tables, report.modules, report.records, report.malformed, report.withoutClass, report.missing,
        report.language, report.dictionary ? ", dictionary read" : "");
    return report.allLoaded();
}
