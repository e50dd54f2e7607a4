// The monkey's consistency checks over the open windows (MonkeyChecks.h), run after the steps
// that change a store under them, and the faults they find: one listed in the known-faults file
// is counted and the run goes on, any other ends it.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Director.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyWatchdog.h"

namespace tresk::testkit {

void MonkeyFaultState::loadKnown(const std::string& path) {
    if (path.empty()) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // window | shape | seed | what
        std::vector<std::string> parts;
        std::stringstream row(line);
        std::string part;
        while (std::getline(row, part, '|')) {
            const size_t a = part.find_first_not_of(' '), z = part.find_last_not_of(' ');
            parts.push_back(a == std::string::npos ? "" : part.substr(a, z - a + 1));
        }
        if (parts.size() >= 2) known.insert({parts[0], parts[1]});
    }
}

bool MonkeyFaultState::listed(const std::string& window, const std::string& shape) const {
    return known.count({window, shape}) != 0 || known.count({window, "*"}) != 0;
}

void MonkeyFaultState::fault(const std::string& window, const std::string& shape, const std::string& detail, bool listable) {
    Monkey::Fault f{window, shape, detail, step_, listable && listed(window, shape)};
    found.push_back(f);
    if (f.known || !stopOnFault_) return;
    const std::string why = "a consistency fault: " + window + " after a " + shape + ": " + detail;
    monkeyReportOnce(why.c_str());
    std::_Exit(5);
}

// Every open window with a check, searched a few levels down (a window inside its owner, a
// hub's children); and every window's tables against their sources. Each check that met its
// window is counted: a run that never met one has not checked what it claims.
std::string MonkeyFaultState::checkWindows(const std::string& shape) {
    engine::Scene* scene = MonkeyWindowState::running();
    // A scene being left runs nothing more, redraws included: its windows go with it.
    if (scene == nullptr || scene->isInCutScene()) return "";
    const auto& checks = windowChecks();
    std::string out;
    auto report = [&](const std::string& window, const std::string& diff) {
        if (diff.empty()) return;
        out += (out.empty() ? "" : "; ") + window + ": " + diff;
        fault(window, shape, diff);
    };
    std::vector<std::pair<engine::Node*, int>> todo;
    for (engine::Node* c : scene->getChildren()) todo.push_back({c, 0});
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        const std::string cls = monkeyClassOf(n);
        const std::string* seen = windows_.windowClass.nameOf(n);
        const std::string name = seen != nullptr ? *seen : cls;
        auto it = checks.find(name);
        if (it == checks.end()) it = checks.find(cls);
        if (it != checks.end()) {
            checkRuns[it->first]++;
            report(it->first, it->second(n));
        }
        // Every window (one the monkey saw come up, or of a class the makers hold): its tables
        // against their sources; not just after an open, as some lay their rows out a moment
        // later (the chat's first reload waits for its opening).
        if (shape != "open" && (seen != nullptr || needs_.makerSet().count(cls))) {
            checkRuns[MonkeyFaultState::kTablesCheck]++;
            report(name, staleTables(n));
        }
        if (depth < 4)
            for (engine::Node* c : n->getChildren()) todo.push_back({c, depth + 1});
    }
    // After a change of the stores, every window against a copy opened now.
    if (shape == "sync" || shape == "hostile message" || shape == "reconnect" || shape == "logout") needs_.compareFreshCopies(shape);
    return out;
}

}  // namespace tresk::testkit
