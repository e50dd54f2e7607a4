#pragma once

// The whole road a player walks, once for two clients against scripted servers on this
// machine: the address and picture service over HTTP, one logic server per client over framed
// TCP (both scripted from one place, so that one client's team room reaches the other as an
// invitation) and the battle relay over reliable UDP.
//
// Each client is a process of its own (the app's singletons make one client a process): the
// real app, its start-up links, the scene manager and its scenes, stepped at 1/30 s frames. It
// walks launch → start scene → login → lobby → team room (the first creates it, the second
// joins by invitation) → ready → match start → battle → result screen → lobby → logout, and
// writes what it saw to a report file the driver reads.
//
//   road::Options o;                       // o.loss = 0.2 for a lossy battle link
//   road::Outcome r = road::drive(o, [](const std::string& spec, const std::string& log) {
//       return road::spawnSelf({"--road-client"}, spec, log);   // how this program runs a client
//   });
//   r.completed(); r.clients[0].steps; r.problems
//
//   // in the client process:  return road::runClient(std::getenv(road::kClientVariable));
//
// Its parts: Road.cpp the driver (the root's check and copies, the servers started, the clients
// spawned, their reports compared); RoadServers.h the scripted logic servers; RoadClient.cpp
// the client; RoadReport.cpp the report file and the text of an outcome; RoadParts.h what they
// share.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tresk::testkit::road {

inline constexpr const char* kClientVariable = "TRESK_ROAD_CLIENT";

struct Options {
    std::string resRoot = "res";
    double loss = 0;           // the battle link's loss both ways, 0..1
    int gameSeconds = 15;      // the match's time limit: the world ends it (its camps go out in rank)
    int endFrame = 600;        // the relayed room end, after that
    int limitMs = 120000;      // the whole road, both clients
    std::string scratch;       // a folder for the reports and logs (default: a temporary one)
    int lateEntryMs = 0;       // the logic servers hold their answer to the lobby's entry this long
};

// One step of one client: the scene or window reached, its frames and wall time, and the logic
// messages the client sent and received meanwhile.
struct Step {
    std::string name;
    int frames = 0;
    double seconds = 0;
    int sent = 0;
    int received = 0;
    int64_t begin = 0, end = 0;  // steady clock, nanoseconds (one clock for every process here)
};

struct ClientReport {
    std::vector<Step> steps;
    std::vector<std::pair<int, std::string>> digests;  // every 90th logic frame and the last stepped
    std::vector<int> ranking;                          // seats in the battle's ranking order
    std::vector<std::string> results;                  // the ranking the result screen draws ("team rank name")
    std::string shownRank;                             // the own rank the result screen shows
    int notSentTips = 0;                               // tip 3004 seen
    int errorBoxes = 0;                                // error boxes seen
    std::vector<std::string> unlistedDefaults;         // seam defaults that ran and are not waiting
    std::vector<std::string> storesLeft;               // stores still holding data after logout
    std::vector<std::pair<int, int>> textsMissing;     // text ids asked for without a row, how often
    double cpuSeconds = 0, battleCpuSeconds = 0;
    double wallSeconds = 0, battleWallSeconds = 0;
    bool completed = false;
    std::string failure;  // where the road stopped, when it did
};

struct Outcome {
    std::vector<ClientReport> clients;
    std::vector<std::string> problems;  // what the two clients' reports disagree on or lack
    int relayFrames = 0, relayLost = 0;
    int pictureFetches = 0;  // the pictures the HTTP service served
    std::vector<int> updateChecks, addressQueries;  // per client: the update checks and address queries served
    std::string keptFolder;  // the reports and logs of a road that failed (one that completed removes them)
    bool completed() const { return problems.empty(); }
};

using Spawn = std::function<pid_t(const std::string& spec, const std::string& logFile)>;

// Runs the servers here and both clients through spawn; bounded by limitMs.
Outcome drive(const Options& options, const Spawn& spawn);

// This program again, with args after its name and the client's spec in kClientVariable.
pid_t spawnSelf(const std::vector<std::string>& args, const std::string& spec, const std::string& logFile);

// The client side: walks the road as spec says and writes its report; 0 when it completed.
int runClient(const std::string& spec);

// The lines a log file holds more than `limit` times, each with its count: a line logged every
// frame drowns what the log is for. A run of one line counts as the log's default sink writes it,
// the line once and then "(the line above N more times)".
std::vector<std::string> repeatedLines(const std::string& logFile, int limit);

// One line per step, then the battle summary, as the runner prints them.
std::string report(const Outcome& outcome);
// What went wrong, the folder kept, and whether the road completed.
std::string verdict(const Outcome& outcome);
// Both.
inline std::string describe(const Outcome& outcome) { return report(outcome) + verdict(outcome); }

}  // namespace tresk::testkit::road
