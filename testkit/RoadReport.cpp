// The road's reports: the file a client writes and the driver reads, and the text of an outcome.

#include "testkit/Road.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/RoadParts.h"

namespace tresk::testkit::road {

// Each line opens with a keyword that readReport() switches on; numbers follow, and free text
// comes last because it may hold spaces. A text must stay on one line, since the reader splits the
// file at line breaks. The "rank" line is written even for an empty ranking, while "failure" and
// "completed" appear only when they apply.
void writeReport(const ClientReport& r, const std::string& file) {
    std::ofstream out(file);
    // The times go out as raw steadyNow() nanoseconds, so the driver can set them against times
    // taken in its own process. The step's seconds, sent and received are not in the file.
    for (const Step& s : r.steps) out << "step " << s.begin << " " << s.end << " " << s.frames << " " << s.name << "\n";
    for (const auto& [frame, digest] : r.digests) out << "digest " << frame << " " << digest << "\n";
    out << "rank";
    for (int seat : r.ranking) out << " " << seat;
    out << "\n";
    for (const std::string& row : r.results) out << "result " << row << "\n";
    out << "shown " << r.shownRank << "\n";
    out << "tips " << r.notSentTips << "\nboxes " << r.errorBoxes << "\n";
    for (const std::string& d : r.unlistedDefaults) out << "default " << d << "\n";
    for (const std::string& s : r.storesLeft) out << "store " << s << "\n";
    for (const auto& [id, n] : r.textsMissing) out << "notext " << id << " " << n << "\n";
    // The stream's default precision keeps six significant digits: 123.45678 seconds is written as
    // 123.457.
    out << "cpu " << r.cpuSeconds << " " << r.battleCpuSeconds << "\n";
    out << "wall " << r.wallSeconds << " " << r.battleWallSeconds << "\n";
    if (!r.failure.empty()) out << "failure " << r.failure << "\n";
    if (r.completed) out << "completed\n";
}

// A file that cannot be opened yields no lines, and the report comes back as constructed. Lines
// with an unknown keyword are skipped, and repeated keywords append in file order, so steps and
// digests keep the order the client recorded them in.
ClientReport readReport(const std::string& file) {
    ClientReport r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        // Takes what the extractions before it left on the line, so the numbers must be read
        // first. After "step 5 9 2" the remainder of "step 5 9 2 team room created" is " team room
        // created"; just the one separating space is dropped.
        auto rest = [&s] {
            std::string text;
            std::getline(s, text);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            return text;
        };
        if (what == "step") {
            Step step;
            s >> step.begin >> step.end >> step.frames;
            step.name = rest();
            // Derived here from the nanosecond times: an end 2500000000 after the begin gives 2.5
            // s.
            step.seconds = static_cast<double>(step.end - step.begin) / 1e9;
            r.steps.push_back(step);
        } else if (what == "digest") {
            int frame = 0;
            s >> frame;
            r.digests.emplace_back(frame, rest());
        } else if (what == "rank") {
            // Reads until an extraction fails, so "rank 2 1" gives 2 and 1, and a bare "rank"
            // leaves the ranking empty.
            int seat;
            while (s >> seat) r.ranking.push_back(seat);
        } else if (what == "result") {
            r.results.push_back(rest());
        } else if (what == "shown") {
            r.shownRank = rest();
        } else if (what == "tips") {
            s >> r.notSentTips;
        } else if (what == "boxes") {
            s >> r.errorBoxes;
        } else if (what == "default") {
            r.unlistedDefaults.push_back(rest());
        } else if (what == "store") {
            r.storesLeft.push_back(rest());
        } else if (what == "notext") {
            int id = 0, n = 0;
            s >> id >> n;
            r.textsMissing.emplace_back(id, n);
        } else if (what == "cpu") {
            s >> r.cpuSeconds >> r.battleCpuSeconds;
        } else if (what == "wall") {
            s >> r.wallSeconds >> r.battleWallSeconds;
        } else if (what == "failure") {
            r.failure = rest();
        } else if (what == "completed") {
            r.completed = true;
        }
    }
    return r;
}

// Lists the steps of every client first, so they can be compared side by side, then each client's
// digests, ranking and times, and last what the servers counted. Clients are numbered from 1, as
// seats are, though the vectors count from 0.
std::string report(const Outcome& o) {
    std::ostringstream s;
    char line[256];
    for (size_t c = 0; c < o.clients.size(); ++c) {
        for (const Step& step : o.clients[c].steps) {
            // The 28 columns are a minimum, not a limit: "launch, update scene, start scene" has
            // 33 characters and pushes its numbers to the right.
            std::snprintf(line, sizeof line, "road: client %zu: %-28s %5d frames %7.3f s  sent %2d received %2d\n",
                          c + 1, step.name.c_str(), step.frames, step.seconds, step.sent, step.received);
            s << line;
        }
    }
    for (size_t c = 0; c < o.clients.size(); ++c) {
        const ClientReport& r = o.clients[c];
        for (const auto& [frame, digest] : r.digests)
            s << "road: client " << c + 1 << ": frame " << frame << " " << digest << "\n";
        s << "road: client " << c + 1 << ": ranking";
        for (int seat : r.ranking) s << " " << seat;
        s << "\n";
        for (const std::string& row : r.results) s << "road: client " << c + 1 << ":   " << row << "\n";
        s << "road: client " << c + 1 << ": its result screen shows rank " << r.shownRank << "\n";
        std::snprintf(line, sizeof line,
                      "road: client %zu: %.3f s CPU (%.3f s in the battle), %.3f s wall (%.3f s in the battle)\n",
                      c + 1, r.cpuSeconds, r.battleCpuSeconds, r.wallSeconds, r.battleWallSeconds);
        s << line;
    }
    // Picks the noun by the count: 1 gives "1 picture", while 0 and 2 give "0 pictures" and "2
    // pictures".
    const auto counted = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // The update checks decide how many lines there are; a client with no entry in addressQueries
    // is shown with 0 queries.
    for (size_t c = 0; c < o.updateChecks.size(); ++c)
        s << "road: client " << c + 1 << ": " << counted(o.updateChecks[c], "update check", "update checks") << ", "
          << counted(c < o.addressQueries.size() ? o.addressQueries[c] : 0, "address query", "address queries") << "\n";
    // A road refused before its servers opened has nothing to say of them.
    if (!o.updateChecks.empty()) {
        s << "road: the picture service served " << counted(o.pictureFetches, "picture", "pictures") << "\n";
        s << "road: the relay sent " << counted(o.relayFrames, "frame", "frames") << ", its link lost "
          << counted(o.relayLost, "datagram", "datagrams") << "\n";
    }
    return s.str();
}

// The closing line follows Outcome::completed(), not the list of problems printed above it.
std::string verdict(const Outcome& o) {
    std::ostringstream s;
    for (const std::string& p : o.problems) s << "road: " << p << "\n";
    if (!o.keptFolder.empty()) s << "road: its reports and client logs are kept in " << o.keptFolder << "\n";
    s << (o.completed() ? "road: completed\n" : "road: not completed\n");
    return s.str();
}

}  // namespace tresk::testkit::road
