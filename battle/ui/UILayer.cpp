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

namespace {

int parseSetting(const std::string& v, int fallback) {
    // A whole decimal number only (an optional sign, digits, nothing else) of ten characters at
    // most; not even the leading blanks the checked parse would skip.
    const bool leadingBlank = !v.empty() && (v[0] == ' ' || (v[0] >= '\t' && v[0] <= '\r'));
    if (v.size() > 10 || leadingBlank) return fallback;
    const std::optional<int64_t> n = util::parseWholeInt64(v);
    if (!n || *n > 2147483647LL || *n < -2147483648LL) return fallback;
    return static_cast<int>(*n);
}

}  // namespace

UILayer* UILayer::create() { return engine::createObject<UILayer>(); }

UILayer::UILayer() {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(2010240);
    int limit = kDefaultGameLimit;
    if (!row) {
        engine::log("UILayer: server setting 201 is missing; the game limit is %d s", kDefaultGameLimit);
    } else {
        limit = parseSetting(row->Value, -1);
        if (limit < 0 && row->Value != "-1") {
            engine::log("UILayer: server setting 201 \"%s\" is not a whole number; the game limit is %d s",
                        row->Value.c_str(), kDefaultGameLimit);
            limit = kDefaultGameLimit;
        }
    }
    battleTimes[GAME_LIMIT] = static_cast<float>(limit);
    for (std::size_t i = 0; i < 5; ++i) {
        skillBarIcons[i] = new engine::ui::ImageView*[static_cast<std::size_t>(SKILL_NUM_IN_SKILL_BAR[i])]();
    }
}

UILayer::~UILayer() {
    // A HUD removed without deInit still lets go of the goal timeline it holds.
    if (goalNode) {
        if (engine::Ref* t = goalNode->getUserObject()) t->release();
        goalNode->setUserObject(nullptr);
    }
    *alive_ = false;
    for (engine::Timeline* t : {remainTimeTipsTimeline, wholeTipsTimeline})
        if (t) t->release();
    for (TeamPointUI* p : teamPoints) delete p;
    teamPoints.clear();
    for (auto*& a : skillBarIcons) {
        delete[] a;
        a = nullptr;
    }
    if (countdownSoundId >= 0) ViewScene::get().stopEventById(countdownSoundId);
    data::LogicLink::off(bestPlayerReg_);
    data::LogicLink::off(fresherTaskReg_);
}

engine::Node* UILayer::hud(const std::string& path) const {
    return hudRoot ? hudRoot->getChildByPath(path) : nullptr;
}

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
    if (!engine::Layer::init()) return false;
    initUI();
    DeviceManager::s_Instance.GameSirInit();
    DeviceManager::s_Instance.GameSirConnect();
    subscribe();
    return true;
}

void UILayer::subscribe() {
    LogicEventSystem* es = events();
    if (!es) {
        engine::log("UILayer: no event system, the HUD reacts to nothing");
    } else {
        auto on = [this](LogicEventSet& set, bool (UILayer::*fn)(const LogicEventArgs&)) {
            set.RegisterCallback(this, [this, fn](const LogicEventArgs& a) { return (this->*fn)(a); });
            RegisterEvent(&set);
            subscribed_.push_back(&set);
        };
        on(es->KDAChange, &UILayer::onKDAChange);
        on(es->NormalRankingChange, &UILayer::onUpdatePlayersList);
        on(es->ContinueKill, &UILayer::onContinueKill);
        on(es->BattleOpenMic, &UILayer::onOpenMic);
        on(es->JoinTeamRoom, &UILayer::onJoinTeamRoom);
        on(es->VoiceStateChange, &UILayer::onMemberVoice);
        on(es->QuitTeamRoom, &UILayer::onQuitTeamRoom);
        on(es->BattleVoiceMember, &UILayer::onVoiceStateChange);
        on(es->EntityFunctionView, &UILayer::onEntityFunc);
        on(es->DemonChange, &UILayer::onDemonChanged);
        on(es->BattleQuickChat, &UILayer::onBattleQuickChat);
        on(es->MatchStateChange, &UILayer::onChangeMatchState);
        on(es->BattleChat, &UILayer::onBattleChat);
        on(es->MainHeroSet, &UILayer::onSetMainHero);
        on(es->AddHero, &UILayer::onSAddHero);
        on(es->SetPlayerName, &UILayer::onAddPlayerInfo);
        on(es->PanelClosed, &UILayer::onPanelClosed);
        on(es->ComboChange, &UILayer::onComboEvent);
        on(es->CampScoreChange, &UILayer::onCampDataUpdate);
        on(*es->ReadyToCountDown, &UILayer::onReadyToCountDown);
        on(*es->StopCountDown, &UILayer::onStopCountDown);
        on(es->SkillIconUpdate, &UILayer::onUpdateSkill);
        on(*es->LevelSaveState, &UILayer::onPVELevelSaveStateChanged);
        on(*es->CubeCountChange, &UILayer::onCubeChanged);
        on(*es->AdPlayResult, &UILayer::onPVEReviveAdCallBack);
        on(es->HeroKilled, &UILayer::onHeroKilled);
    }
    bestPlayerReg_ = data::LogicLink::on<pto::room::SSendBestPlayer>(this, &UILayer::processSSendBestPlayer);
    fresherTaskReg_ = data::LogicLink::on<pto::common::SUpdateFresherTask>(this, &UILayer::processSUpdateFresherTask);
}

void UILayer::processSUpdateFresherTask(const pto::common::SUpdateFresherTask& m) {
    CUserGuideMgr* g = CUserGuideMgr::Instance();
    if (!g || !m.has_value()) return;
    // The progress never goes back; a value beyond the int range is not a progress.
    if (m.value() <= 2147483647u && static_cast<int>(m.value()) > g->fresherTask) g->fresherTask = static_cast<int>(m.value());
}

