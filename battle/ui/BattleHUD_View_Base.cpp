/*
 * Keeps a spectator window in step with a running battle. Each updateOB pass redraws the clock,
 * refreshes the seated player rows from the player and battle managers, lets the subclass update
 * the followed hero, and samples camp scores when the interval has passed. Seats are tracked in
 * playerSlots, a map from hero key to row node, while unseat offers freed rows to the keys in
 * waitingKeys. Logic events registered in init report arriving and departing entities and the
 * followed key. loadWindow has to run before the chart window or team rows can be used, since they
 * hang under the layout root.
 */
#include "battle/ui/BattleHUD_View_Base.h"

#include <cmath>
#include <cstdio>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/model/Hero.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/WatchLinks.h"
#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "session/ReplaySystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RoleWidgets.h"
#include "util/SaturatingCast.h"

using engine::Node;
using engine::ui::TouchEventType;
using resultui::bindTouch;
using resultui::child;
using resultui::setText;

namespace {


// Both parts get at least two digits, so 8 and 5 give "08:05", while 100 minutes prints in full.
// Two ints of up to 11 characters, the colon and the terminator need 24 bytes, which fits the
// buffer.
std::string twoDigits(int a, int b) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2d:%.2d", a, b);
    return buf;
}

const config::skill::HeroSkillConfig* skillRow(int id) {
    return zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(id);
}

}  // namespace

BattleHUD_View_Base::BattleHUD_View_Base() = default;

BattleHUD_View_Base::~BattleHUD_View_Base() {
    // The callbacks registered in init capture this, so they have to be gone before the object is.
    // The flag keeps a window that did not register from unregistering.
    if (LogicEventSystem* es = events(); es && subscribed) {
        es->EntityCreate.UnRegisterCallback(this);
        es->EntityDestroy.UnRegisterCallback(this);
        es->MainHeroSet.UnRegisterCallback(this);
    }
    // Balances the retain in loadWindow; the pointer stays null when no timeline was made.
    if (timeline != nullptr) timeline->release();
}

bool BattleHUD_View_Base::init() {
    // The subclass builds its window in show, so this comes before the first drawClock, which
    // writes nothing while timeText is null.
    show();
    drawClock();
    if (LogicEventSystem* es = events()) {
        es->EntityCreate.RegisterCallback(this, [this](const LogicEventArgs& a) {
            onEntityCreate(a);
            return true;
        });
        es->EntityDestroy.RegisterCallback(this, [this](const LogicEventArgs& a) {
            onEntityDestroy(a);
            return true;
        });
        // The world layer announces the hero the camera follows.
        es->MainHeroSet.RegisterCallback(this, [this](const LogicEventArgs& a) {
            // An event that carries another argument type is ignored and the followed key stays as
            // it was.
            if (const auto* k = dynamic_cast<const IntArgs*>(&a)) setMainHero(k->value);
            return true;
        });
        subscribed = true;
    }
    return true;
}

void BattleHUD_View_Base::loadWindow(const std::string& name) {
    // Once a root exists a second call does nothing. After a failed load rootNode is still null,
    // so a later call tries again.
    if (rootNode != nullptr) return;
    const std::string path = "Gui/" + name + ".csb";
    rootNode = HelpFunc::CreateUINode(path, false);
    if (rootNode == nullptr) {
        engine::log("%s: %s failed to load", getKind(), path.c_str());
        return;
    }
    addChild(rootNode, 0, name);
    timeline = engine::LayoutLoader::createTimeline(path);
    if (timeline != nullptr) {
        // The destructor still uses this pointer, whenever the action running it ends, so the
        // window holds a reference of its own.
        timeline->retain();
        rootNode->runAction(timeline);
    }
    HelpFunc::ResetRootSize(rootNode);
    HelpFunc::RePosAsMM(rootNode);
    HelpFunc::RePosAllNode(rootNode->getChildByName("Root"), false);
    lineChartWnd = rootNode->getChildByPath("Root/LineChart");
    if (lineChartWnd != nullptr) {
        HelpFunc::ResetRootSize(lineChartWnd);
        HelpFunc::RePosAsMM(lineChartWnd);
        HelpFunc::RePosAsMM(lineChartWnd->getChildByName("Wnd"));
        lineChartWnd->setVisible(false);
        if (Node* tabs = lineChartWnd->getChildByPath("Wnd/TabBar")) {
            // The tag is the page number that onClickSwitchLineChart reads back: 0 for Tab_1 and 1
            // for Tab_2. It advances even when a tab is missing, so Tab_2 keeps page 1 in a layout
            // without Tab_1.
            int tag = 0;
            for (const char* tab : {"Tab_1", "Tab_2"}) {
                Node* t = tabs->getChildByName(tab);
                if (t != nullptr) t->setTag(tag);
                ++tag;
                bindTouch(t, [this](engine::Ref* s, TouchEventType e) { onClickSwitchLineChart(s, e); });
            }
        }
        bindTouch(lineChartWnd->getChildByPath("Wnd/Btn_Close"),
                  [this](engine::Ref* s, TouchEventType e) { onClickCloseLineChart(s, e); });
    }
    // Line i belongs to camp i + 1. campLook takes its name colour from the same table, so a
    // camp's name and its chart line match.
    for (size_t i = 0; i < scoreLines.size(); ++i) scoreLines[i].m_color = kLineColors[i];
}

