/*
 * Turns a numeric jump code and its parameter text into a window of the running lobby. The work
 * has two halves: plan decides, from small code tables and a switch, and returns a Plan;
 * jumpUIByType checks that a lobby can take the jump and then acts on the Plan's kind. Most lobby
 * windows open through a table of openers keyed by method name, with a made-up button as the
 * sender. A plan may also name a child window and a step, which runs after the opener because the
 * child is looked up by name in the lobby. Splitting and parsing of jump text and the opening of
 * web pages sit beside this and do not need a running lobby.
 */
#include "ui/lobby/GuiJumpManager.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <utility>

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "ui/features/bag/BagView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/TextNumber.h"
#include "util/WebAddress.h"

namespace {

using Phase = engine::ui::TouchEventType;
using Plan = GuiJumpManager::Plan;

constexpr int kGjEnhanceAbilityPage = 1;
// Travels in the same Plan field as an activity number read from the parameters, so
// askActivityPanel receives it as an ordinary argument.
constexpr int kGjActivitySecondTab = -100;

using GjOpener = void (*)(MainScene&, engine::Ref*);

// The key and the call come from one token, so a table name cannot drift from the method it runs.
// The lambda captures nothing, which lets it convert to the plain function pointer GjOpener. A
// method that does not take both a sender and a touch phase needs a hand-written entry, as the
// last three have.
#define TRESK_OPENER(name) {#name, [](MainScene& s, engine::Ref* b) { s.name(b, Phase::Ended); }}

// Every lobby opener a jump or a feature window may run, by its own name.
const std::map<std::string, GjOpener>& gjOpeners() {
    // Each opener name that plan returns must be a key here: jumpUIByType does not look at
    // runOpener's result, so a missing name would make the jump do nothing without a log line.
    static const std::map<std::string, GjOpener> table = {
        TRESK_OPENER(touchRoleInfo),   TRESK_OPENER(touchTrain),        TRESK_OPENER(touchAchievemtnt),
        TRESK_OPENER(touchBag),        TRESK_OPENER(touchFriend),       TRESK_OPENER(touchBattleType),
        TRESK_OPENER(BattleSOLO1V1),   TRESK_OPENER(touchChicken),      TRESK_OPENER(touchEmail),
        TRESK_OPENER(touchSetting),    TRESK_OPENER(touchRankingList),  TRESK_OPENER(touchActivity),
        TRESK_OPENER(touchSevenDays),  TRESK_OPENER(touchSocial),       TRESK_OPENER(touchGuild),
        TRESK_OPENER(touchPay),        TRESK_OPENER(touchGlobalChat),   TRESK_OPENER(touchPetIdle),
        TRESK_OPENER(touchAnniversary), TRESK_OPENER(touchLive),        TRESK_OPENER(onClickBtnWeapon),
        TRESK_OPENER(touchPVEMainBtn), TRESK_OPENER(touchFirstPay),     TRESK_OPENER(touchShare),
        TRESK_OPENER(onClickJewelBox), TRESK_OPENER(touchGrowup),       TRESK_OPENER(touchGrowupToLevel),
        TRESK_OPENER(touchCollect),    TRESK_OPENER(touchLottery),      TRESK_OPENER(touchNewStore),
        TRESK_OPENER(touchLimitSale),  TRESK_OPENER(touchVIPView),      TRESK_OPENER(touchPetActiveView),
        TRESK_OPENER(touchLuckyDraw),  TRESK_OPENER(touchBonusPool),    TRESK_OPENER(touchLimitTimeRank),
        TRESK_OPENER(touchJigsaw),     TRESK_OPENER(touchDiscord),      TRESK_OPENER(touchInviteFriends),
        TRESK_OPENER(touchTomorrowGift), TRESK_OPENER(touchHeroLuckBuff), TRESK_OPENER(touchEnterCity),
        TRESK_OPENER(touchLuckBag),    TRESK_OPENER(touchLuckBagWeb),
        {"onClickBtnPetEgg", [](MainScene& s, engine::Ref* b) { s.onClickBtnPetEgg(b); }},
        {"openGameLobby", [](MainScene& s, engine::Ref*) { s.openGameLobby(); }},
        {"openSevenDaysAfterPictures", [](MainScene& s, engine::Ref*) { s.openSevenDaysAfterPictures(); }},
    };
    return table;
}

#undef TRESK_OPENER

// The tag ends up on the sender button that runOpener makes, which is how a plan hands a page or
// tab number to an opener.
Plan gjOpener(const char* name, int tag = 0) {
    Plan p;
    p.kind = Plan::Opener;
    p.opener = name;
    p.tag = tag;
    return p;
}

// The child must be the name under which the opened window hangs directly in the lobby, and the
// step must be one of the words runStep compares with; otherwise the window opens but is not
// turned.
Plan gjOpenerThen(const char* name, const char* child, const char* step, int arg = 0) {
    Plan p = gjOpener(name);
    p.child = child;
    p.step = step;
    p.stepArg = arg;
    return p;
}

// The four values reach openNewStore in this same order.
Plan gjStore(int first, int second, int goods, bool flag) {
    Plan p;
    p.kind = Plan::Store;
    p.a = first;
    p.b = second;
    p.c = goods;
    p.flag = flag;
    return p;
}

// K is deduced from the table and from the key, so both must have exactly the same type or the
// call does not compile.
template <class K>
int gjLookup(const std::map<K, int>& table, const K& key, int fallback) {
    auto it = table.find(key);
    return it != table.end() ? it->second : fallback;
}

// Stands in for a pressed button where a handler expects a sender; the number to pass goes in as
// its tag.
engine::ui::Button* gjSenderButton(int tag) {
    engine::ui::Button* b = engine::ui::Button::create();
    b->setTag(tag);
    return b;
}

// One watcher for the whole process, empty until watchSteps sets it. Calling an empty
// std::function throws, hence the test before the call in gjRunStep.
std::function<void(engine::Node*, const Plan&)>& gjStepWatch() {
    static std::function<void(engine::Node*, const Plan&)> watch;
    return watch;
}

// Call it after the opener, since it finds the window by name among the lobby's children. The
// watcher hears of a step after runStep returns, and only when the child was found; it is told
// even if runStep had no match for the step.
void gjRunStep(MainScene& lobby, const Plan& p) {
    if (p.step.empty()) return;
    engine::Node* child = lobby.getChildByName(p.child);
    // The opener showed a tip instead, or the window opens later on a reply.
    if (child == nullptr) return;
    GuiJumpManager::runStep(child, p);
    if (gjStepWatch()) gjStepWatch()(child, p);
}

bool gjHttpAddress(const std::string& url) { return util::isHttpAddress(url); }

}  // namespace

