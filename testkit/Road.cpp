/*
 * Plays one match with two client processes against servers opened in the calling process, and
 * turns what went wrong into a list of problem texts. The driver first checks the resource root,
 * then opens the relay, the HTTP routes and the logic servers, since the clients are handed their
 * addresses when they are spawned. Each client gets its own writable copy of the root, a log and a
 * report file in a scratch folder. After both waits are over, the reports are read back, joined
 * with the servers' own counts and compared. An empty problem list means success, and then the
 * folder is removed.
 */
#include "testkit/Road.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/hero/EntityRecords.h"
#include "engine/base/FileUtils.h"
#include "mapinfo/SMapInfo.h"
#include "protocol/PtoRegistry.h"
#include "testkit/BattleRelay.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/RoadParts.h"
#include "testkit/RoadServers.h"
#include "testkit/Spawn.h"
#include "tests/app/UpdateWriters.h"

namespace tresk::testkit::road {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackHttpServer;

namespace {

constexpr const char* kPicture = "/pictures/match-1.png";
// The embedded archive's version, not the settings file's: an update check that names it read
// the copied archive.
constexpr int kArchiveMinor = 2;
constexpr int kArchiveRes = 7;
constexpr int kRepeatedLine = 300;     // a client log line seen more often is logged per frame

// The seat is part of the path so that the HTTP server's hit count for a path tells which client
// asked.
std::string updatePath(int seat) { return "/update/" + std::to_string(seat); }
std::string addressPath(int seat) { return "/address/" + std::to_string(seat); }

// The resource root as a client of the road reads it: a copy that the client can write whatever
// the root's own permissions (a read-only root gives read-only copies), whose two ini files name
// the road's own update check, address service and report address. Empty when made, else what
// failed, with the system's reason.
std::string copyRoot(const std::string& from, const fs::path& to, const std::string& update, const std::string& address,
                     const std::string& reports) {
    // The walk uses the overloads that take this error code, so a failed copy comes back as text
    // for the problem list.
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return to.string() + ": " + ec.message();
    const fs::path source(from);
    // Holds the entry being worked on, so that the error text can name it. It starts as the root
    // itself, which is what gets named when the walk cannot even be opened.
    fs::path at = source;
    // Linked folders are entered, so the copy holds their contents and not links back into the
    // root. When the iterator cannot be opened, the condition ends the loop at once with the error
    // still set.
    for (fs::recursive_directory_iterator it(source, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        at = it->path();
        // For a root "res", the entry "res/a/b.txt" becomes "a/b.txt" below the target folder.
        const fs::path target = to / at.lexically_relative(source);
        if (it->is_directory(ec)) {
            // Creating one level is enough, because the walk reaches a folder before its contents.
            if (!ec) fs::create_directory(target, ec);
        } else if (!ec) {
            fs::copy_file(at, target, fs::copy_options::overwrite_existing, ec);
            if (!ec) fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
        // Leaves before the loop's increment: it takes the same error code, and its success would
        // clear the error and let the walk go on past the failed entry.
        if (ec) break;
    }
    if (ec) return at.string() + ": " + ec.message();
    // Replaces whole lines by key and leaves the others as they are. The file is read to its end
    // before it is opened again for writing, because that opening empties it. A key with no line
    // in the file is not added.
    auto rewrite = [](const fs::path& file, const std::map<std::string, std::string>& values) -> std::string {
        std::ifstream in(file);
        if (!in) return file.string() + ": " + std::strerror(errno);
        std::string text, line;
        while (std::getline(in, line)) {
            // The key must be followed by a space or an equals sign, so "NEW_ADDRESS_URL_1" does
            // not take the line of "NEW_ADDRESS_URL_10".
            for (const auto& [key, value] : values)
                if (line.rfind(key + " ", 0) == 0 || line.rfind(key + "=", 0) == 0) line = key + " = " + value;
            text += line + "\n";
        }
        in.close();
        std::ofstream out(file, std::ios::trunc);
        // The flush brings a failed write out here, where it can still be reported, and not in the
        // destructor, where it would pass unseen.
        if (!(out << text) || !out.flush()) return file.string() + ": cannot be written: " + std::strerror(errno);
        return {};
    };
    // The percent marks go into the ini files as they stand; nothing here formats them. The
    // ampersand after the version is relied on by the check of the update queries at the end of
    // the drive.
    const std::string form = "?package=%s&version=%s&area=%d&country=%s&region=%s&language=%d";
    std::string why = rewrite(to / "IniConfig.ini",
                              {{"NEW_ADDRESS_COUNT", "1"}, {"NEW_ADDRESS_URL_1", address + form}, {"IP_ADDRESS_COUNT", "0"}});
    if (why.empty())
        why = rewrite(to / "UpdateIniConfig.ini", {{"NEW_ADDRESS_COUNT", "1"},
                                                   {"NEW_ADDRESS_URL_1", update + form},
                                                   {"IP_ADDRESS_COUNT", "0"},
                                                   {"UPS_SERVER_ADDR", reports}});
    return why;
}

}  // namespace

// Counts each distinct text over the whole file, not just in runs, and gives the result in the
// order of the texts. A log that cannot be opened gives no lines.
std::vector<std::string> repeatedLines(const std::string& logFile, int limit) {
    std::map<std::string, long> counts;
    std::ifstream in(logFile);
    std::string line, previous;
    while (std::getline(in, line)) {
        long more = 0;
        // A note adds to the line before it and does not become the previous line itself, so a
        // second note in a row still counts for the same line. A line followed by "(the line above
        // 300 more times)" counts 301, which is over a limit of 300, while 299 more makes exactly
        // 300 and passes. A note with nothing before it is counted as an ordinary line.
        if (std::sscanf(line.c_str(), "(the line above %ld more times)", &more) == 1 && !previous.empty()) {
            counts[previous] += more;
            continue;
        }
        ++counts[line];
        previous = line;
    }
    std::vector<std::string> out;
    for (const auto& [text, n] : counts)
        if (n > limit) out.push_back("'" + text + "' " + std::to_string(n) + " times");
    return out;
}

namespace {

// What the road needs of a resource root, checked before any server opens (a client would wait
// out its step's time limit instead): tables, the battle's map and the hero both players play,
// each named with its table when missing.
std::string rootProblem(const std::string& resRoot) {
    // The root is set before the tables are loaded. It is set on a shared instance, so it stays in
    // force in the calling process after the check.
    engine::FileUtils::getInstance().setResourceRoot(fs::absolute(resRoot).string());
    InitConfigData::init();
    const ConfigLoadReport& loaded = InitConfigData::lastReport();
    if (loaded.tables + loaded.modules == 0) return "the resource root " + resRoot + " holds no tables";
    auto lacks = [&resRoot](const char* table, int row, const char* what) {
        return "the resource root " + resRoot + " lacks row " + std::to_string(row) + " of the table " + table +
               " (" + what + "): is the table there?";
    };
    using zeph::xconf::TableConfigs;
    // The hero's row is found through the entity's ConfigId, so the entity has to be checked
    // first.
    const auto* entity = TableConfigs::get<config::hero::EntityConfig>(kHero);
    if (entity == nullptr) return lacks(config::hero::EntityConfig::xconf_name, kHero, "the entity both players play");
    if (TableConfigs::get<config::hero::HeroConfig>(entity->ConfigId) == nullptr)
        return lacks(config::hero::HeroConfig::xconf_name, entity->ConfigId, "the hero both players play");
    if (SMapInfo(kMap).gameOpenConfig() == nullptr)
        return lacks(config::fight::GameOpenConfig::xconf_name, kMap, "the battle's map");
    return {};
}

}  // namespace

pid_t spawnSelf(const std::vector<std::string>& args, const std::string& spec, const std::string& logFile) {
    // The qualification is needed: inside this namespace the plain name finds the function being
    // defined, which takes three arguments and hides the outer one.
    return testkit::spawnSelf(args, kClientVariable, spec, logFile);
}

Outcome drive(const Options& o, const Spawn& spawn) {
    Outcome out;
    // The clients check their seam defaults against the committed list, wherever they run.
    if (!std::ifstream(testkit::waitingListPath())) {
        out.problems.push_back("cannot read the waiting list " + testkit::waitingListPath());
        return out;
    }
    if (const std::string why = rootProblem(o.resRoot); !why.empty()) {
        out.problems.push_back(why);
        return out;
    }
    // From here on each return has to be paired with deInit; the returns above come before the
    // registry is set up.
    pto::PtoRegistry::initRegistry();
    BattleRelay::Options ro;
    ro.players = kSeats;
    ro.endFrame = o.endFrame;
    ro.gameLimitSeconds = static_cast<uint32_t>(o.gameSeconds);
    ro.runLimitMs = o.limitMs;
    ro.loss = o.loss;
    // Loss is the one disturbance the options can set; duplicates and reordering are switched off
    // explicitly.
    ro.duplicate = 0;
    ro.reorder = 0;
    BattleRelay relay(ro);
    if (!relay.ok()) {
        out.problems.push_back("the battle relay did not open");
        pto::PtoRegistry::deInit();
        return out;
    }
    relay.start();
    LoopbackHttpServer http;
    http.route(kPicture, {200, "PICTURE"});
    LogicServers logic(relay.port(), http.url(kPicture), o.lateEntryMs);
    // The update check answers "no update" with the logic server's address, which the start
    // scene takes over; the address service is there for a start scene that asks again.
    for (int seat = 1; seat <= kSeats; ++seat) {
        // The members are built without braces so that both answers can use them: the update check
        // puts needLoad in front, the address service wraps them alone.
        const std::string address = R"("status":1,"ip":"127.0.0.1","matchArea":)" + std::to_string(kMatchArea) +
                                    R"(,"port":)" + std::to_string(logic.port(seat));
        http.route(updatePath(seat), {200, R"({"needLoad":0,)" + address + "}"});
        http.route(addressPath(seat), {200, "{" + address + "}"});
    }
    http.route("/ups/report", {200, "ok"});

    // The process id keeps two programs running at the same time out of each other's default
    // folder.
    const fs::path dir = o.scratch.empty()
                             ? fs::temp_directory_path() / ("tresk-road-" + std::to_string(::getpid()))
                             : fs::path(o.scratch);
    std::error_code ec;
    // Clears what an earlier run left, so that no old report can be read as a new one. This holds
    // for a folder named in the options too: its former contents are deleted.
    fs::remove_all(dir, ec);
    if (const std::string why = testkit::makeScratchFolder(dir.string()); !why.empty()) {
        out.problems.push_back(why);
        relay.stop();
        pto::PtoRegistry::deInit();
        return out;
    }
    // Undone with forgetOnInterrupt on both ways out below.
    testkit::removeOnInterrupt(dir.string());
    // One point in time for both clients. Copying the roots already uses up part of the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.limitMs);
    // The package's embedded resource archive, the same for both clients.
    const fs::path package = dir / "package.vfs";
    {
        updatefx::ArchiveSpec archive;
        archive.entries = {{"road.txt", updatefx::bytesOf("road")}};
        // With a minor of 2 this is 4096 + 2 = 4098; with the resource version 7 the clients are
        // expected to name it as 1.2.7 in their update check.
        archive.codeVersion = static_cast<uint16_t>((1 << 12) + kArchiveMinor);
        archive.resVersion = kArchiveRes;
        if (!updatefx::writeFile(package.string(), updatefx::buildArchive(archive).bytes))
            out.problems.push_back("the package archive cannot be written to " + package.string());
    }
    // Both copies before either client starts: a root that cannot be copied ends the road with
    // the reason, and no client, server count or log to point at.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string s = std::to_string(seat);
        const std::string why = copyRoot(o.resRoot, dir / ("root" + s), http.url(updatePath(seat)),
                                         http.url(addressPath(seat)), http.url("/ups/report"));
        if (why.empty()) continue;
        out.problems.push_back("the resource root " + o.resRoot + " cannot be copied for client " + s + ": " + why);
        testkit::forgetOnInterrupt(dir.string());
        fs::remove_all(dir, ec);
        relay.stop();
        pto::PtoRegistry::deInit();
        return out;
    }
    std::vector<pid_t> pids;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string s = std::to_string(seat);
        const fs::path root = dir / ("root" + s);
        // In order: the seat, the HTTP server's base address, the root copy, the client's own
        // folder, its report file and the package archive. The client reads its spec by this
        // order, so a change here needs the same change there.
        const std::string spec = s + " " + http.url("") + " " + root.string() + " " +
                                 (dir / ("client" + s)).string() + " " + (dir / ("report" + s)).string() + " " +
                                 package.string();
        pids.push_back(spawn(spec, (dir / ("client" + s + ".log")).string()));
    }
    std::vector<bool> exited;
    // Waits for one client at a time so that the answer can be kept by seat. Both waits share the
    // deadline, so the second does not add another full limit.
    for (pid_t pid : pids) {
        std::vector<pid_t> one{pid};
        exited.push_back(waitAll(one, deadline));
    }
    // The relay has to run until both waits are over; its counts are read after it has stopped.
    relay.stop();
    out.pictureFetches = static_cast<int>(http.hits(kPicture));
    for (int seat = 1; seat <= kSeats; ++seat) {
        out.updateChecks.push_back(static_cast<int>(http.hits(updatePath(seat))));
        out.addressQueries.push_back(static_cast<int>(http.hits(addressPath(seat))));
    }
    out.relayFrames = relay.frame();
    out.relayLost = relay.lost();