// Gathers the clock lengths and frame counters for the static overload, which works on plain
// numbers alone. Without a battle manager the result is 0, shown as 00:00.
float BattleHUD_View_Base::remainingTime() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm == nullptr) return 0.f;
    const MatchClock& clock = MatchClock::Instance();
    return remainingTime(bm->getMatchState(), clock.prepare(), clock.lastPrepare(), clock.gameLimit(), bm->getLogicTime(),
                         bm->getFrameDelta(), bm->getFrameCount(), bm->getMatchStartFrame(), bm->getReadyFrames());
}

float BattleHUD_View_Base::remainingTime(int state, float opening, float ready, float fight, float logicTime,
                                         float frameDelta, int frame, int stateStart, int readyFrames) {
    switch (state) {
        case BattleManager::kWaitPrepare:
            return opening - logicTime;
        case BattleManager::kPrepare:
            return ready - frameDelta * static_cast<float>(frame - stateStart);
        case BattleManager::kRunning: {
            // The running state counts from the same start frame as the ready state, so the ready
            // frames are taken out first. With a 600 s fight, 0.05 s per frame, frame 2300, start
            // 100 and 200 ready frames, 2000 frames or 100 s have been played and 500 s remain.
            const float r = fight - frameDelta * static_cast<float>(frame - stateStart - readyFrames);
            return r < 0.f ? 0.f : r;
        }
        default:
            return 0.f;
    }
}

std::string BattleHUD_View_Base::clockText(float r) {
    // The opening and ready states count below zero while they overrun: the clock shows 00:00.
    if (r < 0.f) r = 0.f;
    // Fractions are dropped, not rounded: 75.9 gives 1 minute and 75 % 60 = 15 seconds, shown as
    // 01:15.
    const int minutes = korvo_util::saturatingToInt(r / 60.f);
    const int seconds = korvo_util::saturatingToInt(r) % 60;
    return twoDigits(minutes, seconds);
}

void BattleHUD_View_Base::drawClock() {
    if (timeText != nullptr) setText(timeText, clockText(remainingTime()));
}

void BattleHUD_View_Base::updateOB(float) {
    drawClock();
    // updatePlayer only looks keys up in playerSlots. It must not insert or erase there, since
    // this loop is walking the map.
    for (const auto& slot : playerSlots) updatePlayer(slot.first);
    updateMainHero();
    const BattleManager* bm = BattleManager::ConstInstance();
    const float now = bm != nullptr ? bm->getLogicTime() : 0.f;
    // At most one sample is taken per pass. The due time moves on by a fixed 5 s instead of being
    // set to now, so no sample is lost: if battle time jumps from 4 to 21, those due at 5, 10, 15
    // and 20 are made up on successive passes.
    if (nextScoreTime < now) {
        nextScoreTime += kScoreInterval;
        updateScores();
    }
}

// Camps run from 1 to 3. For another value both outputs are left untouched, so a caller must check
// the result before using them.
bool BattleHUD_View_Base::campLook(int camp, engine::Color4B& color, const char*& back) {
    static constexpr const char* kBacks[3] = {"hud_ob/guanzhan_diandi_01.png", "hud_ob/guanzhan_diandi_02.png",
                                              "hud_ob/guanzhan_diandi_03.png"};
    if (camp < 1 || camp > 3) return false;
    color = kLineColors[static_cast<size_t>(camp - 1)];
    back = kBacks[camp - 1];
    return true;
}

