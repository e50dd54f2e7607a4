/*
 * Log lines are measured, formatted into one string, then sent to whichever sink is set at that
 * moment.
 */
#include "events/LogicLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"

LogicLogInterface* LogicLogInterface::s_LogicLogInterface = nullptr;

// Takes no ownership: the previous sink is not deleted, and null restores the engine log.
void LogicLogInterface::setLogicLog(LogicLogInterface* sink) { s_LogicLogInterface = sink; }

void LogicLogInterface::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line;
    if (n > 0) {
        // For "hp %d" with 42, n is 5: six bytes leave room for the terminator, trimmed off
        // afterwards.
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<std::size_t>(n));
    }
    va_end(copy);
    // The line is passed as a value, never as a format: it may hold '%'.
    if (s_LogicLogInterface != nullptr) {
        s_LogicLogInterface->LogicLog("%s", line.c_str());
    } else {
        engine::log("%s", line.c_str());
    }
}

bool VAssertDefaultHandler(const char* /*text*/, int /*number*/, const char* /*text2*/,
                           const char* /*text3*/) {
    return true;
}
