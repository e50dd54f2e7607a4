#pragma once

// The game's local notifications: one per row of the notification table, handed to the host
// each time the application goes to the background, unless the player switched them off.

#include <string>

class CNotificationMgr {
public:
    static CNotificationMgr* Instance();
    bool Init() { return true; }
    void Deinit() {}
    // Rows in ascending id, numbered from 1 on every call; a row without a remaining time is
    // skipped. Nothing while "isNotificationOn" is false.
    void AddLocalNotification();
    void AddLocalNotification(int id, const std::string& title, const std::string& text, int delaySeconds);

    // The delay of a remaining time in seconds, computed in 64 bits and clamped to an int.
    static int delayOf(long long days, long long hours, long long minutes, long long seconds);

private:
    CNotificationMgr() = default;
};