void UILayer::initUI() {
    const bool watching = RoleInfoManager::s_Instance.m_watching;
    const bool royale = mapType() == 1;
    const engine::Size vs = engine::Director::getInstance().getVisibleSize();
    const engine::Vec2 vo = engine::Director::getInstance().getVisibleOrigin();
    initBattleHUD(watching, royale);
    if (royale || !watching) {
        skillPanel = SkillPanel::createSkillPanel(
            "Button.png", engine::Vec2(vs.width * 0.5f + vo.x + 150.f, vs.height * 0.5f + vo.y - 100.f));
        if (skillPanel) addChild(skillPanel, 0, "SkillPanel");
    } else {
        initWatchHUD();
    }
    if (royale) initPUBGHUD();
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
        addChild(selectHero, 2, "SelectHero");
        selectHero->setVisible(false);
    }
    respawnPanel = RespawnPanel::createRespawnPanel();
    if (respawnPanel) {
        addChild(respawnPanel, 0, "RespawnPanel");
        respawnPanel->resetOldKillNum();
        respawnPanel->hide();
    }
    if (!DeviceManager::s_Instance.isWideScreen()) {
        if (engine::Node* lt = hud("Root/Node_LT"))
            for (engine::Node* c : lt->getChildren()) c->setPositionX(c->getPositionX() - 50.f);
        if (engine::Node* rt = hud("Root/Node_RT"))
            for (engine::Node* c : rt->getChildren()) c->setPositionX(c->getPositionX() + 50.f);
    }
    if (HudMakers::get().battleTutorialActive()) {
        if (engine::Node* g = HudMakers::get().make("UserGuide")) {
            addChild(g, 1, "UserGuide");
            show(quickTalkButton, false);
        }
    }
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
        if (static_cast<int>(code) != kBackKey || e->isStopped()) return;
        engine::Node* target = e->getCurrentTarget();
        if (target && !target->isVisible()) return;
        onClickBack_impl(this);
        e->stopPropagation();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    heldDirectionKeys.fill(0);
}

void UILayer::onClickBack(engine::Ref*, int event) {
    if (event == static_cast<int>(engine::ui::TouchEventType::Ended)) onClickBack_impl(this);
}

void UILayer::onClickBack_impl(engine::Node* node) {
    if (!node) return;
    const bool restricted = ViewScene::get().isSingleMode() || mapInfo().GetRoomType() == 3 ||
                            (ReplaySystem::getInstance() && ReplaySystem::getInstance()->GetState() == 2) || mapType() == 7;
    engine::Node* panel = HudMakers::get().makeSettingPanel(restricted);
    if (!panel) {
        engine::log("UILayer: no settings panel is installed");
        return;
    }
    node->addChild(panel, 1, "SettingPanle");
}

void UILayer::deInit() {
    *alive_ = false;
    for (LogicEventSet* s : subscribed_) {
        s->UnRegisterCallback(this);
        UnRegisterEvent(s);
    }
    subscribed_.clear();
    data::LogicLink::off(bestPlayerReg_);
    data::LogicLink::off(fresherTaskReg_);
    if (auto* m = dynamic_cast<MapIndicatorHUD*>(mapIndicatorHUD)) m->deInit();
    if (auto* s = dynamic_cast<SquareMiniMap*>(squareMiniMap)) s->deInit();
    if (goalNode) {
        if (engine::Ref* t = goalNode->getUserObject()) t->release();
        goalNode->setUserObject(nullptr);
        goalNode = nullptr;
    }
    bestPlayerTimer = -1.f;
    if (CVoiceMgr* v = CVoiceMgr::Instance(); v && voiceEnabled) v->QuitTeamRoom(5000);
}

// ---------------------------------------------------------------------------------------------
// Layout

