#pragma once

// The runner's arguments, shared by its modes: the usage, a refusal, the whole-number options,
// the resource root.
#include <set>
#include <string>
#include <string_view>

namespace runner {

extern const char* const kUsage;

// The flags that pick a mode other than the battle; one a run, anywhere among the arguments.
bool modeFlag(std::string_view arg);

// --help or -h anywhere among the arguments.
bool helpAsked(int argc, char** argv);

// The usage on standard output; returns 0.
int printUsage();

// The libraries' own log lines (protobuf's parse errors) at debug level: the runner says what a
// failed parse means to the run.
void libraryLogsAtDebug();

// An argument the runner refuses: what was wrong with which argument, then the usage; returns 2.
int refuse(const std::string& why);

// A whole-number option: its name and range, named again when the value does not fit.
struct NumberOption {
    const char* name;
    long lo, hi;
    std::string range() const { return std::to_string(lo) + ".." + std::to_string(hi); }
};

// Reads the value after argv[i] as a number of the option's range; an empty string when it
// fits, else why not.
std::string readNumber(const NumberOption& o, int argc, char** argv, int& i, long& out);

// A path of the source tree this program was built from, when the working folder has none:
// `relative` itself when it is there, else the source tree's.
std::string fromSourceTree(const std::string& relative);

// The resource root when none is given: res of the working folder, else the sample root of the
// source tree.
std::string defaultRoot();

// What a mode's arguments have named so far: one resource root at most and each option once, so
// a second one is refused rather than the last one winning silently.
struct Given {
    std::string root;
    std::set<std::string> options;
    // Empty when `a` is the first root, else the refusal.
    std::string takeRoot(const std::string& a);
    // Empty when `option` is given for the first time, else the refusal.
    std::string once(const std::string& option);
    std::string rootOrDefault() const { return root.empty() ? defaultRoot() : root; }
};

// Whether a (non-empty) argument is a resource root rather than an option.
inline bool rootArgument(const std::string& a) { return !a.empty() && a[0] != '-'; }

}  // namespace runner
