// The spectator HUD's play bar (speed and progress of the watched battle) and the end of
// spectating: the frozen picture in slow motion, the screenshot, the result and the reward.
#include <algorithm>
#include <cstdio>

#include "battle/match/BattleManager.h"
#include "battle/ui/BattleHUD_Spectator.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/WatchLinks.h"
#include "battle/view/ViewLinks.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "session/ReplaySystem.h"

using engine::Node;
using engine::ui::TouchEventType;
using resultui::child;
using resultui::setText;

namespace {

// Anything but a loading bar, null included, is passed over.
void setPercent(Node* n, float percent) {
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(n)) bar->setPercent(percent);
}

// Row ids are built from the level: level 5 reads row 5 * 10000 + 100 = 50100.
const config::Role::LevelConfig* levelRow(int level) {
    return zeph::xconf::TableConfigs::get<config::Role::LevelConfig>(level * 10000 + 100);
}

// A whole decimal number; false for anything else.
bool parseInt(const std::string& s, int& out) {
    // The length limit rules out overflow in the loop, which leaves the int range to the last
    // check. out is written on success alone.
    if (s.empty() || s.size() > 10) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// The switch icons change at once, before the animation has run. playBarMoving is set before
// play() so that a failed start can clear it again.
void BattleHUD_Spectator::movePlayBar(bool in) {
    resultui::show(node("Root/Node_MB/Btn_Switch/On"), !in);
    resultui::show(node("Root/Node_MB/Btn_Switch/Off"), in);
    playBarMoving = true;
    const std::string name = in ? "open" : "close";
    // Registered under the name of the animation about to play, and before it starts, so its end
    // is not missed.
    if (timeline != nullptr) timeline->setAnimationEndCallFunc(name, [this] { AniCallBack(); });
    // Without the animation nothing would ever end the move and the switch would stay dead.
    if (timeline == nullptr || !timeline->play(name, false)) playBarMoving = false;
}

// Clicks during a move are dropped; otherwise playBarShown would flip while the bar is still on
// its way to the other state.
void BattleHUD_Spectator::onClickMovePlayBar(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || playBarMoving) return;
    playBarShown = !playBarShown;
    movePlayBar(playBarShown);
}

// Sets the speed to 1, whatever slow and fast clicks have made of it.
void BattleHUD_Spectator::onClickPauseOrPlay(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) SpectatorSystem::getInstance()->SetPlaySpeed(1.f);
}

// Starts from the speed in force, so clicks build on each other: from 1 the first asks for 0.5.
void BattleHUD_Spectator::onClickSlow(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    SpectatorSystem* s = SpectatorSystem::getInstance();
    s->SetPlaySpeed(s->GetPlaySpeed() * 0.5f);
}

// The counterpart of onClickSlow(): one click on each asks for the starting speed again.
void BattleHUD_Spectator::onClickFast(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    SpectatorSystem* s = SpectatorSystem::getInstance();
    s->SetPlaySpeed(s->GetPlaySpeed() * 2.f);
}

// Shows speed, progress and time. With 75 seconds played of 150 the bar stands at 50 percent and
// the text reads 01:15/02:30.
void BattleHUD_Spectator::updatePlayBar() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2fX", static_cast<double>(SpectatorSystem::getInstance()->GetPlaySpeed()));
    setText(child(videoPlayer, "Speed"), buf);
    const BattleManager* bm = BattleManager::ConstInstance();
    const int f = bm != nullptr ? bm->getFrameCount() : 0;
    // The total is read again only when playback has caught up with the last one read, so it stays
    // still in between instead of growing on each update.
    if (f >= lastServerFrame) lastServerFrame = Watch::get().serverFrame();
    const int e = f / kFramesPerSecond;
    const int t = lastServerFrame / kFramesPerSecond;
    // Below one full second t would be 0 and the division would fail, so the bar keeps its last
    // value.
    if (lastServerFrame >= kFramesPerSecond) setPercent(child(videoPlayer, "Bar"), static_cast<float>(e) * 100.f / static_cast<float>(t));
    std::snprintf(buf, sizeof buf, "%.2d:%.2d/%.2d:%.2d", e / 60, e % 60, t / 60, t % 60);
    setText(child(videoPlayer, "Time"), buf);
}

// Clears the screen for the capture and slows the battle behind it. State 3 is neither open nor
// closed, which keeps the list and its button away when the corners return.
void BattleHUD_Spectator::endSpectator() {
    if (ViewScene::get().hasGameScene()) ViewScene::get().setViewUpdateScale(kEndViewScale);
    resultui::show(node("Root/Node_LT"), false);
    resultui::show(node("Root/Node_LT/Btn_Playerlist"), false);
    resultui::show(node("Root/Node_LT/Player_List"), false);
    playerListState = 3;
    for (const char* corner : {"Root/Node_MT", "Root/Node_MB", "Root/Node_RT", "Root/Node_LB", "Root/LineChart"})
        resultui::show(node(corner), false);
    resultui::show(sharePanel, false);
    resultui::show(observerListWnd, false);
    makeScreenShot();
}