// The pet comes from the player info and is drawn even when no hero is found; the other icons need
// the Hero object. An id without a config row leaves its icon as it was, while an absent enhance
// or picked skill gets the empty frame.
void BattleHUD_View_Base::fillSkills(Node* node, int key) {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(key);
    if (p == nullptr) return;
    if (const auto* pet = skillRow(p->pet.ids[0])) setSkillIcon(pet->Icon, child(node, "Skill/Icon_0"), false);
    BattleManager* bm = BattleManager::Instance();
    const auto* hero = dynamic_cast<const Hero*>(bm != nullptr ? bm->findHeroByKey(key) : nullptr);
    if (hero == nullptr) return;
    const CSkillRandom& random = hero->getSkillRandom();
    const int enhance = random.GetEnhanceSkillId();
    if (enhance < 1) {
        setSkillIcon("", child(node, "Skill/Icon_1"), true);
    } else if (const auto* row = skillRow(enhance)) {
        setSkillIcon(row->Icon, child(node, "Skill/Icon_1"), true);
    }
    std::vector<int> picked;
    random.GetSelectedSkillsID(&picked);
    // Picked skills go to Icon_2 up to Icon_5. With two picked, Icon_2 and Icon_3 get their images
    // and the last two the empty frame, which also replaces images from an earlier pass. Picks
    // beyond the fourth are not drawn.
    for (size_t i = 0; i < 4; ++i) {
        Node* icon = child(node, "Skill/Icon_" + std::to_string(i + 2));
        if (i >= picked.size()) {
            setSkillIcon("", icon, false);
        } else if (const auto* row = skillRow(picked[i])) {
            setSkillIcon(row->Icon, icon, false);
        }
    }
}

void BattleHUD_View_Base::fillScoreAndKda(Node* node, const PlayInfo& p, int key) {
    const bool demon = Watch::get().isDemonKing(key);
    // Both badges get the number and differ only in visibility, so a change of demon king is just
    // a swap on the next refresh.
    const std::string score = std::to_string(p.score);
    setText(child(node, "Scroce_0/Num"), score);
    setText(child(node, "Scroce_1/Num"), score);
    resultui::show(child(node, "Scroce_0"), !demon);
    resultui::show(child(node, "Scroce_1"), demon);
    // Three ints of up to 11 characters, two slashes and the terminator take 36 bytes at most.
    char kda[48];
    std::snprintf(kda, sizeof kda, "%d/%d/%d", p.kills, p.deaths, p.assists);
    setText(child(node, "KDA"), kda);
}

void BattleHUD_View_Base::fillFollowedPanel(Node* panel, const PlayInfo& p, int key, int level) {
    Node* name = child(panel, "Name");
    setText(name, RoleInfoManager::getSimpleName(p.common.nickName));
    engine::Color4B color;
    const char* back = nullptr;
    // color and back are meaningful only when this returns true, which is why both uses below test
    // known.
    const bool known = campLook(p.common.camp, color, back);
    if (known) {
        if (auto* t = dynamic_cast<engine::ui::Text*>(name)) t->setTextColor(color);
    }
    fillScoreAndKda(panel, p, key);
    setText(child(panel, "Head/Lv/Num"), std::to_string(level));
    if (Node* icon = child(panel, "Head/Icon"))
        storeview::setHeadIcon(RoleInfoManager::s_Instance, icon, static_cast<unsigned>(p.common.headIcon),
                               "", p.common.customHeadIcon, 1, false, p.common.vipLevel, p.common.vipHidden);
    if (known) resultui::loadFrame(child(panel, "Head/Back"), back);
}

// Refreshes what it has data for. Without player info the row is left alone; without an entity the
// level stays as last written, and without battle data or a skin record the head icon does.
void BattleHUD_View_Base::fillPlayerRow(Node* row, int key, bool withSelect) {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(key);
    BattleManager* bm = BattleManager::Instance();
    const Entity* e = bm != nullptr ? bm->findEntityByKey(key) : nullptr;
    if (p == nullptr) return;
    setText(child(row, "Name"), RoleInfoManager::getSimpleName(p->common.nickName));
    if (Node* flag = child(row, "Head/Flag"))
        storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, p->common.nationalFlag);
    fillScoreAndKda(row, *p, key);
    if (e != nullptr) setText(child(row, "Head/Lv/Num"), std::to_string(e->getLevel()));
    // The marker compares against mainHeroKey, so a newly followed hero is marked on the next
    // refresh of the rows.
    if (withSelect) resultui::show(child(row, "Head/Select"), key == mainHeroKey);
    if (const BattleData* stats = BattleDataManager::Instance().getBattleDataByKey(key)) {
        if (const auto* res = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(stats->skin))
            setSkillIcon(res->HeadIcon, child(row, "Head/Icon"), false);
    }
    fillSkills(row, key);
}

