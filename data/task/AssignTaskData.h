#pragma once

// One task of the player, its reward items and the guide page's strategies, as the task store
// keeps them.

#include <cstdint>
#include <string>
#include <vector>

// The store's task kinds; the server's TaskEnum swaps the first two (0 main line, 1 level).
enum AssignTaskType : int {
    Level = 0,
    Mainline = 1,
    DailyRandom = 2,
    Group = 3,
    Weekly = 4,
    PetFight = 5,
    AnniversaryJigsaw = 6,
    PetGrowth = 7,
    Daily = 8,
    Pve = 9,
};
inline constexpr int kAssignTaskTypeCount = 10;

struct TaskFallingItem {
    int32_t itemId = 0;
    int32_t count = 0;
};

struct AssignTaskData {
    int32_t id = 0;
    AssignTaskType type = Level;
    int32_t taskEnum = 0;
    bool finished = false;
    int32_t progress = 0;
    int32_t target = 0;
    // 1 in progress, 2 reward claimable, 3 done.
    int32_t status = 1;
    std::string title;
    std::string description;
    std::string icon;
    int32_t order = 0;
    std::vector<TaskFallingItem> rewards;
    int32_t jumpType = 0;
    std::string jumpParam;
    // The first two integers of each condition entry, in order.
    std::vector<int32_t> params;

    void updateStatus() { status = finished ? 3 : (progress < target ? 1 : 2); }
};

enum GuildStrategyType : int { GuildStrategy0 = 0, GuildStrategy1 = 1, GuildStrategy2 = 2, GuildStrategy3 = 3 };
inline constexpr int kGuildStrategyTypeCount = 4;

struct GuildStrategyData {
    int32_t id = 0;
    std::string name;
    std::string tips;
    GuildStrategyType type = GuildStrategy0;
    std::string icon;
    int32_t action = 0;
    std::string actionParam;
};
