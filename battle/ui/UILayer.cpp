/*
 * Builds and runs the battle HUD: it loads the main layout, looks its parts up by path, adds the
 * separate panels (stick, skill panel, minimap, respawn, chat) and refreshes them when battle
 * events arrive. init builds the nodes first, then draws the current battle state, and subscribes
 * last, so handlers find their nodes in place. Lookups go through hudRoot, and a part the layout
 * lacks stays null and is skipped. The map type and the watching flag decide which parts are
 * created or shown. deInit undoes the subscriptions and releases what the HUD holds; the
 * destructor covers a HUD removed without it.
 */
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
#include "battle/ui/ControlLinks.h"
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

namespace {

// The fallback can equal a legal value, so the result alone does not tell a failed parse from a
// good one. A caller that needs the difference has to look at the text too, as the constructor
// does with -1.
int parseSetting(const std::string& v, int fallback) {
    // A whole decimal number only (an optional sign, digits, nothing else) of ten characters at
    // most; not even the leading blanks the checked parse would skip.
    const bool leadingBlank = !v.empty() && (v[0] == ' ' || (v[0] >= '\t' && v[0] <= '\r'));
    // The length is tested before parsing, so text of eleven characters or more takes the fallback
    // whatever it holds.
    if (v.size() > 10 || leadingBlank) return fallback;
    const std::optional<int64_t> n = util::parseWholeInt64(v);
    // Ten digits can still be too large for an int: "3000000000" passes the length test, parses as
    // 64 bits and takes the fallback here instead of being cut down by the cast.
    if (!n || *n > 2147483647LL || *n < -2147483648LL) return fallback;
    return static_cast<int>(*n);
}

}  // namespace

UILayer* UILayer::create(bool tutorialBattle) { return engine::createObject<UILayer>(tutorialBattle); }

// Settles the game limit before any layout exists and allocates the icon tables that initSkillBar
// fills later. A missing or unreadable setting is logged and replaced by kDefaultGameLimit, so the
// limit always has a value.
UILayer::UILayer(bool tutorialBattle) : tutorialBattle_(tutorialBattle) {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(2010240);
    int limit = kDefaultGameLimit;
    if (!row) {
        engine::log("UILayer: server setting 201 is missing; the game limit is %d s", kDefaultGameLimit);
    } else {
        limit = parseSetting(row->Value, -1);
        // -1 is both the parse's failure result and an accepted setting, so the text itself
        // decides. "-1" is kept as -1, "abc" parses to -1 and gets the default, and "-5" parses
        // well but gets the default too, because no other negative value is accepted.
        if (limit < 0 && row->Value != "-1") {
            engine::log("UILayer: server setting 201 \"%s\" is not a whole number; the game limit is %d s",
                        row->Value.c_str(), kDefaultGameLimit);
            limit = kDefaultGameLimit;
        }
    }
    battleTimes[GAME_LIMIT] = static_cast<float>(limit);
    // One array for each skill bar size, with as many slots as that bar has skills. The trailing
    // parentheses set the slots to null, so an icon that is never found reads as null and not as
    // garbage. The destructor frees the arrays; the icons in them belong to the layout.
    for (std::size_t i = 0; i < 5; ++i) {
        skillBarIcons[i] = new engine::ui::ImageView*[static_cast<std::size_t>(SKILL_NUM_IN_SKILL_BAR[i])]();
    }
}

UILayer::~UILayer() {
    // A HUD removed without deInit still lets go of the goal timeline it holds.
    if (goalNode) {
        // Balances the retain made in initBattleHUD. deInit sets goalNode to null after doing the
        // same, so the timeline is released once whichever of the two runs first.
        if (engine::Ref* t = goalNode->getUserObject()) t->release();
        goalNode->setUserObject(nullptr);
    }
    *alive_ = false;
    // Either timeline may be null if it was never needed, hence the test before the release.
    for (engine::Timeline* t : {remainTimeTipsTimeline, wholeTipsTimeline})
        if (t) t->release();
    for (TeamPointUI* p : teamPoints) delete p;
    teamPoints.clear();
    for (auto*& a : skillBarIcons) {
        delete[] a;
        a = nullptr;
    }
    // A countdown sound still playing would outlast the HUD. A negative id means there is none to
    // stop.
    if (countdownSoundId >= 0) ViewScene::get().stopEventById(countdownSoundId);
}

// Paths start at the layout's own child, as in "Root/Node_LT/Weight". The result is null both when
// the layout failed to load and when the path does not exist, so callers test it or hand it to
// helpers such as show and setText.
engine::Node* UILayer::hud(const std::string& path) const {
    return hudRoot ? hudRoot->getChildByPath(path) : nullptr;
}

// The player's own team is tested first, so it is green whatever its number: for a player of camp
// 2, camp 2 is green and its yellow is not used, while camp 1 stays orange. Numbers outside 1 to 5
// come out grey.
engine::Color4B UILayer::GetCampColor(int camp) const {
    if (camp == GetSelfTeamIndex()) return kGreen;
    switch (camp) {
        case 1: return {255, 156, 0, 255};
        case 2: return {255, 246, 0, 255};
        case 3: return {196, 175, 255, 255};
        case 4: return {255, 59, 197, 255};
        case 5: return {0, 228, 255, 255};
        default: return {199, 199, 199, 255};
    }
}

// ---------------------------------------------------------------------------------------------
// Construction

