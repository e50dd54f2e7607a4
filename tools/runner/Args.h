#pragma once

// The runner's arguments, shared by its modes: the usage, a refusal, the whole-number options,
// the named files, the resource root.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// What every run does first: a reader that stops reading (`| head`) makes the report's writes
// fail instead of killing the run, which then still writes its files and removes its scratch;
// a TRESK_LOG that names no level is said.
void startRun();

// A line of the runner's on standard error ("runner: " and the text), after what standard output
// holds so far, so the two read in order when they go to one place.
void error(const std::string& why);
void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// An argument the runner refuses: what was wrong with which argument, then the usage, on
// standard error; returns 2.
int refuse(const std::string& why);

// The run's exit status once its report is written: a report that standard output did not take
// whole (a full disk, a closed pipe) is said, and a run that was to end with 0 ends with 1.
int finish(int status);

// "1 table", "2 tables".
std::string counted(long n, const char* one, const char* many);

// Text from a file as the terminal may show it: control characters (and bytes that are no UTF-8)
// as \xNN, so a name cannot move the cursor or clear the screen.
std::string printable(std::string_view text);

// A whole-number option: its name and range, named again when the value does not fit.
struct NumberOption {
    const char* name;
    long lo, hi;
    std::string range() const { return std::to_string(lo) + ".." + std::to_string(hi); }
};

// Reads the value after argv[i] as a number of the option's range: digits with a sign at most,
// nothing around them. An empty string when it fits, else why not.
std::string readNumber(const NumberOption& o, int argc, char** argv, int& i, long& out);

// The path after argv[i] for `option`; empty when it is there and not empty, else why not.
std::string readPath(const char* option, int argc, char** argv, int& i, std::string& out);

// A named file the run reads whole or in a stream: a regular file (not a folder, a device or a
// fifo, which would block or never end) that can be opened, of at most `maxBytes`. Empty when so,
// else why not, naming the option and what the file was to be ("a waiting list").
std::string readableFileProblem(const std::string& option, const std::string& path, const std::string& noun,
                                uint64_t maxBytes);

// The same, of a list of text lines: not a file with bytes no text holds (a control character
// other than a tab or a line end). Empty when so, else why not.
std::string textFileProblem(const std::string& option, const std::string& path, const std::string& noun,
                            uint64_t maxBytes);

// A named file the run writes: a regular file, or none yet in a folder that exists, that can be
// opened for writing; a symbolic link is followed and named with its target. The probe leaves no
// file behind that was not there. Empty when so, else why not, naming the option.
std::string writableFileProblem(const std::string& option, const std::string& path);

// A file the run reads, or a folder of them: its path and what it is to the run ("the
// resource root").
struct Input {
    std::string path;
    std::string what;
};

// A file the run writes must be none it reads: empty when `path` is none of `inputs` nor a file
// below one that is a folder (compared as files, so a link or a second name of one counts),
// else why not, naming the option and what it would overwrite.
std::string overwritesInput(const std::string& option, const std::string& path, const std::vector<Input>& inputs);

// The path of the run's scratch folder `name` in the system's temporary folder; empty, with
// `why` saying so, when that names no folder.
std::string scratchPath(const std::string& name, std::string& why);

// What a mode says of an option it does not take: the mode that takes it, when one does.
std::string notTaken(std::string_view mode, const std::string& option);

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
    bool has(const std::string& option) const { return options.count(option) != 0; }
    // The root given, else the default one, which is said on standard output.
    std::string rootToUse() const;
};

// Whether a (non-empty) argument is a resource root rather than an option.
inline bool rootArgument(const std::string& a) { return !a.empty() && a[0] != '-'; }

}  // namespace runner
