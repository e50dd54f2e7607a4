#pragma once

// The seam ledger: every seam interface of the process, what answers it, and which default
// bodies have run (each method once per process). `tresk_headless --seams` prints it, and the
// waiting list (app/seams-waiting.txt) is checked against it.

#include <string>
#include <typeinfo>
#include <vector>

namespace korvo_util::seams {

struct Seam {
    std::string interface;
    std::string answer;  // the answering type installed now
    std::string owner;   // who installs an answer while it runs (a scene, a connection)
    // A holder of function slots: every slot by name, and those still empty.
    bool slotHolder = false;
    std::vector<std::string> slots;
    std::vector<std::string> emptySlots;
    bool waiting() const { return answer.empty() && owner.empty(); }
};

// One slot of a slot holder: its name and whether an owner filled it.
struct Slot {
    std::string name;
    bool filled = false;
};

// Called by each holder once, at start-up. Returns true.
bool declare(const std::type_info& interface, std::string (*answer)());
// Called by each slot holder once, at start-up: `slots` lists its slots as they are now.
bool declareSlots(const std::type_info& holder, std::vector<Slot> (*slots)());
// Records that `owner` installs an answer while it runs (Neighbour<I>::answeredWhile).
bool answeredWhile(const std::type_info& interface, const char* owner);
// Called by SEAM_DEFAULT() once per default body, with the body's __PRETTY_FUNCTION__.
bool noteDefault(const char* prettyFunction);
void refusedInstall(const std::type_info& interface, const std::type_info& installed,
                    const std::type_info& offered);
void refusedRemove(const std::type_info& interface, const std::type_info& installed,
                   const std::type_info& removing);

// Every declared seam, by interface name.
std::vector<Seam> all();
// "Interface::method" of every default that ran, sorted.
std::vector<std::string> defaultsRun();
// The ledger as `tresk_headless --seams` prints it.
std::string report();

// "Interface::method" of a member function's __PRETTY_FUNCTION__; empty when it is not one.
std::string methodOf(const char* prettyFunction);
std::string typeName(const std::type_info& type);

// The waiting list: one entry per line, `Interface` or `Interface::method`, then the folder or
// feature that will answer it; blank lines and lines starting with # are skipped.
struct WaitingEntry {
    std::string name;
    std::string owner;
    int line = 0;
};
// Parses the list; a line without an owner is reported in `problems`.
std::vector<WaitingEntry> parseWaiting(const std::string& text, std::vector<std::string>& problems);

// What is wrong between the ledger and the list: an interface neither answered nor listed,
// one listed whole but answered, a method listed although its interface is installed at
// launch and no owner answers it while it runs (its owner has landed), a slot listed but
// filled, an empty slot not listed, a listed name the process does not know. With
// `checkDefaults`, also every default run of a method that is not listed (whole or by method),
// except those of interfaces answered while their owner runs.
std::vector<std::string> checkWaiting(const std::vector<Seam>& seams,
                                      const std::vector<std::string>& defaults,
                                      const std::vector<WaitingEntry>& waiting, bool checkDefaults);

}  // namespace korvo_util::seams

// The first statement of every default body of a seam interface.
#define SEAM_DEFAULT()                                                                        \
    do {                                                                                      \
        static const bool seamNoted_ = ::korvo_util::seams::noteDefault(__PRETTY_FUNCTION__); \
        (void)seamNoted_;                                                                     \
    } while (false)
