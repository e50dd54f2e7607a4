/*
 * Keeps a process-wide ledger of seams, their owners and the default bodies that ran, and compares
 * it with a waiting list. Declarations and default runs write to the ledger under one mutex, with
 * demangled type names as the keys that tie an interface to its methods. all() and defaultsRun()
 * turn the ledger into plain snapshots. report() prints those, while checkWaiting() works purely
 * on the snapshots and parsed list lines it is handed, so it needs no lock.
 */
#include "util/Seams.h"

#include <cxxabi.h>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/base/Log.h"

namespace korvo_util::seams {

namespace {

// The stored form of an Owner: `running` is a callback here, and all() asks it to fill the plain
// bool that readers get.
struct OwnerEntry {
    std::string name;
    bool (*running)() = nullptr;
    std::vector<Method> methods;
    std::vector<std::string> slots;
};

// One interface or slot holder, or only the interface of a default that ran (`declared` false).
struct Entry {
    bool declared = false;
    std::string (*answer)() = nullptr;
    std::vector<Slot> (*slots)() = nullptr;
    std::vector<OwnerEntry> owners;
    // Atomic so that ranDefault can test it before taking the lock. answeredWhile sets it and
    // nothing clears it; filledWhile leaves it alone, so slot owners by themselves do not make a
    // default count as run while owned.
    std::atomic<bool> owned{false};
};

struct Ledger {
    std::mutex lock;
    std::map<std::string, Entry> entries;
    std::map<std::string, std::unique_ptr<DefaultRun>> defaults;
};

// Built on first use: holders declare themselves during static initialisation.
Ledger& ledger() {
    // Not deleted at exit, so code that runs during static destruction can still reach the ledger.
    static Ledger* l = new Ledger;
    return *l;
}

// The characters methodOf walks back over: identifiers, the "::" between them and the "~" of a
// destructor. Blanks, '*', '&' and '>' end the walk.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '~';
}

// Cuts at the last "::", so "a::B::run" gives "a::B". A name without "::" comes back whole.
std::string interfaceOf(const std::string& method) {
    const std::size_t last = method.rfind("::");
    return last == std::string::npos ? method : method.substr(0, last);
}

// ranDefault calls this with the ledger locked. The mutex is not recursive, so a `running`
// callback must not enter the ledger itself.
bool anyRunning(const Entry& e) {
    for (const OwnerEntry& o : e.owners)
        if (o.running != nullptr && o.running()) return true;
    return false;
}

}  // namespace

// The result is a ledger key, and noteNamedDefault looks up the same key from the text of a pretty
// function name. Both spellings have to agree, or a default lands in an entry apart from its
// declared interface. If demangling fails, the raw type name is used.
std::string typeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

bool declare(const std::type_info& interface, std::string (*answer)()) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    // The entry may exist already, made by an owner or a default that came first. Filling it in
    // place lets declarations arrive in any order, which static initialisation across several
    // source files requires.
    Entry& e = l.entries[typeName(interface)];
    e.declared = true;
    e.answer = answer;
    return true;
}

bool declareSlots(const std::type_info& holder, std::vector<Slot> (*slots)()) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    Entry& e = l.entries[typeName(holder)];
    e.declared = true;
    e.slots = slots;
    return true;
}

bool answeredWhile(const std::type_info& interface, const char* owner, bool (*running)(),
                   std::initializer_list<Declared> methods) {
    OwnerEntry o;
    o.name = owner;
    o.running = running;
    bool answersAny = false;
    for (const Declared& d : methods) {
        // Anything but the interface itself counts as an answer, so an override inherited from a
        // base class of the answer type counts too.
        const bool answered = *d.declaredIn != interface;
        answersAny = answersAny || answered;
        o.methods.push_back({d.name, answered});
    }
    const std::string name = typeName(interface);
    // Decided before the ledger is touched, so a refused owner leaves no entry behind and the log
    // call runs without the lock.
    if (!answersAny) {
        engine::log("seams: %s answers none of the methods of %s it names: it is no owner", owner, name.c_str());
        return false;
    }
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    Entry& e = l.entries[name];
    e.declared = true;
    e.owners.push_back(std::move(o));
    // Set after the owner is stored. ranDefault reads the flag without the lock but takes the lock
    // before it walks `owners`.
    e.owned = true;
    return true;
}