bool UILayer::init() {
    // If the base layer fails, nothing is built or subscribed, and the false result tells the
    // creator so.
    if (!engine::Layer::init()) return false;
    initUI();
    // Opened during a battle, it shows the battle as it is now, not as it was at its start.
    drawBattleState();
    // Runs after initUI because initChat is what finds the expression panel inside the quick talk
    // layout.
    drawExpressions();
    // The chat lines on a frame timer of the HUD's own too: a HUD the scene does not step
    // (opened beside it) follows the battle's lines as well.
    drawChat();
    // The key names this timer among the layer's others, such as "taskPageFlip", so each can be
    // addressed on its own.
    schedule([this](float) { drawChat(); }, "chatLines");
    DeviceManager::s_Instance.GameSirInit();
    DeviceManager::s_Instance.GameSirConnect();
    subscribe();
    return true;
}

// Connects the HUD to the battle's events and to the wider notices. Without an event system the
// battle events are skipped with a log line, but the notices and redraws below are still set up.
void UILayer::subscribe() {
    LogicEventSystem* es = events();
    if (!es) {
        engine::log("UILayer: no event system, the HUD reacts to nothing");
    } else {
        // Takes a member function and does three things that deInit later reverses: it registers
        // the callback under this HUD as the key, records the set with RegisterEvent, and
        // remembers it in subscribed_. A new battle event should go through here, or deInit will
        // not know to unregister it and the callback would keep a pointer to a HUD that is gone.
        auto on = [this](WorldEventSet& set, bool (UILayer::*fn)(const LogicEventArgs&)) {
            set.RegisterCallback(this, [this, fn](const LogicEventArgs& a) { return (this->*fn)(a); });
            RegisterEvent(&set);
            subscribed_.push_back(&set);
        };
        on(es->KDAChange, &UILayer::onKDAChange);
        on(es->NormalRankingChange, &UILayer::onUpdatePlayersList);
        on(es->ContinueKill, &UILayer::onContinueKill);
        on(es->BattleOpenMic, &UILayer::onOpenMic);
        on(es->BattleVoiceMember, &UILayer::onVoiceStateChange);
        on(es->EntityFunctionView, &UILayer::onEntityFunc);
        on(es->DemonChange, &UILayer::onDemonChanged);
        on(es->BattleQuickChat, &UILayer::onBattleQuickChat);
        on(es->MatchStateChange, &UILayer::onChangeMatchState);
        on(es->BattleChat, &UILayer::onBattleChat);
        on(es->MainHeroSet, &UILayer::onSetMainHero);
        on(es->AddHero, &UILayer::onSAddHero);
        on(es->SetPlayerName, &UILayer::onAddPlayerInfo);
        on(es->ComboChange, &UILayer::onComboEvent);
        on(es->CampScoreChange, &UILayer::onCampDataUpdate);
        on(*es->ReadyToCountDown, &UILayer::onReadyToCountDown);
        on(*es->StopCountDown, &UILayer::onStopCountDown);
        on(es->SkillIconUpdate, &UILayer::onUpdateSkill);
        on(es->HeroKilled, &UILayer::onHeroKilled);
    }
    // These objects carry their own subscriptions, separate from subscribed_. deInit ends them by
    // resetting the members, so the lambdas holding this do not outlive the HUD's use.
    hostNotices_.emplace(this);
    hostNotices_->onEvent(&LogicEventSystem::AdPlayResult, [this](const LogicEventArgs& a) { onPVEReviveAdCallBack(a); });
    // The voice service's word on the team's voice room, asked by no window of the battle.
    // A member joining is the group's state, whoever asked.
    hostNotices_->onStateEvent(&LogicEventSystem::JoinTeamRoom, [this](const LogicEventArgs& a) { onJoinTeamRoom(a); });
    hostNotices_->onEvent(&LogicEventSystem::VoiceStateChange, [this](const LogicEventArgs& a) { onMemberVoice(a); });
    hostNotices_->onEvent(&LogicEventSystem::QuitTeamRoom, [this](const LogicEventArgs& a) { onQuitTeamRoom(a); });
    // The hero choice's close, told by that window.
    hostNotices_->onEvent(&LogicEventSystem::PanelClosed, [this](const LogicEventArgs& a) { onPanelClosed(a); });
    // Ties one draw method to the events that make it stale: a change in the cube count runs
    // drawCubes again.
    cubeRedraw_.emplace(this, [this] { drawCubes(); },
                        std::initializer_list<ui::common::EventSource>{&LogicEventSystem::CubeCountChange});
    cubeRedraw_->open();
    gmRedraw_.emplace(this, [this] { drawGmPanels(); }, std::initializer_list<ui::common::EventSource>{&LogicEventSystem::GMSwitch});
    gmRedraw_->open();
}

// Applies a change of the switch during the battle. The starting visibility comes from the same
// flag, read in initBattleHUD and initNetStatusInfoForDebug.
void UILayer::drawGmPanels() {
    // The battle's end took them down with the rest of the HUD for good.
    if (battleEnded_) return;
    const bool gm = RoleInfoManager::s_Instance.m_gmSwitch;
    show(cheatPanel, gm);
    show(netStatusPanel, gm);
}

