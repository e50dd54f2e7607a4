// The HUD's reactions to the battle's logic events and the small operations the battle scene
// and the world layer call. Every reaction runs inside the logic step (or a server message's
// dispatch) and only reads the model, except the voice and open-mic operations it sends. At its
// end, the battle's chat lines the HUD draws (BattleChatLines.h).

#include <cstdio>

#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/BattleChatLines.h"
#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SelectHero.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "battle/battle.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleClamp.h"
#include "data/text/ForbiddenWord.h"
#include "engine/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Particles.h"
#include "engine/ui/ScrollView.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/store/CountryFlags.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

using namespace hudsupport;
using HudMakers = korvo_util::Neighbour<HudPanelMakers>;

namespace {

// Compared with mapType(). On this type the reactions below skip the ranking panels, and
// onSetMainHero fills the coin and name texts instead.
constexpr int kPveMap = 7;
constexpr int kRoyaleMap = 1;
// Masks tested against getRankingFlags(). They are independent bits, so one map can have several
// set at once.
constexpr uint32_t kIntroBit = 1u << 16, kKillCountBit = 1u << 17, kCampScoreBit = 1u << 19;

// Without a battle manager the result is 0, so every bit test on it fails and the flag-driven
// panels stay hidden.
uint32_t rankingFlags() {
    const BattleManager* bm = battle();
    return bm ? bm->getRankingFlags() : 0u;
}
std::string composeLine(const char* f, const std::string& a, const std::string& b, const std::string& c = {}) {
    // Filled left to right; a "%s" inside a filled-in value is text, not a slot.
    std::string out(f);
    // The search resumes after each inserted value. With "[%s] %s: %s" and the values "Team",
    // "A%s" and "hi", the name's own "%s" is stepped over and the result is "[Team] A%s: hi". If
    // the format has fewer slots than there are values, the loop stops and the rest are dropped.
    std::size_t from = 0;
    for (const std::string* s : {&a, &b, &c}) {
        const auto at = out.find("%s", from);
        if (at == std::string::npos) break;
        out.replace(at, 2, *s);
        from = at + s->size();
    }
    return out;
}

}  // namespace

// Wraps a callback that captures this, for timelines that may fire it later. The wrapper holds
// only a weak pointer to alive_, so it does not prolong the flag's life, and fn runs only while
// the flag exists and is true. Callbacks handed to a timeline should go through here.
std::function<void()> UILayer::guarded(std::function<void()> fn) const {
    return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    };
}

// ---------------------------------------------------------------------------------------------
// Operations the scene and the world layer call

void UILayer::showSelectHero(bool flag) {
    auto* s = dynamic_cast<SelectHero*>(selectHero);
    if (!s) return;
    // The ini switch picks the call: with the new main scene the flag goes to autoSelectHero,
    // otherwise it simply goes to show.
    if (ReadIniConfig::USE_NEW_MAINSCENE) s->autoSelectHero(flag);
    else s->show(flag);
}

void UILayer::setRespawnPanel(bool visible, bool) {
    if (!respawnPanel) return;
    // Watching wins over the request: with m_watching set, even visible = true hides the panel.
    if (visible && !RoleInfoManager::s_Instance.m_watching) respawnPanel->show();
    else respawnPanel->hide();
}

void UILayer::setRespawnPanelDisableRevive(bool disable) {
    // A false argument changes nothing; it does not undo an earlier call. The time comes from the
    // map's record and is passed on as a float.
    if (!disable || !respawnPanel) return;
    respawnPanel->setDisableReviveTime(static_cast<float>(mapInfo().GetInt("V_I_Timer_Revive")));
}

// The map widgets (the indicators, the square minimaps, the spectator overlay's) find their
// points, map rectangle and viewer in the battle and the world layer at each draw; a creation
// only starts the treasure's announcement.
void UILayer::addMiniMapPoint(const Entity* e) {
    if (!e) return;
    if (auto* m = dynamic_cast<MapIndicatorHUD*>(mapIndicatorHUD)) m->onCreateEntity(e);
}

void UILayer::CheckMainInMap(bool) {
    if (auto* p = dynamic_cast<BattleHUD_PUBG*>(pubgHud)) p->checkMain();
}

// ---------------------------------------------------------------------------------------------
// Chat lines and the voice state

std::string UILayer::cutUtf8(const std::string& t, std::size_t max) {
    // The limit counts bytes, not characters, and the result is never longer than max. With max 4
    // and "abc" followed by the two bytes C3 A9, t[4] is A9, a continuation byte, so end steps
    // back to 3 and "abc" is returned. Text made only of continuation bytes ends up empty.
    if (t.size() <= max) return t;
    std::size_t end = max;
    // Step back over continuation bytes so the cut falls before a sequence's lead byte.
    while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
    return t.substr(0, end);
}