bool filledWhile(const std::type_info& holder, const char* owner, bool (*running)(),
                 const std::vector<std::string>& slots) {
    OwnerEntry o;
    o.name = owner;
    o.running = running;
    o.slots = slots;
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    // `declared` is not set here, so an entry known just from its owner stays out of all() until
    // the holder declares its slots.
    Entry& e = l.entries[typeName(holder)];
    e.owners.push_back(std::move(o));
    return true;
}

std::vector<std::string> Owner::left() const {
    std::vector<std::string> out;
    for (const Method& m : methods)
        if (!m.answered) out.push_back(m.name);
    return out;
}

// Finds the parameter list, then walks back over the qualified name in front of it. "void
// game::Audio::play(int)" gives "game::Audio::play": the walk stops at the blank after the return
// type.
std::string methodOf(const char* prettyFunction) {
    const std::string s = prettyFunction != nullptr ? prettyFunction : "";
    // The parameter list opens at the first '(' outside template brackets.
    int depth = 0;
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // In "std::function<void()> A::get()" the first '(' sits at depth 1 and is passed over, so
        // the name found is "A::get" and not part of the return type.
        if (s[i] == '<') ++depth;
        // The guard stops a '>' without a matching '<' from taking the depth below zero, after
        // which no '(' would match.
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
    // Refuses a name without a class ("run"), one with nothing before the "::" and one with
    // nothing after it. "Box<int>::run" ends here as well: the walk back stops at '>' and leaves
    // "::run".
    if (last == std::string::npos || last == 0 || last + 2 >= name.size()) return {};
    return name;
}

DefaultRun* noteDefault(const char* prettyFunction) {
    std::string name = methodOf(prettyFunction);
    // Text that methodOf cannot read is recorded whole, so the default still shows up in the
    // report.
    if (name.empty()) name = prettyFunction != nullptr ? prettyFunction : "?";
    return noteNamedDefault(name);
}

DefaultRun* noteNamedDefault(const std::string& name) {
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    // The run is held by pointer and is not erased, so the address returned stays valid for the
    // static that SEAM_DEFAULT() keeps. A second call with the same name returns the same run.
    std::unique_ptr<DefaultRun>& run = l.defaults[name];
    if (!run) {
        run = std::make_unique<DefaultRun>();
        run->method = name;
        // Map nodes stay where they are: the run keeps its interface's entry.
        run->entry = &l.entries[interfaceOf(name)];
    }
    return run.get();
}

// Runs at each execution of a default body, so the cheap tests come first: a run already marked,
// or an interface without an owner, returns on atomic loads alone. The lock is taken just while an
// owned interface's default is still unmarked. The mark stays once set.
void ranDefault(DefaultRun* run) {
    if (run == nullptr || run->whileOwned.load(std::memory_order_relaxed)) return;
    const auto* e = static_cast<const Entry*>(run->entry.load(std::memory_order_acquire));
    if (e == nullptr || !e->owned.load(std::memory_order_acquire)) return;
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    if (anyRunning(*e)) run->whileOwned = true;
}

void refusedInstall(const std::type_info& interface, const std::type_info& installed,
                    const std::type_info& offered) {
    // Logs and nothing more: the ledger does not change.
    engine::log("seams: %s is answered by %s already; %s is not installed", typeName(interface).c_str(),
                typeName(installed).c_str(), typeName(offered).c_str());
}

void refusedRemove(const std::type_info& interface, const std::type_info& installed,
                   const std::type_info& removing) {
    engine::log("seams: %s is answered by %s, not by %s; it stays installed", typeName(interface).c_str(),
                typeName(installed).c_str(), typeName(removing).c_str());
}