// Creates the parts in dependency order: initBattleHUD comes first because it sets hudRoot, which
// hud() and several later steps rely on. Parts a mode does not use are never created, so their
// members stay null and code using them must allow for that.
void UILayer::initUI() {
    const bool watching = RoleInfoManager::s_Instance.m_watching;
    const bool royale = mapType() == 1;
    const engine::Size vs = engine::Director::getInstance().getVisibleSize();
    const engine::Vec2 vo = engine::Director::getInstance().getVisibleOrigin();
    initBattleHUD(watching, royale);
    // Map type 1 gives the skill panel even to someone watching. On other maps a player gets the
    // skill panel and a watcher gets the watch HUD in its place, never both.
    if (royale || !watching) {
        skillPanel = SkillPanel::createSkillPanel(
            "Button.png", engine::Vec2(vs.width * 0.5f + vo.x + 150.f, vs.height * 0.5f + vo.y - 100.f));
        if (skillPanel) addChild(skillPanel, 0, "SkillPanel");
    } else {
        initWatchHUD();
    }
    if (royale) initPUBGHUD();
    // The stick is created in each mode, watching included; initStickPanel only decides whether it
    // is visible.
    initStickPanel();
    if (!watching) {
        if (mapType() != 7) initChat();
        randomSkillLayer = RandomSkillLayer::CreateRandomSkillLayer();
        if (randomSkillLayer) addChild(randomSkillLayer, 0, "RandomSkill");
    }
    mapIndicatorHUD = HudMakers::get().make("MapIndicatorHUD");
    if (mapIndicatorHUD) addChild(mapIndicatorHUD, 0, "MapIndicatorHUD");
    initHeroDataPanel();
    selectHero = HudMakers::get().make("SelectHero");
    if (selectHero) {
        // Order 2 puts the hero choice above the panels added here at 0 and 1. It is built hidden
        // and waits for something to show it.
        addChild(selectHero, 2, "SelectHero");
        selectHero->setVisible(false);
    }
    respawnPanel = RespawnPanel::createRespawnPanel();
    if (respawnPanel) {
        addChild(respawnPanel, 0, "RespawnPanel");
        // The old kill count is reset before the panel is first used, so nothing counted earlier
        // shows up at the first respawn.
        respawnPanel->resetOldKillNum();
        respawnPanel->hide();
    }
    // On a screen that is not wide the corner groups move outwards by 50 units: a left child at x
    // 120 goes to 70, a right child at -120 goes to -70. It has to follow initBattleHUD, which
    // loads and repositions the layout these nodes come from.
    if (!DeviceManager::s_Instance.isWideScreen()) {
        if (engine::Node* lt = hud("Root/Node_LT"))
            for (engine::Node* c : lt->getChildren()) c->setPositionX(c->getPositionX() - 50.f);
        if (engine::Node* rt = hud("Root/Node_RT"))
            for (engine::Node* c : rt->getChildren()) c->setPositionX(c->getPositionX() + 50.f);
    }
    if (tutorialBattle_) {
        if (engine::Node* g = HudMakers::get().make("UserGuide")) {
            addChild(g, 1, "UserGuide");
            // The quick talk button was found by initChat above. It is hidden only when a guide
            // was really created, so a tutorial battle without one keeps the button.
            show(quickTalkButton, false);
        }
    }
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
        // A stopped event has been used already, for example by the quick talk panel's listener
        // closing that panel. Without this test the same press would also open the settings.
        if (static_cast<int>(code) != kBackKey || e->isStopped()) return;
        engine::Node* target = e->getCurrentTarget();
        // A hidden HUD ignores the back key, so settings do not open over whatever is shown in its
        // place.
        if (target && !target->isVisible()) return;
        onClickBack_impl(this);
        e->stopPropagation();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    // Starts with no direction key counted as held.
    heldDirectionKeys.fill(0);
}

// Button handlers take the touch phase as a plain int and act on Ended alone, so one press opens
// the panel once. Callers wired through onTouchEnd pass Ended themselves.
void UILayer::onClickBack(engine::Ref*, int event) {
    if (event == static_cast<int>(engine::ui::TouchEventType::Ended)) onClickBack_impl(this);
}

// Opens the settings panel as a child of the given node, above children at order 0. Both the
// settings button and the back key end up here; the button passes this HUD as the parent, not
// itself.
void UILayer::onClickBack_impl(engine::Node* node) {
    if (!node) return;
    // One of these is enough for the restricted panel: single mode, room type 3, a replay in state
    // 2, or map type 7. The replay system may not exist, so its pointer is tested before its state
    // is read.
    const bool restricted = ViewScene::get().isSingleMode() || mapInfo().GetRoomType() == 3 ||
                            (ReplaySystem::getInstance() && ReplaySystem::getInstance()->GetState() == 2) || mapType() == 7;
    engine::Node* panel = HudMakers::get().makeSettingPanel(restricted);
    if (!panel) {
        engine::log("UILayer: no settings panel is installed");
        return;
    }
    node->addChild(panel, 1, "SettingPanle");
}

// Cuts the HUD off from the battle while its nodes may still be on screen. Each step empties or
// clears what it handled, so the unregistering and the goal release are not repeated by a second
// call or by the destructor.
void UILayer::deInit() {
    *alive_ = false;
    // Walks exactly the sets that subscribe recorded, so it does nothing for a HUD that found no
    // event system.
    for (WorldEventSet* s : subscribed_) {
        s->UnRegisterCallback(this);
        UnRegisterEvent(s);
    }
    subscribed_.clear();
    bestPlayerAsker_.end();
    hostNotices_.reset();
    cubeRedraw_.reset();
    gmRedraw_.reset();
    // The two map parts are held as plain nodes, so the cast finds their real type. It gives null,
    // and the call is skipped, when the part was not created or is of another type.
    if (auto* m = dynamic_cast<MapIndicatorHUD*>(mapIndicatorHUD)) m->deInit();
    if (auto* s = dynamic_cast<SquareMiniMap*>(squareMiniMap)) s->deInit();
    if (goalNode) {
        if (engine::Ref* t = goalNode->getUserObject()) t->release();
        goalNode->setUserObject(nullptr);
        goalNode = nullptr;
    }
    bestPlayerTimer = -1.f;
    // voiceEnabled was settled in initVoiceUI, so a battle without team voice does not ask to
    // leave a room.
    if (CVoiceMgr* v = CVoiceMgr::Instance(); v && voiceEnabled) v->QuitTeamRoom(5000);
}

// ---------------------------------------------------------------------------------------------
// Layout