std::string UILayer::composeBattleChatLine(const std::string& label, const std::string& name, const std::string& peerText) {
    // A peer's text is cut before masking so a long line never grows the work.
    std::string masked = cutUtf8(peerText, kChatLineBytes);
    // Masking works in place on the copy made above; the caller's text is untouched.
    ForbiddenWord::m_Instance.Transfer(masked);
    // The second cut is needed because the label, the name and the brackets add bytes to a text
    // that may already fill the limit.
    return cutUtf8(composeLine("[%s] %s: %s", label, name, masked), kChatLineBytes);
}

// Brings the list's cells in line with BattleChatLines, one cell per line in the same order. It
// does nothing until the list has an item model to copy cells from.
void UILayer::drawChat() {
    if (!chatList || !chatList->getItemModel()) return;
    const std::vector<std::string>& lines = BattleChatLines::get().lines();
    // An item is either the text itself or a container with a child named "Text"; the comparison
    // and the fill below both go through this lookup.
    auto label = [](engine::ui::Widget* item) {
        return dynamic_cast<engine::ui::Text*>(item) ? static_cast<engine::Node*>(item) : item->getChildByName("Text");
    };
    // Drawn again only when the lines changed, so a frame leaves the cells as they are.
    const auto& items = chatList->getItems();
    // The counts are compared first, so items[i] stays in range in the loop. A cell whose label is
    // not a Text counts as different and leads to a rebuild.
    bool same = items.size() == lines.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i) {
        auto* t = dynamic_cast<engine::ui::Text*>(label(items[i]));
        same = t != nullptr && t->getString() == lines[i];
    }
    if (same) return;
    // Cells are not patched one by one. When the oldest line drops out every text moves up a cell,
    // so the whole list is rebuilt.
    chatList->removeAllItems();
    for (const std::string& line : lines) {
        chatList->pushBackDefaultItem();
        // The cell just added is the last item. It is shown explicitly, so it does not depend on
        // the visibility the model had.
        engine::ui::Widget* item = chatList->getItems().back();
        item->setVisible(true);
        setText(label(item), line);
    }
}

// Sends a voice state as a battle chat operation whose text is the number itself, for example
// "-2". The result is that of sendBattleOperation.
bool UILayer::broadcastVoiceState(int state, int memberId) {
    auto* m = new pto::battle::COperateMessage__BattleChat();
    m->set_chatmsg(std::to_string(state));
    const int camp = GetSelfTeamIndex();
    // A negative camp is sent as 0, because the cast to unsigned would turn -1 into 4294967295.
    m->set_camp(static_cast<uint32_t>(camp < 0 ? 0 : camp));
    m->set_chattype(static_cast<pto::battle::ChatType>(3));
    // A negative id means no member is known, and the extra parameter is then left unset.
    if (memberId >= 0) {
        const auto u = static_cast<uint32_t>(memberId);
        // The id is packed lowest byte first, whatever the machine's byte order: 258 becomes 02 01
        // 00 00.
        const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                               static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
        // The explicit length keeps all four bytes. Built from a plain character pointer, the
        // string would end at the first zero byte.
        m->set_extramparm(std::string(bytes, 4));
    }
    return sendBattleOperation(m, true, "BattleChat voice state");
}

// Checks a state before it reaches the player records. A value outside the range is not moved to
// the nearer end: one that is too high also becomes kLowestVoiceState.
void UILayer::setVoiceState(int seat, int state) {
    if (state < kLowestVoiceState || state > kHighestVoiceState) {
        engine::log("UILayer: voice state %d of seat %d is none of %d..%d; shown as out", state, seat, kLowestVoiceState,
                    kHighestVoiceState);
        state = kLowestVoiceState;
    }
    PlayerInfoManager::Instance().setVoiceState(seat, state);
}

// ---------------------------------------------------------------------------------------------
// Logic event reactions

bool UILayer::onKDAChange(const LogicEventArgs&) {
    updateKDA();
    return true;
}

bool UILayer::onUpdatePlayersList(const LogicEventArgs&) {
    updateNormalRanking();
    return true;
}