void UILayer::initBattleHUD(bool watching, bool battleRoyale) {
    hudRoot = HelpFunc::CreateUINode("Gui/BattleHUD_1.csb", false);
    if (!hudRoot) {
        engine::log("UILayer: the HUD layout is missing; the HUD shows nothing");
        return;
    }
    remainTimeHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    treasureHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    demonHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    opHudTimeline = runTimeline(hudRoot, "Gui/BattleHUD_1.csb");
    HelpFunc::ResetRootSize(hudRoot);
    HelpFunc::RePosAllNode(hud("Root"), false);
    addChild(hudRoot, 0, "BattleHUD");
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
        comboTimeline = dynamic_cast<engine::Timeline*>(comboNode->getActionByTag(comboNode->getTag()));
        if (comboTimeline) {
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
        spine->setPosition(s.width / 2.f, s.height / 2.f + 100.f);
        hudRoot->addChild(spine, 0, "CombineSkillSpine");
    }

    chatNode = hud("Root/Node_LB/Chat");
    if (chatNode) {
        chatList = dynamic_cast<engine::ui::ListView*>(chatNode->getChildByName("List"));
        if (chatList) {
            if (auto* cell = dynamic_cast<engine::ui::Widget*>(chatList->getChildByName("Cell"))) {
                cell->setVisible(false);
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

void UILayer::initSkillBar() {
    engine::Node* skill = hud("Root/Node_MB/Skill");
    if (!skill || !skill->isVisible()) return;
    skillBarShown.clear();
    for (std::size_t i = 0; i < 5; ++i) {
        const int n = SKILL_NUM_IN_SKILL_BAR[i];
        skillBarPanels[i] = skill->getChildByName("P" + std::to_string(n));
        if (!skillBarPanels[i]) continue;
        for (int k = 1; k <= n; ++k)
            skillBarIcons[i][k - 1] =
                dynamic_cast<engine::ui::ImageView*>(skillBarPanels[i]->getChildByPath(std::to_string(k) + "/Icon"));
    }
    onTouchEnd(skill->getChildByName("Btn_Hot"),
               [this](engine::Ref* s) { onClickSkillTips(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    skillToolTips = skill->getChildByName("ToolTips");
    if (!skillToolTips) return;
    if (auto* box = dynamic_cast<engine::ui::Layout*>(skillToolTips)) box->setLayoutType(engine::ui::Layout::Type::Relative);
    skillToolTips->setVisible(false);
    // The icon and the tip keep their place from the top left as the box grows with its text.
    for (const char* name : {"Icon", "Tip"}) {
        auto* w = dynamic_cast<engine::ui::Widget*>(skillToolTips->getChildByName(name));
        if (!w) continue;
        auto* param = engine::ui::RelativeLayoutParameter::create();
        param->setAlign(engine::ui::RelativeLayoutParameter::Align::ParentTopLeft);
        param->setMargin(engine::ui::Margin(w->getPositionX(), w->getPositionY(), 0.f, 0.f));
        w->setLayoutParameter(param);
    }
}

void UILayer::initSkillTips() {
    for (int i = 1; i <= 4; ++i) {
        engine::Node* cell = hud("Root/Node_LT/Floor/Skill/Cell_" + std::to_string(i));
        if (!cell) continue;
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
            info->setVisible(mapType() == 2 && mapKind() != 2 && mapKind() != 3);
        }
    }
    initMiniMap();
}

void UILayer::initVoiceUI() {
    engine::Node* mic = hud("Root/Node_RT/Chat");
    engine::Node* speaker = hud("Root/Node_RT/Speaker");
    const SParseValueInfo* camp1 = mapInfo().GetParseValue("V_I_Value_Camp1Count");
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
    if (matchState() == BattleManager::kRunning) {
        runAction(engine::Sequence::create({engine::DelayTime::create(kTaskPageDelay), engine::CallFunc::create([this] {
                                                show(taskPage1, false);
                                                show(taskPage2, true);
                                            })}));
    }
    auto tagButton = [this](engine::Node* b, int tag) {
        if (!b) return;
        b->setTag(tag);
        onTouchEnd(b, [this](engine::Ref* s) {
            onClickTaskSwitchButton(s, static_cast<int>(engine::ui::TouchEventType::Ended));
        });
    };
    tagButton(task->getChildByPath("Quest/Page_2/Btn_Show"), 1);
    tagButton(task->getChildByPath("Quest/Page_1/Btn_Hide"), 2);
    for (int n = 3; n >= 1; --n) {
        const auto* row = zeph::xconf::TableConfigs::get<config::task::PlayerGuidanceTaskConfig>((g * 3 + n) * 10000 + 108);
        if (!row) continue;
        setTaskData(n, row->Description, 0, row->TargetCount);
        setTaskData(row->Description, 0, row->TargetCount, false);
        taskRows.push_back(row);
        taskProgress.push_back(0);
    }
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
        updatePVELevelInfo();
    }
}

void UILayer::initWatchHUD() {
    const bool spectating = HudMakers::get().spectateMode() == 1;
    engine::Node* o = HudMakers::get().make(spectating ? "BattleHUD_Spectator" : "BattleHUD_OB");
    if (!o) return;
    (spectating ? spectatorHud : obHud) = o;
    addChild(o, 0, spectating ? "BattleHUD_Spectator" : "BattleHUD_OB");
    HudMakers::get().setOverlayTimes(o, battleTimes[PREPARE], battleTimes[LAST_PREPARE], battleTimes[GAME_LIMIT]);
}

void UILayer::initPUBGHUD() {
    pubgHud = HudMakers::get().make("BattleHUD_PUBG");
    if (!pubgHud) return;
    addChild(pubgHud, 0, "BattleHUD_PUBG");
    pubgMiniMapNode = pubgHud->getChildByPath("BattleHUD_PUBG/Root/Node_MT/MiniMap");
    if (!pubgMiniMapNode) return;
    pubgMiniMapNode->setVisible(false);
    pubgBarLeft = pubgMiniMapNode->getChildByName("Bar_L");
    pubgBarRight = pubgMiniMapNode->getChildByName("Bar_R");
    pubgLocationSlider = pubgMiniMapNode->getChildByName("Location");
    setPercent(pubgBarLeft, 0.f);
    setPercent(pubgBarRight, 0.f);
}

void UILayer::initStickPanel() {
    stick = Stick::createStick();
    if (!stick) return;
    addChild(stick, 0, "Stick");
    stick->setVisible(UpdateIniConfig::WIN_PLATFORM <= 1 && !RoleInfoManager::s_Instance.m_watching);
}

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
        list->removeAllItems();
        const std::size_t rows =
            zeph::xconf::TableConfigs::getTableConf_internal(config::common::QuickChatConfig::runtime_typeid()).size();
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
            item->setTag(static_cast<int>(k) + 1);
            setText(item->getChildByName("Tag"), row->Title);
        }
    }
    expressionPanel = quickTalkPanel->getChildByName("Expression");
    quickTalkPanel->setVisible(false);
    show(chatInputPanel, false);
    auto* keys = engine::EventListenerKeyboard::create();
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
        squareMiniMap = HudMakers::get().make("SquareMiniMap");
        if (squareMiniMap) {
            squareMiniMap->setContentSize(map->getContentSize());
            map->addChild(squareMiniMap, 0, "SquareMap");
        }
    }
    onTouchEnd(button, [this](engine::Ref* s) { onClickMiniMap(s, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    HelpFunc::SetButtonBright(button, open);
}

void UILayer::onClickMiniMap(engine::Ref* sender, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (shown(miniMapNode)) {
        miniMapNode->setVisible(false);
        HelpFunc::SetButtonBright(button, false);
        engine::UserDefault::getInstance().setBoolForKey("OPEN_SQUAREMINIMAP", false);
    } else {
        if (squareMiniMap) squareMiniMap->update(0.f);
        show(miniMapNode, true);
        HelpFunc::SetButtonBright(button, true);
        engine::UserDefault::getInstance().setBoolForKey("OPEN_SQUAREMINIMAP", true);
    }
}

// ---------------------------------------------------------------------------------------------
// Operations the world layer and the scene call

void UILayer::setWeight(int weight, bool showIt) {
    if (!weightNode) return;
    weightNode->setVisible(showIt);
    std::string t = TextFormatUtil::getSingleton()->formatText(text(318), weight);
    setText(weightNode, t);
    for (engine::Node* c : weightNode->getChildren()) setText(c, t);
}

void UILayer::showPveDamage(engine::Vec2 position, int kind, int damage) {
    // Only the two looks exist: another kind would add a node that shows nothing.
    if (!hudRoot || (kind != 0 && kind != 1)) return;
    engine::Node* number = HudMakers::get().make("BattleHUD_PveDamage");
    if (!number) return;
    const engine::Size w = engine::Director::getInstance().getWinSize();
    number->setPosition(position.x - w.width / 2.f, position.y - w.height / 2.f + 60.f);
    hudRoot->addChild(number, 0, "BattleHUD_PveDamage");
    if (auto* d = dynamic_cast<BattleHUD_PveDamage*>(number)) d->showDamage(kind, damage);
}

void UILayer::setTime(float prepare, float lastPrepare, float gameLimit, float extra) {
    battleTimes = {prepare, lastPrepare, gameLimit, extra, -1.f};
    for (engine::Node* o : {obHud, spectatorHud})
        if (o) HudMakers::get().setOverlayTimes(o, prepare, lastPrepare, gameLimit);
    overtimeActive = false;
    clockOvertimeSeen_ = false;
}

float UILayer::getTime(TimeType type) const {
    if (type < 0 || type >= TIME_TYPE_COUNT) return 0.f;
    return battleTimes[static_cast<std::size_t>(type)];
}

void UILayer::checkNoticeList(float) {
    if (!hudRoot) return;
    killNoticeShowing = false;
    show(killInfoNode, false);
}

void UILayer::endSpectator() {
    if (!spectatorHud) return;
    spectatorHud->setLocalZOrder(1);
    HudMakers::get().endSpectator(spectatorHud);
}

// ---------------------------------------------------------------------------------------------
// Clock and countdown bar

bool UILayer::isSenNaru() { return mapType() == 2 && mapInfo().GetRoomType() == 2; }

int UILayer::GetSelfTeamIndex() {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownSeat());
    return p ? p->common.camp : -1;
}

bool UILayer::CanShowCDBarUI() const {
    return battle() && countDownMode() && mapKind() != 2 && mapKind() != 3 && mapType() != 7;
}

void UILayer::initTime(bool battleRoyale) {
    const bool cd = countDownMode();
    timeText = hud("Root/Node_MT/Time");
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
        readyTimeNode->setVisible(matchState() == BattleManager::kWaitPrepare);
        readyTimeNumText = readyTimeNode->getChildByName("Num");
        readyTimeTagText = readyTimeNode->getChildByName("Tag");
    }
}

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
        remainBarWidth = toInt(remainTimeBar->getContentSize().width);
    }
    scoreBar = countDownBarNode->getChildByName("Bar_Score");
    show(scoreBar, true);
    for (TeamPointUI* p : teamPoints) delete p;
    teamPoints.clear();
    auto* first = new TeamPointUI;
    first->widget = countDownBarNode->getChildByName("TeamPoint");
    if (first->widget) {
        first->widget->setVisible(false);
        first->icon = dynamic_cast<engine::ui::ImageView*>(first->widget->getChildByName("Icon"));
        first->score = first->widget->getChildByName("Score");
    }
    teamPoints.push_back(first);
    teamPoint2 = countDownBarNode->getChildByName("TeamPoint_2");
    if (teamPoint2) {
        teamPoint2Icon = dynamic_cast<engine::ui::ImageView*>(teamPoint2->getChildByName("Icon"));
        teamPoint2Score = teamPoint2->getChildByName("Score");
    }
}

