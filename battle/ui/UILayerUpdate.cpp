// The HUD's per-frame update: every readout and panel in a fixed order, the ping, phone state, player info, skills, tasks, PvE and boss bars.

#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/model/Hero.h"
#include "battle/ui/BattleHUD_PveDamage.h"
#include "battle/ui/DemonDataInstance.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/RandomSkillLayer.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/Stick.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/task/TaskRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Particles.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/store/CountryFlags.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

using HudMakers = korvo_util::Neighbour<HudPanelMakers>;

using namespace hudsupport;

// ---------------------------------------------------------------------------------------------
// Per-frame update

void UILayer::updateUILayer(float dt) {
    // The limit wears off one unit at a time: when the timer runs out, the count drops by one and
    // the timer restarts only while units remain. At a count of 0 this block is skipped and the
    // timer is left alone.
    if (quickChatLimitCount > 0) {
        quickChatLimitTimer -= dt;
        if (quickChatLimitTimer <= 0.f) {
            --quickChatLimitCount;
            if (quickChatLimitCount > 0) quickChatLimitTimer = kQuickChatStep;
        }
    }
    drawChat();
    updateBattleHUD(dt);
    updatePUGEProgress(dt);
    updateHeroDataPanel();
    if (mapIndicatorHUD) mapIndicatorHUD->update(dt);
    if (selectHero) selectHero->update(dt);
    if (respawnPanel) respawnPanel->update(dt);
    // Once the battle's end hid the watch overlay, the one up stays hidden (a copy opened in
    // its place too), as the end's setting hides it.
    for (engine::Node* watch : {obHud(), spectatorHud()}) {
        if (watch == nullptr) continue;
        // After the end the spectator overlay is hidden whatever the mode, the other one only
        // while m_watching is set. This is applied again every frame, so a later show does not
        // last. The update below still runs on a hidden overlay.
        if (battleEnded_ && (watch == spectatorHud() || RoleInfoManager::s_Instance.m_watching)) watch->setVisible(false);
        watch->update(dt);
    }
    if (pubgHud) pubgHud->update(dt);
    if (skillPanel) skillPanel->update(dt);
    closeEndedPveOffer();
    // Whole milliseconds counted down by dt, which is in seconds. With 10 left and a frame of
    // 0.016 the result is -6, so the closing clip starts; the next frame fails this test, so it
    // starts just once per message.
    if (globalInfoTimeMs >= 1) {
        globalInfoTimeMs = toInt(static_cast<float>(globalInfoTimeMs) - dt * 1000.f);
        if (globalInfoTimeMs <= 0 && wholeTipsTimeline) wholeTipsTimeline->play("animation1", false);
    }
    updateBossBlood();
}

void UILayer::updateBattleHUD(float dt) {
    ViewSceneLinks& scene = ViewScene::get();
    // Voice, player window, clock and best player poll need a running battle. What follows this
    // block is drawn in any state, including before the start and after the end.
    if (scene.hasGameScene() && scene.isBattleRunning()) {
        if (CVoiceMgr* v = CVoiceMgr::Instance(); v && voiceEnabled) v->Update(dt);
        updatePlayerInfo();
        const BattleManager* bm = battle();
        if (bm && !bm->isExercise()) {
            updateTime(dt);
            // A negative timer switches the poll off, as nothing here brings it back to 0 or
            // above. From 0 up it gathers seconds and sends one request each time the interval is
            // passed.
            if (bestPlayerTimer >= 0.f) {
                bestPlayerTimer += dt;
                if (bestPlayerTimer > kBestPlayerInterval) {
                    bestPlayerTimer = 0.f;
                    sendCGetBestPlayer();
                }
            }
        }
    }
    updatePhoneState(dt);
    // Drawn while hidden too, so it shows the battle as it is when shown again.
    if (squareMiniMap) squareMiniMap->update(dt);
    // At most one waiting notice is taken per frame, and only when none is showing; otherwise
    // onContinueKill would put it straight back at the end of the queue and change the order.
    if (!killNoticeShowing && !killNoticeQueue.empty()) {
        // Copied, not referenced: pop_front destroys the queue's own element before the handler
        // reads it.
        ContinuekillEventArgs first = killNoticeQueue.front();
        killNoticeQueue.pop_front();
        onContinueKill(first);
    }
    drawBattleState();
    // Once the finished task group has been reported, the task pages are no longer recomputed.
    if (!taskGroupReported) updateTaskUI();
    if (mapType() == 7) updatePVELevelUI();
}