// Joins the own camp's voice room when the event names that camp in value2. The outcome arrives
// later in onJoinTeamRoom, which sets inVoiceRoom.
bool UILayer::onOpenMic(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int2Args*>(&args);
    if (!a || !hasWorld()) return true;
    // A room is joined only for the own camp, on maps with at least two players in
    // V_I_Value_Camp1Count, and outside single mode.
    if (a->value2 != GetSelfTeamIndex() || mapInfo().GetInt("V_I_Value_Camp1Count") < 2 ||
        ViewScene::get().isSingleMode())
        return true;
    CVoiceMgr* v = CVoiceMgr::Instance();
    // A second request while already in a room is ignored, so the player is not joined twice.
    if (!v || inVoiceRoom) return true;
    auto* n = NetworkStatusManager::getSingleton();
    char room[64];
    // The match id and the camp together name the room, so both camps of one match get different
    // rooms: match 12345 and camp 2 give "12345_2". The longest result, 20 digits, the underscore
    // and a signed int, fits well within 64 bytes.
    std::snprintf(room, sizeof room, "%llu_%d", static_cast<unsigned long long>(n ? n->m_ullMatchId : 0), a->value2);
    v->JoinTeamRoom(room, 5000);
    return true;
}

// Handles the answer to a room join: it opens the devices the player's settings ask for, redraws
// both buttons and tells the others the resulting state.
bool UILayer::onJoinTeamRoom(const LogicEventArgs& args) {
    // These defaults stand when the event carries neither payload: a result of 0 counts as not
    // joined, and member -1 keeps the id out of the broadcast.
    int result = 0, member = -1;
    if (const auto* a2 = dynamic_cast<const Int2Args*>(&args)) {
        result = a2->value1;
        member = a2->value2;
    } else if (const auto* a1 = dynamic_cast<const IntArgs*>(&args)) {
        result = a1->value;
    }
    engine::Node* speaker = hud("Root/Node_RT/Speaker");
    engine::Node* mic = hud("Root/Node_RT/Chat");
    inVoiceRoom = result == 1;
    if (inVoiceRoom) {
        auto& settings = engine::UserDefault::getInstance();
        // Used only as the fallback when no speaker choice is stored. All three voice switches
        // must be on for it to be true.
        const bool speakerDefault = CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking && CVoiceMgr::s_bDefaultTalking;
        if (settings.getBoolForKey("STRING_OPEN_SPEAKER", speakerDefault)) {
            CVoiceMgr* v = CVoiceMgr::Instance();
            if (!v) {
                speakerOpen = false;
            } else {
                // The voice calls report success as 0, so the flags record what really opened and
                // not what was asked for.
                speakerOpen = v->OpenSpeaker() == 0;
                // The microphone is tried only after the speaker has opened, and its stored
                // setting defaults to off.
                if (speakerOpen && settings.getBoolForKey("STRING_OPEN_MIC", false)) micOpen = v->OpenMic() == 0;
            }
        }
    } else {
        micOpen = speakerOpen = false;
    }
    HelpFunc::SetButtonBright(speaker, speakerOpen);
    HelpFunc::SetButtonBright(mic, micOpen);
    if (hasWorld()) {
        // An open microphone decides first and gives 0, a speaker alone gives -1, and neither
        // gives -2.
        const int state = micOpen ? 0 : speakerOpen ? -1 : -2;
        broadcastVoiceState(state, member);
        engine::log("JoinTeamRoom state %d   memberid %d \n", state, member);
    }
    return true;
}

// Applies a batch of voice states for the own camp. The ranking is redrawn once after the whole
// batch, not per member.
bool UILayer::onMemberVoice(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArrayArgs*>(&args);
    if (!a) return true;
    const int camp = GetSelfTeamIndex();
    // The values are pairs of member id and state: {7, 0, 9, -1} sets member 7 to 0 and member 9
    // to -1. Testing i + 1 keeps an odd last value from being read as half a pair.
    for (std::size_t i = 0; i + 1 < a->values.size(); i += 2) {
        const int seat = PlayerInfoManager::Instance().getPlayerIndexByVoiceMemberId(camp, a->values[i]);
        setVoiceState(seat, a->values[i + 1]);
    }
    updateNormalRanking();
    return true;
}

bool UILayer::onQuitTeamRoom(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    // Only the value 1 turns the buttons dark and clears the three flags. Clearing inVoiceRoom is
    // what lets onOpenMic join again.
    if (a && a->value == 1) {
        for (const char* path : {"Root/Node_RT/Speaker", "Root/Node_RT/Chat"})
            if (auto* b = dynamic_cast<engine::ui::Widget*>(hud(path))) b->setBright(false);
        inVoiceRoom = micOpen = speakerOpen = false;
    }
    // Sent whatever the event's value, with the state onJoinTeamRoom uses when neither device is
    // open. The -1 leaves out the member id.
    broadcastVoiceState(-2, -1);
    return true;
}

