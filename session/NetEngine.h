#pragma once

#include <atomic>
#include <thread>

#include "net/NetLooper.h"

// The network thread of the logic connection: it runs the program-wide looper.
class NetEngine {
public:
    enum Status : int { kRunning = 0, kStopRequested = 1, kStopped = 2 };

    // Starts the thread when it is stopped.
    static void Start();
    // Asks the thread to stop and waits for it.
    static void Shutdown();
    static bool isRunning() { return _status.load() == kRunning; }

    static zeph::net::NetLooper _looper;
    static std::atomic<int> _status;

private:
    static void _NetLooperThread();
    static std::thread _net_thread;
};