void UILayer::updateTime(float dt) {
    if (countDownMode()) updateTime_CountDown(dt);
    else updateTime_ConstTime(dt);
}

void UILayer::updateTime_ConstTime(float) {
    const BattleManager* bm = battle();
    if (!bm) return;
    const int state = bm->getMatchState();
    MatchClock& clock = MatchClock::Instance();
    // The time, the single-game end and overtime are the model's clock: every client decides
    // them on the same logic frame. The HUD only shows what it decided.
    const float r = (state >= 0 && state <= 2) ? std::max(0.f, clock.remaining()) : 0.f;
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
    const int whole = toInt(r);
    if (overtimeActive) setText(timeText, fmt("%d", whole));
    else {
        char b[32];
        std::snprintf(b, sizeof b, "%.2d:%.2d", whole / 60, whole % 60);
        setText(timeText, b);
    }
    setText(readyTimeNumText, fmt("%d", whole));

    if (whole % 60 == 0 && whole / 60 == 1 && !lastMinuteMusicStarted && state == BattleManager::kRunning) {
        ViewScene::get().stopMusic();
        ViewScene::get().playMusic(ViewScene::get().battleMusic(2));
        lastMinuteMusicStarted = true;
    }

    if (isSenNaru() && state == BattleManager::kRunning && gameLayer) {
        ViewEntity* v = gameLayer->getViewEntityByKey(gameLayer->getMainHeroKey());
        if (r >= 180.f && r <= 181.f) {
            if (v && v->getLevel() <= 4) playStageTips(text(20501));
        } else if (r >= 60.f && r <= 61.f && v) {
            // The model keeps the list sorted; the HUD only reads its head.
            const auto& all = PlayerInfoManager::Instance().getAllInfos();
            const bool leads = !all.empty() && all.front()->common.camp == v->getCamp();
            playStageTips(text(leads ? 20505 : 20506));
        }
    }

    if ((state == BattleManager::kRunning && r <= 12.f) || (state == BattleManager::kPrepare && r <= 11.f)) {
        if (whole != toInt(r + 1.f / 30.f + 0.00002f)) {
            playRemainTimeAnim(r >= 11.f);
            setText(remainTimeText, std::to_string(whole % 60));
            if (state == BattleManager::kPrepare && whole == 10) {
                ViewScene::get().stopMusic();
                ViewScene::get().playEvent("event:/UI/countdown-island", 1.f);
            }
        }
        if (state == BattleManager::kRunning && whole % 60 == 10 && countdownSoundId < 0)
            countdownSoundId = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
    }
}

void UILayer::playRemainTimeAnim(bool wordOnly) {
    show(remainTimeWord, wordOnly);
    show(remainTimeText, !wordOnly);
    show(timeText, false);
    show(overtimeNode, false);
    show(readyTimeNode, false);
    if (!wordOnly && remainTimeHudTimeline) remainTimeHudTimeline->play("Anim_RemainTime", false);
}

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

void UILayer::layOutCountdownMarker(engine::Node* marker, engine::Node* scoreText, float x, const std::string& t) {
    if (marker) marker->setPosition(x + 19.f, marker->getPositionY());
    setText(scoreText, t);
}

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
        if (cdLastLogicTime != 0.f) {
            elapsed = now - cdLastLogicTime;
            secondChanged = toInt(t) != toInt(t - elapsed);
        }
        cdLastLogicTime = now;
        t -= elapsed;
        if (t < 0.f) {
            t = -1.f;
            return;
        }
        if (!editor && t > 10.f) {
            const std::string secs = std::to_string(toInt(t)) + "s";
            setText(targetScoreText, secs);
            const float full = bm->getCountDownTime(0);
            const float ratio = full > 0.f ? t / full : 0.f;
            setPercent(remainTimeBar, static_cast<float>(toInt(ratio * 100.f)));
            const float x = ratio * static_cast<float>(remainBarWidth);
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
            return target != 0 ? static_cast<float>(score) * static_cast<float>(remainBarWidth) / static_cast<float>(target)
                               : 0.f;
        };
        int best = 0;
        bool any = false;
        for (const CampInfo* c : camps) {
            const int score = c->total();
            if (!any || score > best) best = score;
            any = true;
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
    if (countdownSoundId < 0 && toInt(battleTimes[COUNTDOWN]) == 10) {
        if (CanShowCDBarUI()) {
            show(countDownBarNode, false);
            StartCDJumpDigit(bm->getCountDownCamp(), true);
        } else {
            countdownSoundId = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
        }
    }
}

void UILayer::StartCDJumpDigit(int camp, bool withSound) {
    tint(remainTimeText, GetCampColor(camp));
    show(remainTimeText, true);
    if (withSound) countdownSoundId = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
}