void UILayer::sendCGetBestPlayer() {
    // An answer already received ends the polling, although the timer in updateBattleHUD keeps
    // running.
    if (bestPlayerReceived) return;
    pto::room::CGetBestPlayer m;
    // The same map type goes into the message and into the ask call as its key; bestPlayerAsk
    // reads that key back from the reply to pair the two.
    m.set_maplevel(mapType());
    // Each poll is its own request (an unanswered one does not stop the next); a refused poll is
    // no press, so it tells the player nothing.
    bestPlayerAsk().ask(bestPlayerAsker_, mapType(), m,
                        [this](const pto::room::SSendBestPlayer& a) { processSSendBestPlayer(a); },
                        {.keepEarlier = true, .sayRefused = false});
}

// The kind is a function static, built on the first call and shared by every UILayer, while
// bestPlayerAsker_ belongs to the single layer.
ui::common::AskKind<pto::room::SSendBestPlayer>& UILayer::bestPlayerAsk() {
    // The reply names the map level it ranks.
    static ui::common::AskKind<pto::room::SSendBestPlayer> kind(
        "the best player", ui::common::AskKind<pto::room::SSendBestPlayer>::FromMessage{},
        [](const pto::room::SSendBestPlayer& m) {
            return std::optional(ui::common::Answers::of(static_cast<int64_t>(m.maplevel())));
        });
    return kind;
}

// Returns true only when the notice goes up now; a dropped or queued one gives false. The argument
// must really be a ContinuekillEventArgs, since the cast is unchecked.
bool UILayer::onContinueKill(const LogicEventArgs& a) {
    const auto& k = static_cast<const ContinuekillEventArgs&>(a);
    // Counts of 2 and 3 are dropped before the queue is touched, so they neither show nor hold up
    // later notices.
    if (k.killCount == 2 || k.killCount == 3) return false;
    if (killNoticeShowing) {
        killNoticeQueue.push_back(k);
        return false;
    }
    // Raised even when there is no world or node to draw on. The timer below is started in that
    // case too, so the queue keeps the same pace with or without a picture.
    killNoticeShowing = true;
    if (hasWorld() && killInfoNode) {
        const int mainKey = mainHeroKey();
        killInfoNode->setVisible(true);
        engine::Node* killer = killInfoNode->getChildByName("Killer");
        engine::Node* dead = killInfoNode->getChildByName("Dead");
        setText(killer, simpleName(k.killerName));
        setText(dead, simpleName(k.killedName));
        loadFrame(killInfoNode->getChildByName("Word"), fmt("Ver_4/Texture/Word/jisha_%d.png", k.killCount));
        constexpr engine::Color4B green{0, 255, 0, 255}, red{255, 0, 0, 255};
        const PlayInfo* mainInfo = PlayerInfoManager::Instance().getPlayInfoByKey(mainKey);
        // Colours are relative to the followed hero's camp: value1 is compared for the killer,
        // value2 for the dead. If that hero has no player info, both names are red.
        tint(killer, mainInfo && k.value1 == mainInfo->common.camp ? green : red);
        tint(dead, mainInfo && k.value2 == mainInfo->common.camp ? green : red);
    }
    scheduleOnce([this](float d) { checkNoticeList(d); }, kKillNoticeTime, "checkNoticeList");
    return true;
}

void UILayer::removeGlobalInfo() {
    // The same clip that updateUILayer plays when the message's time is up; globalInfoTimeMs is
    // not changed here.
    if (wholeTipsTimeline) wholeTipsTimeline->play("animation1", false);
}

// Places the hero on a 0 to 100 scale: 100 at the inner square's centre, 75 on its edge, falling
// to 0 at the outer square's edge. v holds centre x, centre y and side length of the inner square,
// then the same three for the outer one; the sides are halved here.
int UILayer::royaleLocation(const std::array<float, 8>& v, float hx, float hy) {
    const float sx = v[0], sy = v[1], hs = v[2] / 2.f, mx = v[3], my = v[4], hm = v[5] / 2.f;
    const float sl = sx - hs, sr = sx + hs, sb = sy - hs, st = sy + hs;
    const float ml = mx - hm, mr = mx + hm, mb = my - hm, mt = my + hm;
    // The inner square's border counts as inside, so a hero exactly on it gets 75 from this
    // branch.
    if (hx >= sl && hx <= sr && hy >= sb && hy <= st) {
        const float dx = hx - sx, dy = hy - sy;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Along the ray from the centre the edge is met on the axis that leaves first.
        const float far = std::max(std::fabs(dx), std::fabs(dy));
        // e is the distance from the centre to the edge along the hero's direction. With a half
        // side of 50 and an offset of (30, 40), d is 50, far is 40 and e is 62.5, so the result is
        // 100 - 25 * 50 / 62.5 = 80. At the exact centre far is 0, and hs stands in to avoid
        // dividing by zero.
        const float e = far > 0.f ? hs * d / far : hs;
        // Reached with a square of no size, where the hero stands on its single point; the
        // division below would have a zero divisor.
        if (e == 0.f) return 100;
        return toInt(100.f - 25.f * d / e);
    }
    if (hx >= mr || hx <= ml || hy >= mt || hy <= mb) return 0;
    // The share of the gap between the squares still left before the outer edge, scaled to 75. On
    // the left and bottom both numbers are negative and the signs cancel. A gap of no width gives
    // 0.
    auto part = [](float num, float den) { return den == 0.f ? 0 : toInt(num * 75.f / den); };
    int best = -1;
    // Beyond two sides at once, the smaller value wins, so the nearer danger sets the slider. With
    // the inner edge at 50 and the outer at 100, a hero at (80, 60) has 30 on x and 60 on y, and
    // gets 30. The -1 start means no side has been taken yet.
    auto take = [&best](int value) { best = best < 0 ? value : std::min(best, value); };
    if (hx > sr) take(part(mr - hx, mr - sr));
    if (hx < sl) take(part(ml - hx, ml - sl));
    if (hy >= st) take(part(mt - hy, mt - st));
    if (hy <= sb) take(part(mb - hy, mb - sb));
    return best < 0 ? 0 : best;
}

