#pragma once

// Clients as processes of their own (the app's singletons make one client a process): this
// program started again with its arguments and one environment variable saying the client's
// part, its output in a log file; and a bounded wait for them.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "util/Seams.h"

namespace tresk::testkit {

// This program again with args after its name, variable=value in its environment (replacing
// one of that name), stdout and stderr to logFile; -1 when it could not be started. The child
// ends with this process however it ends (its parent's death sends it SIGKILL), and until it is
// reaped by waitAll it is one of the children endChildren ends.
pid_t spawnSelf(const std::vector<std::string>& args, const std::string& variable, const std::string& value,
                const std::string& logFile);

// Waits for each process until the deadline, killing those still running then; true when
// every one exited with 0. Each pid is set to -1 once reaped.
bool waitAll(std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline);

// Kills (SIGKILL) and reaps every child spawnSelf started that waitAll has not reaped.
void endChildren();

// From now on SIGINT, SIGTERM and SIGHUP to this process end its children, hold its other
// threads where they are (so none writes into a folder being removed), remove the folders given
// to removeOnInterrupt, say on standard error which signal ended the run and what was removed,
// and exit with 128 + the signal. Call it before any thread starts: the signals are taken by a
// thread of their own.
void endChildrenOnSignals();

// Removes the folder and all it holds with system calls alone (safe in a signal handler, and
// while another thread holds the allocator's lock); false with errno set when something stays.
bool removeFolderNow(const char* path);

// Makes a scratch folder and its parents: empty when it is there, else a line saying why it cannot
// be made (the system's reason), for the run to report and end on instead of throwing.
std::string makeScratchFolder(const std::string& folder);

// A scratch folder an interrupted run removes; forgetOnInterrupt takes it off again.
void removeOnInterrupt(const std::string& folder);
void forgetOnInterrupt(const std::string& folder);

// The committed waiting list of the source tree this program was built from: found from any
// working folder.
std::string waitingListPath();

// What the ledger's check finds in the run since `before` against the waiting list file, as it
// words them: the defaults that ran and are not listed (those of owned interfaces while an owner
// ran), and the slots empty while their owner runs. One "cannot read" line when the file cannot
// be read. The rest of the check is the launched app's (tresk_headless --seams --check).
std::vector<std::string> unlistedDefaults(const korvo_util::seams::DefaultsRun& before, const std::string& waitingFile);

}  // namespace tresk::testkit
