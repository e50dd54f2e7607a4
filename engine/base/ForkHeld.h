#pragma once

// Mutexes a child forked from a running process must find free: the monkey's copies are made in
// a child forked while network, loader and worker threads run, and a lock one of them held at
// that moment would stay locked in the child forever (the thread that would release it is not
// there). Each joined mutex is taken by the fork before it forks, in the order of its rank, and
// released on both sides after it; the ranks are the order nested holders take them in (the
// lowest first), so the fork waits only for critical sections to end and never inverts an order.
// A mutex leaves before it is destroyed.

#include <mutex>

namespace engine::forkheld {

// The ranks of the mutexes joined, lowest taken first.
enum Rank : int {
    kSendQueue = 10,    // a connection's send queue, held while it asks its looper
    kLooper = 20,       // a looper's requests
    kMessageQueue = 30,  // a queue handed between threads, a leaf
    kMainThreadQueue = 40,  // the scheduler's functions for the main thread, a leaf
    // The download manager's, in the order it nests them.
    kDownloadDone = 50,
    kDownloadPending = 51,
    kDownloadCancel = 52,
    kDownloadHandles = 53,
    kDownloadFlush = 54,
    kDownloadCache = 55,
    kDownloadWake = 56,
    kLog = 90,          // the log's sink: any of the above may write a line while held
};

void join(std::mutex& m, Rank rank);
void leave(std::mutex& m);

// Joins for its lifetime: a member declared after the mutex it joins.
class Joined {
public:
    Joined(std::mutex& m, Rank rank) : m_(m) { join(m_, rank); }
    ~Joined() { leave(m_); }
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;

private:
    std::mutex& m_;
};

}  // namespace engine::forkheld
