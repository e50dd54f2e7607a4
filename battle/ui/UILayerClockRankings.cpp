// The HUD's clock, countdown bar and rankings: built with the HUD, updated every frame.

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
// Clock and countdown bar

bool UILayer::isSenNaru() { return mapType() == 2 && mapInfo().GetRoomType() == 2; }

// The camp on the own seat's player record, or -1 when that seat has no record yet. Rankings
// compare it with camps from 1 up, so with -1 no team there is drawn as the own one.
int UILayer::GetSelfTeamIndex() {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownSeat());
    return p ? p->common.camp : -1;
}

// The bar needs a battle in countdown mode. Map kinds 2 and 3 and map type 7 are left out, the
// same maps whose team count GetTeamCount takes from the play editor.
bool UILayer::CanShowCDBarUI() const {
    return battle() && countDownMode() && mapKind() != 2 && mapKind() != 3 && mapType() != 7;
}

// Picks one of two remaining-time nodes by mode, RemainTime_1 for countdown and RemainTime
// otherwise, and keeps its Word and Time children. Later code writes through remainTimeWord and
// remainTimeText without asking for the mode again. Both start hidden until the last seconds
// reveal them.
void UILayer::initTime(bool battleRoyale) {
    const bool cd = countDownMode();
    timeText = hud("Root/Node_MT/Time");
    // The main clock shows from the start only when the HUD is built into a running match, outside
    // battle royale and countdown mode.
    show(timeText, !battleRoyale && matchState() == BattleManager::kRunning && !cd);
    show(hud("Root/Node_MT/BattleHUD_Overtime"), false);
    engine::Node* plain = hud("Root/Node_MT/RemainTime");
    engine::Node* cdNode = hud("Root/Node_MT/RemainTime_1");
    show(plain, !cd);
    show(cdNode, cd);
    if (engine::Node* v = cd ? cdNode : plain) {
        remainTimeWord = v->getChildByName("Word");
        remainTimeText = v->getChildByName("Time");
        show(remainTimeWord, false);
        show(remainTimeText, false);
    }
    readyTimeNode = hud("Root/Node_MT/ReadyTime");
    if (readyTimeNode) {
        // Visible while the match waits to prepare. updateTime_ConstTime writes its number, and
        // playRemainTimeAnim hides it once the big digits take over.
        readyTimeNode->setVisible(matchState() == BattleManager::kWaitPrepare);
        readyTimeNumText = readyTimeNode->getChildByName("Num");
        readyTimeTagText = readyTimeNode->getChildByName("Tag");
    }
}

// Where the bar may not show, this returns before looking up its parts, so teamPoints stays empty
// and remainBarWidth stays 0. Code that uses the markers therefore checks teamPoints for being
// empty or for its size before indexing it.
void UILayer::initCountDownBar() {
    countDownBarNode = hud("Root/Node_MT/RemainTime_2");
    if (!countDownBarNode) return;
    if (!CanShowCDBarUI()) {
        countDownBarNode->setVisible(false);
        return;
    }
    countDownBarNode->setVisible(true);
    teamTipsText = countDownBarNode->getChildByName("Tips_Team");
    setText(teamTipsText, text(20219));
    targetScoreText = countDownBarNode->getChildByName("Tips_Num");
    setText(targetScoreText, std::to_string(battle()->getCDTargetScore()));
    remainTimeBar = countDownBarNode->getChildByName("Bar_RemainTime");
    if (remainTimeBar) {
        remainTimeBar->setVisible(false);
        // The full width is the scale for the markers in both phases: a ratio of time or score
        // times this width gives the marker's x.
        remainBarWidth = toInt(remainTimeBar->getContentSize().width);
    }
    scoreBar = countDownBarNode->getChildByName("Bar_Score");
    show(scoreBar, true);
    // The TeamPointUI structs are owned here through raw pointers, so a second run deletes the old
    // ones before building anew. The widgets they point to belong to the layout and are not
    // deleted.
    for (TeamPointUI* p : teamPoints) delete p;
    teamPoints.clear();
    // Slot 0 is the marker of another camp while that camp counts down. Slots from 1 up are read
    // as camp numbers, so the order in this vector matters.
    auto* first = new TeamPointUI;
    first->widget = countDownBarNode->getChildByName("TeamPoint");
    if (first->widget) {
        first->widget->setVisible(false);
        first->icon = dynamic_cast<engine::ui::ImageView*>(first->widget->getChildByName("Icon"));
        first->score = first->widget->getChildByName("Score");
    }
    teamPoints.push_back(first);
    // TeamPoint_2 is the own team's marker, in the score phase and in the countdown alike.
    teamPoint2 = countDownBarNode->getChildByName("TeamPoint_2");
    if (teamPoint2) {
        teamPoint2Icon = dynamic_cast<engine::ui::ImageView*>(teamPoint2->getChildByName("Icon"));
        teamPoint2Score = teamPoint2->getChildByName("Score");
    }
}

