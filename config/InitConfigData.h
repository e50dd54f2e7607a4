#pragma once

#include <string>
#include <vector>

// What the last bootstrap loaded.
struct ConfigLoadReport {
    int language = 0;
    bool dictionary = false;  // a dictionary of the client language was read
    int tables = 0;           // table files read
    int modules = 0;          // module files read
    int records = 0;          // table records loaded
    int malformed = 0;        // records (and module files) skipped as malformed
    int missing = 0;          // names of the list with no file (or an empty one)
    int withoutClass = 0;     // files skipped because their record class is not built yet
    std::vector<std::string> missingTables;    // their names, in the list's order
    std::vector<std::string> malformedTables;  // the tables (and modules) of the malformed records
    bool allLoaded() const { return malformed == 0; }
};

// The one entry that loads all static data: the dictionary of the client language, then
// every file of the table list from "ConfigData/", then the second pass and the modules.
class InitConfigData {
public:
    // True when every file that was read loaded without a malformed record. A malformed
    // record never stops the bootstrap: it is logged and skipped.
    static bool init();
    static const ConfigLoadReport& lastReport();
};

// The dictionary path of the current client language ("ConfigData/" for the tables' own texts).
const char* GetConfigSearchPath();