    for (int seat = 1; seat <= kSeats; ++seat) {
        ClientReport r = readReport((dir / ("report" + std::to_string(seat))).string());
        const auto log = logic.log(seat);
        // A step takes in its begin but not its end. With steps from 100 to 200 and from 200 to
        // 300, a message at 200 counts once, for the second. The comparison works across processes
        // because both sides use the same steady clock.
        for (Step& step : r.steps)
            for (const auto& m : log)
                if (m.at >= step.begin && m.at < step.end) ++(m.fromClient ? step.sent : step.received);
        const std::string who = "client " + std::to_string(seat);
        // An unclean exit is named only for a client that reports completion; for any other the
        // stop itself is the problem, told next.
        if (!exited[seat - 1] && r.completed) out.problems.push_back(who + " did not exit cleanly");
        if (!r.completed)
            out.problems.push_back(who + " stopped: " + (r.failure.empty() ? "no report (see its log)" : r.failure));
        if (r.notSentTips > 0)
            out.problems.push_back(who + " showed the not-sent tip " + std::to_string(r.notSentTips) + " times");
        if (r.errorBoxes > 0) out.problems.push_back(who + " showed " + std::to_string(r.errorBoxes) + " error boxes");
        for (const auto& d : r.unlistedDefaults) out.problems.push_back(who + ": " + d);
        for (const auto& s : r.storesLeft) out.problems.push_back(who + ": not cleared at logout: " + s);
        for (const auto& [id, n] : r.textsMissing)
            out.problems.push_back(who + " asked for text " + std::to_string(id) + " " + std::to_string(n) +
                                   " times: the tables have no row for it");
        for (const auto& l : repeatedLines((dir / ("client" + std::to_string(seat) + ".log")).string(), kRepeatedLine))
            out.problems.push_back(who + "'s log repeats a line: " + l);
        // The report is moved away here, so it has to stay the last use of r; what follows reads
        // out.clients.
        out.clients.push_back(std::move(r));
    }
    // Clients that reached the battle scene while the relay sent nothing never had their link.
    bool inBattle = false;
    // The text must match the step name the client writes in its report, or the missing link goes
    // unnoticed here.
    for (const ClientReport& r : out.clients)
        for (const Step& step : r.steps) inBattle = inBattle || step.name == "battle to its end";
    if (inBattle && out.relayFrames == 0)
        out.problems.push_back("the battle link never came up: the relay sent no frame (its link lost " +
                               std::to_string(out.relayLost) + " datagrams)");
    // Compared only when both completed, since a client that stopped early would differ in
    // everything and bury the real reason.
    if (out.clients.size() == 2 && out.clients[0].completed && out.clients[1].completed) {
        const ClientReport &a = out.clients[0], &b = out.clients[1];
        if (a.digests != b.digests) out.problems.push_back("the two clients' battle digests differ");
        // One client's count is enough, because lists that differ have already been reported.
        if (a.digests.size() < 2) out.problems.push_back("the battle gave fewer than two digests");
        if (a.ranking != b.ranking) out.problems.push_back("the two clients' rankings differ");
        if (a.results != b.results) out.problems.push_back("the two result screens differ");
        // Each screen shows its own player's rank in that shared ranking (the relay names seat
        // N "player N").
        for (int seat = 1; seat <= kSeats; ++seat) {
            // For seat 2 a row "1 player 2" ends in " player 2" and leaves "1" as the rank. The
            // leading space keeps the separator out of the rank. If no row fits, the rank stays
            // empty, and a client that shows one is reported.
            const std::string name = " player " + std::to_string(seat);
            std::string rank;
            for (const std::string& row : a.results)
                if (row.size() > name.size() && row.compare(row.size() - name.size(), name.size(), name) == 0)
                    rank = row.substr(0, row.size() - name.size());
            if (out.clients[seat - 1].shownRank != rank)
                out.problems.push_back("client " + std::to_string(seat) + "'s result screen shows rank '" +
                                       out.clients[seat - 1].shownRank + "', the ranking says '" + rank + "'");
        }
    }
    // Each client asked the update service once and went on with its answer: the start scene
    // had the logic server's address from it and asked the address service nothing.
    const std::string version =
        "version=1." + std::to_string(kArchiveMinor) + "." + std::to_string(kArchiveRes) + "&";
    // Runs for clients that stopped early as well, so their missing or repeated queries are listed
    // beside the stop.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string who = "client " + std::to_string(seat);
        // The searched text ends in an ampersand, so 1.2.7 is not found in a query that names
        // 1.2.70.
        for (const auto& request : http.requests())
            if (request.path == updatePath(seat) && request.query.find(version) == std::string::npos)
                out.problems.push_back(who + "'s update check names another version than the copied archive's: " +
                                       request.query);
        if (out.updateChecks[seat - 1] != 1)
            out.problems.push_back(who + " asked the update service " + std::to_string(out.updateChecks[seat - 1]) +
                                   " times, not once");
        if (out.addressQueries[seat - 1] != 0)
            out.problems.push_back(who + " asked the address service " +
                                   std::to_string(out.addressQueries[seat - 1]) +
                                   " times: the update check's address was not taken over");
    }
    if (out.pictureFetches < kSeats)
        out.problems.push_back("the picture the logic server named was fetched " + std::to_string(out.pictureFetches) +
                               " times, not once by each client");
    // Taken off the interrupt list before the choice below, so that a folder kept for its logs is
    // not removed by a later interrupt.
    testkit::forgetOnInterrupt(dir.string());
    if (out.problems.empty())
        fs::remove_all(dir, ec);
    else
        out.keptFolder = dir.string();
    pto::PtoRegistry::deInit();
    return out;
}

}  // namespace tresk::testkit::road
