#pragma once

// The monkey's checks part: the faults found, those the known-faults file lists, and how many
// windows each check ran over.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/Monkey.h"

namespace tresk::testkit {

struct MonkeyFaultState {
    std::vector<Monkey::Fault> found;
    std::set<std::pair<std::string, std::string>> known;  // (window, shape) from the known-faults file
    std::map<std::string, int> checkRuns;                 // check -> windows it ran over
    static constexpr const char* kTablesCheck = "(the tables of every window)";

    // The file's lines "window | shape | seed | what" ("" reads none).
    void loadKnown(const std::string& path);
    // True when the file lists that fault (a "*" shape: every fault of the window).
    bool listed(const std::string& window, const std::string& shape) const;
};

}  // namespace tresk::testkit
