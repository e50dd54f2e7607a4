#pragma once

// The battle's own handling of SIGINT, SIGTERM and SIGHUP: it has no child processes and one
// folder at most, which it removes on its normal way out once a signal asks it to stop.
#include <string>

namespace runner {

// From now on the three signals are taken by a thread of their own; call it before any thread
// starts. A signal ignored from the start (nohup, a background job's SIGINT) stays ignored.
// Before a scratch folder is named, a signal ends the run at once with 128 + the signal; after,
// it asks the run to stop (interruption()), and a second one ends it at once all the same.
void takeSignals();

// Names the run's scratch folder before it is made: from now on a signal asks the run to stop
// rather than ending it.
void holdScratch(const std::string& folder);

// The signal that asked the run to stop, or 0.
int interruption();

// Says on standard error which signal ended the run and what became of its scratch folder (`why`
// it stayed, when it did); returns 128 + the signal.
int endInterrupted(int signal, const std::string& folder, const std::string& why);

}  // namespace runner
