#pragma once

// The screen-jump dispatcher: a jump code (the integer tasks, data records and callers carry)
// with its parameter text opens the screen a tap on that lobby button would, through the
// lobby's own openers. Outside the lobby nothing opens.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class MainScene;

namespace config::task {
using JumpType = int32_t;
}

// A combined "type;parameters" text, split.
struct JumpTypeAndParas {
    int32_t type = 0;
    std::string paras;
};

class GuiJumpManager {
public:
    // What one code does, decided before anything runs.
    struct Plan {
        enum Kind { None, Opener, Enhance, Store, CloseNode, BattlePage, Anniversary };
        Kind kind = None;
        std::string opener;  // the lobby opener (Opener, BattlePage, Anniversary)
        int tag = 0;         // the sender's tag
        // Enhance: first tab, second tab, item; Store: first tab, second tab, goods, flag.
        int a = 0, b = 0, c = 0;
        bool flag = false;
        // A step on the child the opener made; skipped when it is absent.
        std::string child;
        std::string step;
        int stepArg = 0;
        bool setsPendingActivity = false;  // after the opener
        int pendingActivity = 0;
        bool setsPendingRecharge = false;  // before the opener
        int pendingRecharge = 0;
    };

    static void jumpUIByType(config::task::JumpType type, std::string params, engine::Node* node);
    static JumpTypeAndParas transformJumpTypeAndParas(const std::string& text);
    static std::vector<std::string> splitString(std::string text, std::string separator);
    static void jumpWebViewByUrl(const std::string& url, engine::Node* parent);

    // Every code whose plan does something, ascending.
    static const std::vector<config::task::JumpType>& jumpTypes();
    // The plan of a code; kind None for a code that does nothing.
    static Plan plan(config::task::JumpType type, const std::string& params);
    // Runs the lobby opener of that name with a fresh button of that tag as a finished tap;
    // false for a name it does not know.
    static bool runOpener(MainScene& lobby, const std::string& name, int tag);
    static bool knowsOpener(const std::string& name);
    // Every opener runOpener knows, in name order.
    static std::vector<std::string> openerNames();
    // A plan's step (a tab, a page, a hero) on a window of the kind it names; nothing for another.
    static void runStep(engine::Node* child, const Plan& plan);
    // Told of each step a jump ran, on the window it ran on: how a tool makes a copy of that
    // window as the jump left it. One watch at a time; an empty one ends it.
    static void watchSteps(std::function<void(engine::Node* child, const Plan& plan)> watch);
    // The lobby while it is the running scene; null under a battle, the city or any other.
    static MainScene* runningLobby();

    // The lookup tables.
    static const std::map<int32_t, int>& enhanceFirstTabs();
    static const std::map<int32_t, int>& enhanceSecondTabs();
    static const std::map<int32_t, int>& settingTabs();
    static const std::map<int32_t, int>& bagTabs();
    static const std::map<int32_t, int>& matchTypeTabs();
    static const std::map<std::string, int>& rankingPages();

    // A parameter as a number: the leading integer, 0 outside 32 bits.
    static int32_t toInt(const std::string& text);
};
