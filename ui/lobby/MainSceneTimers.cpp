// Lobby clocks: the jewel-box chest's daily reset countdown.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "ui/lobby/MainScene.h"

namespace {

constexpr int kResetTimeRow = 30 * 10000 + 240;
// The reset time could not be read: the countdown stays off.
constexpr int32_t kResetUnknown = -2;

}  // namespace

namespace lobby {

int64_t toInt64(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range)
        return text.find('-') == std::string::npos ? std::numeric_limits<int64_t>::max()
                                                   : std::numeric_limits<int64_t>::min();
    if (ec != std::errc()) return 0;
    return static_cast<int64_t>(v);
}

int32_t toInt(const std::string& text) {
    const int64_t v = toInt64(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace lobby

void MainScene::updateJewelBoxResetTime() {
    auto* text = dynamic_cast<engine::ui::Text*>(m_pChestTimeText);
    if (text == nullptr) return;
    if (m_nJewelBoxResetHMS[0] == -1) {
        const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kResetTimeRow);
        std::vector<std::string> parts;
        if (row != nullptr) {
            size_t from = 0;
            for (;;) {
                const size_t colon = row->Value.find(':', from);
                parts.push_back(row->Value.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
                if (colon == std::string::npos) break;
                from = colon + 1;
            }
        }
        if (parts.size() < 3) {
            // Without a reset time there is nothing to count down to, and no reset to run.
            engine::log("MainScene: the chest reset time (row %d) is missing or short; no countdown\n", kResetTimeRow);
            m_nJewelBoxResetHMS[0] = kResetUnknown;
            return;
        }
        // Kept inside the clock's ranges so the remainders below stay non-negative.
        const int32_t limits[3] = {23, 59, 59};
        for (int i = 0; i < 3; ++i) m_nJewelBoxResetHMS[i] = std::clamp(lobby::toInt(parts[static_cast<size_t>(i)]), 0, limits[i]);
    }
    if (m_nJewelBoxResetHMS[0] < 0) return;

    const time_t now = static_cast<time_t>(CTimeMgr::Instance()->GetCurTime() / 1000);
    struct tm local {};
    localtime_r(&now, &local);
    const int h = (m_nJewelBoxResetHMS[0] - local.tm_hour + 47) % 24;
    const int m = (m_nJewelBoxResetHMS[1] - local.tm_min + 119) % 60;
    const int s = (m_nJewelBoxResetHMS[2] - std::min(local.tm_sec, 59) + 119) % 60;
    if (h == 23 && m == 59 && s >= 59 && m_pChestTimeText->isVisible()) {
        JewelBoxData& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
        box.boxKeyNums = 0;
        box.openBoxTimes = 0;
        showJewelBoxPanel(false);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    text->setString(buf);
}
