#pragma once
// A shell command run to its end: its exit code (-1 when it did not exit) and what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tresk::testsupport {

struct RunResult {
    int status = -1;
    std::string output;
};

inline RunResult runCommand(const std::string& command) {
    RunResult r;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace tresk::testsupport