void UILayer::SwitchCDBarStatus(CDBarStatus status) {
    const int own = GetSelfTeamIndex();
    const BattleManager* bm = battle();
    switch (status) {
        case CD_SCORE:
            show(scoreBar, true);
            show(remainTimeBar, false);
            if (!teamPoints.empty()) show(teamPoints[0]->widget, false);
            for (std::size_t i = 1; i < teamPoints.size(); ++i)
                show(teamPoints[i]->widget, static_cast<int>(i) != own);
            show(countDownBarNode, true);
            break;
        case CD_COUNTING: {
            show(scoreBar, false);
            show(remainTimeBar, true);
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
        default:
            show(countDownBarNode, false);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Rankings

int UILayer::GetTeamCount() {
    if (mapKind() == 2 || mapKind() == 3 || mapType() == 7) return ViewScene::get().playEditorTeamCount();
    auto value = [](const std::string& name) {
        const SParseValueInfo* p = mapInfo().GetParseValue(name);
        return p ? p->GetValue(nullptr) : 0;
    };
    const int all = value("V_I_Value_AllCampCount");
    int nonZero = 0;
    int only = 0;
    for (int c = 1; c <= 5; ++c) {
        if (value("V_I_Value_Camp" + std::to_string(c) + "Count") != 0) {
            ++nonZero;
            only = c;
        }
    }
    if (nonZero == 1 && only == 1) {
        // Counts come from the map's own values, and a downloaded map can hold any: INT_MIN / -1
        // traps, so divide wide and hold the answer at an int's top.
        const int64_t one = value("V_I_Value_Camp1Count");
        if (one == 0) return 0;
        return static_cast<int>(std::clamp<int64_t>(all / one, INT32_MIN, INT32_MAX));
    }
    return nonZero;
}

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
    tint(teamRankLocalNameText, kGreen);
    tint(teamRankLocalScoreText, kGreen);
    tint(teamRankLocalRankText, kGreen);
    show(n->getChildByName("Boss"), false);
    return n;
}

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
    const int slot = p ? p->voiceState + 2 : -1;
    for (std::size_t v = 0; v < 5; ++v) show(rankVoiceIcons[v][i], p && static_cast<int>(v) == slot);
}

void UILayer::updateNormalRanking() {
    if (mapType() == 7) return;
    // The order is the model's (sorted in its own step); the HUD never sorts it.
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    const int seat = ownSeat();
    if (const PlayInfo* self = pm.getPlayInfoByIndex(seat)) {
        setText(localRankText, self->common.rank == 0 ? std::string() : std::to_string(self->common.rank));
        setText(localScoreText, std::to_string(DemonDataInstance::getTotalScoreByPlayerIndex(seat)));
        setText(localNameText, simpleName(self->common.nickName));
        if (localFlagImage)
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, localFlagImage,
                                          self->common.nationalFlag);
    }
    const auto& all = pm.getAllInfos();
    ViewEntity* mainView = gameLayer ? gameLayer->getViewEntityByKey(gameLayer->getMainHeroKey()) : nullptr;
    const bool cd = countDownMode();
    for (std::size_t i = 0; i < 9; ++i) {
        if (i >= all.size()) {
            setPlayerVisible(false, static_cast<int>(i));
            continue;
        }
        const PlayInfo* p = all[i];
        if (rankNameTexts[i]) rankNameTexts[i]->setTag(p->common.seatIndex);
        setPlayerVisible(true, static_cast<int>(i));
        show(rankVipNodes[i], p->monthCard);
        setText(rankNameTexts[i], simpleName(p->common.nickName));
        setText(rankScoreTexts[i], fmt("%d", DemonDataInstance::getTotalScoreByPlayerIndex(p->common.seatIndex)));
        if (rankFlagImages[i])
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, rankFlagImages[i],
                                          p->common.nationalFlag);
        if (!mainView) continue;
        if (p->common.camp == mainView->getCamp()) {
            tint(rankNameTexts[i], kGreen);
            tint(rankScoreTexts[i], kGreen);
            tint(rankPlaceTexts[i], kGreen);
            const int slot = p->voiceState + 2;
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
        if (!backs[k] || used[k] >= 3) continue;
        engine::Node* slot = backs[k]->getChildByName("Name_" + std::to_string(++used[k]));
        show(slot, true);
        setText(slot, simpleName(p->common.nickName));
    }
}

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

void UILayer::initCampScoreRankingData() {
    if (!campScoreRankingNode || GetTeamCount() != 2) return;
    engine::Node* n = campScoreRankingNode;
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
            tint(t, (k + 2) / 3 == own ? kGreen : kWhite);
            show(t, false);
        }
    }
    for (int i = 1; i <= 3; ++i)
        loadFrame(n->getChildByName("_Team_" + std::to_string(i)), i == own ? "Goal/team_me.png" : "Goal/team_enemy.png");
    updateCampScoreRankingPlayer();
    const BattleManager* bm = battle();
    if (mapType() != 7 && bm && (bm->getRankingFlags() & (1u << 19)) != 0) updateCampScoreRankingScore();
}