void UILayer::updatePUGEProgress(float) {
    // Nothing is computed while the mini map node is hidden; the values are worked out afresh from
    // the frame count and hero position when it shows again.
    if (!hasWorld() || !shown(pubgMiniMapNode) || !pubgBarLeft || !pubgBarRight || !pubgLocationSlider) return;
    ViewEntity* v = viewOf(mainHeroKey());
    const BattleManager* bm = battle();
    if (!v || !bm) return;
    // D is a length and B a start, both in battle frames, as they are measured against
    // getFrameCount.
    const float D = pubgProgressValues[6], B = pubgProgressValues[7];
    const float F = static_cast<float>(bm->getFrameCount());
    // The right bar holds a fixed 25 and the left one runs up to 75, the same split at the inner
    // edge that royaleLocation uses, so slider and bars can be read together.
    setPercent(pubgBarRight, 25.f);
    // Grows with elapsed frames: with B at 300, D at 600 and the battle at frame 500, the bar
    // stands at 200 * 75 / 600 = 25.
    if (D > 0.f && F - B <= D) setPercent(pubgBarLeft, (F - B) * 75.f / D);
    const engine::Vec2 h = v->getPosWithLogicHero();
    setPercent(pubgLocationSlider, static_cast<float>(royaleLocation(pubgProgressValues, h.x, h.y)));
    // Marks the run as over. From then on D is negative, the test above fails, and the left bar
    // keeps its last value until new values are stored.
    if (F - B > D) pubgProgressValues[6] = -1.f;
}

// Turns a ping into 4 for the best down to 0 for the worst. The first threshold not exceeded
// decides, so the list has to rise: with 50, 100, 200 and 400, a ping of 150 passes two and stops
// at the third, giving level 2. A negative ping, meaning no connection, is level 0.
int UILayer::pingLevel(int p, const std::vector<int>& t) {
    if (p < 0) return 0;
    // Fewer than four thresholds leave the missing levels out of reach.
    for (std::size_t i = 0; i < 4; ++i)
        if (i < t.size() && p <= t[i]) return 4 - static_cast<int>(i);
    return 0;
}

std::string UILayer::pingText(int p) {
    // As unsigned, a negative ping becomes a huge number and lands in the upper limit: -1 reads
    // 420, 5 reads 10, and 300 stays 300.
    const auto u = static_cast<unsigned>(p);
    return std::to_string(u < 10u ? 10 : (u > 420u ? 420 : p));
}

void UILayer::drawPing() {
    BattleNet* net = BattleNet::Instance();
    int p = net ? net->GetPingInMS() : -1;
    // Written before p is lowered below, so this line shows the connection's own figure, while the
    // level and pingMsText use the reduced one.
    setText(netPingText, fmt("Ping: %d ms", p));
    ViewSceneLinks& scene = ViewScene::get();
    if (scene.hasGameScene()) {
        // The smallest of ping, current lag and response time is kept: 120 with a lag of 80 and a
        // response of 95 is drawn as 80. A ping of -1 is not raised by this, so it still gives
        // level 0.
        const float lag = scene.currentLagMs();
        if (static_cast<float>(p) > lag) p = toInt(lag);
        const float response = scene.responseTimeMs();
        if (static_cast<float>(p) > response) p = toInt(response);
        if (RoleInfoManager::s_Instance.m_gmSwitch) {
            setText(netDelayText, fmt("Delay: %d ms", toInt(response)));
            setText(netEmptyText, fmt("Empty: %d", scene.emptyRenderFrames()));
            setText(netCmdText, net ? net->GetEnetState() : std::string());
        }
    }
    const int level = pingLevel(p, config::common::ExtraModule::iPingLevel);
    (void)DeviceManager::s_Instance.getNetType();
    // The wifi node is shown and the signal node hidden whatever the network type; both sets of
    // bars are still kept at the same level.
    show(wifiNode, true);
    show(signalNode, false);
    for (std::size_t k = 0; k < 4; ++k) {
        // One picture per level, not a stack: level 3 shows index 2 alone, and level 0 shows none
        // of the four.
        show(signalBars[k], level == static_cast<int>(k) + 1);
        show(wifiBars[k], level == static_cast<int>(k) + 1);
    }
    setText(pingMsText, pingText(p));
}