// Neither branch uses the frame time. One reads the match clock and the other the difference
// between two logic times, so an uneven frame rate does not shift the time shown.
void UILayer::updateTime(float dt) {
    if (countDownMode()) updateTime_CountDown(dt);
    else updateTime_ConstTime(dt);
}

// Draws the clock of a match with a fixed length. It takes the remaining time once, then goes
// through overtime, the clock texts, the last-minute music, the stage tips and the final digits,
// all from that one value.
void UILayer::updateTime_ConstTime(float) {
    const BattleManager* bm = battle();
    if (!bm) return;
    const int state = bm->getMatchState();
    MatchClock& clock = MatchClock::Instance();
    // The time, the single-game end and overtime are the model's clock: every client decides
    // them on the same logic frame. The HUD only shows what it decided.
    const float r = (state >= 0 && state <= 2) ? std::max(0.f, clock.remaining()) : 0.f;
    // The latch makes this run on the first frame that sees overtime. Without it the extra time
    // would be added to the limit again at each frame and the banner would restart each time.
    if (clock.overtimeActive() && !clockOvertimeSeen_) {
        clockOvertimeSeen_ = true;
        overtimeActive = true;
        battleTimes[GAME_LIMIT] += battleTimes[EXTRA];
        show(timeText, true);
        if (engine::Node* banner = hud("Root/Node_MT/BattleHUD_Overtime")) {
            banner->stopAllActions();
            banner->setVisible(true);
            if (engine::Timeline* t = runTimeline(banner, "Gui/BattleHUD_Overtime.csb")) t->play("animation0", false);
        }
        show(overtimeNode, true);
    } else if (!clock.overtimeActive() && overtimeActive) {
        overtimeActive = false;
    }
    // Whole seconds feed the texts and the checks below. In normal time 95 reads as "01:35" (95 /
    // 60 = 1, 95 % 60 = 35), while overtime shows the bare number of seconds.
    const int whole = toInt(r);
    if (overtimeActive) setText(timeText, fmt("%d", whole));
    else {
        char b[32];
        std::snprintf(b, sizeof b, "%.2d:%.2d", whole / 60, whole % 60);
        setText(timeText, b);
    }
    setText(readyTimeNumText, fmt("%d", whole));

    // The two conditions together hold for 60 whole seconds and no other value. The flag is needed
    // because the value stays at 60 for many frames, and each of them would start the track over.
    if (whole % 60 == 0 && whole / 60 == 1 && !lastMinuteMusicStarted && state == BattleManager::kRunning) {
        ViewScene::get().stopMusic();
        ViewScene::get().playMusic(ViewScene::get().battleMusic(2));
        lastMinuteMusicStarted = true;
    }

    // Stage tips compare the followed hero with the match, so they need the world layer and a
    // view. Between 180 and 181 seconds left, a hero at level 4 or below gets a tip; between 60
    // and 61 seconds, the tip tells whether the hero's camp leads.
    if (isSenNaru() && state == BattleManager::kRunning && hasWorld()) {
        ViewEntity* v = viewOf(mainHeroKey());
        if (r >= 180.f && r <= 181.f) {
            if (v && v->getLevel() <= 4) playStageTips(text(20501));
        } else if (r >= 60.f && r <= 61.f && v) {
            // The model keeps the list sorted; the HUD only reads its head.
            const auto& all = PlayerInfoManager::Instance().getAllInfos();
            // An empty list counts as not leading, which also keeps front() from being called on
            // it.
            const bool leads = !all.empty() && all.front()->common.camp == v->getCamp();
            playStageTips(text(leads ? 20505 : 20506));
        }
    }

    // The running match starts this at 12 seconds and the preparation at 11. The extra second is
    // for the word: from 12 down to 11 the word shows, and below 11 the digits do.
    if ((state == BattleManager::kRunning && r <= 12.f) || (state == BattleManager::kPrepare && r <= 11.f)) {
        // True when a whole second was passed within about the last thirtieth of a second. At r =
        // 9.98, whole is 9 while 9.98 + 0.033 gives 10, so the digit is redrawn. At r = 9.5 both
        // sides are 9 and nothing restarts. The tiny addend covers float rounding.
        if (whole != toInt(r + 1.f / 30.f + 0.00002f)) {
            playRemainTimeAnim(r >= 11.f);
            setText(remainTimeText, std::to_string(whole % 60));
            // This sits inside the check for a passed second, so the music is not stopped again on
            // the frames for which the number stays at 10.
            if (state == BattleManager::kPrepare && whole == 10) {
                ViewScene::get().stopMusic();
                ViewScene::get().playEvent("event:/UI/countdown-island", 1.f);
            }
        }
        // With at most 12 seconds left, the remainder 10 can only mean ten seconds. This check is
        // outside the one for a passed second, so the kept sound id is what stops a second start
        // on later frames.
        if (state == BattleManager::kRunning && whole % 60 == 10 && countdownSoundId < 0)
            countdownSoundId = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
    }
}

