/*
 * Turns the notification table into host notifications: the call without arguments walks the rows,
 * converts each remaining time to seconds with delayOf and passes the result through the
 * four-argument overload to DeviceManager.
 */
#include "platform/NotificationMgr.h"

#include <algorithm>
#include <climits>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "platform/DeviceManager.h"

CNotificationMgr* CNotificationMgr::Instance() {
    static CNotificationMgr instance;
    return &instance;
}

int CNotificationMgr::delayOf(long long days, long long hours, long long minutes, long long seconds) {
    // One day, two hours and 30 seconds give 86400 + 7200 + 30 = 93630.
    const long long total = days * 86400 + hours * 3600 + minutes * 60 + seconds;
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

void CNotificationMgr::AddLocalNotification() {
    if (!engine::UserDefault::getInstance().getBoolForKey("isNotificationOn", true)) return;
    using config::common::NotificationConfig;
    int id = 0;
    for (const auto& [key, conf] : zeph::xconf::TableConfigs::getTableConf_internal(NotificationConfig::runtime_typeid())) {
        auto* row = static_cast<const NotificationConfig*>(conf);
        if (!row) continue;
        if (!row->Delay) {
            engine::log("CNotificationMgr: notification %d has no remaining time; skipped", row->Id);
            continue;
        }
        const auto& d = *row->Delay;
        // The id grows only for rows that are handed over, so a skipped row leaves no gap: of
        // three rows with the second skipped, the others get 1 and 2.
        AddLocalNotification(++id, row->Title, row->Content, delayOf(d.Days, d.Hours, d.Minutes, d.Seconds));
    }
}

void CNotificationMgr::AddLocalNotification(int id, const std::string& title, const std::string& text,
                                            int delaySeconds) {
    DeviceManager::s_Instance.AddLocalNotification(id, title, text, delaySeconds);
}