// Codes 2300 to 2306 share first tab 2 and are told apart by enhanceSecondTabs. This table also
// decides whether a code is an enhance jump at all.
const std::map<int32_t, int>& GuiJumpManager::enhanceFirstTabs() {
    static const std::map<int32_t, int> t = {{2000, 0}, {2100, 0}, {2200, 1}, {2300, 2}, {2301, 2}, {2302, 2},
                                             {2303, 2}, {2304, 2}, {2305, 2}, {2306, 2}, {2400, 3}, {2500, 4}};
    return t;
}

// Holds just the codes that have a second tab; plan uses 0 for the other enhance codes. For
// example, 2304 gives first tab 2 and second tab 4, while 2500 gives 4 and 0.
const std::map<int32_t, int>& GuiJumpManager::enhanceSecondTabs() {
    static const std::map<int32_t, int> t = {{2300, 0}, {2301, 1}, {2302, 2}, {2303, 3},
                                             {2304, 4}, {2305, 5}, {2306, 6}};
    return t;
}

const std::map<int32_t, int>& GuiJumpManager::settingTabs() {
    static const std::map<int32_t, int> t = {{9000, 0}, {9100, 0}, {9200, 1}, {9300, 2}, {9400, 3}};
    return t;
}

const std::map<int32_t, int>& GuiJumpManager::bagTabs() {
    static const std::map<int32_t, int> t = {{5000, 0}, {5100, 1}, {5200, 2}, {5300, 3}, {5400, 4}};
    return t;
}