// Takes over from the other readouts: the main clock, the overtime node and the ready time are
// hidden so that one number is visible. The word and the digits exclude each other, and only the
// digits have an animation to play.
void UILayer::playRemainTimeAnim(bool wordOnly) {
    show(remainTimeWord, wordOnly);
    show(remainTimeText, !wordOnly);
    show(timeText, false);
    show(overtimeNode, false);
    show(readyTimeNode, false);
    if (!wordOnly && remainTimeHudTimeline) remainTimeHudTimeline->play("Anim_RemainTime", false);
}

// Checks the map again itself, so a call on other maps does nothing. Old actions are stopped
// before the timeline is run anew, so a tip that is still playing gives way to the new text.
void UILayer::playStageTips(const std::string& t) {
    if (!isSenNaru()) return;
    engine::Node* tips = hud("Root/Node_MT/StageTips");
    if (!tips) return;
    tips->stopAllActions();
    tips->setVisible(true);
    engine::Timeline* tl = runTimeline(tips, "Gui/BattleHUD_StageTips.csb");
    setText(tips->getChildByPath("StageTips/Tips/Tag"), t);
    if (tl) tl->play("animation0", false);
}

// Moves the marker along the bar only, keeping its height. The fixed 19 is added to the bar
// position, so x = 0 puts the marker at 19. The text is set even when there is no marker to move.
void UILayer::layOutCountdownMarker(engine::Node* marker, engine::Node* scoreText, float x, const std::string& t) {
    if (marker) marker->setPosition(x + 19.f, marker->getPositionY());
    setText(scoreText, t);
}

// The countdown entry of battleTimes decides the phase. Above 0 a camp is counting down, and its
// time is run down here by the logic clock. At 0 or below, the bar shows the camps' scores on the
// way to the target, or in the play editor the digits are just hidden.
void UILayer::updateTime_CountDown(float) {
    const BattleManager* bm = battle();
    if (!bm || bm->getMatchState() != BattleManager::kRunning) return;
    const bool editor = ViewScene::get().hasPlayEditor();
    float& t = battleTimes[COUNTDOWN];
    const int own = GetSelfTeamIndex();
    if (t > 0.f) {
        const float now = bm->getLogicTime();
        float elapsed = 0.f;
        bool secondChanged = true;
        // A last time of 0 means there is nothing to measure from yet: no time is taken off, and
        // the second counts as changed so that the first digit gets drawn. Later, with t at 10.05
        // and 0.1 elapsed, toInt goes from 10 to 9 and the digit is redrawn.
        if (cdLastLogicTime != 0.f) {
            elapsed = now - cdLastLogicTime;
            secondChanged = toInt(t) != toInt(t - elapsed);
        }
        cdLastLogicTime = now;
        t -= elapsed;
        // Below zero the entry is set to -1, its idle value, and the frame ends. The next frame
        // then takes the score phase.
        if (t < 0.f) {
            t = -1.f;
            return;
        }
        // Outside the play editor the bar and a seconds text carry the time down to 10, and the
        // big digits take the rest. In the play editor the digits are used for the whole
        // countdown.
        if (!editor && t > 10.f) {
            const std::string secs = std::to_string(toInt(t)) + "s";
            setText(targetScoreText, secs);
            // The share of the full time that is left. With 15 of 30 seconds the ratio is 0.5: the
            // bar stands at 50 percent, and on a bar 400 wide the marker gets x = 200, placed at
            // 219. A full time of 0 gives ratio 0 instead of a division by zero.
            const float full = bm->getCountDownTime(0);
            const float ratio = full > 0.f ? t / full : 0.f;
            setPercent(remainTimeBar, static_cast<float>(toInt(ratio * 100.f)));
            const float x = ratio * static_cast<float>(remainBarWidth);
            // The same choice of marker as in SwitchCDBarStatus, which shows TeamPoint_2 when the
            // own camp counts and slot 0 when another does. The two must agree, or the marker that
            // moves is a hidden one.
            if (bm->getCountDownCamp() == own) layOutCountdownMarker(teamPoint2, teamPoint2Score, x, secs);
            else if (!teamPoints.empty()) layOutCountdownMarker(teamPoints[0]->widget, teamPoints[0]->score, x, secs);
        } else if (secondChanged) {
            playRemainTimeAnim(false);
            setText(remainTimeText, std::to_string(toInt(t)));
        }
    } else if (editor) {
        show(remainTimeText, false);
    } else {
        std::vector<const CampInfo*> camps;
        PlayerInfoManager::Instance().getAvailableCampInfoList(camps);
        const int target = bm->getCDTargetScore();
        // A target of 0 has no scale: the markers stay at the start of the bar.
        auto xOf = [&](int score) {
            // The product is taken in float, so a large score cannot overflow an int. A score of
            // 30 towards a target of 100 on a bar 400 wide gives 120.
            return target != 0 ? static_cast<float>(score) * static_cast<float>(remainBarWidth) / static_cast<float>(target)
                               : 0.f;
        };
        // The flag lets the first camp set the best score whatever it is, so if all scores are
        // negative the highest of them is kept rather than 0.
        int best = 0;
        bool any = false;
        for (const CampInfo* c : camps) {
            const int score = c->total();
            if (!any || score > best) best = score;
            any = true;
            // The own score moves TeamPoint_2. Another camp needs a slot under its number and a
            // visible widget, and the range check comes first because the camp number is used as
            // an index.
            if (c->camp == own) {
                layOutCountdownMarker(teamPoint2, teamPoint2Score, xOf(score), std::to_string(score));
            } else if (c->camp > 0 && static_cast<std::size_t>(c->camp) < teamPoints.size() &&
                       shown(teamPoints[static_cast<std::size_t>(c->camp)]->widget)) {
                TeamPointUI* p = teamPoints[static_cast<std::size_t>(c->camp)];
                layOutCountdownMarker(p->widget, p->score, xOf(score), std::to_string(score));
            }
        }
        // Counted wide: a score past 21,474,836 wrapped in an int.
        setPercent(scoreBar, target != 0 ? static_cast<float>(int64_t{best} * 100 / target) : 0.f);
    }
    // Starts the closing seconds once, with the sound id as the guard. Where the bar may show it
    // is swapped for digits in the counting camp's colour; elsewhere just the sound plays.
    // StartCDJumpDigit is called with sound so that the id gets set; without it this would run at
    // each frame of that second.
    if (countdownSoundId < 0 && toInt(battleTimes[COUNTDOWN]) == 10) {
        if (CanShowCDBarUI()) {
            show(countDownBarNode, false);
            StartCDJumpDigit(bm->getCountDownCamp(), true);
        } else {
            countdownSoundId = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
        }
    }
}