// Hides the row when the player info, the battle manager or the entity cannot be found. The entry
// stays in playerSlots; removing it is left to unseat.
void BattleHUD_View_Base::updatePlayer(int key) {
    auto it = playerSlots.find(key);
    if (it == playerSlots.end() || it->second == nullptr) return;
    BattleManager* bm = BattleManager::Instance();
    if (PlayerInfoManager::Instance().getPlayInfoByKey(key) == nullptr || bm == nullptr ||
        bm->findEntityByKey(key) == nullptr) {
        it->second->setVisible(false);
        return;
    }
    fillPlayerRow(it->second, key, true);
}

// An empty name means there is no skill to show and selects kEmptySkillIcon, so the widget is
// given a frame either way.
void BattleHUD_View_Base::setSkillIcon(std::string icon, Node* widget, bool) {
    if (widget == nullptr) return;
    resultui::loadFrame(widget, icon.empty() ? std::string(kEmptySkillIcon) : icon);
}

void BattleHUD_View_Base::updateScores() {
    if (!Watch::get().isBattleScene()) return;
    std::array<int, 3> best{0, 0, 0};
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        if (p == nullptr) continue;
        const int c = p->common.camp;
        if (c >= 1 && c <= 3) best[static_cast<size_t>(c - 1)] = std::max(best[static_cast<size_t>(c - 1)], p->score);
    }
    for (size_t i = 0; i < 3; ++i) scoreLines[i].addPoint(best[i]);
    // Points are stored whether or not the chart is open; only a visible chart is redrawn.
    // lineChart is null until openLineChart has found or made it.
    if (lineChartWnd != nullptr && lineChartWnd->isVisible() && lineChart != nullptr) {
        lineChart->clear();
        for (LineChartLine& line : scoreLines) lineChart->addLine(line);
        lineChart->show();
        writeAxisLabels();
    }
}

void BattleHUD_View_Base::writeAxisLabels() {
    if (lineChart == nullptr || lineChartWnd == nullptr) return;
    // Twelve samples of 5 s make a minute, and the six time labels end on the next full minute: 30
    // points give a step of (2 * 60 + 60) / 6 = 30 s, so 00:30 to 03:00. A best value of 450 gives
    // a score step of (2 + 1) * 40 = 120, so 120 to 480.
    const int s = timeStep(lineChart->getMaxPointCount());
    const int t = scoreStep(korvo_util::saturatingToInt(lineChart->getMaxValue()));
    for (int i = 1; i <= 6; ++i)
        setText(child(lineChartWnd, "Wnd/Chart/Row/Tag_" + std::to_string(i)), twoDigits(i * s / 60, i * s % 60));
    for (int j = 1; j <= 4; ++j) setText(child(lineChartWnd, "Wnd/Chart/Col/Tag_" + std::to_string(j)), std::to_string(j * t));
}

void BattleHUD_View_Base::clearScores() {
    for (LineChartLine& line : scoreLines) line.m_points.clear();
}

// The chart control is made on the first opening and found by name after that, so the plot area
// holds a single one. It is given the complete stored lines, including samples taken while the
// window was closed.
void BattleHUD_View_Base::openLineChart() {
    if (lineChartWnd == nullptr) return;
    lineChartWnd->setVisible(true);
    if (Node* area = lineChartWnd->getChildByPath("Wnd/Chart/PlotArea")) {
        if (auto* found = dynamic_cast<LineChart*>(area->getChildByName("LineChart"))) {
            lineChart = found;
            // The lines are added again in full below, so a reused chart is emptied first.
            lineChart->clear();
        } else if (LineChart* made = LineChart::create()) {
            lineChart = made;
            area->addChild(made, 0, "LineChart");
            made->setContentSize(area->getContentSize());
        } else {
            lineChart = nullptr;
        }
    }
    if (lineChart != nullptr) {
        for (LineChartLine& line : scoreLines) lineChart->addLine(line);
        lineChart->show();
        writeAxisLabels();
    }
    showLineChartPage();
}

