/*
 * Looks up UI texts in the loaded tables and counts the ids and tips that had none. Both lookups
 * go through findTextByID, which gives null for a missing row, while getTextByID and tipText put a
 * single space in its place. The counters share one mutex, so they may be used from several
 * threads.
 */
#include "data/text/TextConfigLoader.h"

#include <cstdint>
#include <mutex>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/text/MissingTexts.h"
#include "engine/base/Log.h"

TextConfigLoader TextConfigLoader::s_pInstance;

const char* TextConfigLoader::getTextByID(int id) const {
    const char* text = findTextByID(id);
    return text != nullptr ? text : " ";
}

namespace texts {
namespace {
std::mutex g_mutex;
std::map<int, int> g_missing;
int g_blankTips = 0;
}  // namespace

bool noteBlankTip() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return ++g_blankTips == 1;
}

int blankTips() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_blankTips;
}

bool noteMissing(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return ++g_missing[id] == 1;
}

std::map<int, int> missing() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy made under the lock, so the caller can walk it while other ids are being
    // counted.
    return g_missing;
}

const char* tipText(int id) {
    const char* text = TextConfigLoader::s_pInstance.findTextByID(id);
    if (text != nullptr && *text != '\0') return text;
    if (noteMissing(id)) engine::log("text %d has no text; its tip shows empty (not named again)", id);
    return " ";
}
}  // namespace texts

const char* TextConfigLoader::findTextByID(int id) const {
    // Row id = text id * 10000 + 180, wrapping in 32 bits as the table's ids do.
    const auto row = static_cast<int32_t>(static_cast<uint32_t>(id) * 10000u + 180u);
    // Id 527, for example, reads row 5270180.
    const auto* rec = zeph::xconf::TableConfigs::get<config::common::TipsModule>(row);
    return rec ? rec->Text.c_str() : nullptr;
}
