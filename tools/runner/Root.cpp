#include "tools/runner/Root.h"

#include <filesystem>
#include <vector>

#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"

namespace runner {

// A few names, and how many more: a root of random bytes would name every table.
std::string someTables(const std::vector<std::string>& names) {
    constexpr size_t kNamed = 5;
    std::string s;
    for (size_t i = 0; i < names.size() && i < kNamed; ++i) s += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamed) s += " and " + std::to_string(names.size() - kNamed) + " more";
    return s;
}

std::string rootFolderProblem(const std::string& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return "the resource root " + root + " is not a folder";
    const auto tables = std::filesystem::path(root) / "ConfigData";
    if (!std::filesystem::is_directory(tables, ec) || std::filesystem::is_empty(tables, ec))
        return "the resource root " + root + " holds no tables (no ConfigData/ or an empty one)";
    return {};
}

std::string tablesProblem(const std::string& root, bool wholeList) {
    engine::FileUtils::getInstance().setResourceRoot(root);
    const bool whole = InitConfigData::init();
    const ConfigLoadReport& r = InitConfigData::lastReport();
    if (r.tables + r.modules == 0) return "the resource root " + root + " holds no tables";
    if (!whole) {
        const size_t n = r.malformedTables.size();
        return "the resource root " + root + " has " + std::to_string(r.malformed) + " malformed record" +
               (r.malformed == 1 ? "" : "s") + " in " + (n == 1 ? "the table " : "the tables ") +
               someTables(r.malformedTables);
    }
    if (wholeList && !r.missingTables.empty()) {
        const size_t n = r.missingTables.size();
        return "the resource root " + root + " lacks " + (n == 1 ? "the table " : "the tables ") +
               someTables(r.missingTables) + " (ConfigData/<name>.txt missing or empty)";
    }
    return {};
}

}  // namespace runner
