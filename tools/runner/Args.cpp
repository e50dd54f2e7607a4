/*
 * Checks the command line of tresk_headless and words what the runner says about it. The readers
 * and file checks return a sentence that is empty when all is well, and refuse() prints such a
 * sentence with the usage and gives status 2. Reports go to standard output and complaints to
 * standard error, with standard output flushed first so the two stay in order. A run that printed
 * a report ends through finish(), which turns lost output into a failing status.
 */
#include "tools/runner/Args.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "engine/base/DebugLog.h"
#include "engine/base/FileUtils.h"
#include "util/TextNumber.h"

namespace runner {

// Plain text that nothing checks against the code: an option, limit or default changed elsewhere
// has to be changed here too, and modeOptions() lists the same options by mode.
const char* const kUsage =
    "usage: tresk_headless [RESOURCE_ROOT] [OPTION...]      one scripted battle of bots\n"
    "         --seed N              its seed, 0..4294967295 (default 20261227)\n"
    "         --frames N            stop after N logic frames, 1..108000\n"
    "         --heroes N            human seats, 1..12 (default 6)\n"
    "         --game-seconds N      the length of the fight, 1..3600 (default 60)\n"
    "         --record FILE         write the game as a replay\n"
    "         --replay FILE         play a replay instead, with its own seed, heroes and length\n"
    "       tresk_headless --scenes [RESOURCE_ROOT]       the launch, up to the start scene\n"
    "       tresk_headless --seams [RESOURCE_ROOT]        the launch, then the seam ledger\n"
    "         --check FILE          compare the ledger with a waiting list (app/seams-waiting.txt)\n"
    "       tresk_headless --road [RESOURCE_ROOT]         two clients from launch to logout\n"
    "         --loss PERCENT        lose that share of the battle link's datagrams, 0..20\n"
    "       tresk_headless --monkey [RESOURCE_ROOT]       the app in the lobby, seeded random steps\n"
    "         --seed N              0..4294967295 (default 1)\n"
    "         --steps N             1..10000000 (default 20000)\n"
    "         --known-faults FILE   the faults found and not mended yet, counted and gone past\n"
    "         --trace FILE          write every step's line\n"
    "         --fresh-copies MODE   each window against a copy opened after each store change:\n"
    "                               fail (default), count (named in the table, the run goes on) or off\n"
    "       tresk_headless --fresh-open [RESOURCE_ROOT]   each window against a later copy of it\n"
    "         --seed N              0..4294967295 (default 1)\n"
    "         --class NAME          only that window class (again for more)\n"
    "         --group TEXT          only the message groups whose name holds it (again for more)\n"
    "         --draws-only          compare the draws, not the presses\n"
    "         --variations N        0..100 variations of each store's messages (default 0, as CI)\n"
    "         --sequences           two changes in a row of the groups that moved a copy (off in CI)\n"
    "         --world               every store full of records (a full bag, long lists)\n"
    "         --full                the whole exploration: every store full, 10 variations, sequences,\n"
    "                               all presses\n"
    "         --list                the classes and groups, nothing run\n"
    "       tresk_headless --help\n";

// The battle has no flag and is the empty mode elsewhere, so it is not listed. A new mode needs
// its entry here, in modeOptions() and in kUsage.
bool modeFlag(std::string_view a) {
    return a == "--scenes" || a == "--seams" || a == "--road" || a == "--monkey" || a == "--fresh-open";
}

// Looks at every argument whatever stands before it, so help wins even on a line that would
// otherwise be refused.
bool helpAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

int printUsage() {
    std::printf("%s", kUsage);
    // Goes through finish() so that help written to a full disk or a closed pipe does not report
    // success.
    return finish(0);
}

void libraryLogsAtDebug() {
    // The lambda captures nothing because the library takes a plain function pointer. The level is
    // dropped, so warnings and errors of the library become debug lines alike.
    google::protobuf::SetLogHandler([](google::protobuf::LogLevel, const char* file, int line, const std::string& message) {
        engine::debugLog("libprotobuf %s:%d: %s", file, line, message.c_str());
    });
}

void startRun() {
    // Writing to a pipe whose reader has gone would otherwise kill the process. Ignored, the write
    // fails with an error, which finish() can then report.
    std::signal(SIGPIPE, SIG_IGN);
    const char* level = std::getenv("TRESK_LOG");
    // Unset, empty and "debug" pass without a word. Any other value, "info" for example, gets one
    // line and the run goes on.
    if (level != nullptr && *level != '\0' && std::strcmp(level, "debug") != 0)
        error("TRESK_LOG=" + printable(level) + " names no log level (debug is the one there is): the usual lines only");
}

// Standard output is buffered apart from standard error, so it is flushed first; otherwise the
// complaint could appear ahead of report lines printed before it.
void error(const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "runner: %s\n", why.c_str());
    std::fflush(stderr);
}