void UILayer::updateCampScoreRankingPlayer() {
    if (!campScoreRankingNode || GetTeamCount() != 2) return;
    engine::Node* n = campScoreRankingNode;
    std::array<int, 4> seen{};
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        const int camp = p->common.camp;
        if (camp < 1 || camp > 3) continue;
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

void UILayer::updateCampScoreRankingScore() {
    const BattleManager* bm = battle();
    if (!campScoreRankingNode || mapType() == 7 || !bm || (bm->getRankingFlags() & (1u << 19)) == 0) return;
    if (GetTeamCount() == 2) updateCampScoreRankingScoreFor2P();
    else updateCampScoreRankingScoreForMulti();
}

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
        if (score > best || (score == best && frame > bestFrame)) {
            leader = i;
            best = score;
            bestFrame = frame;
        }
        setText(scoreText, std::to_string(score));
        if (score != 0 && score != scoreText->getTag()) {
            if (engine::Node* holder = n->getChildByPath("Score/Particle_" + s)) {
                auto* ps = dynamic_cast<engine::ParticleSystem*>(holder->getChildByName("particle"));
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

// ---------------------------------------------------------------------------------------------
// Per-frame update

void UILayer::updateUILayer(float dt) {
    if (quickChatLimitCount > 0) {
        quickChatLimitTimer -= dt;
        if (quickChatLimitTimer <= 0.f) {
            --quickChatLimitCount;
            if (quickChatLimitCount > 0) quickChatLimitTimer = kQuickChatStep;
        }
    }
    if (chatList && !chatList->getItems().empty()) {
        chatLineTimer += dt;
        if (chatLineTimer >= kChatLineLife) {
            chatList->removeItem(0);
            chatLineTimer = 0.f;
        }
    }
    updateBattleHUD(dt);
    updatePUGEProgress(dt);
    updateHeroDataPanel();
    if (mapIndicatorHUD) mapIndicatorHUD->update(dt);
    if (selectHero) selectHero->update(dt);
    if (respawnPanel) respawnPanel->update(dt);
    if (obHud) obHud->update(dt);
    if (spectatorHud) spectatorHud->update(dt);
    if (pubgHud) pubgHud->update(dt);
    if (skillPanel) skillPanel->update(dt);
    closeEndedPveOffer();
    if (globalInfoTimeMs >= 1) {
        globalInfoTimeMs = toInt(static_cast<float>(globalInfoTimeMs) - dt * 1000.f);
        if (globalInfoTimeMs <= 0 && wholeTipsTimeline) wholeTipsTimeline->play("animation1", false);
    }
    updateBossBlood();
}

void UILayer::updateBattleHUD(float dt) {
    ViewSceneLinks& scene = ViewScene::get();
    if (scene.hasGameScene() && scene.isBattleRunning()) {
        if (CVoiceMgr* v = CVoiceMgr::Instance(); v && voiceEnabled) v->Update(dt);
        updatePlayerInfo();
        const BattleManager* bm = battle();
        if (bm && !bm->isExercise()) {
            updateTime(dt);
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
    if (shown(miniMapNode) && squareMiniMap) squareMiniMap->update(dt);
    if (!killNoticeShowing && !killNoticeQueue.empty()) {
        ContinuekillEventArgs first = killNoticeQueue.front();
        killNoticeQueue.pop_front();
        onContinueKill(first);
    }
    updateSkills();
    if (!taskGroupReported) updateTaskUI();
    if (mapType() == 7) updatePVELevelUI();
}

void UILayer::sendCGetBestPlayer() {
    if (bestPlayerReceived) return;
    pto::room::CGetBestPlayer m;
    m.set_maplevel(mapType());
    if (!data::LogicLink::send(m)) engine::log("UILayer: the best-player request was not sent");
}

bool UILayer::onContinueKill(const LogicEventArgs& a) {
    const auto& k = static_cast<const ContinuekillEventArgs&>(a);
    if (k.killCount == 2 || k.killCount == 3) return false;
    if (killNoticeShowing) {
        killNoticeQueue.push_back(k);
        return false;
    }
    killNoticeShowing = true;
    if (gameLayer && killInfoNode) {
        const int mainKey = gameLayer->getMainHeroKey();
        killInfoNode->setVisible(true);
        engine::Node* killer = killInfoNode->getChildByName("Killer");
        engine::Node* dead = killInfoNode->getChildByName("Dead");
        setText(killer, simpleName(k.killerName));
        setText(dead, simpleName(k.killedName));
        loadFrame(killInfoNode->getChildByName("Word"), fmt("Ver_4/Texture/Word/jisha_%d.png", k.killCount));
        constexpr engine::Color4B green{0, 255, 0, 255}, red{255, 0, 0, 255};
        const PlayInfo* mainInfo = PlayerInfoManager::Instance().getPlayInfoByKey(mainKey);
        tint(killer, mainInfo && k.value1 == mainInfo->common.camp ? green : red);
        tint(dead, mainInfo && k.value2 == mainInfo->common.camp ? green : red);
    }
    scheduleOnce([this](float d) { checkNoticeList(d); }, kKillNoticeTime, "checkNoticeList");
    return true;
}

void UILayer::removeGlobalInfo() {
    if (wholeTipsTimeline) wholeTipsTimeline->play("animation1", false);
}

int UILayer::royaleLocation(const std::array<float, 8>& v, float hx, float hy) {
    const float sx = v[0], sy = v[1], hs = v[2] / 2.f, mx = v[3], my = v[4], hm = v[5] / 2.f;
    const float sl = sx - hs, sr = sx + hs, sb = sy - hs, st = sy + hs;
    const float ml = mx - hm, mr = mx + hm, mb = my - hm, mt = my + hm;
    if (hx >= sl && hx <= sr && hy >= sb && hy <= st) {
        const float dx = hx - sx, dy = hy - sy;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Along the ray from the centre the edge is met on the axis that leaves first.
        const float far = std::max(std::fabs(dx), std::fabs(dy));
        const float e = far > 0.f ? hs * d / far : hs;
        if (e == 0.f) return 100;
        return toInt(100.f - 25.f * d / e);
    }
    if (hx >= mr || hx <= ml || hy >= mt || hy <= mb) return 0;
    auto part = [](float num, float den) { return den == 0.f ? 0 : toInt(num * 75.f / den); };
    int best = -1;
    auto take = [&best](int value) { best = best < 0 ? value : std::min(best, value); };
    if (hx > sr) take(part(mr - hx, mr - sr));
    if (hx < sl) take(part(ml - hx, ml - sl));
    if (hy >= st) take(part(mt - hy, mt - st));
    if (hy <= sb) take(part(mb - hy, mb - sb));
    return best < 0 ? 0 : best;
}

void UILayer::updatePUGEProgress(float) {
    if (!gameLayer || !shown(pubgMiniMapNode) || !pubgBarLeft || !pubgBarRight || !pubgLocationSlider) return;
    ViewEntity* v = gameLayer->getViewEntityByKey(gameLayer->getMainHeroKey());
    const BattleManager* bm = battle();
    if (!v || !bm) return;
    const float D = pubgProgressValues[6], B = pubgProgressValues[7];
    const float F = static_cast<float>(bm->getFrameCount());
    setPercent(pubgBarRight, 25.f);
    if (D > 0.f && F - B <= D) setPercent(pubgBarLeft, (F - B) * 75.f / D);
    const engine::Vec2 h = v->getPosWithLogicHero();
    setPercent(pubgLocationSlider, static_cast<float>(royaleLocation(pubgProgressValues, h.x, h.y)));
    if (F - B > D) pubgProgressValues[6] = -1.f;
}

int UILayer::pingLevel(int p, const std::vector<int>& t) {
    if (p < 0) return 0;
    // Fewer than four thresholds leave the missing levels out of reach.
    for (std::size_t i = 0; i < 4; ++i)
        if (i < t.size() && p <= t[i]) return 4 - static_cast<int>(i);
    return 0;
}

std::string UILayer::pingText(int p) {
    const auto u = static_cast<unsigned>(p);
    return std::to_string(u < 10u ? 10 : (u > 420u ? 420 : p));
}

void UILayer::updatePing(float dt) {
    pingTimer += dt;
    if (pingTimer < 1.f) return;
    pingTimer = 0.f;
    BattleNet* net = BattleNet::Instance();
    int p = net ? net->GetPingInMS() : -1;
    setText(netPingText, fmt("Ping: %d ms", p));
    ViewSceneLinks& scene = ViewScene::get();
    if (scene.hasGameScene()) {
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
    show(wifiNode, true);
    show(signalNode, false);
    for (std::size_t k = 0; k < 4; ++k) {
        show(signalBars[k], level == static_cast<int>(k) + 1);
        show(wifiBars[k], level == static_cast<int>(k) + 1);
    }
    setText(pingMsText, pingText(p));
}

void UILayer::updatePhoneState(float dt) {
    updatePing(dt);
    if (!batteryBar || !batteryPercentText) return;
    phoneStateTimer += dt;
    if (phoneStateTimer <= 2.f) return;
    const float b = DeviceManager::s_Instance.GetBatteryLevel() * 100.f;
    setPercent(batteryBar, b);
    setText(batteryPercentText, std::to_string(toInt(b)) + "%");
    phoneStateTimer = 0.f;
}

void UILayer::playTreasureAnim() {
    if (treasureHudTimeline) {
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
    if (!playerInfoPanel) {
        engine::Node* panel = HelpFunc::CreateUINode("Gui/BattleHUD_PlayerInfo.csb", false);
        if (!panel) return;
        HelpFunc::ResetRootSize(panel);
        HelpFunc::ResetRootSize(panel->getChildByName("Root"));
        HelpFunc::RePosAsMM(panel->getChildByName("Root"));
        HelpFunc::RePosAsMM(panel->getChildByPath("Root/Wnd"));
        addChild(panel, 1, "PlayerInfo");
        playerInfoPanel = panel;
        playerInfoDrawn_ = false;
        for (const char* close : {"Root/Wnd/Btn_Close", "Root/Space"})
            onTouchEnd(panel->getChildByPath(close), [this](engine::Ref* s) {
                onClickClosePlayerInfo(s, static_cast<int>(engine::ui::TouchEventType::Ended));
            });
    }
    updatePlayerInfo();
}

void UILayer::onClickClosePlayerInfo(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended) || !playerInfoPanel) return;
    playerInfoPanel->removeFromParent();
    playerInfoPanel = nullptr;
}

namespace {
const config::skill::HeroSkillConfig* skillRow(int id) {
    return zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(id);
}
std::string skillIcon(int id, const char* fallback) {
    const auto* row = skillRow(id);
    return row && !row->Icon.empty() ? row->Icon : std::string(fallback);
}
}  // namespace

std::vector<int> UILayer::playerInfoState() const {
    // Everything the window shows, in the order it shows it: an unchanged state needs no redraw.
    std::vector<int> st;
    const BattleManager* bm = battle();
    const bool views = gameLayer && ViewScene::get().hasGameScene();
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        if (p->common.camp < 1 || p->common.camp > 3) continue;
        ViewEntity* v = views ? gameLayer->getViewEntityByKey(p->common.key) : nullptr;
        const Entity* e = bm ? bm->findEntityByKey(p->common.key) : nullptr;
        const Entity* hero = bm ? bm->findHeroByKey(p->common.key) : nullptr;
        const BattleData* d = BattleDataManager::Instance().getBattleDataByKey(p->common.key);
        st.insert(st.end(), {p->common.seatIndex, p->common.camp, p->common.rank, p->score, p->kills, p->deaths,
                             p->assists, p->common.nationalFlag, v && v->demonFlag, e ? e->getLevel() : -1,
                             d ? d->skin : -1, p->pet.ids[0], hero ? ViewEntityLook::get().getExtraSkillId(*hero) : -1});
        if (const auto* h = dynamic_cast<const Hero*>(hero)) {
            std::vector<int> chosen;
            h->getSkillRandom().GetSelectedSkillsID(&chosen);
            st.push_back(static_cast<int>(chosen.size()));
            st.insert(st.end(), chosen.begin(), chosen.end());
        }
        st.push_back(static_cast<int>(std::hash<std::string>{}(p->common.nickName)));
    }
    return st;
}

void UILayer::updatePlayerInfo() {
    if (!playerInfoPanel) return;
    std::vector<int> st = playerInfoState();
    if (playerInfoDrawn_ && st == playerInfoShown_) return;
    playerInfoShown_ = std::move(st);
    playerInfoDrawn_ = true;
    std::array<int, 4> rank{}, best{}, cells{};
    std::array<engine::Node*, 4> teams{};
    for (int t = 1; t <= 3; ++t) {
        engine::Node* team = playerInfoPanel->getChildByPath("Root/Wnd/Playerinfo/Team_" + std::to_string(t));
        teams[static_cast<std::size_t>(t)] = team;
        if (!team) continue;
        setText(team->getChildByName("Tag_Rank"), "0");
        setText(team->getChildByName("Num"), "0");
        for (int k = 1; k <= 3; ++k) show(team->getChildByName("P" + std::to_string(k)), false);
    }
    const BattleManager* bm = battle();
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        const int camp = p->common.camp;
        if (camp < 1 || camp > 3) continue;
        const auto t = static_cast<std::size_t>(camp);
        if (cells[t] >= 3) continue;
        engine::Node* cell = teams[t] ? teams[t]->getChildByName("P" + std::to_string(++cells[t])) : nullptr;
        rank[t] = p->common.rank;
        best[t] = std::max(best[t], p->score);
        if (!cell) continue;
        cell->setVisible(true);
        setText(cell->getChildByName("Name"), simpleName(p->common.nickName));
        if (engine::Node* flag = cell->getChildByPath("Head/Flag"))
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, p->common.nationalFlag);
        bool demon = false;
        if (gameLayer && ViewScene::get().hasGameScene())
            if (ViewEntity* v = gameLayer->getViewEntityByKey(p->common.key)) demon = v->demonFlag;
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
    if (!gameLayer || !bm) return;
    const Entity* hero = bm->findHeroByKey(gameLayer->getMainHeroKey());
    if (!hero) return;
    const EntityLook& look = ViewEntityLook::get();
    const int n = mapInfo().GetMaxSkillNum();
    const int extraId = look.getExtraSkillId(*hero);
    const bool extra = extraId >= 1 && mapType() != 7;
    const int size = extra ? n + 1 : n;
    int chosen = -1;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!skillBarPanels[i]) continue;
        const bool it = SKILL_NUM_IN_SKILL_BAR[i] == size && chosen < 0;
        skillBarPanels[i]->setVisible(it);
        if (it) chosen = static_cast<int>(i);
    }
    if (chosen < 0) return;
    // Runs every render frame; the icons change only with the bar and the skills bound.
    const std::vector<int> bound = look.getBoundSkills(*hero);
    std::vector<int> shown{chosen, extra ? extraId : 0};
    shown.insert(shown.end(), bound.begin(), bound.end());
    if (shown == skillBarShown) return;
    skillBarShown = std::move(shown);
    engine::ui::ImageView** icons = skillBarIcons[static_cast<std::size_t>(chosen)];
    if (extra && skillRow(extraId)) loadFrame(icons[0], skillIcon(extraId, "skill_icon/wujineng.png"));
    const int first = extra ? 1 : 0;
    for (int i = 0; i < n && first + i < size; ++i)
        loadFrame(icons[first + i],
                  i < static_cast<int>(bound.size()) ? skillIcon(bound[static_cast<std::size_t>(i)], "skill_icon/wujineng.png")
                                                     : "skill_icon/wujineng.png");
}

void UILayer::onClickSkillTips(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended) || !skillToolTips) return;
    if (skillToolTips->isVisible()) skillToolTips->setVisible(false);
    else showSkillTips();
}

