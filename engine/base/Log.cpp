#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// The default sink says a line repeated in a loop once, with a count, when the next different
// line comes or the process ends. Sinks set by callers (tests) still get every line.
struct StderrLines {
    std::string last;
    long repeats = 0;
    void write(const std::string& line) {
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

}  // namespace

void log(const char* fmt, ...) {
    char stackBuf[1024];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, args);
    va_end(args);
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

    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        stderrLines().write(line);
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    stderrLines().flush();
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
