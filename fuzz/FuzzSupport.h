#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace fuzzsupport {

// Hostile input logs a line per fault; millions of runs would drown the fuzzer's output.
inline void quietLogs() {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}

// A heap copy of the input in the form the table loaders take over (new[], never empty).
inline unsigned char* copyOf(const uint8_t* data, size_t size) {
    auto* buf = new unsigned char[size == 0 ? 1 : size];
    if (size) std::memcpy(buf, data, size);
    return buf;
}

}  // namespace fuzzsupport