// Colours and shows the digits but writes no number: updateTime_CountDown sets the text as the
// seconds change.
void UILayer::StartCDJumpDigit(int camp, bool withSound) {
    tint(remainTimeText, GetCampColor(camp));
    show(remainTimeText, true);
    if (withSound) countdownSoundId = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
}

// Swaps the bar between its two phases by visibility alone. Positions and texts come from
// updateTime_CountDown, whose score phase skips markers that are hidden here.
void UILayer::SwitchCDBarStatus(CDBarStatus status) {
    const int own = GetSelfTeamIndex();
    const BattleManager* bm = battle();
    switch (status) {
        case CD_SCORE:
            show(scoreBar, true);
            show(remainTimeBar, false);
            if (!teamPoints.empty()) show(teamPoints[0]->widget, false);
            // The index is the camp number, so slot 0 is left out. The own camp's slot is hidden
            // because its score is on TeamPoint_2.
            for (std::size_t i = 1; i < teamPoints.size(); ++i)
                show(teamPoints[i]->widget, static_cast<int>(i) != own);
            show(countDownBarNode, true);
            break;
        case CD_COUNTING: {
            show(scoreBar, false);
            show(remainTimeBar, true);
            // Without a battle the camp is -1. Camps 1 to 3 have icons 2 to 4, and another number
            // keeps the first icon.
            const int camp = bm ? bm->getCountDownCamp() : -1;
            TeamPointUI* first = teamPoints.empty() ? nullptr : teamPoints[0];
            if (camp == own) {
                if (first) show(first->widget, false);
                show(teamPoint2, true);
            } else {
                if (first) {
                    show(first->widget, true);
                    const char* icon = "HUD/icon_score_1.png";
                    if (camp == 1) icon = "HUD/icon_score_2.png";
                    else if (camp == 2) icon = "HUD/icon_score_3.png";
                    else if (camp == 3) icon = "HUD/icon_score_4.png";
                    loadFrame(first->icon, icon);
                }
                show(teamPoint2, false);
            }
            for (std::size_t i = 1; i < teamPoints.size(); ++i) show(teamPoints[i]->widget, false);
            show(countDownBarNode, true);
            break;
        }
        // Both hidden states end here, as would a value outside the enum.
        default:
            show(countDownBarNode, false);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Rankings

int UILayer::GetTeamCount() {
    // These maps get their team count from the play editor. The others are counted from the map's
    // own values, where an absent value reads as 0.
    if (mapKind() == 2 || mapKind() == 3 || mapType() == 7) return ViewScene::get().playEditorTeamCount();
    auto value = [](const std::string& name) {
        const SParseValueInfo* p = mapInfo().GetParseValue(name);
        return p ? p->GetValue(nullptr) : 0;
    };
    const int all = value("V_I_Value_AllCampCount");
    int nonZero = 0;
    int only = 0;
    // Counts the camps that have a size of their own. Sizes for camps 1 and 2 give two teams, and
    // no size at all gives 0. The last camp found is kept to recognise the case where camp 1
    // stands alone.
    for (int c = 1; c <= 5; ++c) {
        if (value("V_I_Value_Camp" + std::to_string(c) + "Count") != 0) {
            ++nonZero;
            only = c;
        }
    }
    // When camp 1 alone has a size, that size holds for all teams and the total is divided by it:
    // a total of 12 with a size of 3 gives 4 teams. A single camp other than 1 counts as one team.
    if (nonZero == 1 && only == 1) {
        // Counts come from the map's own values, and a downloaded map can hold any: INT_MIN / -1
        // traps, so divide wide and hold the answer at an int's top.
        const int64_t one = value("V_I_Value_Camp1Count");
        // The value is read a second time for the division, so it is checked for zero again here.
        if (one == 0) return 0;
        return static_cast<int>(std::clamp<int64_t>(all / one, INT32_MIN, INT32_MAX));
    }
    return nonZero;
}

// Looks up the nine rows once, so the per-frame update does no searching by path. Map type 7 stops
// early with the row pointers null, and updateNormalRanking leaves early on the same type.
void UILayer::initNormalRanking() {
    normalRankingNode = hud("Root/Node_RT/Ranking");
    if (!normalRankingNode) return;
    normalRankingNode->setVisible(false);
    if (mapType() == 7) return;
    engine::Node* n = normalRankingNode;
    show(n->getChildByPath("PlayerName/Best"), false);
    show(n->getChildByPath("Score/Best"), false);
    show(n->getChildByPath("Rank/Best"), false);
    for (int r = 1; r <= 9; ++r) {
        const std::string s = std::to_string(r);
        const auto i = static_cast<std::size_t>(r - 1);
        rankNameTexts[i] = n->getChildByPath("PlayerName/" + s);
        rankScoreTexts[i] = n->getChildByPath("Score/" + s);
        rankPlaceTexts[i] = n->getChildByPath("Rank/" + s);
        rankFlagImages[i] = n->getChildByPath("Flag/" + s);
        rankVipNodes[i] = n->getChildByPath("VIP/" + s);
        // The five icon groups follow the voice states from kLowestVoiceState up: group 0 is state
        // -2, group 2 is state 0 and group 4 is state 2.
        for (std::size_t v = 0; v < 5; ++v)
            rankVoiceIcons[v][i] = n->getChildByPath("Voice_" + std::to_string(v) + "/" + s);
    }
    localNameText = n->getChildByPath("PlayerName/Local");
    localScoreText = n->getChildByPath("Score/Local");
    localRankText = n->getChildByPath("Rank/Local");
    localFlagImage = n->getChildByPath("Flag/Local");
    show(n->getChildByName("Boss"), false);
}

void UILayer::initKillCountRanking() {
    killCountRankingNode = hud("Root/Node_RT/Rank_Solo");
    show(killCountRankingNode, false);
}

// All boards are hidden and one is chosen: the football board for exactly two teams, the list for
// any other count. The chosen node does not tell which kind it is, so the functions that fill it
// ask GetTeamCount again.
void UILayer::initCampScoreRanking() {
    engine::Node* two = hud("Root/Node_MT/Rank_Football_2T");
    engine::Node* three = hud("Root/Node_MT/Rank_Football_3T");
    engine::Node* multi = initMultiCampScoreRanking();
    show(two, false);
    show(three, false);
    show(multi, false);
    campScoreRankingNode = GetTeamCount() == 2 ? two : multi;
}

engine::Node* UILayer::initMultiCampScoreRanking() {
    engine::Node* n = hud("Root/Node_RT/Ranking_Team");
    if (!n) return nullptr;
    for (int r = 1; r <= 9; ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        teamRankNameTexts[i] = n->getChildByPath("Name/" + std::to_string(r));
        teamRankScoreTexts[i] = n->getChildByPath("Score/" + std::to_string(r));
        teamRankPlaceTexts[i] = n->getChildByPath("Rank/" + std::to_string(r));
    }
    teamRankLocalNameText = n->getChildByPath("Name/Local");
    teamRankLocalScoreText = n->getChildByPath("Score/Local");
    teamRankLocalRankText = n->getChildByPath("Rank/Local");
    // The own team's row is coloured once here. The update changes its texts but not its colour.
    tint(teamRankLocalNameText, kGreen);
    tint(teamRankLocalScoreText, kGreen);
    tint(teamRankLocalRankText, kGreen);
    show(n->getChildByName("Boss"), false);
    return n;
}

// Shows or hides a whole row; a row outside 0 to 8 is ignored. The voice icon comes from the
// player whose seat is in the name text's tag, so the tag must be set before this call or the icon
// of the row's previous player appears.
void UILayer::setPlayerVisible(bool visible, int row) {
    if (row < 0 || row >= 9) return;
    const auto i = static_cast<std::size_t>(row);
    show(rankNameTexts[i], visible);
    show(rankScoreTexts[i], visible);
    show(rankPlaceTexts[i], visible);
    show(rankFlagImages[i], visible);
    show(rankVipNodes[i], visible);
    const PlayInfo* p = nullptr;
    if (visible && rankNameTexts[i]) p = PlayerInfoManager::Instance().getPlayInfoByIndex(rankNameTexts[i]->getTag());
    // Turns a voice state into an icon group: state 0 minus -2 gives group 2. Without a player the
    // slot is -1, which matches no group and hides all five.
    const int slot = p ? p->voiceState - kLowestVoiceState : -1;
    for (std::size_t v = 0; v < 5; ++v) show(rankVoiceIcons[v][i], p && static_cast<int>(v) == slot);
}

// Fills the own line first, then the nine rows in the model's order. A row without a player is
// hidden. Colours and the camp check on voice icons need the followed hero's view; without it the
// rows still get their texts.
void UILayer::updateNormalRanking() {
    if (mapType() == 7) return;
    // The order is the model's (sorted in its own step); the HUD never sorts it.
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    const int seat = ownSeat();
    if (const PlayInfo* self = pm.getPlayInfoByIndex(seat)) {
        // Rank 0 shows as an empty text instead of a number.
        setText(localRankText, self->common.rank == 0 ? std::string() : std::to_string(self->common.rank));
        setText(localScoreText, std::to_string(DemonDataInstance::getTotalScoreByPlayerIndex(seat)));
        setText(localNameText, simpleName(self->common.nickName));
        if (localFlagImage)
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, localFlagImage,
                                          self->common.nationalFlag);
    }
    const auto& all = pm.getAllInfos();
    ViewEntity* mainView = hasWorld() ? viewOf(mainHeroKey()) : nullptr;
    const bool cd = countDownMode();
    for (std::size_t i = 0; i < 9; ++i) {
        if (i >= all.size()) {
            setPlayerVisible(false, static_cast<int>(i));
            continue;
        }
        const PlayInfo* p = all[i];
        // The tag goes in before setPlayerVisible, which reads it to find the row's voice state.
        if (rankNameTexts[i]) rankNameTexts[i]->setTag(p->common.seatIndex);
        setPlayerVisible(true, static_cast<int>(i));
        // setPlayerVisible has just shown this node with the rest of the row, so the month card
        // check has to come after it.
        show(rankVipNodes[i], p->monthCard);
        setText(rankNameTexts[i], simpleName(p->common.nickName));
        setText(rankScoreTexts[i], fmt("%d", DemonDataInstance::getTotalScoreByPlayerIndex(p->common.seatIndex)));
        if (rankFlagImages[i])
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, rankFlagImages[i],
                                          p->common.nationalFlag);
        if (!mainView) continue;
        // Teammates are green and keep their voice icon. For other camps the icon that
        // setPlayerVisible showed is hidden again, so their voice state is not on display; their
        // colour is the camp's in countdown mode and white otherwise.
        if (p->common.camp == mainView->getCamp()) {
            tint(rankNameTexts[i], kGreen);
            tint(rankScoreTexts[i], kGreen);
            tint(rankPlaceTexts[i], kGreen);
            const int slot = p->voiceState - kLowestVoiceState;
            for (std::size_t v = 0; v < 5; ++v) show(rankVoiceIcons[v][i], static_cast<int>(v) == slot);
        } else {
            const engine::Color4B c = cd ? GetCampColor(p->common.camp) : kWhite;
            tint(rankNameTexts[i], c);
            tint(rankScoreTexts[i], c);
            tint(rankPlaceTexts[i], c);
            for (std::size_t v = 0; v < 5; ++v) show(rankVoiceIcons[v][i], false);
        }
    }
}

