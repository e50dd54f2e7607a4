#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's log function: printf-style, one line per call. Everything the system
// logs goes through here, so tests can capture it.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go (stderr by default); an empty sink restores the default.
// Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

}  // namespace engine