// The four values are seat, camp, voice state and member id, in that order.
bool UILayer::onVoiceStateChange(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int4Args*>(&args);
    if (!a) return true;
    // A negative id keeps the one already stored. The stored id matters later, since onMemberVoice
    // finds a seat by it.
    if (a->value4 >= 0) PlayerInfoManager::Instance().setVoiceMemberId(a->value1, a->value2, a->value4);
    setVoiceState(a->value1, a->value3);
    updateNormalRanking();
    engine::log("onVoiceStateChange iPlayerIndex:%d  iCamp:%d  iVoiceState:%d   iMemberId:%d \n", a->value1, a->value2,
                a->value3, a->value4);
    return true;
}

// Announces the player who has become the demon. The event carries a player key, and a key without
// a record changes nothing.
bool UILayer::onDemonChanged(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    const PlayInfo* info = a ? PlayerInfoManager::Instance().getPlayInfoByKey(a->value) : nullptr;
    if (!info) return true;
    // Runs before the node check, so the first-time tip does not depend on the layout having the
    // announcement node.
    showFirstDemonTips(info);
    if (!newDemonNode) return true;
    engine::Node* name1 = newDemonNode->getChildByName("Name_1");
    engine::Node* name2 = newDemonNode->getChildByName("Name_2");
    // Both name labels start hidden, and only the one for the right side is shown further down.
    // This clears the previous demon's label, and without a main hero view neither is shown.
    show(name1, false);
    show(name2, false);
    newDemonNode->setVisible(true);
    // Levels 25 to 29, both included, get the special frame; 24 and 30 get the ordinary one.
    const int level = info->common.heroLevel;
    loadFrame(newDemonNode->getChildByName("Back"),
              level >= 25 && level <= 29 ? "BattleHUD/mowangjianglin_5.png" : "BattleHUD/mowangjianglin_0.png");
    const std::string name = simpleName(info->common.nickName);
    setText(name1, name);
    setText(name2, name);
    if (demonHudTimeline) {
        // The end callback is set before play, and guarded because the animation may outlast the
        // layer.
        demonHudTimeline->setAnimationEndCallFunc("NewDemo_Birth", guarded([this] { playNewDemonAnimCallBack(); }));
        demonHudTimeline->play("NewDemo_Birth", false);
    }
    auto* box = dynamic_cast<engine::ui::CheckBox*>(hud("Root/Node_RT/Ranking/Boss"));
    if (box) box->setVisible(true);
    ViewEntity* mainView = hasWorld() ? viewOf(mainHeroKey()) : nullptr;
    if (mainView) {
        // The demon counts as ours when its camp equals the main hero view's. This picks the name
        // label and the state of the Boss box.
        const bool ours = info->common.camp == mainView->getCamp();
        show(ours ? name1 : name2, true);
        if (box) box->setSelected(ours);
    }
    return true;
}

bool UILayer::onBattleQuickChat(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const BattleQuickChatArgs*>(&args);
    // Only the player's own messages count towards the quick chat limit. Each one also restarts
    // the limit timer at kQuickChatStep, while messages from others only redraw the list.
    if (a && a->value1 == GetSelfTeamIndex() && a->playerIndex == ownSeat()) {
        quickChatLimitCount += 1;
        quickChatLimitTimer = kQuickChatStep;
    }
    drawChat();
    return true;
}

// Switches the HUD's clocks with the match state: 0 shows the ready time, 1 hides only the match
// time, 2 swaps the ready time for the match time and starts the battle music. Other states change
// nothing.
bool UILayer::onChangeMatchState(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const MatchStateArgs*>(&args);
    if (!a) return true;
    switch (a->state) {
        case 0:
            show(readyTimeNode, true);
            show(timeText, false);
            break;
        case 1: show(timeText, false); break;
        case 2:
            // Completes onSetMainHero, which keeps the camp score panel hidden until the match
            // runs. The PVE map is left alone, and on the royale map the panel is hidden whatever
            // the flag says.
            if (campScoreRankingNode && mapType() != kPveMap)
                campScoreRankingNode->setVisible(mapType() != kRoyaleMap && (rankingFlags() & kCampScoreBit));
            show(readyTimeNode, false);
            // The match time stays hidden on the royale map and in countdown mode.
            if (mapType() != kRoyaleMap && !countDownMode()) show(timeText, true);
            ViewScene::get().playMusic(ViewScene::get().battleMusic(1));
            break;
        default: break;
    }
    return true;
}

bool UILayer::onBattleChat(const LogicEventArgs&) {
    drawChat();
    return true;
}