// Sets what stays fixed: the kill limit and which of the two backgrounds each team uses. The team
// panels start hidden, and updateKillCountRankingPlayer shows those that have a player.
void UILayer::initKillCountRankingData() {
    if (!killCountRankingNode) return;
    const SParseValueInfo* max = mapInfo().GetParseValue("V_I_Value_MaxKillCount");
    setText(killCountRankingNode->getChildByPath("Rank/Num"), std::to_string(max ? max->GetValue(nullptr) : 0));
    const int own = GetSelfTeamIndex();
    for (int i = 1; i <= 3; ++i) {
        engine::Node* team = killCountRankingNode->getChildByName("Team_" + std::to_string(i));
        if (!team) continue;
        team->setVisible(false);
        show(team->getChildByName("Back_Me"), i == own);
        show(team->getChildByName("Back_Other"), i != own);
    }
    updateKillCountRankingPlayer();
    updateKillCountRankingScore();
}

// Rebuilds the names from the player list. All name slots are hidden first, so a player who is
// gone leaves no name behind. The arrays have four entries so that camps 1 to 3 index them
// directly.
void UILayer::updateKillCountRankingPlayer() {
    if (!killCountRankingNode) return;
    const int own = GetSelfTeamIndex();
    std::array<engine::Node*, 4> teams{}, backs{};
    std::array<int, 4> used{};
    for (int i = 1; i <= 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        teams[k] = killCountRankingNode->getChildByName("Team_" + std::to_string(i));
        backs[k] = teams[k] ? teams[k]->getChildByName(i == own ? "Back_Me" : "Back_Other") : nullptr;
        if (backs[k])
            for (int n = 1; n <= 3; ++n) show(backs[k]->getChildByName("Name_" + std::to_string(n)), false);
    }
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        const int camp = p->common.camp;
        if (camp < 1 || camp > 3) continue;
        const auto k = static_cast<std::size_t>(camp);
        show(teams[k], true);
        // A panel has three name slots. Further players of the camp are passed over, and since the
        // counter rises from 0 before use, the slots are Name_1 to Name_3.
        if (!backs[k] || used[k] >= 3) continue;
        engine::Node* slot = backs[k]->getChildByName("Name_" + std::to_string(++used[k]));
        show(slot, true);
        setText(slot, simpleName(p->common.nickName));
    }
}

