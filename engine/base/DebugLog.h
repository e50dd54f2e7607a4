#pragma once

namespace engine {

// A line only a developer needs (a trace of a scene change, a host call nobody answers on a
// desktop): a sink set by setLogSink gets it as any line; standard error only with debug lines
// on, by setDebugLog or TRESK_LOG=debug in the environment.
void debugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Turns debug lines on standard error on or off; returns whether they were on.
bool setDebugLog(bool on);

}  // namespace engine