// Sets up the HUD for the current main hero: the ranking panel, the opening animation and the
// rules button, all chosen by map type, kind and ranking flags.
bool UILayer::onSetMainHero(const LogicEventArgs&) {
    const uint32_t flags = rankingFlags();
    const int t = mapType();
    // The PVE map needs just the coin count and the name, so it returns before any ranking work.
    if (t == kPveMap) {
        ViewEntity* v = hasWorld() ? viewOf(mainHeroKey()) : nullptr;
        if (v) {
            if (const auto* h = dynamic_cast<const Hero*>(v->logicEntity)) setText(pveCoinText, std::to_string(h->getPVECoinNum()));
            setText(pveNameText, v->playerName);
        }
        return true;
    }
    const int k = mapKind();
    const bool exercise = ViewScene::get().isExerciseMode();
    // The plain ranking is the fallback, shown when neither the kill count nor the camp score bit
    // is set and the map is not royale.
    show(normalRankingNode, !(flags & kKillCountBit) && t != kRoyaleMap && !(flags & kCampScoreBit));
    show(killCountRankingNode, (flags & kKillCountBit) && t != kRoyaleMap);
    if (flags & kKillCountBit) initKillCountRankingData();
    // If the match is not running yet the panel stays hidden here, and onChangeMatchState decides
    // on it again at state 2.
    show(campScoreRankingNode, t != kRoyaleMap && (flags & kCampScoreBit) && matchState() == BattleManager::kRunning);
    if (flags & kCampScoreBit) initCampScoreRankingData();
    // The opening animation needs its flag as well as both the node and the timeline, and it is
    // skipped for map kind 2 and in exercise mode.
    if (opNode && opHudTimeline && (flags & kIntroBit) && k != 2 && !exercise) {
        opNode->setVisible(true);
        opHudTimeline->setAnimationEndCallFunc("OP", guarded([this] { playOPAnimCallBack(); }));
        opHudTimeline->play("OP", false);
    }
    show(ruleButton, t != kRoyaleMap && ((flags & kIntroBit) || k == 2 || t == 8));
    updateKDA();
    return true;
}

bool UILayer::onSAddHero(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const AddHeroEventArgs*>(&args);
    if (!a) return true;
    // The operation is sent only for the player's own seat and only when the event is marked
    // forHud, so other heroes joining send nothing.
    if (a->playerIndex == ownSeat() && a->forHud)
        sendBattleOperation(new pto::battle::COperateMessage__OpenMic(), true, "OpenMic");
    // The ranking rows below do not apply to the PVE map. The OpenMic operation above is sent
    // there too.
    if (mapType() == kPveMap) return true;
    if (rankingFlags() & kKillCountBit) updateKillCountRankingPlayer();
    if (rankingFlags() & kCampScoreBit) updateCampScoreRankingPlayer();
    return true;
}

// Updates the waiting text's head count, then makes sure every listed camp has a marker on the
// countdown bar.
bool UILayer::onAddPlayerInfo(const LogicEventArgs&) {
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    if (shown(readyTimeTagText)) {
        int total = 0;
        // The count covers camps 1 to 101, so players still in camp 0 are left out. It is made
        // only while the text is on screen.
        for (int c = 1; c <= 101; ++c) total += players.getPlayerNumByCamp(c);
        setText(readyTimeTagText, TextFormatUtil::getSingleton()->formatText(text(328), total, 9));
    }
    // teamPoints[0] is the template the other markers are cloned from, so without it or the bar
    // there is nothing to build.
    if (!CanShowCDBarUI() || teamPoints.empty() || !teamPoints[0] || !countDownBarNode) return true;
    std::vector<int> camps;
    players.getTeamList(camps);
    const int own = GetSelfTeamIndex();
    // Appends a copy of the template and returns it. The copy's icon and score are looked up in
    // its own widget, so that changing one marker leaves the template as it was.
    auto clone = [this]() {
        auto* p = new TeamPointUI();
        TeamPointUI* t = teamPoints[0];
        p->widget = t->widget ? t->widget->clone() : nullptr;
        if (p->widget) {
            p->icon = dynamic_cast<engine::ui::ImageView*>(p->widget->getChildByName("Icon"));
            p->score = p->widget->getChildByName("Score");
            countDownBarNode->addChild(p->widget);
        }
        // Appended even when the widget is missing, because a marker's index in teamPoints must
        // equal its camp number.
        teamPoints.push_back(p);
        return p;
    };
    // Camp 0 holds the players without a camp: it has no marker.
    for (int c : camps) {
        if (c < 1) continue;
        while (static_cast<int>(teamPoints.size()) < c) show(clone()->widget, false);
        // The loop above has filled the gap, so the size is at least c and clone() lands exactly
        // on index c. With only the template present and camp 3 listed, hidden markers are added
        // at 1 and 2, and clone() then makes 3.
        TeamPointUI* p = static_cast<int>(teamPoints.size()) > c ? teamPoints[static_cast<std::size_t>(c)] : clone();
        // The own camp keeps its slot so the indices hold, but its marker is hidden.
        if (c == own) {
            show(p->widget, false);
        } else {
            show(p->widget, true);
            loadFrame(p->icon, getCampTPIcon(c));
        }
    }
    return true;
}

