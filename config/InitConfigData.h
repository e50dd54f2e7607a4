#pragma once

#include <cstdint>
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
    // The files refused as larger than a table may be ("config.x.Y (209715200 bytes)").
    std::vector<std::string> oversized;
    bool allLoaded() const { return malformed == 0 && oversized.empty(); }
};

// The one entry that loads all static data: the dictionary of the client language, then
// every file of the table list from "ConfigData/", then the second pass and the modules.
class InitConfigData {
public:
    // The largest table or dictionary file read: a larger one is refused unread, with a log
    // line, and counted in the report. The game's tables are far smaller (the sample's largest
    // is under 3 KB); a 200 MB file of junk took 750 MB to load.
    static constexpr uint64_t kMaxFileBytes = 32ull << 20;

    // True when every file that was read loaded without a malformed record, and none was too
    // large. A malformed record never stops the bootstrap: it is logged and skipped.
    static bool init();
    // The same, unless the last load read exactly these files, unchanged: the same tables and
    // dictionary found (a language without a dictionary file reads the same as another), each
    // of the same size and time. Then the tables it loaded stand and its result is returned.
    // A check of the root and the launch after it load once so. A file an archive answers
    // for always loads again.
    static bool initUnlessLoaded();
    static const ConfigLoadReport& lastReport();
};

// The dictionary path of the current client language ("ConfigData/" for the tables' own texts).
const char* GetConfigSearchPath();