// Shows what each team has left: the limit minus the deaths of its players. With a limit of 20 and
// deaths of 3, 4 and 1 the team shows 12. The sum is kept in long long so that large values do not
// overflow.
void UILayer::updateKillCountRankingScore() {
    if (!killCountRankingNode) return;
    const SParseValueInfo* maxp = mapInfo().GetParseValue("V_I_Value_MaxKillCount");
    const int max = maxp ? maxp->GetValue(nullptr) : 0;
    std::array<long long, 4> deaths{};
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
        if (p->common.camp >= 1 && p->common.camp <= 3) deaths[static_cast<std::size_t>(p->common.camp)] += p->deaths;
    for (int i = 1; i <= 3; ++i) {
        const long long left = static_cast<long long>(max) - deaths[static_cast<std::size_t>(i)];
        setText(killCountRankingNode->getChildByPath("Team_" + std::to_string(i) + "/Back_Num/Num"), std::to_string(left));
    }
}

// Sets up the two-team board and leaves for other team counts. It must come after initTime,
// because it moves timeText from the plain clock to the board's own; run the other way round,
// initTime would point it back.
void UILayer::initCampScoreRankingData() {
    if (!campScoreRankingNode || GetTeamCount() != 2) return;
    engine::Node* n = campScoreRankingNode;
    // The old clock's visibility is carried over to the new one, so the switch neither reveals a
    // hidden clock nor loses a visible one. From here on updateTime writes to the board.
    const bool wasShown = shown(timeText);
    show(timeText, false);
    timeText = n->getChildByName("Time");
    show(timeText, wasShown);
    overtimeNode = n->getChildByName("Overtime");
    show(overtimeNode, false);
    const int own = GetSelfTeamIndex();
    for (const char* group : {"Flag", "VIP"})
        if (engine::Node* g = n->getChildByName(group))
            for (engine::Node* c : g->getChildren()) c->setVisible(false);
    if (engine::Node* names = n->getChildByName("Name")) {
        for (int k = 1; k <= 6; ++k) {
            engine::Node* t = names->getChildByName("Name_" + std::to_string(k));
            // Three names belong to a team: (k + 2) / 3 gives 1 for names 1 to 3 and 2 for names 4
            // to 6.
            tint(t, (k + 2) / 3 == own ? kGreen : kWhite);
            show(t, false);
        }
    }
    for (int i = 1; i <= 3; ++i)
        loadFrame(n->getChildByName("_Team_" + std::to_string(i)), i == own ? "Goal/team_me.png" : "Goal/team_enemy.png");
    updateCampScoreRankingPlayer();
    const BattleManager* bm = battle();
    // The first scores are drawn under the same conditions that updateCampScoreRankingScore
    // checks, bit 19 of the ranking flags among them.
    if (mapType() != 7 && bm && (bm->getRankingFlags() & (1u << 19)) != 0) updateCampScoreRankingScore();
}