void UILayer::initBattleHUD(bool watching, bool battleRoyale) {
    // If this load fails hudRoot stays null and the method stops, so none of the part initialisers
    // at its end run. The rest of the HUD carries on with null parts.
    hudRoot = HelpFunc::CreateUINode("Gui/BattleHUD_1.csb", false);
    if (!hudRoot) {
        engine::log("UILayer: the HUD layout is missing; the HUD shows nothing");
        return;
    }
    // The same layout file is run four times and each timeline is kept under its own member, so
    // the clock, treasure, demon and OP parts each have one to work with.
    remainTimeHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    treasureHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    demonHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    opHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    HelpFunc::ResetRootSize(hudRoot);
    HelpFunc::RePosAllNode(hud("Root"), false);
    addChild(hudRoot, 0, "BattleHUD");
    // Someone watching a map that is not type 1 gets the watch HUD, so this layout is loaded but
    // hidden. Its nodes still exist and can still be looked up.
    hudRoot->setVisible(battleRoyale || !watching);

    show(hud("Root/Node_LB/LeftTips"), false);
    killInfoNode = hud("Root/Node_MT/KillInfo");
    treasureNode = hud("Root/Node_MT/Treasure");
    newDemonNode = hud("Root/Node_LT/NewDemo");
    bossComingNode = hud("Root/Node_MT/PVE_BossComing");
    show(killInfoNode, false);
    show(treasureNode, false);
    show(newDemonNode, false);
    show(bossComingNode, false);
    weightNode = hud("Root/Node_LT/Weight");

    opNode = hud("Root/OP");
    if (opNode) {
        HelpFunc::RePosAllNode(opNode, false);
        // The text is given one more than the map's skill maximum: with a maximum of 4 it says 5.
        setText(opNode->getChildByPath("Node_MM/Type_name"),
                TextFormatUtil::getSingleton()->formatText(text(20510), mapInfo().GetMaxSkillNum() + 1));
        setText(opNode->getChildByPath("Node_MM/Type_des"), text(20511));
        opNode->setVisible(false);
    }
    show(hud("Root/Node_LT/KDA"), mapType() != 7);

    comboNode = hud("Root/Node_RB/BattleHUD_Combo1");
    if (comboNode) {
        comboNode->setVisible(false);
        loadFrame(comboNode->getChildByName("Combo"), engine::getCurrentLanguage() == 0 ? "Combo/combo_cn.png" : "Combo/combo.png");
        // The layout's own animation is found as an action whose tag equals the node's tag. If it
        // is missing or of another type, the combo works without the three end callbacks below.
        comboTimeline = dynamic_cast<engine::Timeline*>(comboNode->getActionByTag(comboNode->getTag()));
        if (comboTimeline) {
            // Each callback runs when the named animation ends, which is how the combo display
            // moves from one stage to the next.
            comboTimeline->setAnimationEndCallFunc("allout", [this] { ComboAllOut(); });
            comboTimeline->setAnimationEndCallFunc("allin", [this] { ComboAllIn(); });
            comboTimeline->setAnimationEndCallFunc("scombo1", [this] { ComboContinue(); });
        }
    }

    if (auto* spine = engine::SkeletonAnimation::createWithJsonFile("Spine/JinengHecheng/jinenghecheng.json",
                                                                   "Spine/JinengHecheng/jinenghecheng.atlas", 1.f)) {
        combineSkillSpine = spine;
        spine->setVisible(false);
        const engine::Size s = hudRoot->getContentSize();
        // Centred on the layout and raised by 100: in a 1280 by 720 layout it stands at (640,
        // 460).
        spine->setPosition(s.width / 2.f, s.height / 2.f + 100.f);
        hudRoot->addChild(spine, 0, "CombineSkillSpine");
    }

    chatNode = hud("Root/Node_LB/Chat");
    if (chatNode) {
        chatList = dynamic_cast<engine::ui::ListView*>(chatNode->getChildByName("List"));
        if (chatList) {
            if (auto* cell = dynamic_cast<engine::ui::Widget*>(chatList->getChildByName("Cell"))) {
                cell->setVisible(false);
                // The model has to be set before the list is emptied, since the cell is itself one
                // of the list's children; new lines are then made from it.
                chatList->setItemModel(cell);
            }
            // The template is the model, not a line: the line timer must not count it.
            chatList->removeAllItems();
        }
    }

    goalNode = hud("Root/Node_MB/Goal");
    if (goalNode) {
        goalNode->setVisible(false);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/BattleHUD_Goal.csb")) {
            // The extra reference keeps the timeline usable after its action is stopped on the
            // node. It is parked in the node's user object, where deInit and the destructor find
            // it to release it, so nothing else may be stored there.
            t->retain();
            goalNode->runAction(t);
            goalNode->setUserObject(t);
        }
    }
    show(hud("Root/Node_MT/BattleHUD_suoquantixing"), false);

    cheatPanel = hud("Root/Node_LT/Cheat");
    if (cheatPanel) {
        onTouchEnd(cheatPanel->getChildByName("Btn_Enter"),
                   [this](engine::Ref* s) { onClickCheat(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
        cheatPanel->setVisible(RoleInfoManager::s_Instance.m_gmSwitch);
    }
    ruleButton = hud("Root/Node_RT/Btn_Rule");
    if (ruleButton) {
        onTouchEnd(ruleButton,
                   [this](engine::Ref* s) { onClickHowToPlay(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
        ruleButton->setVisible(false);
    }

    // From here on each part looks up its own nodes. They need hudRoot set and the layout's
    // positions settled, which the lines above have done.
    initSkillBar();
    initSkillTips();
    initNetStatusInfoForDebug();
    initPhoneState();
    initLTBtnBar();
    initNormalRanking();
    initKillCountRanking();
    initCampScoreRanking();
    initVoiceUI();
    initTaskUI();
    initTime(battleRoyale);
    initCountDownBar();
    initBossHPBar();
    initPVELevelUI(mapType() == 7);
}

// Collects the icons of the five skill bar sizes. Panels are named after their skill count and
// cells count from 1, while the arrays count from 0: for a bar of 4, the icon at "P4" and "3/Icon"
// goes to slot 2. A hidden skill node means the mode has no bar, and the tables stay null.
void UILayer::initSkillBar() {
    engine::Node* skill = hud("Root/Node_MB/Skill");
    if (!skill || !skill->isVisible()) return;
    skillBarShown.clear();
    for (std::size_t i = 0; i < 5; ++i) {
        const int n = SKILL_NUM_IN_SKILL_BAR[i];
        skillBarPanels[i] = skill->getChildByName("P" + std::to_string(n));
        if (!skillBarPanels[i]) continue;
        // Remembers the picture, its resource type and its size as the layout gave them, because
        // drawing a skill replaces them and an emptied slot needs the original back.
        skillBarLayoutIcons[i].assign(static_cast<std::size_t>(n), LayoutIcon{});
        for (int k = 1; k <= n; ++k) {
            engine::ui::ImageView* icon =
                dynamic_cast<engine::ui::ImageView*>(skillBarPanels[i]->getChildByPath(std::to_string(k) + "/Icon"));
            skillBarIcons[i][k - 1] = icon;
            if (icon)
                skillBarLayoutIcons[i][static_cast<std::size_t>(k - 1)] = {
                    icon->getTextureFile(), static_cast<int>(icon->getTextureResType()), icon->getContentSize()};
        }
    }
    onTouchEnd(skill->getChildByName("Btn_Hot"),
               [this](engine::Ref* s) { onClickSkillTips(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    skillToolTips = skill->getChildByName("ToolTips");
    if (!skillToolTips) return;
    // The relative parameters set below only take effect in a box whose layout type is Relative.
    if (auto* box = dynamic_cast<engine::ui::Layout*>(skillToolTips)) box->setLayoutType(engine::ui::Layout::Type::Relative);
    skillToolTips->setVisible(false);
    // The icon and the tip keep their place from the top left as the box grows with its text.
    for (const char* name : {"Icon", "Tip"}) {
        auto* w = dynamic_cast<engine::ui::Widget*>(skillToolTips->getChildByName(name));
        if (!w) continue;
        auto* param = engine::ui::RelativeLayoutParameter::create();
        param->setAlign(engine::ui::RelativeLayoutParameter::Align::ParentTopLeft);
        // The position in the layout becomes the margin from the top left corner: a widget at (20,
        // 15) gets a left margin of 20 and a top margin of 15.
        param->setMargin(engine::ui::Margin(w->getPositionX(), w->getPositionY(), 0.f, 0.f));
        w->setLayoutParameter(param);
    }
}

void UILayer::initSkillTips() {
    for (int i = 1; i <= 4; ++i) {
        engine::Node* cell = hud("Root/Node_LT/Floor/Skill/Cell_" + std::to_string(i));
        if (!cell) continue;
        // Cell and timeline are pushed together, so one index fits both lists. A missing cell is
        // skipped in both, so an index is not always the cell's number minus one: without Cell_2,
        // index 1 is Cell_3.
        skillTipCells.push_back(cell);
        skillTipTimelines.push_back(runTimeline(cell, "Gui/BattleHUD_1.csb"));
    }
}

void UILayer::initNetStatusInfoForDebug() {
    netStatusPanel = hud("Root/Node_LB/Display");
    if (!netStatusPanel) return;
    netPingText = netStatusPanel->getChildByName("Ping");
    netDelayText = netStatusPanel->getChildByName("Delay");
    netEmptyText = netStatusPanel->getChildByName("Empty");
    netCmdText = netStatusPanel->getChildByName("Cmd");
    netStatusPanel->setVisible(RoleInfoManager::s_Instance.m_gmSwitch);
}

// Finds the battery, ping and signal parts. Bars are named 1 to 4 in the layout and kept at 0 to
// 3; a missing bar is null in its slot and does not shift the others.
void UILayer::initPhoneState() {
    phoneStateNode = hud("Root/Node_LT/PhoneState");
    if (!phoneStateNode) return;
    batteryBar = phoneStateNode->getChildByPath("Battery/1");
    batteryPercentText = phoneStateNode->getChildByName("Ms_0");
    pingMsText = phoneStateNode->getChildByName("Ms");
    signalNode = phoneStateNode->getChildByName("Singnal");
    wifiNode = phoneStateNode->getChildByName("Wifi");
    for (int k = 1; k <= 4; ++k) {
        signalBars[k - 1] = phoneStateNode->getChildByPath("Singnal/" + std::to_string(k));
        wifiBars[k - 1] = phoneStateNode->getChildByPath("Wifi/" + std::to_string(k));
    }
    // Drawn from the opening on, as a HUD opened later draws them: the timers only refresh them.
    drawPing();
    drawBattery();
}

void UILayer::initLTBtnBar() {
    ltButtonBar = hud("Root/Node_LT/BtnBar");
    if (ltButtonBar) {
        if (engine::Node* set = ltButtonBar->getChildByName("Seting")) {
            set->setVisible(true);
            onTouchEnd(set, [this](engine::Ref* s) { onClickBack(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
        }
        if (engine::Node* info = ltButtonBar->getChildByName("Info")) {
            onTouchEnd(info, [this](engine::Ref* s) {
                onClickPlayerInfo(s, static_cast<int>(engine::ui::TouchEventType::Ended));
            });
            // The player information button shows on map type 2 only, and there not for kinds 2
            // and 3.
            info->setVisible(mapType() == 2 && mapKind() != 2 && mapKind() != 3);
        }
    }
    // Outside the test above on purpose of order only: the minimap finds its own nodes and does
    // not need ltButtonBar to be present.
    initMiniMap();
}

// Decides once whether the battle has team voice; deInit later relies on the same flag. The
// handlers are attached either way, but with voice off both buttons are hidden.
void UILayer::initVoiceUI() {
    engine::Node* mic = hud("Root/Node_RT/Chat");
    engine::Node* speaker = hud("Root/Node_RT/Speaker");
    const SParseValueInfo* camp1 = mapInfo().GetParseValue("V_I_Value_Camp1Count");
    // Needs more than one player in camp 1, since a team of one has nobody to talk to, and both
    // voice switches on. A map without the value counts as no voice.
    voiceEnabled = camp1 && camp1->GetValue(nullptr) > 1 && CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking;
    show(mic, voiceEnabled);
    show(speaker, voiceEnabled);
    if (voiceEnabled) {
        show(hud("Root/Node_RT/Chat/Tips"), false);
        show(hud("Root/Node_RT/Speaker/Tips"), false);
    }
    onTouchEnd(mic, [this](engine::Ref* s) { onClickOpenMic(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    HelpFunc::SetButtonBright(mic, micOpen);
    onTouchEnd(speaker, [this](engine::Ref* s) { onClickSpeaker(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    HelpFunc::SetButtonBright(speaker, speakerOpen);
}

// Shows the beginner tasks, three for each stage. Map type 7 hides the whole node; a stage above
// 3, or isSenNaru being false, hides both pages and leaves taskRows empty.
void UILayer::initTaskUI() {
    engine::Node* task = hud("Root/Node_RT/Task");
    if (!task) return;
    task->setVisible(mapType() != 7);
    if (!task->isVisible()) return;
    taskPage1 = task->getChildByPath("Quest/Page_1");
    taskPage2 = task->getChildByPath("Quest/Page_2");
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    const int g = guide ? guide->fresherTask : 0;
    if (g > 3 || !isSenNaru()) {
        show(taskPage1, false);
        show(taskPage2, false);
        return;
    }
    show(taskPage1, true);
    show(taskPage2, false);
    // A timer of the HUD's own, as every part shown some time after an opening.
    if (matchState() == BattleManager::kRunning) {
        scheduleOnce(
            [this](float) {
                show(taskPage1, false);
                show(taskPage2, true);
            },
            kTaskPageDelay, "taskPageFlip");
    }
    // Both buttons share one handler, which tells them apart by tag: 1 for show, 2 for hide.
    auto tagButton = [this](engine::Node* b, int tag) {
        if (!b) return;
        b->setTag(tag);
        onTouchEnd(b, [this](engine::Ref* s) {
            onClickTaskSwitchButton(s, static_cast<int>(engine::ui::TouchEventType::Ended));
        });
    };
    tagButton(task->getChildByPath("Quest/Page_2/Btn_Show"), 1);
    tagButton(task->getChildByPath("Quest/Page_1/Btn_Hide"), 2);
    // Row ids are built from the stage and the task number: stage 1 gives 60108, 50108 and 40108
    // for tasks 3, 2 and 1. Counting down means the setTaskData call without a number is made last
    // for the lowest task found, so that one is what remains set.
    for (int n = 3; n >= 1; --n) {
        const auto* row = zeph::xconf::TableConfigs::get<config::task::PlayerGuidanceTaskConfig>((g * 3 + n) * 10000 + 108);
        if (!row) continue;
        setTaskData(n, row->Description, 0, row->TargetCount);
        setTaskData(row->Description, 0, row->TargetCount, false);
        taskRows.push_back(row);
        taskProgress.push_back(0);
    }
    // The rows were gathered from 3 down to 1; turning both lists over puts them in task order and
    // keeps each progress count beside its row. A missing row leaves no gap, so later tasks move
    // up.
    std::reverse(taskRows.begin(), taskRows.end());
    std::reverse(taskProgress.begin(), taskProgress.end());
}

void UILayer::initBossHPBar() {
    bossHpBarNode = hud("Root/Node_MT/HpBar_Boss");
    if (!bossHpBarNode) return;
    bossNameText = dynamic_cast<engine::ui::Text*>(bossHpBarNode->getChildByPath("Root/Name"));
    bossHpText = dynamic_cast<engine::ui::Text*>(bossHpBarNode->getChildByPath("Root/Hp/Num"));
    bossHpBar = dynamic_cast<engine::ui::LoadingBar*>(bossHpBarNode->getChildByPath("Root/Hp/Bar"));
    bossHpBarNode->setVisible(false);
}

// The texts and bars get their empty values on every map, while visibility depends on isPve, so no
// sample content from the layout is ever left in them.
void UILayer::initPVELevelUI(bool isPve) {
    if (engine::Node* state = hud("Root/Node_LT/State")) {
        state->setVisible(isPve);
        pveNameText = state->getChildByName("Name");
        pveHpBar = state->getChildByPath("Hp/Bar");
        pveMpBar = state->getChildByPath("Mp/Bar");
        pveHpText = state->getChildByPath("Hp/Num");
        pveMpText = state->getChildByPath("Mp/Num");
        setText(pveNameText, "");
        setPercent(pveHpBar, 0.f);
        setPercent(pveMpBar, 0.f);
        setText(pveHpText, "0/0");
        setText(pveMpText, "0/0");
    }
    if (engine::Node* coin = hud("Root/Node_RT/Coin")) {
        coin->setVisible(isPve);
        pveCoinText = coin->getChildByName("Num");
        setText(pveCoinText, "0");
    }
    if (engine::Node* floor = hud("Root/Node_LT/Floor")) {
        floor->setVisible(isPve);
        pveFloorText = floor->getChildByName("Tag");
        // Called once pveFloorText is set, as the level text is drawn into it.
        updatePVELevelInfo();
    }
}

// Spectate mode 1 makes the spectator HUD and any other mode the OB one. The child is added under
// the name it was made by, so it can be found by that name later.
void UILayer::initWatchHUD() {
    const bool spectating = HudMakers::get().spectateMode() == 1;
    engine::Node* o = HudMakers::get().makeWatch(spectating ? "BattleHUD_Spectator" : "BattleHUD_OB", *this);
    if (o) addChild(o, 0, spectating ? "BattleHUD_Spectator" : "BattleHUD_OB");
}

void UILayer::initPUBGHUD() {
    pubgHud = HudMakers::get().make("BattleHUD_PUBG");
    if (!pubgHud) return;
    addChild(pubgHud, 0, "BattleHUD_PUBG");
    // The path starts below pubgHud, not hudRoot, so hud() cannot be used here. Without the
    // minimap node the bars and the slider stay null.
    pubgMiniMapNode = pubgHud->getChildByPath("BattleHUD_PUBG/Root/Node_MT/MiniMap");
    if (!pubgMiniMapNode) return;
    pubgBarLeft = pubgMiniMapNode->getChildByName("Bar_L");
    pubgBarRight = pubgMiniMapNode->getChildByName("Bar_R");
    pubgLocationSlider = pubgMiniMapNode->getChildByName("Location");
}

void UILayer::initStickPanel() {
    stick = Stick::createStick();
    if (!stick) return;
    addChild(stick, 0, "Stick");
    // Hidden, but still present, when WIN_PLATFORM is above 1 or the user is watching; code that
    // reads the stick's angle and idle flag still has an object to read.
    stick->setVisible(UpdateIniConfig::WIN_PLATFORM <= 1 && !RoleInfoManager::s_Instance.m_watching);
}

// Loads the quick talk layout, a separate file with its own root, so its parts are looked up from
// that root and not through hud(). The button is wired before the panel is tested, so it is set up
// even when the panel is missing.
void UILayer::initChat() {
    engine::Node* root = HelpFunc::CreateUINode("Gui/BattleHUD_QuickTalk.csb", false);
    if (!root) return;
    quickTalkPanel = root->getChildByPath("Root/QuickTalk");
    quickTalkButton = root->getChildByPath("Root/Btn_QuickTalk");
    onTouchEnd(quickTalkButton,
               [this](engine::Ref* s) { onClickBtnQuickChat(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    HelpFunc::ResetRootSize(root);
    addChild(root, 1, "TalkPanel");
    HelpFunc::AutoResize(root);
    if (!quickTalkPanel) return;
    chatInputPanel = quickTalkPanel->getChildByName("Chat");
    if (chatInputPanel) {
        chatTextField = chatInputPanel->getChildByName("Field");
        if (auto* f = dynamic_cast<engine::ui::TextField*>(chatTextField))
            f->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
        onTouchEnd(chatInputPanel->getChildByName("Btn_Send"), [this](engine::Ref* s) {
            onClickChatSendButton(s, static_cast<int>(engine::ui::TouchEventType::Ended));
        });
        onTouchEnd(chatInputPanel->getChildByName("Btn_Switch"), [this](engine::Ref* s) {
            onClickBtnSwitchChatTarget(s, static_cast<int>(engine::ui::TouchEventType::Ended));
        });
    }
    if (auto* list = dynamic_cast<engine::ui::ListView*>(quickTalkPanel->getChildByName("List"))) {
        if (auto* cell = dynamic_cast<engine::ui::Widget*>(list->getChildByName("Cell"))) {
            cell->setVisible(false);
            list->setItemModel(cell);
        }
        // Removes the template row after it has become the model; otherwise it would stand in the
        // list as an extra hidden item.
        list->removeAllItems();
        const std::size_t rows =
            zeph::xconf::TableConfigs::getTableConf_internal(config::common::QuickChatConfig::runtime_typeid()).size();
        // Walks ids by position in the table: k 0 is 10182, k 1 is 20182, k 2 is 30182. Without a
        // model no item could be made, so the loop ends at once.
        for (std::size_t k = 0; k < rows && list->getItemModel(); ++k) {
            const auto* row =
                zeph::xconf::TableConfigs::get<config::common::QuickChatConfig>(10182 + 10000 * static_cast<int>(k));
            if (!row || row->Kind != 1) continue;
            list->pushBackDefaultItem();
            engine::ui::Widget* item = list->getItems().back();
            item->setVisible(true);
            onTouchEnd(item, [this](engine::Ref* s) {
                onClickBattleQuickChat(s, static_cast<int>(engine::ui::TouchEventType::Ended));
            });
            // The tag is the table position plus one, not the place in the list. If k 1 is
            // skipped, the second item shown has tag 3, so the row can still be worked out from
            // the tag.
            item->setTag(static_cast<int>(k) + 1);
            setText(item->getChildByName("Tag"), row->Title);
        }
    }
    expressionPanel = quickTalkPanel->getChildByName("Expression");
    quickTalkPanel->setVisible(false);
    show(chatInputPanel, false);
    auto* keys = engine::EventListenerKeyboard::create();
    // Acts only while the panel is open: it closes the panel and the input line and stops the
    // event, so that the HUD's own back listener leaves the press alone.
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
        if (static_cast<int>(code) != kBackKey || e->isStopped() || !quickTalkPanel || !quickTalkPanel->isVisible())
            return;
        const bool open = !quickTalkPanel->isVisible();
        quickTalkPanel->setVisible(open);
        show(chatInputPanel, open);
        if (open) switchChatTarget(false);
        e->stopPropagation();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, quickTalkPanel);
}

// Separates whether the mode offers a minimap from whether it is open. Exercise mode and map type
// 7 hide both the map and its button and create nothing; elsewhere the saved setting decides, and
// it counts as open when never saved.
void UILayer::initMiniMap() {
    if (!hudRoot) return;
    const bool offered = !ViewScene::get().isExerciseMode() && mapType() != 7;
    const bool open = offered && engine::UserDefault::getInstance().getBoolForKey("OPEN_SQUAREMINIMAP", true);
    miniMapNode = hud("Root/Node_LT/MiniMap");
    show(miniMapNode, open);
    engine::Node* button = hud("Root/Node_LT/BtnBar/MiniMap");
    show(button, offered);
    if (!offered) return;
    // The minimap lives in the layout's "Map"; without it there is nothing to hold (or keep) it.
    engine::Node* map = miniMapNode ? miniMapNode->getChildByName("Map") : nullptr;
    if (map) {
        // Created even when the setting has it closed, so the button only needs to change
        // visibility later.
        squareMiniMap = HudMakers::get().make("SquareMiniMap");
        if (squareMiniMap) {
            squareMiniMap->setContentSize(map->getContentSize());
            map->addChild(squareMiniMap, 0, "SquareMap");
        }
    }
    onTouchEnd(button, [this](engine::Ref* s) { onClickMiniMap(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    HelpFunc::SetButtonBright(button, open);
}

// The new state is saved first, then applied to the map and the button's brightness, so all three
// agree after a press.
void UILayer::onClickMiniMap(engine::Ref* sender, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Turned over from what the setting holds at the press, not from what this HUD shows: the
    // setting is the minimap's state, and a HUD opened on it shows the same.
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const bool open = !settings.getBoolForKey("OPEN_SQUAREMINIMAP", true);
    settings.setBoolForKey("OPEN_SQUAREMINIMAP", open);
    // Brings the map up to date before it is shown, so it does not open on old positions.
    if (open && squareMiniMap) squareMiniMap->update(0.f);
    show(miniMapNode, open);
    HelpFunc::SetButtonBright(button, open);
}

// ---------------------------------------------------------------------------------------------
// Operations the world layer and the scene call

bool UILayer::hasWorld() { return Controls::get().hasWorldLayer(); }

int UILayer::mainHeroKey() { return Controls::get().getMainHeroKey(); }

ViewEntity* UILayer::viewOf(int key) { return Controls::get().getViewByKey(key); }

void UILayer::drawWeight() {
    if (!weightNode) return;
    // Without the followed hero's view there is no demon to weigh: drawn so all the same, so
    // nothing of a hero that went stays on screen.
    ViewEntity* v = hasWorld() ? viewOf(mainHeroKey()) : nullptr;
    // The view and its logic entity are both tested before the score is read, since a view may
    // have no entity behind it. The score and the map's skill maximum together decide what counts
    // as a demon.
    const bool demon = v && v->logicEntity &&
                       DemonDataInstance::s_pInstance.isDemon(v->logicEntity->getScore(), mapInfo().GetMaxSkillNum());
    weightNode->setVisible(demon);
    const std::string t = v ? TextFormatUtil::getSingleton()->formatText(text(318), v->getWeight()) : std::string();
    setText(weightNode, t);
    // The same text goes to the node and to each of its children, so the layers of the label do
    // not differ.
    for (engine::Node* c : weightNode->getChildren()) setText(c, t);
}

// Draws the parts that normally wait for an event, so a HUD opened mid-battle is not blank until
// the next change.
void UILayer::drawBattleState() {
    drawWeight();
    drawKDA();
    updateSkills();
}

void UILayer::showPveDamage(engine::Vec2 position, int kind, int damage) {
    // Only the two looks exist: another kind would add a node that shows nothing.
    if (!hudRoot || (kind != 0 && kind != 1)) return;
    engine::Node* number = HudMakers::get().make("BattleHUD_PveDamage");
    if (!number) return;
    const engine::Size w = engine::Director::getInstance().getWinSize();
    // Turns a position measured from the screen's corner into one measured from its centre, raised
    // by 60: on a 1280 by 720 window, (700, 400) becomes (60, 100).
    number->setPosition(position.x - w.width / 2.f, position.y - w.height / 2.f + 60.f);
    hudRoot->addChild(number, 0, "BattleHUD_PveDamage");
    // The number is started after it has been added to the HUD. If the maker returned another
    // type, the node is added but no damage is shown.
    if (auto* d = dynamic_cast<BattleHUD_PveDamage*>(number)) d->showDamage(kind, damage);
}

// Replaces all five times at once, including the limit the constructor took from the server
// setting; the last slot is set back to -1. The overtime flags are cleared with them, so overtime
// from the earlier times does not carry over.
void UILayer::setTime(float prepare, float lastPrepare, float gameLimit, float extra) {
    battleTimes = {prepare, lastPrepare, gameLimit, extra, -1.f};
    overtimeActive = false;
    clockOvertimeSeen_ = false;
}

// A type outside the enum's range gives 0 instead of reading past the array.
float UILayer::getTime(TimeType type) const {
    if (type < 0 || type >= TIME_TYPE_COUNT) return 0.f;
    return battleTimes[static_cast<std::size_t>(type)];
}

// Ends the kill notice on show. The flag is cleared along with the node, so the next notice does
// not find the place still taken. The elapsed time passed in is not used.
void UILayer::checkNoticeList(float) {
    if (!hudRoot) return;
    killNoticeShowing = false;
    show(killInfoNode, false);
}

// Raises the spectator HUD above siblings at order 0 before handing it over for its closing. Does
// nothing when there is no such HUD.
void UILayer::endSpectator() {
    engine::Node* spectator = spectatorHud();
    if (!spectator) return;
    spectator->setLocalZOrder(1);
    HudMakers::get().endSpectator(spectator);
}