// Works in two steps: copies the declared entries under the lock, then builds the seams from the
// copies. The order by name comes from the map.
std::vector<Seam> all() {
    // Entry holds an atomic and cannot be copied, so the fields needed are taken one by one. The
    // `answer`, `slots` and `running` callbacks are called after the lock is released and may
    // therefore use the ledger themselves.
    struct Copy {
        std::string name;
        std::string (*answer)();
        std::vector<Slot> (*slots)();
        std::vector<OwnerEntry> owners;
    };
    std::vector<Copy> copies;
    {
        Ledger& l = ledger();
        std::lock_guard<std::mutex> hold(l.lock);
        for (const auto& [name, e] : l.entries)
            if (e.declared) copies.push_back({name, e.answer, e.slots, e.owners});
    }
    std::vector<Seam> out;
    for (const Copy& c : copies) {
        Seam s;
        s.interface = c.name;
        if (c.answer != nullptr) s.answer = c.answer();
        for (const OwnerEntry& o : c.owners) {
            s.owners.push_back({o.name, o.running != nullptr && o.running(), o.methods, o.slots});
            if (!s.owner.empty()) s.owner += ", ";
            s.owner += o.name;
        }
        if (c.slots != nullptr) {
            s.slotHolder = true;
            // Two of five slots filled give the answer "its owners (2 of 5 slots)". With none
            // filled the answer is not touched, so a holder without owners can still count as
            // waiting.
            std::size_t filled = 0;
            for (const Slot& slot : c.slots()) {
                s.slots.push_back(slot.name);
                if (slot.filled) {
                    ++filled;
                } else if (slot.mayStayEmpty) {
                    // Empty slots are stored as "Holder::slot" while `slots` holds bare names.
                    // Readers either compare the full form or strip the holder's name and the two
                    // colons.
                    s.optionalSlots.push_back(c.name + "::" + slot.name);
                } else {
                    s.emptySlots.push_back(c.name + "::" + slot.name);
                }
            }
            // A holder with any slot filled counts as answered; its empty slots wait one by one.
            if (filled > 0)
                s.answer = "its owners (" + std::to_string(filled) + " of " + std::to_string(s.slots.size()) + " slots)";
        }
        out.push_back(std::move(s));
    }
    return out;
}

DefaultsRun defaultsRun() {
    DefaultsRun out;
    Ledger& l = ledger();
    std::lock_guard<std::mutex> hold(l.lock);
    // Walking the map yields both lists sorted. The set differences in since() and the binary
    // searches in report() and checkWaiting() depend on that order.
    for (const auto& [name, run] : l.defaults) {
        out.any.push_back(name);
        if (run->whileOwned) out.whileOwned.push_back(name);
    }
    return out;
}

// The lists are subtracted separately. A default that had run before, but was first marked as run
// under an owner since, appears in `whileOwned` alone.
DefaultsRun DefaultsRun::since(const DefaultsRun& before) const {
    DefaultsRun out;
    std::set_difference(any.begin(), any.end(), before.any.begin(), before.any.end(), std::back_inserter(out.any));
    std::set_difference(whileOwned.begin(), whileOwned.end(), before.whileOwned.begin(), before.whileOwned.end(),
                        std::back_inserter(out.whileOwned));
    return out;
}

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "nothing" : out;
}

}  // namespace

std::string report() {
    const std::vector<Seam> seams = all();
    std::size_t installed = 0;
    std::size_t owned = 0;
    std::size_t width = 0;
    std::size_t holders = 0;
    for (const Seam& s : seams) {
        holders += s.slotHolder ? 1 : 0;
        // Each seam falls into one group, and an installed answer takes precedence over owners.
        // What remains is waiting, as Seam::waiting() defines it: 10 seams with 4 installed and 3
        // owned leave 3.
        if (!s.answer.empty()) {
            ++installed;
        } else if (!s.owners.empty()) {
            ++owned;
        }
        width = std::max(width, s.interface.size());
    }
    // Interfaces and slot holders apart, as scripts/check-seams.py counts them.
    std::string out = "seams: " + std::to_string(seams.size()) + " (" + std::to_string(seams.size() - holders) +
                      " interfaces, " + std::to_string(holders) + " slot holders), " + std::to_string(installed) +
                      " installed, " + std::to_string(owned) + " answered while their owner runs, " +
                      std::to_string(seams.size() - installed - owned) + " waiting\n";
    for (const Seam& s : seams) {
        // `width` is the longest name, so the subtraction cannot wrap below zero, and two blanks
        // follow even that name.
        out += "  " + s.interface + std::string(width - s.interface.size() + 2, ' ');
        if (s.slotHolder) {
            out += s.answer.empty() ? "no slot filled" : "slots filled by " + s.answer;
            // Skips the holder's name and "::", as the line already starts with the holder.
            for (const std::string& e : s.emptySlots) out += ", empty " + e.substr(s.interface.size() + 2);
            for (const std::string& e : s.optionalSlots)
                out += ", empty by design " + e.substr(s.interface.size() + 2);
        } else if (!s.answer.empty()) {
            out += "installed by " + s.answer;
        } else if (!s.owners.empty()) {
            out += "answered while its owner runs";
        } else {
            out += "waiting";
        }
        out += '\n';
        for (const Owner& o : s.owners) {
            const std::string head = "      " + o.name + (o.running ? " (running)" : "");
            if (s.slotHolder) {
                out += head + " fills while it runs: " + joined(o.slots) + "\n";
                continue;
            }
            std::vector<std::string> answered;
            for (const Method& m : o.methods)
                if (m.answered) answered.push_back(m.name);
            out += head + " answers while it runs: " + joined(answered) + "\n";
            out += head + " leaves to the default: " + joined(o.left()) + "\n";
        }
    }
    // Taken under a second lock after all(), so a default that ran in between can show here
    // although the seams above are slightly older.
    const DefaultsRun defaults = defaultsRun();
    out += "defaults run: " + std::to_string(defaults.any.size()) + " (" + std::to_string(defaults.whileOwned.size()) +
           " while an owner ran, marked *)\n";
    for (const std::string& d : defaults.any)
        out += (std::binary_search(defaults.whileOwned.begin(), defaults.whileOwned.end(), d) ? "* " : "  ") + d + "\n";
    return out;
}

