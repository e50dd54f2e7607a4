#pragma once

#include <map>
#include <string>

#include "config/DataLine.h"

namespace zeph::xconf {

// The dictionary of the client language during a bootstrap: per record id, the translations
// of that record's texts in the order its load reads them.
class MultiLanguage {
public:
    // Takes over `data` (allocated with new[]).
    static void loadData(unsigned char* data, int size);
    static void loadLine(DataLine& line);
    static void setCurUid(int id) { _curUid = id; }
    // The next translation for the record being loaded, or "" when there is none left.
    static std::string getNextTranslation();
    static void clearData();

private:
    static std::map<int, DataLine*> _languageMap;
    static unsigned char* _data;
    static int _dataSize;
    static int _curUid;
};

}  // namespace zeph::xconf
