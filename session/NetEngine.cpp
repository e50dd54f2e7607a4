/*
 * Runs the shared looper on one thread, with an atomic status as the handshake: Start moves
 * stopped to running, Shutdown moves running to stop-requested, wakes the looper and joins.
 */
#include "session/NetEngine.h"

zeph::net::NetLooper NetEngine::_looper(2);
std::atomic<int> NetEngine::_status{NetEngine::kStopped};
std::thread NetEngine::_net_thread;

void NetEngine::_NetLooperThread() {
    while (_status.load() != kStopRequested) _looper.run();
    _looper.leaveLoopThread();
    _status.store(kStopped);
}

void NetEngine::Start() {
    int expected = kStopped;
    if (!_status.compare_exchange_strong(expected, kRunning)) return;
    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // process.
    if (_net_thread.joinable()) _net_thread.join();
    _net_thread = std::thread(&NetEngine::_NetLooperThread);
}

void NetEngine::Shutdown() {
    int expected = kRunning;
    if (!_status.compare_exchange_strong(expected, kStopRequested) && expected == kStopped) return;
    // The wake-up ends the looper's wait at once rather than after its 500 ms.
    _looper.wakeup();
    if (_net_thread.joinable()) _net_thread.join();
    _status.store(kStopped);
}
