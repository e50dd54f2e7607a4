#pragma once

// A test's own folder under the temporary folder, empty when made and removed with everything in
// it when it goes, a failed assertion's unwinding too. A process that crashes or is killed leaves
// it: scripts/test.sh runs the tests in a temporary folder of the run's own, which it removes, and
// fails a run that left anything there.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace tresk::testsupport {

class ScratchFolder {
public:
    // <temporary folder>/tresk-<name>-<pid>-<n>: a name of this process's alone, so tests run at
    // once never share one, and a folder a dead process left under the same id is emptied first.
    explicit ScratchFolder(const std::string& name) {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("tresk-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    std::string string() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace tresk::testsupport