void UILayer::updatePhoneState(float dt) {
    // The ping is what the battle connection holds now, so a HUD opened at any frame draws the
    // same; the battery is the host's answer, asked every two seconds.
    drawPing();
    if (!batteryBar || !batteryPercentText) return;
    // Time gathers only while both battery widgets exist, so the timed reading comes a little over
    // two seconds after they are there, not on the first frame.
    phoneStateTimer += dt;
    if (phoneStateTimer <= 2.f) return;
    drawBattery();
    phoneStateTimer = 0.f;
}

void UILayer::drawBattery() {
    if (!batteryBar || !batteryPercentText) return;
    // The device level is scaled by 100 here, as both the bar and the text work in percent.
    const float b = DeviceManager::s_Instance.GetBatteryLevel() * 100.f;
    setPercent(batteryBar, b);
    setText(batteryPercentText, std::to_string(toInt(b)) + "%");
}

void UILayer::playTreasureAnim() {
    if (treasureHudTimeline) {
        // The end callback is set before the clip starts; it hides the node that is shown at the
        // end of this method.
        treasureHudTimeline->setAnimationEndCallFunc("Treasure_Birth", [this] { playTreasureAnimCallBack(); });
        treasureHudTimeline->play("Treasure_Birth", false);
    }
    show(treasureNode, true);
}

void UILayer::playTreasureAnimCallBack() { show(treasureNode, false); }
void UILayer::playNewDemonAnimCallBack() { show(newDemonNode, false); }
void UILayer::playOPAnimCallBack() { show(opNode, false); }

// ---------------------------------------------------------------------------------------------
// Panels

void UILayer::onClickPlayerInfo(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    // The window is built on the first press and lives until it is closed. A press while it is
    // open only reaches the update at the bottom.
    if (!playerInfoPanel) {
        engine::Node* panel = HelpFunc::CreateUINode("Gui/BattleHUD_PlayerInfo.csb", false);
        if (!panel) return;
        HelpFunc::ResetRootSize(panel);
        HelpFunc::ResetRootSize(panel->getChildByName("Root"));
        HelpFunc::RePosAsMM(panel->getChildByName("Root"));
        HelpFunc::RePosAsMM(panel->getChildByPath("Root/Wnd"));
        addChild(panel, 1, "PlayerInfo");
        playerInfoPanel = panel;
        // A new window still has its layout's contents, so the remembered state must not count as
        // drawn; otherwise an unchanged battle would leave it unfilled.
        playerInfoDrawn_ = false;
        for (const char* close : {"Root/Wnd/Btn_Close", "Root/Space"})
            onTouchEnd(panel->getChildByPath(close), [this](engine::Ref* s) {
                // The end-of-touch hook hands over the sender alone, so the event the handler
                // tests for is supplied here.
                onClickClosePlayerInfo(s, static_cast<int>(engine::ui::TouchEventType::Ended));
            });
    }
    updatePlayerInfo();
}

void UILayer::onClickClosePlayerInfo(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended) || !playerInfoPanel) return;
    playerInfoPanel->removeFromParent();
    // Clearing the pointer stops updatePlayerInfo from touching the removed window and lets the
    // next press build a new one.
    playerInfoPanel = nullptr;
}

namespace {
const config::skill::HeroSkillConfig* skillRow(int id) {
    return zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(id);
}
// The fallback covers both a missing skill row and a row with an empty icon name.
std::string skillIcon(int id, const char* fallback) {
    const auto* row = skillRow(id);
    return row && !row->Icon.empty() ? row->Icon : std::string(fallback);
}
}  // namespace

