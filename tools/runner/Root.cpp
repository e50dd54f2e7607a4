/*
 * Checks a resource root and words what is wrong with it; in the checks that return one string, an
 * empty one means no problem. The folder check looks at the file system alone, while the table
 * check makes the root current, loads the tables and reads the loader's report. Since the loader
 * lists a file it could not read as missing, each missing name is looked up again on disk to tell
 * the two cases apart.
 */
#include "tools/runner/Root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"
#include "tools/runner/Args.h"

namespace runner {

// A few names, and how many more: a root of random bytes would name every table.
std::string someTables(const std::vector<std::string>& names) {
    // Seven names a to g give "a, b, c, d, e and 2 more"; five or fewer are all named, and an
    // empty list gives an empty text.
    constexpr size_t kNamed = 5;
    std::string s;
    for (size_t i = 0; i < names.size() && i < kNamed; ++i) s += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamed) s += " and " + std::to_string(names.size() - kNamed) + " more";
    return s;
}

namespace {

// Why a file that is there cannot be read, or empty when it can (or is not there at all, when
// `absent` says so).
std::string whyUnreadable(const std::string& path, bool& absent) {
    // stat follows links, so a link to nothing counts as absent. Other failures, such as a folder
    // on the way that may not be entered, are returned as reasons.
    struct stat st {};
    absent = false;
    if (::stat(path.c_str(), &st) != 0) {
        absent = errno == ENOENT;
        return absent ? std::string() : std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    // Opening the file is the test of the permission, and the descriptor is closed at once.
    // O_NONBLOCK keeps the open from waiting should a fifo have taken the file's place since the
    // stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

}  // namespace

std::string rootFolderProblem(const std::string& root) {
    std::error_code ec;
    const std::string shown = printable(root);
    if (!std::filesystem::is_directory(root, ec)) return "the resource root " + shown + " is not a folder";
    const auto tables = std::filesystem::path(root) / "ConfigData";
    if (!std::filesystem::is_directory(tables, ec))
        return "the resource root " + shown + " holds no tables (no ConfigData/ or an empty one)";
    std::filesystem::directory_iterator it(tables, ec);
    // Must come before the test for emptiness: after an error the iterator equals the end one, and
    // an unreadable folder would be reported as an empty one.
    if (ec) return "the table folder " + printable(tables.string()) + " cannot be read: " + ec.message();
    if (it == std::filesystem::directory_iterator())
        return "the resource root " + shown + " holds no tables (no ConfigData/ or an empty one)";
    return {};
}

std::vector<std::string> unreadableTables(const std::string& root, const ConfigLoadReport& report) {
    std::vector<std::string> out;
    // A name whose file is absent, or is there and can be read, gives no reason and is left out
    // here; it stays among the missing ones.
    for (const std::string& name : report.missingTables) {
        bool absent = false;
        const std::string why = whyUnreadable(root + "/ConfigData/" + name + ".txt", absent);
        if (!why.empty()) out.push_back(name + " (" + why + ")");
    }
    return out;
}

std::string unreadableProblem(const std::string& root, const std::vector<std::string>& unreadable) {
    if (unreadable.empty()) return {};
    return "the resource root " + printable(root) + " has " +
           (unreadable.size() == 1 ? "a table that cannot be read: " : "tables that cannot be read: ") +
           someTables(unreadable);
}

std::string oversizedProblem(const std::string& root, const ConfigLoadReport& report) {
    if (report.oversized.empty()) return {};
    return "the resource root " + printable(root) + " has " +
           (report.oversized.size() == 1 ? "a table file" : "table files") + " larger than one may be (at most " +
           std::to_string(InitConfigData::kMaxFileBytes) + " bytes): " + someTables(report.oversized);
}

std::string tablesProblem(const std::string& root, bool wholeList) {
    // The root is set before the load, which reads from it, and the report is fetched after the
    // load.
    engine::FileUtils::getInstance().setResourceRoot(root);
    const bool whole = InitConfigData::initUnlessLoaded();
    const ConfigLoadReport& r = InitConfigData::lastReport();
    const std::string shown = printable(root);
    // Asked before the missing tables, which hold the same names: otherwise a file without read
    // permission would be reported as lacking.
    if (const std::string why = unreadableProblem(root, unreadableTables(root, r)); !why.empty()) return why;
    if (const std::string why = oversizedProblem(root, r); !why.empty()) return why;
    if (r.tables + r.modules == 0) return "the resource root " + shown + " holds no tables";
    if (!whole) {
        const size_t n = r.malformedTables.size();
        return "the resource root " + shown + " has " + counted(r.malformed, "malformed record", "malformed records") +
               " in " + (n == 1 ? "the table " : "the tables ") + someTables(r.malformedTables);
    }
    // Without `wholeList` missing tables are let pass, as long as something was loaded.
    if (wholeList && !r.missingTables.empty()) {
        const size_t n = r.missingTables.size();
        return "the resource root " + shown + " lacks " + (n == 1 ? "the table " : "the tables ") +
               someTables(r.missingTables) + " (ConfigData/<name>.txt missing or empty)";
    }
    return {};
}

std::string iniProblem(const std::string& root, const std::string& name) {
    const std::string path = root + "/" + name;
    bool absent = false;
    const std::string why = whyUnreadable(path, absent);
    // Looked at before `why`, which is empty for an absent file just as for a readable one.
    if (absent) return "the resource root " + printable(root) + " has no " + name;
    if (!why.empty()) return printable(path) + " cannot be read: " + why;
    std::error_code ec;
    // On failure file_size returns the largest value, not 0, and sets ec, so a file whose size
    // cannot be had is not called empty.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) return printable(path) + " is empty";
    return {};
}

}  // namespace runner