void UILayer::updateTaskUI() {
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    if (mapType() == 7 || !guide || guide->fresherTask > 3 || mapInfo().GetRoomType() != 2 || mapType() != 2) return;
    if (taskRows.size() < 3 || taskProgress.size() < 3) return;
    const int seat = ownSeat();
    const PlayInfo* self = PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
    const BattleData* stats = self ? BattleDataManager::Instance().getBattleDataByKey(self->common.key) : nullptr;
    const BattleManager* bm = battle();
    const Entity* hero = (bm && gameLayer) ? bm->findHeroByKey(gameLayer->getMainHeroKey()) : nullptr;
    for (int i = 2; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        const auto* row = taskRows[k];
        int& progress = taskProgress[k];
        if (self) {
            switch (row->StatType) {
                case 1: progress = self->assists; break;
                case 2: progress = DemonDataInstance::getTotalScoreByPlayerIndex(seat); break;
                case 3: progress = self->kills; break;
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
    if (finished) {
        k = 2;
        currentTaskIndex = 2;
    }
    const auto* cur = taskRows[static_cast<std::size_t>(k)];
    if (currentTaskIndex == k) {
        if (taskSwitchPending) setTaskData(cur->Description, taskProgress[static_cast<std::size_t>(k)], cur->TargetCount, false);
    } else if (taskSwitchPending) {
        taskSwitchPending = false;
        currentTaskIndex = k;
        const auto* done = taskRows[static_cast<std::size_t>(k - 1)];
        setTaskData(done->Description, taskProgress[static_cast<std::size_t>(k - 1)], done->TargetCount, true);
    }
    if (finished && !taskGroupReported) {
        pto::common::CUpdateFresherTask m;
        m.set_value(static_cast<uint32_t>(guide->fresherTask + 1));
        if (!data::LogicLink::send(m)) {
            // Not reported: the next frame sends again; the player hears of it once.
            if (!fresherTaskRefused_) MessageTip::CreateTips(text(kSendRefusedText));
            fresherTaskRefused_ = true;
            return;
        }
        taskGroupReported = true;
        runAction(engine::Sequence::create({engine::DelayTime::create(kTaskSwitchDelay), engine::CallFunc::create([this] {
                                                show(taskPage1, false);
                                                show(taskPage2, true);
                                            })}));
    }
}


void UILayer::setTaskData(int n, const std::string& t, int progress, int target) {
    if (!taskPage1) return;
    engine::Node* cell = taskPage1->getChildByName("Cell_" + std::to_string(n));
    if (!cell) return;
    const bool done = progress >= target;
    const std::string count = std::to_string(std::min(progress, target)) + "/" + std::to_string(target);
    setText(cell->getChildByName("Tag_1"), t);
    setText(cell->getChildByName("Tag_2"), t);
    setText(cell->getChildByName("Num_1"), count);
    setText(cell->getChildByName("Num_2"), count);
    show(cell->getChildByName("Tag_1"), !done);
    show(cell->getChildByName("Num_1"), !done);
    show(cell->getChildByName("Tag_2"), done);
    show(cell->getChildByName("Num_2"), done);
    show(cell->getChildByName("Icon"), done);
}

void UILayer::setTaskData(const std::string& t, int progress, int target, bool finished) {
    if (!taskPage2) return;
    const bool done = progress >= target;
    const std::string count = std::to_string(std::min(progress, target)) + "/" + std::to_string(target);
    setText(taskPage2->getChildByName("Tag_1"), t);
    setText(taskPage2->getChildByName("Tag_2"), t);
    setText(taskPage2->getChildByName("Num_1"), count);
    setText(taskPage2->getChildByName("Num_2"), count);
    show(taskPage2->getChildByName("Tag_1"), !done);
    show(taskPage2->getChildByName("Num_1"), !done);
    show(taskPage2->getChildByName("Tag_2"), done);
    show(taskPage2->getChildByName("Num_2"), done);
    if (finished)
        runAction(engine::Sequence::create({engine::DelayTime::create(kTaskSwitchDelay),
                                            engine::CallFunc::create([this] { taskSwitchPending = true; })}));
}

void UILayer::onClickTaskSwitchButton(engine::Ref* sender, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (!n) return;
    show(taskPage1, n->getTag() == 1);
    show(taskPage2, n->getTag() == 2);
}

void UILayer::updatePVELevelUI() {
    if (!gameLayer) return;
    ViewEntity* v = gameLayer->getViewEntityByKey(gameLayer->getMainHeroKey());
    const auto* hero = v ? dynamic_cast<const Hero*>(v->logicEntity) : nullptr;
    if (!hero) return;
    // A maximum of 0 (energy below 100 hundredths) shows an empty bar, not a division by zero.
    const long long blood = hero->getBlood(), maxBlood = hero->getMaxBlood();
    const long long mp = hero->getEnergy() / 100, maxMp = hero->getMaxEnergy() / 100;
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
    const int stage = ViewScene::get().workshopLevelNumber() - RoleInfoManager::s_Instance.m_pveLevel;
    setText(pveFloorText, TextFormatUtil::getSingleton()->formatText(text(120030), mapInfo().GetMapName(), stage));
}

void UILayer::updateBossBlood() {
    if (!bossHpBarNode) return;
    const BattleManager* bm = battle();
    const int key = bm ? bm->getBossKey() : -1;
    ViewEntity* v = (key >= 0 && gameLayer) ? gameLayer->getViewEntityByKey(key) : nullptr;
    const auto* boss = v ? dynamic_cast<const Hero*>(v->logicEntity) : nullptr;
    if (!boss) {
        if (bossHpBarNode->isVisible()) bossHpBarNode->setVisible(false);
        return;
    }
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
    std::snprintf(b, sizeof b, "%0.1f%%", static_cast<double>(p));
    setText(bossHpText, b);
    setPercent(bossHpBar, p);
}