// Flattens what the window depends on into a list of ints that updatePlayerInfo compares with the
// last one drawn. Anything newly drawn there has to be added here too, or a change in it will not
// cause a redraw.
std::vector<int> UILayer::playerInfoState() const {
    // Everything the window shows, in the order it shows it: an unchanged state needs no redraw.
    std::vector<int> st;
    const BattleManager* bm = battle();
    const bool views = hasWorld() && ViewScene::get().hasGameScene();
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        if (p->common.camp < 1 || p->common.camp > 3) continue;
        ViewEntity* v = views ? viewOf(p->common.key) : nullptr;
        const Entity* e = bm ? bm->findEntityByKey(p->common.key) : nullptr;
        const Entity* hero = bm ? bm->findHeroByKey(p->common.key) : nullptr;
        const BattleData* d = BattleDataManager::Instance().getBattleDataByKey(p->common.key);
        // Entity, battle data and hero may each be absent; -1 then holds the place, so their later
        // arrival also changes the list and triggers a redraw.
        st.insert(st.end(), {p->common.seatIndex, p->common.camp, p->common.rank, p->score, p->kills, p->deaths,
                             p->assists, p->common.nationalFlag, v && v->demonFlag, e ? e->getLevel() : -1,
                             d ? d->skin : -1, p->pet.ids[0], hero ? ViewEntityLook::get().getExtraSkillId(*hero) : -1});
        if (const auto* h = dynamic_cast<const Hero*>(hero)) {
            std::vector<int> chosen;
            h->getSkillRandom().GetSelectedSkillsID(&chosen);
            // The count goes in ahead of the ids because the number of chosen skills varies; it
            // marks where this player's skills end and the next values begin.
            st.push_back(static_cast<int>(chosen.size()));
            st.insert(st.end(), chosen.begin(), chosen.end());
        }
        // The name enters as a hash cut to an int, which keeps the list flat and cheap to compare.
        st.push_back(static_cast<int>(std::hash<std::string>{}(p->common.nickName)));
    }
    return st;
}

// Called on every frame of a running battle and on opening the window. The state is built each
// time, but nodes are touched only when it differs from the last drawn one.
void UILayer::updatePlayerInfo() {
    if (!playerInfoPanel) return;
    std::vector<int> st = playerInfoState();
    if (playerInfoDrawn_ && st == playerInfoShown_) return;
    playerInfoShown_ = std::move(st);
    playerInfoDrawn_ = true;
    // Indexed directly by camp 1 to 3; element 0 stays unused.
    std::array<int, 4> rank{}, best{}, cells{};
    std::array<engine::Node*, 4> teams{};
    for (int t = 1; t <= 3; ++t) {
        engine::Node* team = playerInfoPanel->getChildByPath("Root/Wnd/Playerinfo/Team_" + std::to_string(t));
        teams[static_cast<std::size_t>(t)] = team;
        if (!team) continue;
        setText(team->getChildByName("Tag_Rank"), "0");
        setText(team->getChildByName("Num"), "0");
        // All cells are hidden first and shown again as players are placed, so a player who is
        // gone leaves no old row behind.
        for (int k = 1; k <= 3; ++k) show(team->getChildByName("P" + std::to_string(k)), false);
    }
    const BattleManager* bm = battle();
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        const int camp = p->common.camp;
        if (camp < 1 || camp > 3) continue;
        const auto t = static_cast<std::size_t>(camp);
        // A team has three cells. Further players of the camp are skipped whole, so they do not
        // count towards the rank and best score below either.
        if (cells[t] >= 3) continue;
        engine::Node* cell = teams[t] ? teams[t]->getChildByName("P" + std::to_string(++cells[t])) : nullptr;
        rank[t] = p->common.rank;
        // The team's number is its highest single score, not a sum: 120, 300 and 80 show 300.
        best[t] = std::max(best[t], p->score);
        if (!cell) continue;
        cell->setVisible(true);
        setText(cell->getChildByName("Name"), simpleName(p->common.nickName));
        if (engine::Node* flag = cell->getChildByPath("Head/Flag"))
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, p->common.nationalFlag);
        bool demon = false;
        if (hasWorld() && ViewScene::get().hasGameScene())
            if (ViewEntity* v = viewOf(p->common.key)) demon = v->demonFlag;
        // Both score fields get the same number; the demon flag only picks which of the two is
        // visible.
        setText(cell->getChildByPath("Scroce_0/Num"), std::to_string(p->score));
        setText(cell->getChildByPath("Scroce_1/Num"), std::to_string(p->score));
        show(cell->getChildByName("Scroce_0"), !demon);
        show(cell->getChildByName("Scroce_1"), demon);
        char kda[48];
        std::snprintf(kda, sizeof kda, "%d/%d/%d", p->kills, p->deaths, p->assists);
        setText(cell->getChildByName("KDA"), kda);
        const Entity* e = bm ? bm->findEntityByKey(p->common.key) : nullptr;
        if (e) setText(cell->getChildByPath("Head/Lv/Num"), std::to_string(e->getLevel()));
        if (const BattleData* d = BattleDataManager::Instance().getBattleDataByKey(p->common.key)) {
            const auto* res = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(d->skin);
            loadFrame(cell->getChildByPath("Head/Icon"), res && !res->HeadIcon.empty() ? res->HeadIcon : "HUD/bg_jineng.png");
        }
        if (skillRow(p->pet.ids[0])) loadFrame(cell->getChildByPath("Skill/Icon_0"), skillIcon(p->pet.ids[0], "HUD/bg_jineng.png"));
        if (const Entity* hero = bm ? bm->findHeroByKey(p->common.key) : nullptr) {
            const EntityLook& look = ViewEntityLook::get();
            const int extra = look.getExtraSkillId(*hero);
            loadFrame(cell->getChildByPath("Skill/Icon_1"), extra < 1 ? "HUD/bg_jineng.png" : skillIcon(extra, "HUD/bg_jineng.png"));
            std::vector<int> chosen;
            if (const auto* h = dynamic_cast<const Hero*>(hero)) h->getSkillRandom().GetSelectedSkillsID(&chosen);
            // Chosen skills fill Icon_2 to Icon_5. Slots past the chosen ones are set to the
            // default picture, which clears an icon drawn earlier.
            for (std::size_t k = 0; k < 4; ++k)
                loadFrame(cell->getChildByPath("Skill/Icon_" + std::to_string(k + 2)),
                          k < chosen.size() ? skillIcon(chosen[k], "HUD/bg_jineng.png") : "HUD/bg_jineng.png");
        }
    }
    for (std::size_t t = 1; t <= 3; ++t) {
        if (!teams[t]) continue;
        setText(teams[t]->getChildByName("Tag_Rank"), std::to_string(rank[t]));
        setText(teams[t]->getChildByName("Num"), std::to_string(best[t]));
    }
}