void BattleHUD_Spectator::makeScreenShot() {
    scheduleOnce(
        [this](float) {
            // Only a weak hold on the flag goes into the capture's answer, so a pending capture
            // does not keep it alive and can tell that the window has gone.
            std::weak_ptr<bool> window = alive;
            engine::utils::captureScreen(
                [this, window](bool ok, const std::string& path) {
                    auto live = window.lock();
                    if (live && *live) onScreenShot(ok, path);
                },
                kScreenShotFile);
        },
        kScreenShotDelay, "ScreenShot");
}

// Runs after success and failure alike; only the picture depends on succeeded. The interface
// returns here, so skipping this step would leave the screen empty and the view slow.
void BattleHUD_Spectator::onScreenShot(bool succeeded, const std::string& path) {
    if (succeeded) {
        // Dropped from the cache first, since the path may still name the picture of an earlier
        // capture.
        engine::TextureCache::getInstance().removeTextureForKey(path);
        if (Node* shot = node("Screenshot")) {
            shot->setVisible(true);
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(shot)) image->loadTexture(path, engine::ui::TextureResType::Local);
        }
    }
    for (const char* corner : {"Root/Node_LT", "Root/Node_MT", "Root/Node_MB", "Root/Node_RT", "Root/Node_LB"})
        resultui::show(node(corner), true);
    if (ViewScene::get().hasGameScene()) ViewScene::get().setViewUpdateScale(1.f);
    resultui::show(node("Root/Node_MT/ResultInfo"), true);
    resultui::show(node("Root/Node_MT/Exp"), true);
    if (const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kExpRewardSetting)) {
        int v = 0;
        // A value that does not parse is logged and leaves expReward alone; startAddExp() does
        // nothing while that is below 1.
        if (parseInt(row->Value, v)) expReward = v;
        else engine::log("BattleHUD_Spectator: the watch reward \"%s\" is not a whole number", row->Value.c_str());
    }
    const RoleInfoManager& role = RoleInfoManager::s_Instance;
    // Points below the limit show the reward and the level bar, points at or above it the limit
    // tip instead.
    const bool open = role.m_weekExpNum < role.m_weekExpLimit;
    for (const char* path : {"Root/Node_MT/Exp/Level", "Root/Node_MT/Exp/Jdt_di", "Root/Node_MT/Exp/ObExpTips"})
        resultui::show(node(path), open);
    Node* exp = node("Root/Node_MT/Exp/Exp");
    resultui::show(exp, open);
    setText(exp, "+" + std::to_string(expReward));
    resultui::show(node("Root/Node_MT/Exp/ExpLimitTips"), !open);
}

// Climbs from level while the total passes the next threshold, then places both bars between the
// thresholds of the level reached. If that level starts at 200 and the next at 400, exp 250 with
// shown 50 gives 25 and 50 percent.
BattleHUD_Spectator::ExpBars BattleHUD_Spectator::expBars(int level, int exp, float shown) {
    ExpBars out;
    int l = level;
    bool resolved = false;
    const float reached = static_cast<float>(exp) + shown;
    for (;;) {
        const auto* next = levelRow(l + 1);
        // The table ends here: resolved stays false, and the new bar shows full.
        if (next == nullptr) break;
        if (reached > static_cast<float>(next->TotalExp)) {
            ++l;
            continue;
        }
        resolved = true;
        break;
    }
    out.level = l;
    const auto* here = levelRow(l);
    const auto* next = levelRow(l + 1);
    float a = 0.f, b = 0.f;
    if (resolved && here != nullptr && next != nullptr) {
        a = static_cast<float>(here->TotalExp);
        b = static_cast<float>(next->TotalExp);
    }
    // A next threshold that is not above this level's would divide by zero: the level shows full.
    resolved = resolved && here != nullptr && b > a;
    const float oldFraction = std::clamp(resolved ? (static_cast<float>(exp) - a) / (b - a) : 1.f, 0.f, 1.f);
    // After a level is gained the old points lie below the new level's start, so only the new bar
    // is drawn.
    out.oldPercent = l == level ? oldFraction * 100.f : 0.f;
    const float newFraction = std::max(0.f, resolved ? (reached - a) / (b - a) : oldFraction);
    out.newPercent = newFraction > 1.f ? 100.f : newFraction * 100.f;
    return out;
}

// Reads the level and points afresh on each step and adds expShown on top, without changing the
// role. A reward of 60 with dt 0.5 grows by 15 a step and is done after four.
void BattleHUD_Spectator::startAddExp(float dt) {
    if (expReward < 1 || expShown >= static_cast<float>(expReward)) return;
    expShown = std::min(static_cast<float>(expReward), expShown + static_cast<float>(expReward) * dt * 0.5f);
    resultui::show(node("Root/Node_MT/Exp"), true);
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const ExpBars bars = expBars(self.userLevel, self.userExp, expShown);
    setText(node("Root/Node_MT/Exp/Level"), "Lv " + std::to_string(bars.level));
    setPercent(node("Root/Node_MT/Exp/Jdt_di/Exp_old"), bars.oldPercent);
    setPercent(node("Root/Node_MT/Exp/Jdt_di/Exp_new"), bars.newPercent);
}

void BattleHUD_Spectator::onClickExit(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Only announces the exit; closing the battle is up to whoever listens.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) es->MatchToGameOver.FireEvent(LogicEventArgs(), true);
}