// Reads line by line and continues past a bad line, so one call collects the problems of the whole
// text. Line numbers start at 1 and include skipped lines.
std::vector<WaitingEntry> parseWaiting(const std::string& text, std::vector<std::string>& problems) {
    std::vector<WaitingEntry> out;
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // A name, blanks, then the owner to the end of the line.
        std::istringstream fields(line);
        WaitingEntry e;
        e.line = lineNo;
        // Extraction skips leading blanks, so a '#' after an indent starts a comment too, and a
        // blank line fails to yield a name.
        if (!(fields >> e.name) || e.name[0] == '#') continue;
        std::getline(fields >> std::ws, e.owner);
        // Drops trailing blanks and the '\r' of a CRLF file: "a::B  sound folder \r" gives the
        // name "a::B" and the owner "sound folder".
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

// Compares in both directions: first each listed line against the seams, then each seam against
// the names collected from the list, and last, if asked, the defaults that ran. Problems are
// gathered rather than stopping at the first, and an empty result means that ledger and list
// agree.
std::vector<std::string> checkWaiting(const std::vector<Seam>& seams, const DefaultsRun& defaults,
                                      const std::vector<WaitingEntry>& waiting, bool checkDefaults) {
    // Points into `seams`, which must stay unchanged during the call.
    std::map<std::string, const Seam*> byName;
    for (const Seam& s : seams) byName[s.interface] = &s;
    std::set<std::string> wholes;
    std::set<std::string> methods;
    std::vector<std::string> problems;
    for (const WaitingEntry& e : waiting) {
        // The whole name is tried before it is split, because an interface name can contain "::"
        // itself: "game::Audio" would otherwise be looked up as method Audio of "game".
        if (byName.count(e.name) != 0) {
            // Recorded even if the seam turns out to be answered. The second pass then skips that
            // seam, and the wrong line is reported once instead of once more for each method left.
            wholes.insert(e.name);
            const Seam& seam = *byName[e.name];
            if (!seam.waiting())
                problems.push_back(e.name + " is listed as waiting but " +
                                   (seam.answer.empty() ? seam.owner : seam.answer) + " answers it");
            continue;
        }
        const std::size_t last = e.name.rfind("::");
        auto of = last != std::string::npos ? byName.find(e.name.substr(0, last)) : byName.end();
        if (of == byName.end()) {
            problems.push_back("line " + std::to_string(e.line) + ": " + e.name +
                               " is no seam interface or method of one");
            continue;
        }
        const Seam& seam = *of->second;
        const std::string member = e.name.substr(last + 2);
        // Recorded before the checks below, so a name that is listed but wrong is not also
        // reported as missing from the list.
        methods.insert(e.name);
        const std::string where = "line " + std::to_string(e.line) + ": " + e.name;
        if (seam.slotHolder) {
            std::string filler;
            for (const Owner& o : seam.owners)
                if (std::find(o.slots.begin(), o.slots.end(), member) != o.slots.end()) filler = o.name;
            // The order of the cases matters. An optional slot that is empty is not in
            // `emptySlots`, so without the test for optional slots ahead of it, the next test
            // would call it filled.
            if (std::find(seam.slots.begin(), seam.slots.end(), member) == seam.slots.end()) {
                problems.push_back(where + " is no slot of " + seam.interface);
            } else if (std::find(seam.optionalSlots.begin(), seam.optionalSlots.end(), e.name) !=
                       seam.optionalSlots.end()) {
                problems.push_back(where + " is listed as waiting but may stay empty by design: the line goes");
            } else if (std::find(seam.emptySlots.begin(), seam.emptySlots.end(), e.name) == seam.emptySlots.end()) {
                problems.push_back(where + " is listed as waiting but its slot is filled");
            } else if (!filler.empty()) {
                problems.push_back(where + " is listed as waiting but " + filler + " fills it while it runs");
            }
        } else if (!seam.owners.empty()) {
            // An owned interface's line names a method one of its owners leaves, and no other.
            bool left = false;
            bool known = false;
            std::string answerers;
            for (const Owner& o : seam.owners)
                for (const Method& m : o.methods) {
                    if (m.name != member) continue;
                    known = true;
                    // One owner that leaves the method is enough to justify the line. If A answers
                    // "play" and B leaves it, the line stays valid; once both answer it, `left`
                    // remains false and both names go into the message.
                    left = left || !m.answered;
                    if (m.answered) answerers += (answerers.empty() ? "" : ", ") + o.name;
                }
            if (!known) {
                problems.push_back(where + " is no method its owners (" + seam.owner + ") declare");
            } else if (!left) {
                problems.push_back(where + " is listed as waiting but " + answerers + " answers it: the line goes");
            }
        } else if (!seam.answer.empty()) {
            problems.push_back(where + " is listed as waiting but " + seam.answer +
                               " answers its interface from launch: the answer gives the method or the line goes");
        }
    }
    for (const Seam& s : seams) {
        if (s.waiting() && wholes.count(s.interface) == 0)
            problems.push_back(s.interface + " is neither answered nor on the waiting list");
        // A waiting seam was dealt with just above, and a line for the whole interface covers its
        // methods and slots, so neither is looked at in detail.
        if (s.waiting() || wholes.count(s.interface) != 0) continue;
        for (const Owner& o : s.owners) {
            // Asked per owner: a method that one owner answers still has to be listed if another
            // leaves it.
            for (const std::string& m : o.left())
                if (methods.count(s.interface + "::" + m) == 0)
                    problems.push_back(s.interface + "::" + m + " is left to its default by " + o.name +
                                       " and is not on the waiting list");
            for (const std::string& slot : o.slots)
                if (slot.empty()) {
                    problems.push_back(o.name + " fills a member of " + s.interface + " that its forEachSlot does not name");
                } else if (std::find(s.slots.begin(), s.slots.end(), slot) == s.slots.end()) {
                    problems.push_back(o.name + " fills " + s.interface + "::" + slot + ", which is no slot of it");
                }
        }
        for (const std::string& slot : s.emptySlots) {
            if (methods.count(slot) != 0) continue;
            // Empty outside its owner's run by design; empty while it runs, it waits.
            const std::string name = slot.substr(s.interface.size() + 2);
            const Owner* filler = nullptr;
            for (const Owner& o : s.owners)
                if (std::find(o.slots.begin(), o.slots.end(), name) != o.slots.end()) filler = &o;
            // An empty slot falls into one of three cases: no owner names it, so it must be
            // listed; its owner runs, so it should have been filled and is reported; its owner is
            // not running, so nothing is said.
            if (filler == nullptr) {
                problems.push_back(slot + " is an empty slot and is not on the waiting list");
            } else if (filler->running) {
                problems.push_back(slot + " is empty while " + filler->name + " runs and is not on the waiting list");
            }
        }
    }
    if (checkDefaults) {
        for (const std::string& d : defaults.any) {
            const std::string interface = interfaceOf(d);
            // A line for the method or for its whole interface excuses the default.
            if (methods.count(d) != 0 || wholes.count(interface) != 0) continue;
            auto seam = byName.find(interface);
            // A default whose interface is not among the seams counts as unowned, so it is
            // reported unless it is listed.
            const bool owned = seam != byName.end() && !seam->second->owners.empty();
            if (std::binary_search(defaults.whileOwned.begin(), defaults.whileOwned.end(), d)) {
                problems.push_back(d + " ran its default while its owner ran and is not on the waiting list");
            } else if (!owned) {
                problems.push_back(d + " ran its default and is not on the waiting list");
            }
            // Outside its owners' runs an owned interface answers with its default by design.
        }
    }
    return problems;
}

}  // namespace korvo_util::seams
