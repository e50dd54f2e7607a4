#pragma once

#include <atomic>
#include <mutex>
#include <string>

// The accelerator route's switch and state as the connection state and the reports read
// them; the address lookup itself builds on this.
class Netpas {
public:
    static void setIsOpenNetpas(bool open) { s_open.store(open); }
    static bool getIsOpenNetpas() { return s_open.load(); }
    // The looked-up accelerator address failed; no report pings through it.
    static void setIsNetpasIPFail(bool failed) { s_ipFail.store(failed); }
    static bool getIsNetpasIPFail() { return s_ipFail.load(); }
    static void setAddress(const std::string& address, int port) {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_address = address;
        s_port = port;
    }
    static std::string getAddress() {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_address;
    }
    static int getPort() {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_port;
    }
    // A usable accelerator route: an address is known and has not failed.
    static bool isInUse() { return !getAddress().empty() && !getIsNetpasIPFail(); }

private:
    static inline std::atomic<bool> s_open{false};
    static inline std::atomic<bool> s_ipFail{false};
    static inline std::mutex s_mutex;
    static inline std::string s_address;
    static inline int s_port = 0;
};