void UILayer::updateCampScoreRankingPlayer() {
    if (!campScoreRankingNode || GetTeamCount() != 2) return;
    engine::Node* n = campScoreRankingNode;
    std::array<int, 4> seen{};
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        const int camp = p->common.camp;
        if (camp < 1 || camp > 3) continue;
        // Places a player within the camp's group of three, in list order: the second player of
        // camp 2 gets 2 * 3 + 1 - 2 = 5. The camp is checked before this, as it also indexes the
        // counter.
        const int k = camp * 3 + seen[static_cast<std::size_t>(camp)]++ - 2;
        const std::string s = std::to_string(k);
        engine::Node* name = n->getChildByPath("Name/Name_" + s);
        setText(name, simpleName(p->common.nickName));
        show(name, true);
        if (engine::Node* flag = n->getChildByPath("Flag/Flag_" + s))
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, p->common.nationalFlag);
        show(n->getChildByPath("VIP/VIP_" + s), p->monthCard);
    }
}

// The gate for both boards: a map of type 7, or one without bit 19 in its ranking flags, gets no
// score update.
void UILayer::updateCampScoreRankingScore() {
    const BattleManager* bm = battle();
    if (!campScoreRankingNode || mapType() == 7 || !bm || (bm->getRankingFlags() & (1u << 19)) == 0) return;
    if (GetTeamCount() == 2) updateCampScoreRankingScoreFor2P();
    else updateCampScoreRankingScoreForMulti();
}