// Once hero selection closes, replaces the stage tips with the map's victory condition and plays
// its animation. Other panels' names are ignored.
bool UILayer::onPanelClosed(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const StringArgs*>(&args);
    if (!a || a->text != "SelectHero") return true;
    if (engine::Node* tips = hud("Root/Node_MT/StageTips")) {
        tips->stopAllActions();
        tips->setVisible(false);
    }
    engine::Node* rule = hud("Root/Node_MT/Rule");
    if (!rule) return true;
    // Stopping comes before runTimeline. The other way round, it would stop the timeline just
    // started.
    rule->stopAllActions();
    rule->setVisible(true);
    engine::Timeline* tl = runTimeline(rule, "Gui/BattleHUD_shenglitiaojiantishi.csb");
    if (engine::Node* start = rule->getChildByPath("Start/Tips")) {
        setText(start->getChildByName("Tag"), text(mapInfo().GetInt("V_S_Condition")));
        // An effect already in the layout is restarted. Otherwise one is created in the middle of
        // the node, and it removes itself when finished.
        if (auto* eff = dynamic_cast<engine::ParticleSystem*>(start->getChildByName("_Eff_2"))) {
            eff->resetSystem();
        } else if (auto* p = engine::ParticleSystem::create("Gui/particle/dataosha_ui/lvse_ui_chongji.plist")) {
            const engine::Size s = start->getContentSize();
            p->setPosition(s.width / 2.f, s.height / 2.f);
            p->setAutoRemoveOnFinish(true);
            start->addChild(p);
        }
    }
    if (tl) {
        tl->setLastFrameCallFunc(guarded([this] {
            // Checked when the animation ends, not when it is set up, so the tip follows the state
            // at that moment.
            if (!isSenNaru()) return;
            RoleInfoManager& role = RoleInfoManager::s_Instance;
            playStageTips(TextFormatUtil::getSingleton()->formatText(
                text(20500), role.getFightLevelName(static_cast<int>(role.m_selfInfo.fightLevel))));
        }));
        tl->play("animation0", false);
    }
    return true;
}

// The four values are the step (1 starts, 2 continues), the combo count, a number that holds the
// text id, and the hero's key. Events for other heroes and other steps are ignored.
bool UILayer::onComboEvent(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int4Args*>(&args);
    if (!a || !hasWorld() || a->value4 != mainHeroKey() || (a->value1 != 1 && a->value1 != 2))
        return true;
    if (!comboNode) return true;
    comboNode->setVisible(true);
    // Cancels the delayed steps that ComboAllIn schedules under these names. Left pending, an old
    // "allout" could close the counter in the middle of a combo that has just grown.
    unschedule("scombo2");
    unschedule("allout");
    setText(comboNode->getChildByName("Num"), std::to_string(a->value2));
    // Integer division drops the last four digits to get the text id: 2050001 gives 205.
    setText(comboNode->getChildByPath("BattleHUD_Combo3/Tag"), text(a->value3 / 10000));
    if (comboTimeline) comboTimeline->play(a->value1 == 1 ? "allin" : "scombo1", false);
    return true;
}

bool UILayer::onCampDataUpdate(const LogicEventArgs&) {
    if (!campScoreRankingNode || mapType() == kPveMap || !(rankingFlags() & kCampScoreBit)) return true;
    // Exactly two camps use the two-sided score display, and any other number uses the multi-camp
    // one.
    if (GetTeamCount() == 2) updateCampScoreRankingScoreFor2P();
    else updateCampScoreRankingScoreForMulti();
    return true;
}

// Clears the display for the ready animation: the bar or the remaining time text is hidden and the
// jumping digits are stopped first. It applies only when the countdown can be broken.
bool UILayer::onReadyToCountDown(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    const BattleManager* bm = battle();
    if (!a || !bm || !bm->canBreakCD()) return true;
    if (CanShowCDBarUI()) show(countDownBarNode, false);
    else show(remainTimeText, false);
    StopCDJumpDigit();
    playCountDownReadyAnim(a->value);
    return true;
}

