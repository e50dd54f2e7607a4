#pragma once

// The monkey's checks part: the faults found, those the known-faults file lists, and how many
// windows each check ran over; the consistency checks run over the open windows. It needs the
// step under way, the windows seen (MonkeyWindows.h), and of the rest what MonkeyCheckNeeds says.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/Monkey.h"
#include "testkit/MonkeyWindows.h"

namespace tresk::testkit {

// What the checks need of the rest of the monkey.
class MonkeyCheckNeeds {
public:
    // Every class the window makers hold.
    virtual const std::set<std::string>& makerSet() = 0;
    // After a change of the stores, every open window against a copy opened now.
    virtual void compareFreshCopies(const std::string& shape) = 0;

protected:
    ~MonkeyCheckNeeds() = default;
};

struct MonkeyFaultState {
    // `step` is the step under way; `stopOnFault` false (as it reads at each fault) keeps a
    // fault the file does not list and goes on.
    MonkeyFaultState(const int& step, const bool& stopOnFault, const MonkeyWindowState& windows, MonkeyCheckNeeds& needs)
        : step_(step), stopOnFault_(stopOnFault), windows_(windows), needs_(needs) {}

    std::vector<Monkey::Fault> found;
    std::set<std::pair<std::string, std::string>> known;  // (window, shape) from the known-faults file
    std::map<std::string, int> checkRuns;                 // check -> windows it ran over
    static constexpr const char* kTablesCheck = "(the tables of every window)";

    // The file's lines "window | shape | seed | what" ("" reads none).
    void loadKnown(const std::string& path);
    // True when the file lists that fault (a "*" shape: every fault of the window).
    bool listed(const std::string& window, const std::string& shape) const;

    // A fault found; one the file does not list ends the run unless told to go on. `listable`
    // false: no line of the file excuses it (a fresh copy's difference).
    void fault(const std::string& window, const std::string& shape, const std::string& detail, bool listable = true);
    // The checks over every open window, after a step of that shape; what they found, "" when
    // nothing.
    std::string checkWindows(const std::string& shape);

private:
    const int& step_;
    const bool& stopOnFault_;
    const MonkeyWindowState& windows_;
    MonkeyCheckNeeds& needs_;
};

}  // namespace tresk::testkit
