#include "util/Seams.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/base/Log.h"

namespace korvo_util::seams {

namespace {

struct Ledger {
    std::mutex lock;
    std::map<std::string, std::string (*)()> seams;
    std::map<std::string, std::vector<Slot> (*)()> slotHolders;
    std::map<std::string, std::string> owners;
    std::set<std::string> defaults;
};

// Built on first use: holders declare themselves during static initialisation.
Ledger& ledger() {
    static Ledger* l = new Ledger;
    return *l;
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '~';
}

}  // namespace

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

bool declare(const std::type_info& interface, std::string (*answer)()) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    l.seams.emplace(typeName(interface), answer);
    return true;
}

bool declareSlots(const std::type_info& holder, std::vector<Slot> (*slots)()) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    l.slotHolders.emplace(typeName(holder), slots);
    return true;
}

bool answeredWhile(const std::type_info& interface, const char* owner) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    std::string& o = l.owners[typeName(interface)];
    if (!o.empty()) o += ", ";
    o += owner;
    return true;
}

std::string methodOf(const char* prettyFunction) {
    const std::string s = prettyFunction != nullptr ? prettyFunction : "";
    // The parameter list opens at the first '(' outside template brackets.
    int depth = 0;
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>' && depth > 0) --depth;
        if (s[i] == '(' && depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos || open == 0) return {};
    std::size_t begin = open;
    while (begin > 0 && isNameChar(s[begin - 1])) --begin;
    const std::string name = s.substr(begin, open - begin);
    const std::size_t last = name.rfind("::");
    if (last == std::string::npos || last == 0 || last + 2 >= name.size()) return {};
    return name;
}

bool noteDefault(const char* prettyFunction) {
    std::string name = methodOf(prettyFunction);
    if (name.empty()) name = prettyFunction != nullptr ? prettyFunction : "?";
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    l.defaults.insert(std::move(name));
    return true;
}

void refusedInstall(const std::type_info& interface, const std::type_info& installed,
                    const std::type_info& offered) {
    engine::log("seams: %s is answered by %s already; %s is not installed", typeName(interface).c_str(),
                typeName(installed).c_str(), typeName(offered).c_str());
}

void refusedRemove(const std::type_info& interface, const std::type_info& installed,
                   const std::type_info& removing) {
    engine::log("seams: %s is answered by %s, not by %s; it stays installed", typeName(interface).c_str(),
                typeName(installed).c_str(), typeName(removing).c_str());
}

std::vector<Seam> all() {
    std::map<std::string, std::string (*)()> copy;
    std::map<std::string, std::vector<Slot> (*)()> holders;
    std::map<std::string, std::string> owners;
    {
        Ledger& l = ledger();
        std::lock_guard<std::mutex> hold(l.lock);
        copy = l.seams;
        holders = l.slotHolders;
        owners = l.owners;
    }
    std::map<std::string, Seam> byName;
    for (const auto& [name, answer] : copy) {
        auto o = owners.find(name);
        Seam s;
        s.interface = name;
        s.answer = answer();
        s.owner = o != owners.end() ? o->second : std::string();
        byName[name] = std::move(s);
    }
    for (const auto& [name, list] : holders) {
        Seam s;
        s.interface = name;
        s.slotHolder = true;
        std::size_t filled = 0;
        for (const Slot& slot : list()) {
            s.slots.push_back(slot.name);
            if (slot.filled) {
                ++filled;
            } else {
                s.emptySlots.push_back(name + "::" + slot.name);
            }
        }
        // A holder with any slot filled counts as answered; its empty slots wait one by one.
        if (filled > 0) s.answer = "its owners (" + std::to_string(filled) + " of " + std::to_string(s.slots.size()) + " slots)";
        byName[name] = std::move(s);
    }
    std::vector<Seam> out;
    out.reserve(byName.size());
    for (auto& [name, s] : byName) out.push_back(std::move(s));
    return out;
}

std::vector<std::string> defaultsRun() {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    return {l.defaults.begin(), l.defaults.end()};
}