bool UILayer::onStopCountDown(const LogicEventArgs&) {
    const BattleManager* bm = battle();
    if (!bm) return true;
    const int m = bm->getMaxCDBreakTimes();
    // A limit of -2 turns the reaction off, and a limit of 0 or more ends it once that many rounds
    // are reached: with 2, round index 2 is ignored. Other negative values set no limit.
    if (m == -2 || (m >= 0 && cdRoundIndex >= m)) return true;
    if (CanShowCDBarUI()) {
        SwitchCDBarStatus(CD_SCORE);
        setText(teamTipsText, text(20219));
        setText(targetScoreText, std::to_string(bm->getCDTargetScore()));
    }
    // The time left is read before it is reset to -1 below, because it tells which display may be
    // active: the jumping digits at 10 or less, the remaining time tip above that.
    const float x = battleTimes[COUNTDOWN];
    if (x <= 10.f) {
        StopCDJumpDigit();
    } else if (remainTimeTipsTimeline && remainTimeTipsTimeline->isPlaying() && remainTimeTipsNode) {
        remainTimeTipsNode->stopAllActions();
        remainTimeTipsNode->setVisible(false);
    }
    battleTimes[COUNTDOWN] = -1.f;
    return true;
}

bool UILayer::onUpdateSkill(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const UpdateSkillIconEventArgs*>(&args);
    if (a && a->entityKey == mainHeroKey()) drawExpressions();
    return true;
}

void UILayer::drawExpressions() {
    if (!ViewScene::get().hasGameScene() || !hasWorld() || !expressionPanel) return;
    ViewEntity* v = viewOf(mainHeroKey());
    const auto* hero = v ? dynamic_cast<const Hero*>(v->logicEntity) : nullptr;
    if (!hero) return;
    // The four cells show the hero's buttons 14 to 17: Cell_1 is button 14 and Cell_4 is button
    // 17.
    for (int i = 0; i < 4; ++i) {
        const int binding = hero->getButtonBinding(14 + i);
        const bool on = hero->getButtonState(14 + i);
        auto* cell = dynamic_cast<engine::ui::Widget*>(expressionPanel->getChildByName(fmt("Cell_%d", i + 1)));
        if (!cell) continue;
        // The cell's tag carries the skill id bound to the button, while the Use node's tag
        // further down carries the index 0 to 3.
        cell->setTag(binding);
        // A cell answers a press once the hero's skill is in it.
        cell->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) {
            onClickExpButton(s, static_cast<int>(t));
        });
        if (engine::Node* icon = cell->getChildByName("Icon")) {
            const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(binding);
            // A binding without a table row, or a row without an icon, shows the empty picture, so
            // the icon of an earlier skill does not stay.
            loadFrame(icon, row && !row->Icon.empty() ? row->Icon : "skill_icon/empty.png");
            icon->setColor(on ? engine::Color3B(255, 255, 255) : engine::Color3B(40, 40, 40));
        }
        if (engine::Node* use = cell->getChildByName("Use")) use->setTag(i);
    }
    updateCurrExp();
}


void UILayer::drawCubes() {
    // The text is checked before the view lookup, so nothing is searched for when there is no coin
    // text to fill.
    ViewEntity* v = hasWorld() && pveCoinText ? viewOf(mainHeroKey()) : nullptr;
    if (const auto* h = v ? dynamic_cast<const Hero*>(v->logicEntity) : nullptr)
        setText(pveCoinText, std::to_string(h->getPVECoinNum()));
}

bool UILayer::onPVEReviveAdCallBack(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int2Args*>(&args);
    // Only events with 25 in value1 matter here. Of those, 0 in value2 sets the flag and any other
    // value clears it.
    if (a && a->value1 == 25) pveReviveByAd = a->value2 == 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Server replies

void UILayer::processSSendBestPlayer(const pto::room::SSendBestPlayer& m) {
    // An answer for a map type other than the current one is dropped, so it cannot overwrite this
    // map's row.
    if (static_cast<int>(m.maplevel()) != mapType() || !normalRankingNode) return;
    engine::Node* name = normalRankingNode->getChildByPath("PlayerName/Best");
    engine::Node* score = normalRankingNode->getChildByPath("Score/Best");
    engine::Node* rank = normalRankingNode->getChildByPath("Rank/Best");
    engine::Node* flag = normalRankingNode->getChildByPath("Flag/Best");
    engine::Node* vip = normalRankingNode->getChildByPath("VIP/Best");
    // An empty nickname means there is no best player. The row is hidden, and bestPlayerReceived
    // is left as it was.
    if (m.nickname().empty()) {
        for (engine::Node* n : {name, score, rank, flag, vip}) show(n, false);
        return;
    }
    bestPlayerReceived = true;
    setText(name, simpleName(m.nickname()));
    setText(score, std::to_string(m.score()));
    show(name, true);
    show(score, true);
    show(rank, true);
    if (flag)
        storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, static_cast<int>(m.nationalflag()));
    show(vip, m.monthlycard());
}

