#pragma once

// What the parts of the road share (Road.cpp the driver, RoadServers.h the scripted logic
// servers, RoadClient.cpp the client, RoadReport.cpp the reports): the road's fixed values, the
// one clock of every process here, and the report file a client writes and the driver reads.

#include <chrono>
#include <cstdint>
#include <string>

#include "testkit/Road.h"

namespace tresk::testkit::road {

inline constexpr int kSeats = 2;
inline constexpr uint32_t kGroup = 3;
inline constexpr int kMap = 1001;      // the battle's
inline constexpr int kHero = 3000000;
inline constexpr int kMatchArea = 1;

inline int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline std::string account(int seat) { return "road-" + std::to_string(seat); }

// Reports: a few lines of text, written by the client, read by the driver.
void writeReport(const ClientReport& r, const std::string& file);
ClientReport readReport(const std::string& file);

}  // namespace tresk::testkit::road