// The values are match type tabs, not page numbers: plan converts them through MainScene before
// use.
const std::map<int32_t, int>& GuiJumpManager::matchTypeTabs() {
    static const std::map<int32_t, int> t = {{7100, MatchType_Team},
                                             {7300, MatchType_Activity},
                                             {7400, MatchType_Difficulty},
                                             {7500, MatchType_GameLobby},
                                             {7601, MatchType_Activity}};
    return t;
}

// The jump's whole parameter text is the key and must match exactly, letter case included.
const std::map<std::string, int>& GuiJumpManager::rankingPages() {
    static const std::map<std::string, int> t = {{"blb", 8}, {"dwb", 5}, {"yxb", 9},
                                                 {"fsb", 3}, {"dzb", 6}, {"jfb", 7}};
    return t;
}

int32_t GuiJumpManager::toInt(const std::string& text) { return util::textToInt32OrZero(text); }

// Decides without running an opener, so jumpTypes can call it merely to test a code. The tables
// are asked before the switch, so a case added for a code that a table already holds would not be
// reached. A default Plan is the answer for a code that opens nothing.
GuiJumpManager::Plan GuiJumpManager::plan(config::task::JumpType type, const std::string& params) {
    if (enhanceFirstTabs().count(type)) {
        Plan p;
        p.kind = Plan::Enhance;
        p.a = enhanceFirstTabs().at(type);
        p.b = gjLookup(enhanceSecondTabs(), type, 0);
        // -1 says that no parameter was given, which keeps an empty text apart from a given 0.
        p.c = params.empty() ? -1 : toInt(params);
        return p;
    }
    if (bagTabs().count(type)) return gjOpenerThen("touchBag", "BagView", "bagTab", bagTabs().at(type));
    if (settingTabs().count(type))
        return gjOpenerThen("touchSetting", SettingPanel::kChildName, "settingTab", settingTabs().at(type));
    if (matchTypeTabs().count(type)) {
        // The page index becomes the opener's tag. With -1 there is no page for the tab, so the
        // code plans nothing and jumpTypes leaves it out.
        const int page = MainScene::getBattlePageIndexByMatchTypeTab(static_cast<MatchTypeTab>(matchTypeTabs().at(type)));
        if (page == -1) return {};
        Plan p = gjOpener("touchBattleType", page);
        // jumpUIByType treats this kind just like Opener; the difference is visible only to
        // whoever reads the plan.
        p.kind = Plan::BattlePage;
        return p;
    }
    switch (type) {
        case 1000: return gjOpener("touchRoleInfo");
        case 3000: {
            if (params.empty()) return gjOpener("touchTrain");
            return gjOpenerThen("touchTrain", "HeroUpgradeHUD", "scrollToHero", toInt(params));
        }
        case 3100: return gjOpenerThen("touchTrain", "HeroUpgradeHUD", "heroTrain");
        case 4000: return gjOpener("touchAchievemtnt");
        case 6000: return gjOpener("touchFriend");
        case 7200: return gjOpener("BattleSOLO1V1");
        case 7700: return gjOpener("touchChicken");
        case 8000: return gjOpener("touchEmail");
        case 10000: {
            // An empty or unknown key still opens the ranking window, just without a page step.
            auto it = rankingPages().find(params);
            if (it == rankingPages().end()) return gjOpener("touchRankingList");
            return gjOpenerThen("touchRankingList", "RankingListHUD", "rankingPage", it->second);
        }
        case 11000: {
            Plan p = gjOpener("touchActivity");
            // With a parameter, the flag makes jumpUIByType ask the lobby for that activity and
            // skip touchActivity; without one, the opener runs as usual.
            if (!params.empty()) {
                p.setsPendingActivity = true;
                p.pendingActivity = toInt(params);
            }
            return p;
        }
        case 11100: {
            // The parameters are ignored here: this code takes the askActivityPanel path with the
            // fixed value.
            Plan p = gjOpener("touchActivity");
            p.setsPendingActivity = true;
            p.pendingActivity = kGjActivitySecondTab;
            return p;
        }
        case 12000: return gjOpener("touchSevenDays");
        case 13000: return gjOpener("touchSocial");
        case 14000:
        case 14100: return gjOpener("touchGuild");
        case 15000: return gjStore(0, 2, -1, true);
        case 15100: return gjStore(0, 0, toInt(params), false);
        case 15200: {
            // "3;45" gives second value 3 and goods 45; "3" gives 3 and goods 0. Three or more
            // parts fall through to the plain 1, 0, 0. An empty text splits into one empty part,
            // so it takes the single-part branch.
            const std::vector<std::string> parts = splitString(params, ";");
            if (parts.size() == 2) return gjStore(1, toInt(parts[0]), toInt(parts[1]), false);
            if (parts.size() == 1) return gjStore(1, toInt(parts[0]), 0, false);
            return gjStore(1, 0, 0, false);
        }
        case 15300: return gjStore(2, 2, -1, true);
        case 15400:
        case 15500: return gjStore(4, 0, -1, true);
        case 15600: return gjStore(5, 0, toInt(params), true);
        case 15700: return gjStore(4, 0, toInt(params), true);
        case 15800: return gjStore(4, 1, toInt(params), true);
        case 15900: return gjStore(7, toInt(params), -1, true);
        case 16000: {
            Plan p = gjOpener("touchPay");
            // Without a parameter the flag stays off and the lobby's pending recharge page is left
            // as it is.
            if (!params.empty()) {
                p.setsPendingRecharge = true;
                p.pendingRecharge = toInt(params);
            }
            return p;
        }
        case 17000: return gjOpener("touchGlobalChat");
        case 18000: return gjOpener("touchPetIdle");
        case 19000:
        case 19100:
        case 19200: {
            // The tabs are 0, 1 and 4 for 19000, 19100 and 19200. The separate kind is needed
            // because jumpUIByType handles a hub that is already open differently.
            Plan p = gjOpener("touchAnniversary", type == 19000 ? 0 : type == 19100 ? 1 : 4);
            p.kind = Plan::Anniversary;
            return p;
        }
        case 20000: return gjOpener("touchLive");
        case 30000: return gjOpener("onClickBtnWeapon");
        case 31000: return gjOpener("onClickBtnPetEgg");
        case 40000: return gjOpener("openGameLobby");
        case 50000: {
            Plan p;
            // Closes the node the caller passes to jumpUIByType, so the plan itself carries
            // nothing more.
            p.kind = Plan::CloseNode;
            return p;
        }
        case 60000: return gjOpener("touchPVEMainBtn");
        default: return {};  // 999999 too: the caller opens web pages itself
    }
}