// ---------------------------------------------------------------------------------------------
// The battle's chat lines the HUD draws

namespace chatlines {

const PlayInfo* seatRecord(int seat) { return PlayerInfoManager::Instance().getPlayInfoByIndex(seat); }
// Returns -1 when the own seat has no record. Chat sent to everyone, value 0, still passes the
// filter in onBattleChat then.
int ownCamp() {
    const PlayInfo* p = seatRecord(hudsupport::ownSeat());
    return p ? p->common.camp : -1;
}

}  // namespace chatlines

BattleChatLines& BattleChatLines::get() {
    // Built on the first call and kept until the program ends, so the lines outlive any one HUD.
    // Between battles it is leave() that empties them.
    static BattleChatLines lines;
    return lines;
}

void BattleChatLines::join() {
    LogicEventSystem* es = Singleton<LogicEventSystem>::ms_Singleton;
    // Calling join twice registers once. If the event system does not exist yet, joined_ stays
    // false and a later call can still register.
    if (joined_ || es == nullptr) return;
    // The this pointer is the key leave() uses to remove the callbacks, so both must be called on
    // the same object.
    es->BattleChat.RegisterCallback(this, [this](const LogicEventArgs& a) { return onBattleChat(a); });
    es->BattleQuickChat.RegisterCallback(this, [this](const LogicEventArgs& a) { return onQuickChat(a); });
    joined_ = true;
}

void BattleChatLines::leave() {
    if (LogicEventSystem* es = Singleton<LogicEventSystem>::ms_Singleton; es != nullptr && joined_) {
        es->BattleChat.UnRegisterCallback(this);
        es->BattleQuickChat.UnRegisterCallback(this);
    }
    // The state is reset even when there was nothing to unregister, so the next join() starts
    // without old lines.
    joined_ = false;
    lines_.clear();
    timer_ = 0.f;
}

// One timer serves the whole list and removes only the oldest line. Three lines added together
// therefore go after one, two and three times kLineLife. The timer is back at 0 whenever the list
// runs empty, so the next first line gets its full time.
void BattleChatLines::step(float dt) {
    if (lines_.empty()) return;
    timer_ += dt;
    if (timer_ >= kLineLife) {
        lines_.erase(lines_.begin());
        timer_ = 0.f;
    }
}

void BattleChatLines::add(std::string line) {
    // At the limit the oldest line makes room before the new one goes in. The timer is not
    // restarted, so the line now at the front inherits the time already counted.
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
    // The cut applies here as well because quick chat lines have not been through
    // composeBattleChatLine.
    lines_.push_back(UILayer::cutUtf8(line, UILayer::kChatLineBytes));
}

bool BattleChatLines::onBattleChat(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const BattleChatArgs*>(&args);
    // Value 0 addresses everyone and any other value a single camp, whose messages are kept only
    // if it is the player's own. The same value picks the label text below, 63 or 64.
    if (!a || (a->value != 0 && a->value != chatlines::ownCamp())) return true;
    std::string line;
    if (const PlayInfo* sender = chatlines::seatRecord(a->playerIndex))
        line = UILayer::composeBattleChatLine(hudsupport::text(a->value == 0 ? 63 : 64), hudsupport::simpleName(sender->common.nickName),
                                              a->text ? *a->text : std::string());
    add(std::move(line));
    return true;
}

bool BattleChatLines::onQuickChat(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const BattleQuickChatArgs*>(&args);
    // Quick chat has no channel for everyone, so only the own camp's messages are kept.
    if (!a || a->value1 != chatlines::ownCamp()) return true;
    std::string line;
    const PlayInfo* sender = chatlines::seatRecord(a->playerIndex);
    // The wording comes from the config table and not from the peer, so the line skips the masking
    // that typed chat gets. The line stays empty if the sender or the row is not found.
    const auto* row = zeph::xconf::TableConfigs::get<config::common::QuickChatConfig>(data::levelRowId(a->value2, 182));
    if (sender && row) line = hudsupport::simpleName(sender->common.nickName) + ": " + row->Content;
    add(std::move(line));
    return true;
}