std::string report() {
    const std::vector<Seam> seams = all();
    std::size_t installed = 0;
    std::size_t owned = 0;
    std::size_t width = 0;
    for (const Seam& s : seams) {
        if (!s.answer.empty()) {
            ++installed;
        } else if (!s.owner.empty()) {
            ++owned;
        }
        width = std::max(width, s.interface.size());
    }
    std::string out = "seams: " + std::to_string(seams.size()) + " interfaces, " + std::to_string(installed) +
                      " installed, " + std::to_string(owned) + " answered while their owner runs, " +
                      std::to_string(seams.size() - installed - owned) + " waiting\n";
    for (const Seam& s : seams) {
        out += "  " + s.interface + std::string(width - s.interface.size() + 2, ' ');
        if (s.slotHolder && !s.answer.empty()) {
            out += "slots filled by " + s.answer;
            for (const std::string& e : s.emptySlots) out += ", empty " + e.substr(s.interface.size() + 2);
        } else if (!s.answer.empty()) {
            out += "installed by " + s.answer;
        } else if (!s.owner.empty()) {
            out += "answered while it runs by " + s.owner;
        } else {
            out += "waiting";
        }
        out += '\n';
    }
    const std::vector<std::string> defaults = defaultsRun();
    out += "defaults run: " + std::to_string(defaults.size()) + "\n";
    for (const std::string& d : defaults) out += "  " + d + "\n";
    return out;
}

std::vector<WaitingEntry> parseWaiting(const std::string& text, std::vector<std::string>& problems) {
    std::vector<WaitingEntry> out;
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // A name, blanks, then the owner to the end of the line.
        std::istringstream fields(line);
        WaitingEntry e;
        e.line = lineNo;
        if (!(fields >> e.name) || e.name[0] == '#') continue;
        std::getline(fields >> std::ws, e.owner);
        const std::size_t ownerEnd = e.owner.find_last_not_of(" \t\r");
        e.owner.erase(ownerEnd == std::string::npos ? 0 : ownerEnd + 1);
        if (e.owner.empty()) {
            problems.push_back("line " + std::to_string(lineNo) + ": " + e.name + " names no owner");
        } else {
            out.push_back(std::move(e));
        }
    }
    return out;
}

std::vector<std::string> checkWaiting(const std::vector<Seam>& seams,
                                      const std::vector<std::string>& defaults,
                                      const std::vector<WaitingEntry>& waiting, bool checkDefaults) {
    std::map<std::string, const Seam*> byName;
    for (const Seam& s : seams) byName[s.interface] = &s;
    std::set<std::string> wholes;
    std::set<std::string> methods;
    std::vector<std::string> problems;
    for (const WaitingEntry& e : waiting) {
        if (byName.count(e.name) != 0) {
            wholes.insert(e.name);
            const Seam& seam = *byName[e.name];
            if (!seam.waiting())
                problems.push_back(e.name + " is listed as waiting but " +
                                   (seam.answer.empty() ? seam.owner : seam.answer) + " answers it");
            continue;
        }
        const std::size_t last = e.name.rfind("::");
        auto of = last != std::string::npos ? byName.find(e.name.substr(0, last)) : byName.end();
        if (of != byName.end()) {
            const Seam& seam = *of->second;
            methods.insert(e.name);
            const std::string where = "line " + std::to_string(e.line) + ": " + e.name;
            if (seam.slotHolder) {
                const std::string slot = e.name.substr(last + 2);
                if (std::find(seam.slots.begin(), seam.slots.end(), slot) == seam.slots.end()) {
                    problems.push_back(where + " is no slot of " + seam.interface);
                } else if (std::find(seam.emptySlots.begin(), seam.emptySlots.end(), e.name) == seam.emptySlots.end()) {
                    problems.push_back(where + " is listed as waiting but its slot is filled");
                }
            } else if (!seam.answer.empty() && seam.owner.empty()) {
                problems.push_back(where + " is listed as waiting but " + seam.answer +
                                   " answers its interface from launch: the answer gives the method or the line goes");
            }
            continue;
        }
        problems.push_back("line " + std::to_string(e.line) + ": " + e.name +
                           " is no seam interface or method of one");
    }
    for (const Seam& s : seams) {
        if (s.waiting() && wholes.count(s.interface) == 0)
            problems.push_back(s.interface + " is neither answered nor on the waiting list");
        if (s.waiting() || wholes.count(s.interface) != 0) continue;
        for (const std::string& slot : s.emptySlots)
            if (methods.count(slot) == 0) problems.push_back(slot + " is an empty slot and is not on the waiting list");
    }
    if (checkDefaults) {
        for (const std::string& d : defaults) {
            const std::size_t last = d.rfind("::");
            const std::string interface = last == std::string::npos ? d : d.substr(0, last);
            // Outside its owner's run an owned interface answers with its default by design.
            auto seam = byName.find(interface);
            if (seam != byName.end() && !seam->second->owner.empty()) continue;
            if (methods.count(d) == 0 && wholes.count(interface) == 0)
                problems.push_back(d + " ran its default and is not on the waiting list");
        }
    }
    return problems;
}

}  // namespace korvo_util::seams
