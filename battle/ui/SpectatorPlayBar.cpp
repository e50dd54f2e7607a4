/*
 * Shows and changes the playback of a watched battle, with the speed kept in the shared
 * SpectatorSystem and the time taken from battle frames. attach comes first, since the rest works
 * on the nodes and timeline it stores. A speed press sets the new speed and then calls
 * updatePlayBar, which redraws the texts and the bar. Sliding is separate: playBarShown holds the
 * side, and playBarMoving blocks the switch until the slide ends.
 */
#include "battle/ui/SpectatorPlayBar.h"

#include <cstdio>
#include <string>

#include "battle/match/BattleManager.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/WatchLinks.h"
#include "engine/Timeline.h"
#include "engine/ui/Controls.h"
#include "session/ReplaySystem.h"

using engine::ui::TouchEventType;

void SpectatorPlayBar::attach(engine::Node* root, engine::Timeline* windowTimeline) {
    rootNode = root;
    timeline = windowTimeline;
    resultui::bindTouch(resultui::child(rootNode, "Root/Node_MB/Btn_Switch"),
                     [this](engine::Ref* s, TouchEventType t) { onClickMovePlayBar(s, t); });
    videoPlayer = resultui::child(rootNode, "Root/Node_MB/Bottom/VideoPlayer");
    resultui::bindTouch(resultui::child(videoPlayer, "Pause"),
                     [this](engine::Ref* s, TouchEventType t) { onClickPauseOrPlay(s, t); });
    resultui::bindTouch(resultui::child(videoPlayer, "Slow"), [this](engine::Ref* s, TouchEventType t) { onClickSlow(s, t); });
    resultui::bindTouch(resultui::child(videoPlayer, "Fast"), [this](engine::Ref* s, TouchEventType t) { onClickFast(s, t); });
}

void SpectatorPlayBar::show() {
    lastServerFrame = Watch::get().serverFrame();
    // Replays the slide for the side already chosen, so a bar the user closed stays closed.
    movePlayBar(playBarShown);
    updatePlayBar();
}

void SpectatorPlayBar::movePlayBar(bool in) {
    resultui::showAt(rootNode, "Root/Node_MB/Btn_Switch/On", !in);
    resultui::showAt(rootNode, "Root/Node_MB/Btn_Switch/Off", in);
    playBarMoving = true;
    const std::string name = in ? "open" : "close";
    if (timeline != nullptr) timeline->setAnimationEndCallFunc(name, [this] { AniCallBack(); });
    // Without the animation nothing would ever end the move and the switch would stay dead.
    if (timeline == nullptr || !timeline->play(name, false)) playBarMoving = false;
}

void SpectatorPlayBar::onClickMovePlayBar(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || playBarMoving) return;
    playBarShown = !playBarShown;
    movePlayBar(playBarShown);
}

void SpectatorPlayBar::onClickPauseOrPlay(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    SpectatorSystem::getInstance()->SetPlaySpeed(1.f);
    updatePlayBar();
}

void SpectatorPlayBar::onClickSlow(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    SpectatorSystem* s = SpectatorSystem::getInstance();
    // Works from the current speed, so presses add up: 1, 0.5, 0.25.
    s->SetPlaySpeed(s->GetPlaySpeed() * 0.5f);
    updatePlayBar();
}

void SpectatorPlayBar::onClickFast(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    SpectatorSystem* s = SpectatorSystem::getInstance();
    s->SetPlaySpeed(s->GetPlaySpeed() * 2.f);
    updatePlayBar();
}

void SpectatorPlayBar::updatePlayBar() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2fX", static_cast<double>(SpectatorSystem::getInstance()->GetPlaySpeed()));
    resultui::setTextAt(videoPlayer, "Speed", buf);
    const BattleManager* bm = BattleManager::ConstInstance();
    const int f = bm != nullptr ? bm->getFrameCount() : 0;
    // The total is read again only when the battle reaches the last one read, so it holds still
    // between those points.
    if (f >= lastServerFrame) lastServerFrame = Watch::get().serverFrame();
    const int e = f / kFramesPerSecond;
    const int t = lastServerFrame / kFramesPerSecond;
    // Under 30 frames t would be 0 and could not divide, so the bar keeps its last percent.
    if (lastServerFrame >= kFramesPerSecond) {
        if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(videoPlayer, "Bar"))
            bar->setPercent(static_cast<float>(e) * 100.f / static_cast<float>(t));
    }
    // With f = 2750 and lastServerFrame = 5400, e is 91 and t is 180: the text is 01:31/03:00 and
    // the bar stands near 50.6.
    std::snprintf(buf, sizeof buf, "%.2d:%.2d/%.2d:%.2d", e / 60, e % 60, t / 60, t % 60);
    resultui::setTextAt(videoPlayer, "Time", buf);
}