// Lists the codes that lead to a plan, in ascending order and without repeats. It is built once,
// on the first call, and later calls return the same vector.
const std::vector<config::task::JumpType>& GuiJumpManager::jumpTypes() {
    static const std::vector<config::task::JumpType> codes = [] {
        // These are the codes of the switch in plan, kept by hand: a new case there must be added
        // here too. The codes of the four tables are read from the tables below.
        std::vector<config::task::JumpType> out = {1000,  3000,  3100,  4000,  6000,  7200,  7700,  8000,  10000,
                                                    11000, 11100, 12000, 13000, 14000, 14100, 15000, 15100, 15200,
                                                    15300, 15400, 15500, 15600, 15700, 15800, 15900, 16000, 17000,
                                                    18000, 19000, 19100, 19200, 20000, 30000, 31000, 40000, 50000,
                                                    60000};
        // The plan is tried with empty parameters to drop a match type code whose tab has no
        // battle page. enhanceSecondTabs needs no pass, as its codes are all in enhanceFirstTabs.
        for (const auto* table : {&enhanceFirstTabs(), &bagTabs(), &settingTabs(), &matchTypeTabs()})
            for (const auto& [code, tab] : *table)
                if (plan(code, "").kind != Plan::None) out.push_back(code);
        // The sort has to come first, because std::unique removes only neighbouring repeats.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return codes;
}

// Returns null both when there is no scene manager and when the main scene is of another type; the
// dynamic_cast covers a null scene as well.
MainScene* GuiJumpManager::runningLobby() {
    SceneManager* manager = SceneManager::Instance();
    return manager != nullptr ? dynamic_cast<MainScene*>(manager->getMainScene()) : nullptr;
}

bool GuiJumpManager::knowsOpener(const std::string& name) { return gjOpeners().count(name) != 0; }

// The names come out in alphabetical order, the order of the map's keys.
std::vector<std::string> GuiJumpManager::openerNames() {
    std::vector<std::string> out;
    for (const auto& [name, run] : gjOpeners()) out.push_back(name);
    return out;
}

// False means only that the name is unknown. True says that the opener was called, not that a
// window opened, since openers report nothing back.
bool GuiJumpManager::runOpener(MainScene& lobby, const std::string& name, int tag) {
    auto it = gjOpeners().find(name);
    if (it == gjOpeners().end()) return false;
    it->second(lobby, gjSenderButton(tag));
    return true;
}

// The node matters only to a CloseNode plan and may be null otherwise. Both checks on the scene
// come before planning, so a refused jump changes nothing and leaves a log line.
void GuiJumpManager::jumpUIByType(config::task::JumpType type, std::string params, engine::Node* node) {
    MainScene* lobby = runningLobby();
    // Battle, city, pet fighting, workshop or start scene: no code acts, 50000 included.
    if (lobby == nullptr) {
        engine::log("GuiJumpManager: jump %d: no lobby is running; it opens nothing\n", static_cast<int>(type));
        return;
    }
    // The scene being left (a battle's exit on its way to a new lobby) takes nothing new.
    if (engine::Director::getInstance().getCutScene() != nullptr) {
        engine::log("GuiJumpManager: jump %d: the running scene is being left; it opens nothing\n", static_cast<int>(type));
        return;
    }
    const Plan p = plan(type, params);
    switch (p.kind) {
        case Plan::None:
            return;
        case Plan::Enhance:
            // This panel and the store open through the neighbour calls, not through the opener
            // table. The arguments after the fixed page are the first tab, the second tab and the
            // parameter, or -1.
            ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(kGjEnhanceAbilityPage, p.a,
                                                                                                 p.b, p.c);
            return;
        case Plan::Store:
            ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(p.a, p.b, p.c, p.flag);
            return;
        case Plan::CloseNode:
            // A null node, or one that has already left its parent, is passed over, so asking
            // twice does no harm while the node still exists.
            if (node != nullptr && node->getParent() != nullptr) node->removeFromParentAndCleanup(true);
            return;
        case Plan::Anniversary:
            // The opener runs only when the hub is not up. For 19200 on an open hub, tag 4 becomes
            // the step's argument and no second hub is asked for.
            if (lobby->getChildByName("AnniversaryPanel") != nullptr) {
                // The hub up is turned to the tab, a step on it as any window's jump step.
                Plan turn = p;
                turn.child = "AnniversaryPanel";
                turn.step = "anniversaryTab";
                turn.stepArg = p.tag;
                gjRunStep(*lobby, turn);
                return;
            }
            runOpener(*lobby, p.opener, p.tag);
            return;
        case Plan::Opener:
        case Plan::BattlePage:
            // Written before the opener runs, so the page is already in place while touchPay
            // works.
            if (p.setsPendingRecharge) lobby->m_nPendingRechargePage = p.pendingRecharge;
            // A page of the activity panel goes with the lobby's ask, not to the store.
            if (p.setsPendingActivity)
                lobby->askActivityPanel(p.pendingActivity);
            else
                runOpener(*lobby, p.opener, p.tag);
            // Does nothing for plans without a step, which includes the activity and recharge
            // plans. It follows the opener directly, so a window that appears later is not turned.
            gjRunStep(*lobby, p);
            return;
    }
}

// An unknown step is ignored. The steps with a dynamic_cast also do nothing when the child has the
// expected name but another type. A new step word needs a branch here.
void GuiJumpManager::runStep(engine::Node* child, const Plan& p) {
    if (child == nullptr) return;
    auto& targets = ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::get();
    if (p.step == "scrollToHero") targets.scrollToHero(child, p.stepArg);
    else if (p.step == "heroTrain") targets.heroTrain(child);
    else if (p.step == "anniversaryTab") targets.anniversaryTab(child, p.stepArg);
    else if (p.step == "bagTab") {
        if (auto* bag = dynamic_cast<CBagView*>(child)) bag->setTabByBagTab(static_cast<BagTabPublic>(p.stepArg));
    }
    else if (p.step == "rankingPage") {
        // The page is chosen as if its button had been pressed: "blb" maps to 8, so the handler
        // gets a sender with tag 8 and a finished touch.
        if (auto* ranking = dynamic_cast<RankingListHUD*>(child))
            ranking->onClickMainPage(gjSenderButton(p.stepArg), engine::ui::TouchEventType::Ended);
    }
    else if (p.step == "settingTab") {
        if (auto* panel = dynamic_cast<SettingPanel*>(child)) panel->setTabByIndex(p.stepArg);
    }
}

// Replaces the earlier watcher; an empty function switches watching off. Whatever the watcher
// captures must live until it is replaced.
void GuiJumpManager::watchSteps(std::function<void(engine::Node* child, const Plan& plan)> watch) {
    gjStepWatch() = std::move(watch);
}

// Empty pieces are kept: "a;;b" gives "a", "" and "b". The result holds at least one piece even
// for an empty text, and transformJumpTypeAndParas relies on that when it takes the front.
std::vector<std::string> GuiJumpManager::splitString(std::string text, std::string separator) {
    std::vector<std::string> out;
    // An empty separator would never advance.
    if (separator.empty()) {
        out.push_back(text);
        return out;
    }
    // With a separator added at the end, the last piece is closed like the others and needs no
    // case of its own: "3;45" is scanned as "3;45;". The text is taken by value because of this
    // change.
    text += separator;
    size_t i = 0;
    while (i < text.size()) {
        const size_t p = text.find(separator, i);
        if (p == std::string::npos) break;
        out.push_back(text.substr(i, p - i));
        i = p + separator.size();
    }
    return out;
}

// The first piece is the jump code and the rest are joined again as its parameters: "15200;3;45"
// gives type 15200 and paras "3;45", the form plan splits for that code.
JumpTypeAndParas GuiJumpManager::transformJumpTypeAndParas(const std::string& text) {
    JumpTypeAndParas out;
    const std::vector<std::string> parts = splitString(text, ";");
    const std::optional<int64_t> type = util::leadingInt64(parts.front());
    // The range is checked on the 64-bit value before the cast, so a code too large for 32 bits is
    // not cut down to some other code. In that case, or with no number at all, the result is
    // returned as default-built.
    if (!type || *type < std::numeric_limits<int32_t>::min() || *type > std::numeric_limits<int32_t>::max()) return out;
    out.type = static_cast<int32_t>(*type);
    for (size_t i = 1; i < parts.size(); ++i) {
        // An empty piece is skipped along with its separator, so "15200;;3" gives paras "3".
        if (parts[i].empty()) continue;
        out.paras += parts[i];
        if (i + 1 < parts.size()) out.paras += ";";
    }
    return out;
}

// The new window hangs under the given parent, so without a parent nothing is created. The address
// is checked before the window is made, and a null window from the neighbour call ends the jump
// quietly.
void GuiJumpManager::jumpWebViewByUrl(const std::string& url, engine::Node* parent) {
    if (parent == nullptr) return;
    // The address comes from the server: nothing but a web page opens.
    if (!gjHttpAddress(url)) {
        engine::log("GuiJumpManager: refused to open the address %s (not http or https)\n", url.c_str());
        return;
    }
    engine::Node* window = ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::get().create(nullptr, url);
    if (window == nullptr) return;
    parent->addChild(window, 0, "GameCenter");
}