// Draws both scores, marks the leader and plays an effect where a score changed. Both leader marks
// are hidden in the loop and at most one is shown after it, once both teams have been compared.
void UILayer::updateCampScoreRankingScoreFor2P() {
    engine::Node* n = campScoreRankingNode;
    if (!n) return;
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    const int own = GetSelfTeamIndex();
    int leader = 0, best = 0, bestFrame = 0;
    for (int i = 1; i <= 2; ++i) {
        const std::string s = std::to_string(i);
        show(n->getChildByPath("Score/First_" + s), false);
        engine::Node* scoreText = n->getChildByPath("Score/Score_" + s);
        if (!scoreText) continue;
        const CampInfo* c = pm.getCampInfo(i);
        const int score = c ? c->total() : 0;
        const int frame = c ? c->score.changeFrame : 0;
        // On equal scores the team whose score changed later leads: at 3 to 3 with change frames
        // 900 and 1200, team 2 gets the mark. At 0 to 0 with both frames 0 nothing beats the
        // starting values, so no team is marked.
        if (score > best || (score == best && frame > bestFrame)) {
            leader = i;
            best = score;
            bestFrame = frame;
        }
        setText(scoreText, std::to_string(score));
        // The text's tag holds the score drawn last, so the effect plays on a change and not at
        // each update. A score of 0 plays nothing, which keeps the start of the match quiet.
        if (score != 0 && score != scoreText->getTag()) {
            if (engine::Node* holder = n->getChildByPath("Score/Particle_" + s)) {
                auto* ps = dynamic_cast<engine::ParticleSystem*>(holder->getChildByName("particle"));
                // The particle system is made at the first change, green or red by team, and added
                // under a name. Later changes find it by that name and just restart it.
                if (!ps) {
                    ps = engine::ParticleSystem::create(i == own ? "Gui/particle/zuqiu/lv.plist" : "Gui/particle/zuqiu/hong.plist");
                    if (ps) {
                        const engine::Size sz = holder->getContentSize();
                        ps->setPosition(sz.width / 2.f, sz.height / 2.f);
                        holder->addChild(ps, 0, "particle");
                    }
                }
                if (ps) ps->resetSystem();
            }
        }
        scoreText->setTag(score);
    }
    if (leader > 0) show(n->getChildByPath("Score/First_" + std::to_string(leader)), true);
}

// Fills the list on play editor maps and does nothing elsewhere. The place shown is the position
// in the list of living camps, so it relies on the order that list comes in.
void UILayer::updateCampScoreRankingScoreForMulti() {
    if (!ViewScene::get().hasPlayEditor()) return;
    std::vector<const CampInfo*> camps;
    PlayerInfoManager::Instance().getAliveCampInfoList(camps);
    const int own = GetSelfTeamIndex();
    for (std::size_t i = 0; i < 9; ++i) {
        if (i >= camps.size()) {
            show(teamRankNameTexts[i], false);
            show(teamRankScoreTexts[i], false);
            show(teamRankPlaceTexts[i], false);
            continue;
        }
        const int c = camps[i]->camp;
        show(teamRankNameTexts[i], true);
        show(teamRankScoreTexts[i], true);
        show(teamRankPlaceTexts[i], true);
        setText(teamRankNameTexts[i], ViewScene::get().playEditorTeamName(c));
        setText(teamRankScoreTexts[i], std::to_string(camps[i]->total()));
        setText(teamRankPlaceTexts[i], std::to_string(i + 1));
        // The own team's separate line is written when its camp is among the nine rows; otherwise
        // it keeps its last texts.
        if (c == own) {
            setText(teamRankLocalNameText, ViewScene::get().playEditorTeamName(c));
            setText(teamRankLocalScoreText, std::to_string(camps[i]->total()));
            setText(teamRankLocalRankText, std::to_string(i + 1));
        }
        const engine::Color4B col = GetCampColor(c);
        tint(teamRankNameTexts[i], col);
        tint(teamRankScoreTexts[i], col);
        tint(teamRankPlaceTexts[i], col);
    }
}