// Page 0 shows the player info and page 1 the chart. The tab of the current page gets false and
// the other one true.
void BattleHUD_View_Base::showLineChartPage() {
    if (lineChartWnd == nullptr) return;
    resultui::show(child(lineChartWnd, "Wnd/Playerinfo"), lineChartPage == 0);
    resultui::show(child(lineChartWnd, "Wnd/Chart"), lineChartPage == 1);
    if (Node* tabs = child(lineChartWnd, "Wnd/TabBar")) {
        HelpFunc::SetButtonBright(tabs->getChildByName("Tab_1"), lineChartPage != 0);
        HelpFunc::SetButtonBright(tabs->getChildByName("Tab_2"), lineChartPage != 1);
    }
}

// Detaches the whole window from its parent, unlike closing the chart window, which only turns
// invisible and can be opened again.
void BattleHUD_View_Base::hide() { removeFromParent(); }

void BattleHUD_View_Base::onClickSwitchLineChart(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (auto* n = dynamic_cast<Node*>(sender)) lineChartPage = n->getTag();
    showLineChartPage();
}

void BattleHUD_View_Base::onClickCloseLineChart(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) resultui::show(lineChartWnd, false);
}

void BattleHUD_View_Base::onClickLineChart(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) openLineChart();
}

// The tag on a head is the hero key that seat stored there. unseat also calls this directly to
// change the followed hero, so the sender need not come from a real touch.
void BattleHUD_View_Base::onClickPlayerHead(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* n = dynamic_cast<Node*>(sender);
    if (n == nullptr || !Watch::get().isBattleScene()) return;
    Watch::get().changePlayerView(n->getTag());
}

void BattleHUD_View_Base::onClickSetting(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const BattleManager* bm = BattleManager::ConstInstance();
    const ReplaySystem* replay = ReplaySystem::getInstance();
    // One of these conditions is enough for the full panel, and a null battle manager or replay
    // system merely drops its own. makeSettingPanel takes the opposite value, whether to restrict.
    const bool full = (bm != nullptr && (bm->isSingleGameMode() || bm->getRoomType() == 3)) ||
                      (replay != nullptr && replay->GetState() == ReplaySystem::kPlaying) ||
                      SpectatorSystem::getInstance()->GetMode() == 1;
    // The panel's maker hides exit and return when restricted.
    if (Node* panel = korvo_util::Neighbour<HudPanelMakers>::get().makeSettingPanel(!full)) addChild(panel);
}

// Visibility marks a slot as taken: with P1 shown and P2 hidden, the hero goes to P2 and the
// placeholder ending in 2 is hidden. Missing slot nodes are passed over.
bool BattleHUD_View_Base::seat(int key, Node* team, const std::string& tips) {
    if (team == nullptr) return false;
    for (int p = 1; p <= 3; ++p) {
        Node* slot = team->getChildByName("P" + std::to_string(p));
        if (slot == nullptr || slot->isVisible()) continue;
        slot->setVisible(true);
        if (!tips.empty()) resultui::show(team->getChildByName(tips + std::to_string(p)), false);
        if (Node* head = slot->getChildByName("Head")) head->setTag(key);
        // updatePlayer finds the row through this map, so the entry has to exist before the call.
        playerSlots[key] = slot;
        updatePlayer(key);
        return true;
    }
    return false;
}

void BattleHUD_View_Base::unseat(int key, const std::string& teamPrefix, const std::string& tips) {
    if (auto it = playerSlots.find(key); it != playerSlots.end()) {
        resultui::show(it->second, false);
        // Erased before a replacement is chosen, so the departing key cannot be picked. The map is
        // sorted, which makes begin() the smallest remaining key.
        playerSlots.erase(it);
        if (key == mainHeroKey && !playerSlots.empty()) {
            Node* head = child(playerSlots.begin()->second, "Head");
            if (head != nullptr) onClickPlayerHead(head, TouchEventType::Ended);
        }
    }
    // A key found in the waiting list is simply dropped, and the return skips the refill below.
    for (auto w = waitingKeys.begin(); w != waitingKeys.end(); ++w) {
        if (*w != key) continue;
        waitingKeys.erase(w);
        return;
    }
    // Waiting keys are tried in list order, each against its own camp's team block. One whose camp
    // is full or whose player info is missing stays in the list, and the scan goes on, so a later
    // key of another camp can still be seated.
    for (auto w = waitingKeys.begin(); w != waitingKeys.end();) {
        const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(*w);
        const int camp = p != nullptr ? p->common.camp : 0;
        if (camp >= 1 && camp <= 3 && seat(*w, child(rootNode, teamPrefix + std::to_string(camp)), tips)) {
            // erase returns the next element; advancing as well would skip a waiting key.
            w = waitingKeys.erase(w);
        } else {
            ++w;
        }
    }
}
