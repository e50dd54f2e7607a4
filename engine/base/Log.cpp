#include "engine/base/Log.h"
#include "engine/base/DebugLog.h"
#include "engine/base/ForkHeld.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

// A child forked while another thread writes a line (a test's copy process) must find the log
// free: the fork waits for the line, and both sides go on with the lock released.
[[maybe_unused]] const bool g_forkKeepsTheLog = (forkheld::join(sinkMutex(), forkheld::kLog), true);

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// The default sink says a line repeated in a loop once, with a count, when the next different
// line comes or the process ends. Sinks set by callers (tests) still get every line.
struct StderrLines {
    std::string last;
    long repeats = 0;
    void write(std::string line) {
        // A line is a line: a format's own newline would print a blank one after it.
        while (!line.empty() && line.back() == '\n') line.pop_back();
        if (!last.empty() && line == last) {
            ++repeats;
            return;
        }
        flush();
        std::fprintf(stderr, "%s\n", line.c_str());
        last = line;
    }
    void flush() {
        if (repeats > 0) std::fprintf(stderr, "(the line above %ld more times)\n", repeats);
        repeats = 0;
    }
};

// Never destroyed, so a line logged by another static's destructor still has somewhere to go.
StderrLines& stderrLines() {
    static StderrLines* lines = [] {
        auto* l = new StderrLines;
        std::atexit([] {
            std::lock_guard<std::mutex> lock(sinkMutex());
            stderrLines().flush();
        });
        return l;
    }();
    return *lines;
}

bool& debugOn() {
    static bool on = [] {
        const char* v = std::getenv("TRESK_LOG");
        return v != nullptr && std::strcmp(v, "debug") == 0;
    }();
    return on;
}

__attribute__((format(printf, 1, 0))) std::string format(const char* fmt, va_list args) {
    char stackBuf[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, args);
    std::string line;
    if (n < 0) {
        line = fmt;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return line;
}

void emit(const std::string& line, bool debug) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else if (!debug || debugOn()) {
        stderrLines().write(line);
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);
    emit(line, false);
}

void debugLog(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);
    emit(line, true);
}

bool setDebugLog(bool on) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    const bool was = debugOn();
    debugOn() = on;
    return was;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    stderrLines().flush();
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