void UILayer::updateSkills() {
    const BattleManager* bm = battle();
    // Without the followed hero the bar is the map's with no skill bound, as a HUD opened then
    // draws it: nothing of a hero that went stays on it.
    const Entity* hero = bm && hasWorld() ? bm->findHeroByKey(mainHeroKey()) : nullptr;
    const EntityLook& look = ViewEntityLook::get();
    const int n = mapInfo().GetMaxSkillNum();
    const int extraId = hero ? look.getExtraSkillId(*hero) : 0;
    // The extra skill takes a slot of its own in front of the bound ones, except on map type 7,
    // where it gets none.
    const bool extra = extraId >= 1 && mapType() != 7;
    const int size = extra ? n + 1 : n;
    int chosen = -1;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!skillBarPanels[i]) continue;
        // There is a separate panel for each bar size, and the first one of the right size is
        // shown while the rest are hidden. With 4 map skills and an extra one, the panel for 5 is
        // wanted.
        const bool it = SKILL_NUM_IN_SKILL_BAR[i] == size && chosen < 0;
        skillBarPanels[i]->setVisible(it);
        if (it) chosen = static_cast<int>(i);
    }
    // No panel has this size: the bars are all hidden by now, and the remembered state stays as it
    // was.
    if (chosen < 0) return;
    const std::vector<int> bound = hero ? look.getBoundSkills(*hero) : std::vector<int>{};
    const char* const none = "skill_icon/wujineng.png";
    std::vector<std::string> frames(static_cast<std::size_t>(size));  // "": the icon is left as it is
    // An extra skill without a config row leaves this entry empty, so its icon is not replaced.
    if (extra && skillRow(extraId)) frames[0] = skillIcon(extraId, none);
    const int first = extra ? 1 : 0;
    // With 4 map skills, an extra one and two bound, the frames are the extra, the two bound and
    // two empty-slot pictures. Bound skills beyond the map's number are not drawn.
    for (int i = 0; i < n && first + i < size; ++i)
        frames[static_cast<std::size_t>(first + i)] =
            i < static_cast<int>(bound.size()) ? skillIcon(bound[static_cast<std::size_t>(i)], none) : none;
    // Runs every render frame; the icons load again only when the bar, the skills bound or what
    // the loaded sheets hold of their frames change: a missing frame is logged once, and drawn
    // once its sheet is loaded, as a HUD opened then draws it.
    std::vector<int> shown{chosen, extra ? extraId : 0};
    shown.insert(shown.end(), bound.begin(), bound.end());
    for (const std::string& f : frames)
        shown.push_back(!f.empty() && engine::SpriteFrameCache::getInstance().hasSpriteFrame(f) ? 1 : 0);
    if (shown == skillBarShown) return;
    skillBarShown = std::move(shown);
    // The bars not shown go back to their layout's icons, as a HUD opened now has them: what
    // they showed of other skills does not wait under them for the next time they show.
    for (std::size_t i = 0; i < 5; ++i) {
        if (static_cast<int>(i) == chosen) continue;
        for (std::size_t k = 0; k < skillBarLayoutIcons[i].size(); ++k) {
            engine::ui::ImageView* icon = skillBarIcons[i][k];
            if (!icon) continue;
            const LayoutIcon& was = skillBarLayoutIcons[i][k];
            // The size is put back after the picture, so the layout's own measure is the one that
            // stays.
            icon->loadTexture(was.file, static_cast<engine::ui::TextureResType>(was.type));
            icon->setContentSize(was.size);
        }
    }
    // The frames line up with this panel's icons from index 0, as the panel was picked for having
    // exactly that many slots.
    engine::ui::ImageView** icons = skillBarIcons[static_cast<std::size_t>(chosen)];
    for (std::size_t k = 0; k < frames.size(); ++k)
        if (!frames[k].empty()) loadFrame(icons[k], frames[k]);
}