void errorf(const char* fmt, ...) {
    // A message longer than 1023 characters is cut there, and vsnprintf still ends it with a null.
    char line[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    error(line);
}

// Returns 2 for the caller to exit with, which tells a command line that was not accepted from the
// 1 that finish() gives for a report not fully written.
int refuse(const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "runner: %s\n%s", why.c_str(), kUsage);
    std::fflush(stderr);
    return 2;
}

// Gives the status the process should end with. Output that was lost turns 0 into 1, while a
// status that already tells of a failure, such as 2, is kept.
int finish(int status) {
    // Cleared so that a value found after the flush comes from the flush and not from some earlier
    // call.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    // The stream's error flag stays set after an earlier failed write, even when this last flush
    // succeeds, so both are asked. In that case errno says nothing about the cause and no reason
    // is added.
    if (flushed && !std::ferror(stdout)) return status;
    error(std::string("standard output did not take the whole report") +
          (!flushed && reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()));
    return status == 0 ? 1 : status;
}

// Only exactly 1 takes the singular: "1 byte", but "0 bytes" and "2 bytes".
std::string counted(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Makes text from outside fit to print inside a message: control characters and bytes that are not
// valid UTF-8 become \x and two hex digits, the rest stays readable. An escape byte, 0x1b, comes
// out as \x1b and cannot steer the terminal.
std::string printable(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) escape(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence of a code point past the C1 controls is shown as it is.
        const size_t n = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? (c < 0xf0 ? 3 : 0) : c >= 0xc2 ? 2 : 0;
        // A length of 0 means the byte cannot start a sequence, and a sequence cut off by the end
        // of the text is not whole either. The loop below then never reads past the end.
        bool whole = n != 0 && i + n <= text.size();
        // Keeps the payload bits of the first byte; each following byte adds six. For c3 a9 that
        // is 3, then 3 * 64 + 0x29 = 0xe9, which is shown as it is.
        uint32_t cp = n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
        for (size_t k = 1; whole && k < n; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            // A following byte must have the top bits 10. When one does not, the loop stops and
            // the half-built code point is not used.
            whole = (d & 0xc0) == 0x80;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Refuses a code point written in more bytes than it needs: e0 80 af decodes to 0x2f,
        // below 0x800. Two-byte forms need no test, since the first bytes c0 and c1 were already
        // given length 0.
        const bool shortest = n == 2 || (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000);
        // The C1 controls 0x80 to 0x9f, the surrogates and values past 0x10ffff are escaped
        // although their bytes are well formed.
        if (whole && shortest && cp >= 0xa0 && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Escapes one byte and moves on by one, so the next is judged as a start of its own:
            // c3 followed by "A" gives \xc3 and then a plain A.
            escape(c);
            ++i;
        }
    }
    return out;
}

namespace {

// A sign at most, then digits only.
bool wholeNumberText(std::string_view t) {
    // Takes off one sign at most, so "+-5" still holds a sign and is refused, and a lone "-" is
    // refused as empty.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// Expects i at the option and leaves it on the value, so the caller's loop goes on with the
// argument after it. The number is written only when the answer is empty, so a refusal leaves what
// the caller had there.
std::string readNumber(const NumberOption& o, int argc, char** argv, int& i, long& out) {
    if (i + 1 >= argc) return std::string(o.name) + " needs a value, a whole number " + o.range();
    const char* text = argv[++i];
    // Blanks on either side are refused alike: the C library would take " 5" and not "5 ".
    if (!wholeNumberText(text)) return std::string(o.name) + " takes a whole number " + o.range() + ", not '" + printable(text) + "'";
    // Too many digits for any number is a whole number still, one out of range.
    const std::optional<int64_t> v = util::parseWholeInt64(text);
    // No value here means more digits than 64 bits hold, as the form was checked above. With
    // limits 1 and 12, "13" and a number of thirty digits therefore get the same message. The text
    // is printed as it is because only a sign and digits can be left in it.
    if (!v || *v < o.lo || *v > o.hi) return std::string(o.name) + " " + text + " is out of its range " + o.range();
    out = static_cast<long>(*v);
    return {};
}

// Moves i as readNumber does, but sets the path before judging it, so after a refusal the caller's
// path is the empty one.
std::string readPath(const char* option, int argc, char** argv, int& i, std::string& out) {
    if (i + 1 >= argc) return std::string(option) + " needs a file path";
    out = argv[++i];
    if (out.empty()) return std::string(option) + " needs a file path, not an empty one";
    return {};
}

namespace {

// Each answer carries its article, so that it can follow "but" in the callers' sentences.
const char* kindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a fifo";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

// Says why a file cannot serve as input, or nothing when it can. The noun comes with its article,
// such as "a replay", since it is put straight into the sentence.
std::string readableFileProblem(const std::string& option, const std::string& path, const std::string& noun,
                                uint64_t maxBytes) {
    const std::string named = option + " " + printable(path);
    if (path.empty()) return option + " needs a file path, not an empty one";
    struct stat st {};
    // stat follows links, so a link to a regular file passes as that file.
    if (::stat(path.c_str(), &st) != 0) return named + " cannot be read: " + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return named + " is a folder, not " + noun;
    // Ruled out before the opening: a fifo or device has no size that the limit below could be
    // held against.
    if (!S_ISREG(st.st_mode)) return named + " is not a regular file but " + kindOf(st) + ": it is not " + noun;
    // Opened without blocking, as the run opens it: a file that cannot be read says why here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return named + " cannot be read: " + std::strerror(errno);
    ::close(fd);
    // The limit itself is still allowed. The size of a regular file is not negative, so the cast
    // to unsigned keeps its value.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return named + " is " + counted(st.st_size, "byte", "bytes") + ", more than " + noun + " holds (at most " +
               std::to_string(maxBytes) + ")";
    return {};
}

// Adds a look at every byte to the checks of readableFileProblem, so that a binary file given by
// mistake is named as such.
std::string textFileProblem(const std::string& option, const std::string& path, const std::string& noun,
                            uint64_t maxBytes) {
    // Has to come first: it leaves only regular files within the size limit, which bounds the
    // reading below.
    if (std::string why = readableFileProblem(option, path, noun, maxBytes); !why.empty()) return why;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return option + " " + printable(path) + " cannot be read: " + std::strerror(errno);
    char buffer[4096];
    uint64_t at = 0;
    std::string why;
    // The sum is advanced after each block, so at + k is the place in the whole file: index 4 of
    // the second full block is byte 4100. The reason is tested before the next read, so the first
    // bad byte ends the loop.
    for (size_t n; why.empty() && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0; at += n) {
        for (size_t k = 0; k < n; ++k) {
            const auto c = static_cast<unsigned char>(buffer[k]);
            // Bytes from 0x80 up are let through, so text in UTF-8 passes without being decoded
            // here.
            if (c >= 0x20 || c == '\n' || c == '\r' || c == '\t') continue;
            static const char* const kHex = "0123456789abcdef";
            why = option + " " + printable(path) + " is not a text file (byte " + std::to_string(at + k) + " is 0x" +
                  kHex[c >> 4] + kHex[c & 15] + "): it is not " + noun;
            // Leaves only the inner loop; the outer one ends because a reason is now set, and the
            // file is closed on that way too.
            break;
        }
    }
    std::fclose(in);
    return why;
}

// Finds out whether a file can be written by opening it as a write would, without changing what it
// holds. A file that exists only because of the probe is removed again.
std::string writableFileProblem(const std::string& option, const std::string& path) {
    const std::string named = option + " " + printable(path);
    if (path.empty()) return option + " needs a file path, not an empty one";
    namespace fs = std::filesystem;
    // A link is followed to the file a write reaches, and that file is the one named below.
    std::string target = path;
    bool linked = false;
    // Links are followed one by one because the last one may point at a file that does not exist
    // yet, and the messages and the removal below still need its name.
    for (int hops = 0;; ++hops) {
        struct stat link {};
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        // Two links that point at each other never reach anything else, so the count is what ends
        // the walk.
        if (hops == 40) return named + " cannot be written: its links go round in a loop";
        std::error_code ec;
        const fs::path to = fs::read_symlink(target, ec);
        if (ec) return named + " cannot be written: its link cannot be read (" + ec.message() + ")";
        // A relative link counts from the folder it lies in, not from the working folder: /a/b/log
        // pointing to ../c leads to /a/b/../c.
        target = (to.is_absolute() ? to : fs::path(target).parent_path() / to).string();
        linked = true;
    }
    const std::string via = linked ? " (a link to " + printable(target) + ")" : std::string();
    struct stat st {};
    // Has to be known before the opening below, which creates a missing file. Asked afterwards, it
    // would be true either way and the probe's file would stay behind.
    const bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return named + via + " is a folder, not a file";
    // A device, a fifo or a socket takes the bytes and keeps nothing (or blocks the open).
    if (existed && !S_ISREG(st.st_mode)) return named + via + " is not a regular file but " + kindOf(st);
    std::error_code ec;
    if (!existed) {
        // Made absolute first, because a bare name such as out.txt has an empty parent path.
        const fs::path parent = fs::absolute(target, ec).parent_path();
        if (!fs::is_directory(parent, ec))
            return named + " cannot be written: " + (linked ? "it is a link to " + printable(target) + ", and there is " : "") +
                   "no folder " + printable(parent.string());
    }
    // Appends and does not truncate, so an existing file keeps its bytes. Not blocking matters if
    // the path has turned into a fifo since it was looked at.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return named + via + " cannot be written: " + (existed ? "the file" : "its folder") + " is not writable (" +
               std::strerror(errno) + ")";
    ::close(fd);
    // The probe's file goes, never the link that led to it.
    if (!existed) ::unlink(target.c_str());
    return {};
}

// Keeps an output from landing on a file the run reads, be it an input itself or a file somewhere
// inside an input folder. An empty answer means no match was found.
std::string overwritesInput(const std::string& option, const std::string& path, const std::vector<Input>& inputs) {
    struct stat written {};
    // Nothing there yet is no file the run reads.
    if (path.empty() || ::stat(path.c_str(), &written) != 0 || !S_ISREG(written.st_mode)) return {};
    auto same = [&written](const std::string& p) {
        struct stat st {};
        // Device and inode together name a file, so a hard link, a symbolic link or another
        // spelling of the path is recognised. Inode numbers alone repeat between file systems.
        return ::stat(p.c_str(), &st) == 0 && st.st_dev == written.st_dev && st.st_ino == written.st_ino;
    };
    const std::string named = option + " " + printable(path);
    namespace fs = std::filesystem;
    for (const Input& in : inputs) {
        // An empty path stands for an input that was not given.
        if (in.path.empty()) continue;
        std::error_code ec;
        if (!fs::is_directory(in.path, ec)) {
            if (same(in.path))
                return named + " is " + in.what + (in.path == path ? "" : " " + printable(in.path)) +
                       ", which the run reads: it is not overwritten";
            continue;
        }
        // Links to folders are not followed: a loop of them would never end the walk.
        for (auto it = fs::recursive_directory_iterator(in.path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // The comparison follows links, so a link to a file inside the folder counts as the
            // file it points at, though linked folders are not entered.
            if (same(it->path().string()))
                return named + " is " + printable(it->path().lexically_relative(in.path).string()) + " of " + in.what + " " +
                       printable(in.path) + ", which the run reads: it is not overwritten";
        }
    }
    return {};
}

// Only puts the path together and creates nothing at it. On failure the answer is empty, and the
// reason that temporaryFolder left in why is wrapped into a full sentence.
std::string scratchPath(const std::string& name, std::string& why) {
    const std::string temp = engine::temporaryFolder(why);
    if (temp.empty()) {
        why = "the scratch folder " + name + " cannot be made: the temporary folder " + printable(why);
        return {};
    }
    return (std::filesystem::path(temp) / name).string();
}

namespace {

struct ModeOptions {
    const char* mode;  // "" for the battle
    std::vector<const char*> options;
};

// Built on the first call and shared afterwards. The order of the modes here is the order in which
// notTaken() names them.
const std::vector<ModeOptions>& modeOptions() {
    static const std::vector<ModeOptions> all = {
        {"", {"--seed", "--frames", "--heroes", "--game-seconds", "--record", "--replay"}},
        {"--scenes", {}},
        {"--seams", {"--check"}},
        {"--road", {"--loss"}},
        {"--monkey", {"--seed", "--steps", "--known-faults", "--trace", "--fresh-copies"}},
        {"--fresh-open", {"--seed", "--class", "--group", "--draws-only", "--list", "--variations", "--sequences", "--world", "--full"}},
    };
    return all;
}

}  // namespace

// Words the refusal of an option the mode does not have and points to the modes that do. For
// "--steps" in the battle it gives: the battle does not take '--steps': it is an option of
// --monkey.
std::string notTaken(std::string_view mode, const std::string& option) {
    std::vector<std::string> takers;
    for (const ModeOptions& m : modeOptions())
        for (const char* o : m.options)
            if (option == o) takers.push_back(*m.mode == '\0' ? "the battle" : m.mode);
    std::string where;
    // Joins with commas and a last "and": for --seed the three takers become "the battle, --monkey
    // and --fresh-open".
    for (size_t k = 0; k < takers.size(); ++k) where += (k == 0 ? "" : k + 1 == takers.size() ? " and " : ", ") + takers[k];
    // An empty argument is no option: most likely a root whose variable was empty.
    if (option.empty()) return "an empty argument: a resource root is a folder's path, not an empty one";
    const std::string shown = printable(option);
    if (mode.empty()) return takers.empty() ? "unknown option '" + shown + "'" : "the battle does not take '" + shown + "': it is an option of " + where;
    std::string s = mode == "--scenes" ? "--scenes takes only a resource root, not '" + shown + "'"
                                       : std::string(mode) + " does not take '" + shown + "'";
    // An option that no mode has gets no hint, only the plain refusal.
    if (!takers.empty()) s += ": it is an option of " + where;
    return s;
}

// The working folder comes before the source tree. When neither has the path it is returned
// unchanged, so a later message names what was asked for.
std::string fromSourceTree(const std::string& relative) {
    std::error_code ec;
    if (std::filesystem::path(relative).is_absolute() || std::filesystem::exists(relative, ec)) return relative;
    const std::string inTree = TRESK_SOURCE_DIR + "/" + relative;
    return std::filesystem::exists(inTree, ec) ? inTree : relative;
}

// Gives plain "res" both when the working folder has it and when neither place does; rootToUse()
// tells these two apart.
std::string defaultRoot() { return fromSourceTree("res"); }

// An empty root means none was given yet, so the second folder on the line is refused and not
// silently put in place of the first.
std::string Given::takeRoot(const std::string& a) {
    if (!root.empty()) return "two resource roots given, '" + printable(root) + "' and '" + printable(a) + "': one a run";
    root = a;
    return {};
}

// The set's insert reports whether the name was new. Options that the usage allows again, such as
// --class, must not be passed through here.
std::string Given::once(const std::string& option) {
    if (!options.insert(option).second) return option + " is given twice: once a run";
    return {};
}

// A root given on the command line is used without a word. A default is announced on standard
// output, so the report shows which resources the run read.
std::string Given::rootToUse() const {
    if (!root.empty()) return root;
    const std::string taken = defaultRoot();
    std::error_code ec;
    // Plain "res" means the source tree was not used; looking once more tells whether the folder
    // is there at all. A missing one is still returned, with the note added to the line.
    if (taken == "res")
        std::printf("runner: no resource root given: res of the working folder is taken%s\n",
                    std::filesystem::exists(taken, ec) ? "" : " (the source tree has none either)");
    else
        std::printf("runner: no resource root given: the working folder has no res, the source tree's %s is taken\n",
                    std::filesystem::absolute(taken, ec).lexically_normal().c_str());
    return taken;
}

}  // namespace runner
