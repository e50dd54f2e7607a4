#pragma once

// The runner's arguments, shared by its modes: the usage, a refusal, the whole-number options.
#include <string>
#include <string_view>

namespace runner {

extern const char* const kUsage;

// The flags that pick a mode other than the battle; one a run, anywhere among the arguments.
bool modeFlag(std::string_view arg);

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

}  // namespace runner