void UILayer::onClickSkillTips(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended) || !skillToolTips) return;
    if (skillToolTips->isVisible()) skillToolTips->setVisible(false);
    else showSkillTips();
}

void UILayer::updateTaskUI() {
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    // These tasks run only on map type 2 with room type 2, and only while the guide's stage is 3
    // or lower.
    if (mapType() == 7 || !guide || guide->fresherTask > 3 || mapInfo().GetRoomType() != 2 || mapType() != 2) return;
    // The code below indexes three tasks and reads their rows without a null test, so the lists
    // must hold three valid entries.
    if (taskRows.size() < 3 || taskProgress.size() < 3) return;
    const int seat = ownSeat();
    const PlayInfo* self = PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
    const BattleData* stats = self ? BattleDataManager::Instance().getBattleDataByKey(self->common.key) : nullptr;
    const BattleManager* bm = battle();
    const Entity* hero = (bm && hasWorld()) ? bm->findHeroByKey(mainHeroKey()) : nullptr;
    for (int i = 2; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        const auto* row = taskRows[k];
        int& progress = taskProgress[k];
        // Without the player's own info the stored progress is left alone, and the pages are drawn
        // with it.
        if (self) {
            switch (row->StatType) {
                case 1: progress = self->assists; break;
                case 2: progress = DemonDataInstance::getTotalScoreByPlayerIndex(seat); break;
                case 3: progress = self->kills; break;
                // Where the figure comes from battle data or the hero and that source is absent,
                // the last progress is kept, so a hero missing for a moment does not set the task
                // back to 0.
                case 4: progress = stats ? stats->useType2 : progress; break;
                case 5: progress = self->achieveType; break;
                case 6:
                case 12: progress = hero ? hero->getLevel() : progress; break;
                case 7: progress = hero ? static_cast<int>(ViewEntityLook::get().getBoundSkills(*hero).size()) : progress; break;
                case 8: progress = stats ? stats->useType1 : progress; break;
                case 9: progress = self->maxKillStreak; break;
                case 10: progress = self->maxCombo; break;
                case 11: progress = stats ? stats->demonCount : progress; break;
                default: break;
            }
        }
        setTaskData(i + 1, row->Description, progress, row->TargetCount);
    }
    int k = 0;
    while (k < 3 && taskProgress[static_cast<std::size_t>(k)] >= taskRows[static_cast<std::size_t>(k)]->TargetCount) ++k;
    const bool finished = k == 3;
    // With all three done k would be one past the end; holding both indexes at 2 keeps the last
    // task on display and starts no further switch.
    if (finished) {
        k = 2;
        currentTaskIndex = 2;
    }
    const auto* cur = taskRows[static_cast<std::size_t>(k)];
    if (currentTaskIndex == k) {
        // taskSwitchPending means the single-task page is free to follow the current task. While
        // it is false the page keeps showing the finished one.
        if (taskSwitchPending) setTaskData(cur->Description, taskProgress[static_cast<std::size_t>(k)], cur->TargetCount, false);
    } else if (taskSwitchPending) {
        // The task moved on: the flag drops and the previous task is drawn as finished. That call
        // starts a timer which raises the flag again, and the following frame then draws the new
        // task.
        taskSwitchPending = false;
        currentTaskIndex = k;
        const auto* done = taskRows[static_cast<std::size_t>(k - 1)];
        setTaskData(done->Description, taskProgress[static_cast<std::size_t>(k - 1)], done->TargetCount, true);
    }
    if (finished && !taskGroupReported) {
        pto::common::CUpdateFresherTask m;
        // The value reported is the stage after the present one: at stage 1 the message carries 2.
        m.set_value(static_cast<uint32_t>(guide->fresherTask + 1));
        if (!data::LogicLink::send(m)) {
            // Not reported: the next frame sends again; the player hears of it once.
            if (!fresherTaskRefused_) MessageTip::CreateTips(text(kSendRefusedText));
            fresherTaskRefused_ = true;
            // Leaves taskGroupReported false, which is what lets updateBattleHUD call this again
            // on the next frame.
            return;
        }
        taskGroupReported = true;
        scheduleOnce(
            [this](float) {
                show(taskPage1, false);
                show(taskPage2, true);
            },
            kTaskSwitchDelay, "taskReportFlip");
    }
}


namespace {

// A task's two looks, open and done, each with its text and its count.
void drawTask(engine::Node* cell, const std::string& t, int progress, int target) {
    const bool done = progress >= target;
    // The count shown stops at the target: 7 of 5 reads 5/5.
    const std::string count = std::to_string(std::min(progress, target)) + "/" + std::to_string(target);
    for (const char* tag : {"Tag_1", "Tag_2"}) setText(cell->getChildByName(tag), t);
    for (const char* num : {"Num_1", "Num_2"}) setText(cell->getChildByName(num), count);
    show(cell->getChildByName("Tag_1"), !done);
    show(cell->getChildByName("Num_1"), !done);
    show(cell->getChildByName("Tag_2"), done);
    show(cell->getChildByName("Num_2"), done);
}

}  // namespace

