/*
 * Cuts a dictionary buffer into lines keyed by record id, then hands out each line's strings one
 * by one through that line's own cursor. The data must be loaded first and the current id set
 * before a record's texts are read. Reading the same id again continues where the last read
 * stopped.
 */
#include "config/MultiLanguage.h"

#include "config/Decoder.h"
#include "config/Loader.h"
#include "config/LoadWarnings.h"
#include "engine/base/Log.h"

namespace zeph::xconf {

std::map<int, DataLine*> MultiLanguage::_languageMap;
unsigned char* MultiLanguage::_data = nullptr;
int MultiLanguage::_dataSize = 0;
int MultiLanguage::_curUid = 0;

void MultiLanguage::loadLine(DataLine& line) {
    const int id = Decoder::decodeInt(line);
    if (line.malformed()) {
        if (shownWarning("the dictionary", "malformed ids"))
            engine::log("dictionary line %d: malformed id (%s), skipped", line.lineNo, line.fault);
        return;
    }
    // A repeated id keeps its last line: the earlier copy is freed and replaced.
    auto [it, inserted] = _languageMap.try_emplace(id, nullptr);
    if (!inserted) delete it->second;
    // A heap copy, because the line passed in is a local of forEachLine. Its cursor already stands
    // past the id, at the first translation.
    it->second = new DataLine(line);
}

void MultiLanguage::loadData(unsigned char* data, int size) {
    // Lines point into the buffer they were cut from, so the old ones go with the old buffer.
    for (auto& [id, line] : _languageMap) delete line;
    _languageMap.clear();
    Loader::forEachLine(data, size, [](DataLine& line) { loadLine(line); });
    delete[] _data;
    _data = data;
    _dataSize = size;
}

std::string MultiLanguage::getNextTranslation() {
    auto it = _languageMap.find(_curUid);
    if (it == _languageMap.end()) return {};
    DataLine& line = *it->second;
    // Once a line is malformed or used up, further texts of the record come back empty.
    if (line.malformed() || line.cursor >= line.limit()) return {};
    std::string s = Decoder::decodeString(line);
    if (line.malformed()) {
        if (shownWarning("the dictionary", "malformed translations"))
            engine::log("dictionary line %d id %d: malformed translation (%s), rest of the line ignored", line.lineNo,
                        _curUid, line.fault);
        return {};
    }
    return s;
}

// The current id stays set, but with the map empty each lookup yields an empty string.
void MultiLanguage::clearData() {
    for (auto& [id, line] : _languageMap) delete line;
    _languageMap.clear();
    delete[] _data;
    _data = nullptr;
    _dataSize = 0;
}

}  // namespace zeph::xconf