// Fills one row of the list page; n starts at 1, matching the cell names. The Icon node appears
// only for a completed task.
void UILayer::setTaskData(int n, const std::string& t, int progress, int target) {
    if (!taskPage1) return;
    engine::Node* cell = taskPage1->getChildByName("Cell_" + std::to_string(n));
    if (!cell) return;
    drawTask(cell, t, progress, target);
    show(cell->getChildByName("Icon"), progress >= target);
}

// Fills the page for a single task. finished does not affect the drawing, which goes by the
// numbers; it only starts the delay before the next task may replace this one.
void UILayer::setTaskData(const std::string& t, int progress, int target, bool finished) {
    if (!taskPage2) return;
    drawTask(taskPage2, t, progress, target);
    if (finished) scheduleOnce([this](float) { taskSwitchPending = true; }, kTaskSwitchDelay, "taskSwitch");
}

void UILayer::onClickTaskSwitchButton(engine::Ref* sender, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (!n) return;
    // The button's tag names the page to show; any tag other than 1 or 2 hides both.
    show(taskPage1, n->getTag() == 1);
    show(taskPage2, n->getTag() == 2);
}

void UILayer::updatePVELevelUI() {
    ViewEntity* v = hasWorld() ? viewOf(mainHeroKey()) : nullptr;
    const auto* hero = v ? dynamic_cast<const Hero*>(v->logicEntity) : nullptr;
    // Without the followed hero the bars are empty, as a HUD opened then shows them; a maximum of
    // 0 (energy below 100 hundredths) shows an empty bar, not a division by zero.
    const long long blood = hero ? hero->getBlood() : 0, maxBlood = hero ? hero->getMaxBlood() : 0;
    // Energy is kept in hundredths, and the division drops the rest: 12550 is shown as 125.
    const long long mp = hero ? hero->getEnergy() / 100 : 0, maxMp = hero ? hero->getMaxEnergy() / 100 : 0;
    // The arithmetic is in long long, so multiplying by 100 first has room and the division keeps
    // whole percents: 333 of 1000 gives 33.
    setPercent(pveHpBar, maxBlood > 0 ? static_cast<float>(blood * 100 / maxBlood) : 0.f);
    setPercent(pveMpBar, maxMp > 0 ? static_cast<float>(mp * 100 / maxMp) : 0.f);
    char b[48];
    std::snprintf(b, sizeof b, "%lld/%lld", blood, maxBlood);
    setText(pveHpText, b);
    std::snprintf(b, sizeof b, "%lld/%lld", mp, maxMp);
    setText(pveMpText, b);
}

void UILayer::updatePVELevelInfo() {
    if (!pveFloorText) return;
    // The stage shown is counted from m_pveLevel: level number 12 with a base of 10 reads as stage
    // 2.
    const int stage = ViewScene::get().workshopLevelNumber() - RoleInfoManager::s_Instance.m_pveLevel;
    setText(pveFloorText, TextFormatUtil::getSingleton()->formatText(text(120030), mapInfo().GetMapName(), stage));
}

void UILayer::updateBossBlood() {
    if (!bossHpBarNode) return;
    const BattleManager* bm = battle();
    // A negative key stands for no boss, and then no view is looked up.
    const int key = bm ? bm->getBossKey() : -1;
    ViewEntity* v = (key >= 0 && hasWorld()) ? viewOf(key) : nullptr;
    const auto* boss = v ? dynamic_cast<const Hero*>(v->logicEntity) : nullptr;
    // No boss, no view of it, or a view whose entity is not a Hero all hide the bar; the
    // visibility test avoids hiding it again each frame.
    if (!boss) {
        if (bossHpBarNode->isVisible()) bossHpBarNode->setVisible(false);
        return;
    }
    // The name is looked up only when the bar goes from hidden to visible; health is refreshed on
    // every call.
    if (!bossHpBarNode->isVisible()) {
        bossHpBarNode->setVisible(true);
        const auto* hc = zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(
            boss->getUid() + boss->getLevel() * 10000 - 10000);  // the hero row of its level
        if (bossNameText && hc && hc->Resource) setText(bossNameText, hc->Resource->Name);
    }
    const float p = boss->getMaxBlood() > 0
                        ? static_cast<float>(boss->getBlood()) * 100.f / static_cast<float>(boss->getMaxBlood())
                        : 0.f;
    char b[32];
    // The text is rounded to one decimal, while the bar below takes the unrounded percentage.
    std::snprintf(b, sizeof b, "%0.1f%%", static_cast<double>(p));
    setText(bossHpText, b);
    setPercent(bossHpBar, p);
}
