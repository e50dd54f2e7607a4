/*
 * Builds and runs the settings window from one of two layouts, a full one with a tab bar and a
 * smaller one for battle. initSettingPanel() loads the layout, finds the widgets by path and hooks
 * their handlers; a widget the layout lacks comes back null, so later steps test for it. A switch
 * press changes the shared flags or the stored settings, then announces the change so that the
 * rows are drawn again from them. A zone choice and a gift code are asks with a callback for the
 * answer, while feedback, invite codes and the hide-self switch are plain sends. A language change
 * is confirmed in a box, reloads the configuration and goes back to the start scene.
 */
#include "ui/features/settings/SettingPanel.h"

#include <cstdio>

#include "activity/activity.pb.h"
#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "logic/logic.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/DeviceManager.h"
#include "ui/common/Ask.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/UiEvents.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/CityCalls.h"
#include "ui/neighbours/LobbyCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ReplaySystemCalls.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/neighbours/SettingsStoreCalls.h"
#include "user/user.pb.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::text;
using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

// Values that sceneType() is compared with: the replay button asks about a running match search in
// the lobby alone, and the shadow switch acts at once on a battle or a city.
constexpr int kSceneLobby = 3;
constexpr int kSceneBattle = 4;
constexpr int kSceneCity = 5;
// Compared with a language record's LanguageIndex, not with its Id or its place in the list.
constexpr int kJapaneseLanguage = 12;
constexpr const char* kJapaneseDefaultFont = "Gui/Font/FZZhunYuan-M02S.ttf";
constexpr const char* kJapaneseTemporaryFont = "Gui/Font/DFPKingGothicJP-Medium.ttf";
// Tip for a send or an ask that returned false.
constexpr int kTextRefusedSend = 3004;

ui::neighbours::SceneManagerCalls& sceneManager() { return Neighbour<ui::neighbours::SceneManagerCalls>::get(); }
// A reference to shared state: an assignment through flags() is seen by the other readers of the
// scene manager's flags.
ui::neighbours::SettingFlags& flags() { return sceneManager().flags(); }
ui::neighbours::SettingsStoreCalls& stores() { return Neighbour<ui::neighbours::SettingsStoreCalls>::get(); }

void tip(int id) { MessageTip::CreateTips(text(id)); }

// A gift code sent, answered by the success, which names no code (no store handles it).
ui::common::AskKind<pto::logic::SObtainSerialSuccess>& giftCodeAsk() {
    using Kind = ui::common::AskKind<pto::logic::SObtainSerialSuccess>;
    // Built on the first call and kept, so the gift code asks of all panels go through the same
    // object.
    static Kind kind("a gift code", Kind::FromMessage{},
                     [](const pto::logic::SObtainSerialSuccess&) { return ui::common::Answers::nothing(); });
    return kind;
}

// A match area chosen; the role store hands its answer on, naming the area.
ui::common::AskKind<MessageArgs<pto::user::SChooseMatchArea>>& chooseAreaAsk() {
    using Answer = MessageArgs<pto::user::SChooseMatchArea>;
    static ui::common::AskKind<Answer> kind(
        "a match area", &LogicEventSystem::StoreAnswer, [](const Answer& a) -> std::optional<ui::common::Answers> {
            // Without a message there is no area to name, so no key is given, rather than a key of
            // area 0.
            if (a.message == nullptr) return std::nullopt;
            // The key has to match the one onClickYes() passes to ask(), which is the area id from
            // the row's name label: area 7 gives key 7 on both sides.
            return ui::common::Answers::of(static_cast<int64_t>(a.message->choosematcharea()));
        });
    return kind;
}

// The switch row's button: its "On" child is visible while the setting is on.
void showSwitch(engine::Node* button, bool on) {
    // Both children are set at each call, so the state the layout was saved in doesn't matter.
    nodes::showAt(button, "On", on);
    nodes::showAt(button, "Off", !on);
}

// Flushed at once, so a client that is closed right after a press still finds the new value at its
// next launch.
void persistBool(const char* key, bool value) {
    auto& settings = engine::UserDefault::getInstance();
    settings.setBoolForKey(key, value);
    settings.flush();
}

// A switch's new value: the stored setting (its default, as the launch reads it, when none is
// stored) turned over. What is stored is the setting (the battle reads it there, and it outlives
// the client), the flag only the client's reading of it: a flag that parted from it never makes a
// press write what is already stored.
bool turnedOver(const char* key, bool byDefault) {
    // With nothing stored and a default of true, the read gives true and the first press yields
    // false; once that is stored, the next press yields true.
    return !engine::UserDefault::getInstance().getBoolForKey(key, byDefault);
}

// The switch turned over, stored, and the flag set from it.
void turnOver(const char* key, bool byDefault, bool& flag) {
    flag = turnedOver(key, byDefault);
    persistBool(key, flag);
}

// Lower SortOrder first; a tie goes to the lower Id / 10000, a whole-number division, so 120001
// and 129999 both count as 12 and neither comes first. A null is less than nothing and nothing is
// less than it, which is no consistent order among real records: initLanguage() keeps nulls out of
// the list.
bool sortByIndex(const config::Role::LanguageConfig* a, const config::Role::LanguageConfig* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a->SortOrder != b->SortOrder) return a->SortOrder < b->SortOrder;
    return a->Id / 10000 < b->Id / 10000;
}

// Look and touch change together, so a dimmed button takes no press. Null is accepted, which lets
// callers pass the result of a lookup or cast without testing it.
void dimAndDisable(engine::ui::Widget* button, bool on) {
    if (button == nullptr) return;
    HelpFunc::SetButtonBright(button, on);
    button->setEnabled(on);
}

// Registered by the target's place in the scene graph, not by a fixed number. Handlers have to
// test isStopped() themselves and stop the event when they use it; that is how a Back spent on the
// language popup leaves the panel open.
engine::EventListenerKeyboard* listenBack(engine::Node* target, std::function<void(engine::KeyCode, engine::Event*)> fn) {
    auto* l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = std::move(fn);
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, target);
    return l;
}

}  // namespace

// tabVisible is filled before any layout is loaded; drawTabBar() reads it afresh at each draw.
SettingPanel::SettingPanel() { readTabs(); }

// Index k stands for the widgets Tab_(k+1) and Page_(k+1): 1 is the feedback page, 2 the gift code
// page and 5 the invite code page. The answers come from the device, the stores and the scene
// manager, and can differ from one call to the next.
void SettingPanel::readTabs() {
    auto& device = DeviceManager::s_Instance;
    tabVisible[0] = true;
    tabVisible[1] = device.GetIsOfficialPackage();
    // This one package shows the gift code tab whatever the store says; others show it while
    // serialOpen() is true.
    tabVisible[2] = std::string(device.GetPackageName()) == DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME ||
                    stores().serialOpen();
    tabVisible[3] = false;
    tabVisible[4] = sceneManager().isServiceVisible();
    tabVisible[5] = stores().inviteRewardEnabled();
    tabVisible[6] = tabVisible[7] = tabVisible[8] = true;
}

// Hidden tabs leave no gap, because placed counts the shown ones. If 0, 2 and 5 are the first
// three shown, they take rows 0, 1 and 2, and tab 5 stands at kTabTopY - 2 * kTabStep. A tab the
// layout lacks takes no row either.
void SettingPanel::drawTabBar() {
    readTabs();
    int placed = 0;
    for (int k = 0; k < kTabCount; ++k) {
        if (tabs[k] == nullptr) continue;
        tabs[k]->setVisible(tabVisible[k]);
        if (!tabVisible[k]) continue;
        tabs[k]->setPosition(kTabX, kTabTopY - kTabStep * static_cast<float>(placed));
        ++placed;
    }
}

SettingPanel::~SettingPanel() = default;

// Null means that the object itself couldn't be made. When the layout doesn't load, the caller
// still gets a panel, but one with a null rootNode and nothing hooked.
SettingPanel* SettingPanel::createSettingPanel(bool showExit, bool showReturn, bool inBattle) {
    auto* panel = engine::createObject<SettingPanel>();
    if (panel == nullptr) return nullptr;
    panel->initSettingPanel(showExit, showReturn, inBattle);
    return panel;
}

// Draws the zone row again and, if the zone window is open, rebuilds it whole; a closed window
// stays closed.
void SettingPanel::drawZones() {
    refreshZone();
    // The open list's rows are the old areas: drawn again from the new ones.
    if (zoneWindow != nullptr) showSelectZone();
}

// The rest has to begin with a slash: "/Btn_Close" becomes "Root/Btn_Close" in the full layout and
// "Root/Wnd/Btn_Close" in battle. Gives null when the layout didn't load or has no such node.
engine::Node* SettingPanel::find(const std::string& rest) const {
    return rootNode != nullptr ? rootNode->getChildByPath("Root" + pathPrefix + rest) : nullptr;
}

// The close button, the Back key and the general page are set up for both layouts; tabs, version
// text, replays, language and the other pages for the full one alone. showExit and showReturn
// count in battle only.
void SettingPanel::initSettingPanel(bool showExit, bool showReturn, bool inBattle) {
    const char* layout = inBattle ? "Gui/00_Setting_Battle.csb" : "Gui/00_Setting.csb";
    // Has to be set before the first find(), which puts it into the path.
    pathPrefix = inBattle ? "/Wnd" : "";
    lobbyLayout_ = !inBattle;
    rootNode = HelpFunc::CreateUINode(layout, true);
    if (rootNode == nullptr) {
        engine::log("SettingPanel: %s does not load", layout);
        return;
    }
    addChild(rootNode, 0, kChildName);

    // Hooks a member function to the widget at that path and hands the widget back, or null if
    // there is none, so that the caller can go on to show or hide it.
    auto hook = [this](const std::string& rest, void (SettingPanel::*fn)(engine::Ref*, TouchType)) {
        engine::ui::Widget* w = dynamic_cast<engine::ui::Widget*>(find(rest));
        if (w != nullptr) w->addTouchEventListener([this, fn](engine::Ref* s, TouchType t) { (this->*fn)(s, t); });
        return w;
    };
    hook("/Btn_Close", &SettingPanel::onClickClose);

    panelKeys_ = listenBack(this, [this](engine::KeyCode key, engine::Event* event) {
        // A hidden panel lets the key pass, as does one whose popup has already used it.
        if (key != engine::KeyCode::Back || event->isStopped() || !isVisible()) return;
        // Stopped before the panel goes, so that one press of Back doesn't also close what lies
        // beneath.
        event->stopPropagation();
        // Removal may drop the last reference to the panel while its own handler is still running;
        // this one holds it until the handler returns.
        engine::RefPtr<SettingPanel> keep(this);
        removeFromParentAndCleanup(true);
    });

    if (inBattle) {
        if (auto* w = hook("/Btn_Exit", &SettingPanel::onClickExit)) w->setVisible(showExit);
        if (auto* w = hook("/Btn_Return", &SettingPanel::onClickReturn)) w->setVisible(showReturn);
        hook("/Btn_Proicy", &SettingPanel::onClickProicyBtn);
        hook("/Btn_Agreement", &SettingPanel::onClickAgreeBtn);
    }

    initPage1();
    // Cell_7 is the show-flag switch. initPage1() has hooked it in either layout; in battle the
    // row is just hidden.
    if (engine::Node* flagsRow = find("/Page_1/CellList/Cell_7")) flagsRow->setVisible(!inBattle);

    if (!inBattle) {
        currentTab = 0;
        for (int k = 0; k < kTabCount; ++k) {
            auto* tab = dynamic_cast<engine::ui::Widget*>(find("/TabBar/Tab_" + std::to_string(k + 1)));
            tabs[k] = tab;
            if (tab != nullptr) {
                tab->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickTabs(s, t); });
                // The tag carries the 0-based index to onClickTabs(), so Tab_5 arrives there as 4.
                tab->setTag(k);
            }
            pages[k] = find("/Page_" + std::to_string(k + 1));
        }
        // Comes after the loop that fills tabs, since drawTabBar() passes over the null ones.
        tabBar_.open();
        if (auto* version = rootNode->getChildByPathAs<engine::ui::Text>("Root/Version")) {
            char region[40];
            // Three numbers padded to three digits: region 1, gateway 12 and server type 3 give
            // "001012003". An int prints in at most 11 characters, so 40 bytes hold even the
            // longest three with the end mark.
            std::snprintf(region, sizeof region, "%03d%03d%03d", sceneManager().regionId(), sceneManager().gatewayId(),
                          sceneManager().serverType());
            const std::string vm =
                std::string(DeviceManager::s_Instance.GetVersionString()) + "." + ReadIniConfig::MATCH_VERSION;
            // The digits are put on after the formatting, so text 40100 has to have a place for
            // the version alone.
            version->setString(TextFormatUtil::getSingleton()->formatText(text(40100), vm) + "." + region);
        }
        hook("/Btn_Replay", &SettingPanel::onClickReplay);
        initLanguage();
        initPage2();
        initPage3();
        if (engine::Node* page4 = rootNode->getChildByPath("Root/Page_4")) page4->setVisible(false);
        initPageShareExchangeRewrad();
        // Starts the frame-by-frame update(), which serves the feedback counter; the battle layout
        // sets up no counter and so doesn't schedule it.
        scheduleUpdate();
        // Last, once tabs and pages are filled: shows page 0 and hides the others.
        applyTabs();
    }

    if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/00_Setting_Battle.csb")) {
        rootNode->runAction(t);
        t->play("Birth", false);
    }
}

// The chosen tab is the one drawn not bright. This changes its look alone, so it can still be
// pressed. Tabs and pages are tested apart, because a layout may have one without the other.
void SettingPanel::applyTabs() {
    for (int k = 0; k < kTabCount; ++k) {
        if (tabs[k] != nullptr) tabs[k]->setBright(k != currentTab);
        if (pages[k] != nullptr) pages[k]->setVisible(k == currentTab);
    }
}

// Takes the 0-based index. A number that fits no page leaves all pages hidden and all tabs bright.
void SettingPanel::setTabByIndex(int n) {
    currentTab = n;
    applyTabs();
}

// ---- general page

namespace {

// The general page's switch rows, each drawn from the setting it shows.
struct SwitchRow {
    // Name of the row under Page_1/CellList; its child Btn_Switch is the button.
    const char* cell;
    // The layout may lack this row: initPage1() then skips it without a log line.
    bool optional;
    void (SettingPanel::*press)(engine::Ref*, SettingPanel::TouchType);
    // Reads the setting at the time of the draw, so the table holds no copy that could grow old.
    bool (*on)();
};

// Cell_6 and Cell_9 are missing on purpose: they open the language popup and the zone window and
// have no on and off. Cell_8 has no flag and is read straight from the stored settings. Cell_10
// shows the opposite of its flag, so "On" means hideSelf is false.
const SwitchRow kSwitchRows[] = {
    {"Cell_1", false, &SettingPanel::onClickMusic, [] { return flags().musicOn; }},
    {"Cell_2", false, &SettingPanel::onClickEffect, [] { return flags().soundEffectOn; }},
    {"Cell_3", false, &SettingPanel::onClickShadow, [] { return flags().highShadowOn; }},
    {"Cell_4", false, &SettingPanel::onClickAtkRange, [] { return flags().atkRangeOn; }},
    {"Cell_5", false, &SettingPanel::onClickFixedRocker, [] { return flags().fixedRocker; }},
    {"Cell_7", false, &SettingPanel::onClickShowFlag, [] { return flags().showFlag; }},
    {"Cell_8", true, &SettingPanel::onClickNotification,
     [] { return engine::UserDefault::getInstance().getBoolForKey("isNotificationOn", true); }},
    {"Cell_10", true, &SettingPanel::onClickSwitchRoleInfo, [] { return !flags().hideSelf; }},
};

// A setting changed: every open panel draws its switches again.
void settingsChanged() { ui::common::fireUi(&LogicEventSystem::SettingsChanged); }

}  // namespace

// Hooks the buttons but draws nothing in the loop; drawSwitches() sets their look from the same
// table, so a new switch needs one new row there.
void SettingPanel::initPage1() {
    for (const SwitchRow& row : kSwitchRows) {
        auto* button = dynamic_cast<engine::ui::Widget*>(find(std::string("/Page_1/CellList/") + row.cell + "/Btn_Switch"));
        if (button == nullptr) {
            if (!row.optional) engine::log("SettingPanel: the layout has no %s switch", row.cell);
            continue;
        }
        auto fn = row.press;
        button->addTouchEventListener([this, fn](engine::Ref* s, TouchType t) { (this->*fn)(s, t); });
    }
    zoneLabel = dynamic_cast<engine::ui::Text*>(find("/Page_1/CellList/Cell_9/Tag"));
    if (auto* zone = dynamic_cast<engine::ui::Widget*>(find("/Page_1/CellList/Cell_9/Btn_Switch")))
        zone->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSelectZone(s, t); });
    // Opened once zoneLabel is looked up, because refreshZone() gives up on a null label.
    zones_.open();
    switches_.open();
}

// Call it after the flag and the stored value have been written: the rows are drawn from those,
// not from the value a handler has just worked out. The free function with the similar name tells
// the open panels, and redraw() sees to this one.
void SettingPanel::settingChanged() {
    settingsChanged();
    switches_.redraw();
}

// Looks the buttons up by path at each draw and keeps no pointers, so a row this layout lacks is
// simply passed over.
void SettingPanel::drawSwitches() {
    for (const SwitchRow& row : kSwitchRows)
        if (engine::Node* button = find(std::string("/Page_1/CellList/") + row.cell + "/Btn_Switch"))
            showSwitch(button, row.on());
}

void SettingPanel::onClickMusic(engine::Ref*, TouchType type) {
    // A listener also hears the start, the moves and the cancelling of a touch. Acting on Ended
    // alone makes one press one change; the other switch handlers start with the same test.
    if (type != TouchType::Ended) return;
    const bool on = turnedOver("isMusicOn", true);
    // Goes through the scene manager's setter instead of writing the flag as turnOver() does,
    // while the row is drawn from flags().musicOn.
    sceneManager().setIsMusicOn(on);
    persistBool("isMusicOn", on);
    settingChanged();
}

void SettingPanel::onClickEffect(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The key has to stay spelled this way, here and in the write below: under another spelling
    // the player's stored choice wouldn't be found and the default would count.
    const bool on = turnedOver("isSoundEffctOn", true);
    sceneManager().setIsSoundEffectOn(on);
    persistBool("isSoundEffctOn", on);
    // The click sound that buttons share follows the sound effect switch.
    engine::ui::Button::setCommonClickSoundEnabled(on);
    settingChanged();
}

void SettingPanel::onClickShadow(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const bool v = turnedOver("isHighShadowOn", true);
    flags().highShadowOn = v;
    // The flag alone doesn't change characters already on screen, so the running scene is told as
    // well. In other scenes just the flag and the stored value change.
    const int scene = sceneManager().sceneType();
    if (scene == kSceneBattle) {
        auto& battle = Neighbour<ui::neighbours::BattleSceneCalls>::get();
        // The scene type can say battle while there is no game scene, so that is asked first.
        if (battle.hasGameScene()) battle.setBodyShadowVisible(v);
    } else if (scene == kSceneCity) {
        Neighbour<ui::neighbours::CityCalls>::get().setBodyShadowVisible(v);
    }
    persistBool("isHighShadowOn", v);
    settingChanged();
}

void SettingPanel::onClickAtkRange(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Nothing more to apply: turnOver() stores the value and sets the flag, and whoever uses the
    // flag reads it from there.
    turnOver("isAtkRangeOn", true, flags().atkRangeOn);
    settingChanged();
}

void SettingPanel::onClickFixedRocker(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    turnOver("isFixedRocker", true, flags().fixedRocker);
    settingChanged();
}

void SettingPanel::onClickShowFlag(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    turnOver("ShowFlag", true, flags().showFlag);
    settingChanged();
}

void SettingPanel::onClickNotification(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The stored value is the only state of this switch. The default of true has to agree with the
    // one in kSwitchRows, or a first press with nothing stored would not match what the row
    // showed.
    persistBool("isNotificationOn", !engine::UserDefault::getInstance().getBoolForKey("isNotificationOn", true));
    settingChanged();
}

void SettingPanel::onAutoSelectRandomSkill(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The default is false here, unlike the other switches: with nothing stored, the first press
    // stores true.
    turnOver("isAutoSelectSkill_NEW", false, flags().autoSelectSkill);
    settingChanged();
}

void SettingPanel::onClickSwitchRoleInfo(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // This switch turns over the flag itself and stores nothing on the device; the server is told
    // instead.
    flags().hideSelf = !flags().hideSelf;
    settingChanged();
    pto::user::CSettingInfo message;
    message.set_hideself(flags().hideSelf);
    // Not sent: the new state shows locally until the server's answer.
    if (!data::LogicLink::send(message)) tip(kTextRefusedSend);
}

// ---- frame buttons

void SettingPanel::onClickClose(engine::Ref*, TouchType type) {
    // The panel is removed from inside a listener of its own child button, so it is held until the
    // handler ends.
    if (type != TouchType::Ended) return;
    engine::RefPtr<SettingPanel> keep(this);
    removeFromParentAndCleanup(true);
}

void SettingPanel::onClickReturn(engine::Ref* sender, TouchType type) { onClickClose(sender, type); }

void SettingPanel::onClickProicyBtn(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Without an SDK manager the press does nothing.
    if (SDKManager* sdk = sceneManager().sdk()) sdk->Policy();
}

void SettingPanel::onClickAgreeBtn(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (SDKManager* sdk = sceneManager().sdk()) sdk->Agreement();
}

// An exercise is marked as being left before the logout; any other battle leaves the game scene
// first and sends the leave message after it. With no game scene neither happens.
void SettingPanel::onClickExit(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    auto& battle = Neighbour<ui::neighbours::BattleSceneCalls>::get();
    if (!battle.hasGameScene()) return;
    if (battle.isExercise()) {
        battle.markLeaving();
        sceneManager().logout();
    } else {
        battle.exitGameScene(false, true);
        battle.sendLeaveBattle();
    }
}

// Tags 4, 6, 7 and 8 work as plain buttons: they open something outside the panel and return with
// currentTab unchanged, so the page shown before stays. The remaining tags choose the page of the
// same index.
void SettingPanel::onClickTabs(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* tab = dynamic_cast<engine::Node*>(sender);
    if (tab == nullptr) return;
    const int tag = tab->getTag();
    const std::string& playerId = RoleInfoManager::s_Instance.m_selfInfo.playerId;
    SDKManager* sdk = sceneManager().sdk();
    switch (tag) {
    case 4:
        sceneManager().touchService(playerId);
        return;
    case 6:
        engine::log(" SettingPanel::onClickTabs -->> 6");
        if (sdk != nullptr) sdk->pluginShareMenu();
        return;
    case 7:
    case 8: {
        engine::log(" SettingPanel::onClickTabs -->> 7 or 8");
        GameUserInfo info;
        // Fills info from the role data; the two calls below use its zoneId.
        RoleInfoManager::s_Instance.updateGameUserInfo(info);
        if (sdk == nullptr) return;
        if (tag == 7) {
            sdk->collectMenu(info.zoneId, playerId);
        } else {
            sdk->privacyProtection(info.zoneId, playerId);
        }
        return;
    }
    default:
        currentTab = tag;
        applyTabs();
    }
}

void SettingPanel::onClickReplay(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The lobby is asked about matching only while it is the current scene. During a match search
    // the press ends with a tip and opens nothing.
    if (sceneManager().sceneType() == kSceneLobby && Neighbour<ui::neighbours::LobbyCalls>::get().isMatching()) {
        tip(2603);
        return;
    }
    // An earlier replay window is taken away first, so the panel holds at most one child of this
    // name.
    if (engine::Node* old = getChildByName("ReplaySystem")) old->removeFromParentAndCleanup(true);
    auto& replays = Neighbour<ui::neighbours::ReplaySystemCalls>::get();
    if (engine::Node* hud = replays.create(this)) addChild(hud, 0, "ReplaySystem");
}

// ---- language

void SettingPanel::initLanguage() {
    auto* open = dynamic_cast<engine::ui::Widget*>(find("/Page_1/CellList/Cell_6/Btn_Switch"));
    if (open != nullptr) open->addTouchEventListener([this](engine::Ref* s, TouchType t) { openLanguageSelectHUD(s, t); });
    languagePopup = find("/Page_1/CellList/Lang");
    if (languagePopup == nullptr) {
        engine::log("SettingPanel: the layout has no language popup");
        return;
    }
    // Starts hidden, whatever the layout says; the row's button shows and hides it.
    languagePopup->setVisible(false);
    if (auto* space = dynamic_cast<engine::ui::Widget*>(languagePopup->getChildByName("Space")))
        space->addTouchEventListener([this](engine::Ref* s, TouchType t) { closeLanguageSelectHUD(s, t); });

    // Pointers into the config table, not copies: they hold until the table is loaded again, and
    // confirmLanguage() empties the list for that reason.
    if (languages.empty()) {
        using config::Role::LanguageConfig;
        for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(LanguageConfig::runtime_typeid())) {
            // The cast holds because the table was asked for by LanguageConfig's own type id.
            const auto* lang = static_cast<const LanguageConfig*>(rec);
            if (lang != nullptr && lang->Enabled) languages.push_back(lang);
        }
        korvo_util::sort(languages.begin(), languages.end(), sortByIndex);
    }

    auto* list = dynamic_cast<engine::ui::ListView*>(languagePopup->getChildByName("List"));
    auto* cell = dynamic_cast<engine::ui::Widget*>(languagePopup->getChildByName("Cell"));
    if (list == nullptr || cell == nullptr) {
        engine::log("SettingPanel: the language popup has no List or Cell");
    } else {
        cell->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickLanguageSelect(s, t); });
        cell->setVisible(false);
        // The model has to be set before pushBackDefaultItem(), which makes its rows from it. It
        // was hidden just above, hence the setVisible(true) on the new rows.
        list->setItemModel(cell);
        list->removeAllItems();
        const int current = engine::getCurrentLanguage();
        for (size_t i = 0; i < languages.size(); ++i) {
            list->pushBackDefaultItem();
            engine::ui::Widget* item = list->getItems().back();
            item->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickLanguageSelect(s, t); });
            item->setVisible(true);
            // The tag is an index into languages, so the rows and the vector have to keep the same
            // order.
            item->setTag(static_cast<int>(i));
            if (auto* name = dynamic_cast<engine::ui::Text*>(item->getChildByName("Tag")))
                name->setString(languages[i]->DisplayName);
            // Dims the current language but leaves it pressable; onClickLanguageSelect() ignores
            // such a press.
            HelpFunc::SetButtonBright(item, languages[i]->LanguageIndex != current);
        }
    }
    popupKeys_ = listenBack(languagePopup, [this](engine::KeyCode key, engine::Event* event) {
        languageKeyReleased(key, event);
    });
}

// With the popup open, Back closes the popup and stops there. With it hidden the event goes on
// unstopped, and the panel's own listener closes the panel.
void SettingPanel::languageKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (key != engine::KeyCode::Back || event->isStopped() || languagePopup == nullptr || !languagePopup->isVisible())
        return;
    languagePopup->setVisible(false);
    event->stopPropagation();
}

void SettingPanel::openLanguageSelectHUD(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || languagePopup == nullptr) return;
    languagePopup->setVisible(!languagePopup->isVisible());
}

void SettingPanel::closeLanguageSelectHUD(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || languagePopup == nullptr) return;
    languagePopup->setVisible(false);
}

void SettingPanel::onClickLanguageSelect(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* item = dynamic_cast<engine::Node*>(sender);
    // A sender that is no node gives -1 and ends in the same range check as a bad tag.
    const int index = item != nullptr ? item->getTag() : -1;
    if (index < 0 || static_cast<size_t>(index) >= languages.size()) {
        MessageTip::CreateTips("error language");
        return;
    }
    const int value = languages[static_cast<size_t>(index)]->LanguageIndex;
    if (value == engine::getCurrentLanguage()) return;
    // Kept in a member because the answer comes later, when the touch is over; confirmLanguage()
    // reads it then.
    pendingLanguage = value;
    // The Yes writes the settings and starts over: the box names just the panel.
    PopBoxesManager::Instance()->showConfirmBox({this, BoxRecheck::nothingElse()}, text(2004).c_str(),
                                                [this] { confirmLanguage(); }, nullptr);
}

// The order matters: the choice is stored and made current, the fonts follow, the configuration is
// loaded again, and the start scene is entered last.
void SettingPanel::confirmLanguage() {
    const int language = pendingLanguage;
    auto& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey("LanguageSelect", language);
    settings.flush();
    engine::setCurrentLanguage(language);
    using engine::ui::FontSettings;
    // Both font names are reset for every language, so that a switch away from Japanese drops its
    // fonts.
    FontSettings::clearTemporaryFontName();
    FontSettings::setDefaultFontName("");
    if (language == kJapaneseLanguage) {
        // The Japanese font replaces the default one wherever a text names none.
        FontSettings::setDefaultFontName(kJapaneseDefaultFont);
        FontSettings::setTemporaryFontName(kJapaneseTemporaryFont);
    }
    // After setCurrentLanguage(), so that whatever the reload looks up by language finds the new
    // one.
    InitConfigData::init();
    // The reload freed the records the list pointed at; the start scene follows anyway.
    languages.clear();
    // Set before the scene change, so the start scene can already see it.
    flags().languageSwitchRelogin = true;
    sceneManager().enterStartScene(false);
    stores().initEquipPropertyCfg();
}

// ---- zone row and window

void SettingPanel::refreshZone() {
    if (zoneLabel == nullptr) return;
    const int best = stores().bestMatchArea();
    const unsigned chosen = RoleInfoManager::s_Instance.m_chosenMatchArea;
    // A stored 0 means that nothing was chosen, and the best area stands in. With best 3 and
    // chosen 0 the row shows text 40105; a chosen 5 shows area 5's name in text 40101; a zone the
    // list doesn't hold shows text 40102.
    const unsigned zone = chosen != 0 ? chosen : static_cast<unsigned>(best);
    const auto* areas = RoleInfoManager::s_Instance.m_matchAreaInfo.get();
    if (areas != nullptr) {
        for (const auto& area : areas->matchareainfos()) {
            if (area.areaid() != zone) continue;
            // The area is found but has no name to show, so the search ends and the fallback text
            // below is used.
            if (area.areaname().empty()) break;
            zoneLabel->setString(zone == static_cast<unsigned>(best)
                                     ? text(40105)
                                     : TextFormatUtil::getSingleton()->formatText(text(40101), area.areaname()));
            return;
        }
    }
    zoneLabel->setString(text(40102));
}

void SettingPanel::onClickSelectZone(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) showSelectZone();
}

void SettingPanel::showSelectZone() {
    // Removes a window that is still open and clears the pointers into it, so there is at most one
    // and it is built from the current areas.
    closeZoneWindow();
    zoneWindow = HelpFunc::CreateUINode("Gui/Setting_ChangeWnd.csb", true);
    if (zoneWindow == nullptr) {
        engine::log("SettingPanel: Gui/Setting_ChangeWnd.csb does not load");
        return;
    }
    addChild(zoneWindow, 0, "WindowSelectZone");
    if (auto* w = nodes::childAs<engine::ui::Widget>(zoneWindow, "Root/Wnd/Btn_Close"))
        w->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickCloseSelectZone(s, t); });
    if (auto* w = nodes::childAs<engine::ui::Widget>(zoneWindow, "Root/Wnd/Btn_Yes"))
        w->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickYes(s, t); });
    zoneList = zoneWindow->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Panel_1/List");
    zoneCellModel = nullptr;
    if (zoneList == nullptr || zoneList->getParent() == nullptr) {
        engine::log("SettingPanel: the zone window has no list");
        // The window stays up with its close button. A null zoneList turns onClickYes() and
        // refreshZoneRows() into no-ops.
        zoneList = nullptr;
        return;
    }
    zoneCellModel = dynamic_cast<engine::ui::Widget*>(zoneList->getParent()->getChildByName("Cell_1"));
    if (zoneCellModel == nullptr) {
        engine::log("SettingPanel: the zone window has no row model");
        zoneList = nullptr;
        return;
    }
    zoneCellModel->setVisible(false);
    zoneList->setItemModel(zoneCellModel);
    bestZoneId = stores().bestMatchArea();
    const unsigned chosen = RoleInfoManager::s_Instance.m_chosenMatchArea;
    // A chosen value of 0xFFFFFFFF marks the best area's row: with best 3, area 3 is marked. Any
    // other value marks the area with that id.
    const unsigned marked = chosen == 0xFFFFFFFFu ? static_cast<unsigned>(bestZoneId) : chosen;
    const auto* areas = RoleInfoManager::s_Instance.m_matchAreaInfo.get();
    // Without area data the window stays open with an empty list.
    if (areas == nullptr) return;
    for (int i = 0; i < areas->matchareainfos_size(); ++i) {
        const auto& area = areas->matchareainfos(i);
        zoneList->pushBackDefaultItem();
        engine::ui::Widget* row = zoneList->getItems().back();
        row->setVisible(true);
        row->setTag(i);
        const bool isMarked = area.areaid() == marked;
        if (auto* button = row->getChildByPathAs<engine::ui::Widget>("Button_1")) {
            // The button carries the row's index, while the name label below carries the area's
            // id; mixing the two up would send the wrong zone.
            button->setTag(i);
            button->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickCell(s, t); });
            // The area already in force can't be picked again, so its button starts dimmed.
            dimAndDisable(button, !isMarked);
        }
        if (auto* name = row->getChildByPathAs<engine::ui::Text>("Text_1")) {
            name->setString(static_cast<int>(area.areaid()) == bestZoneId ? text(40105) : area.areaname());
            // onClickYes() takes the id to send from this tag, and refreshZoneRows() compares it
            // to place the marker.
            name->setTag(static_cast<int>(area.areaid()));
        }
        if (engine::Node* marker = row->getChildByPath("Text_3")) marker->setVisible(isMarked);
        // The marked row is also the first selection, so Yes without a pick names the area in
        // force.
        if (isMarked) selectedZoneIndex = i;
    }
}

// Two separate signs: the dimmed button follows the player's pick, the marker the confirmed area.
// Say row 1 is the confirmed area 5 and the player presses row 2, area 7: row 2's button dims
// while the marker stays on row 1. It moves once 7 is passed in as confirmed.
void SettingPanel::refreshZoneRows(unsigned confirmed) {
    if (zoneList == nullptr) return;
    const auto& rows = zoneList->getItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        dimAndDisable(rows[i]->getChildByPathAs<engine::ui::Widget>("Button_1"),
                      static_cast<int>(i) != selectedZoneIndex);
        auto* name = rows[i]->getChildByPath("Text_1");
        if (engine::Node* marker = rows[i]->getChildByPath("Text_3"))
            marker->setVisible(name != nullptr && static_cast<unsigned>(name->getTag()) == confirmed);
    }
}

void SettingPanel::onClickCell(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    // A pick is local until Yes is pressed; nothing is sent from here.
    selectedZoneIndex = button->getTag();
    refreshZoneRows(RoleInfoManager::s_Instance.m_chosenMatchArea);
}

void SettingPanel::onClickYes(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || zoneList == nullptr) return;
    const auto& rows = zoneList->getItems();
    // An index that fits no row ends the press without a message.
    if (selectedZoneIndex < 0 || static_cast<size_t>(selectedZoneIndex) >= rows.size()) return;
    engine::Node* name = rows[static_cast<size_t>(selectedZoneIndex)]->getChildByPath("Text_1");
    if (name == nullptr) return;
    // The zone as the role store lists it at the press: a list the server changed since the
    // window drew may no longer offer it.
    const auto area = static_cast<uint32_t>(name->getTag());
    // Captures the area's id and not the row index, since the same index could mean another zone
    // after the list has changed. If the id is gone, the check returns the reason and nothing is
    // sent.
    if (!ui::common::confirmHolds(this, [area]() -> std::string {
            const auto* areas = RoleInfoManager::s_Instance.m_matchAreaInfo.get();
            if (areas != nullptr)
                for (const auto& a : areas->matchareainfos())
                    if (a.areaid() == area) return "";
            return "that zone is no longer offered";
        }))
        return;
    pto::user::CChooseMatchArea message;
    message.set_choosematcharea(area);
    // The answer to this panel's choice closes its list (a battle's panel too).
    if (!chooseAreaAsk().ask(asker_, static_cast<int64_t>(name->getTag()), message,
                             [this](const MessageArgs<pto::user::SChooseMatchArea>& a) {
                                 if (a.message == nullptr) return;
                                 // The answer may close windows; the panel has to live on until
                                 // refreshZone() below has run.
                                 engine::RefPtr<SettingPanel> keep(this);
                                 processSChooseMatchArea(*a.message);
                                 // The row's text is worked out from the role store, not from the
                                 // message.
                                 refreshZone();
                             },
                             {.sayRefused = false}))
        tip(kTextRefusedSend);
}

// zoneList and zoneCellModel point into the window's tree, so they go with it; a leftover pointer
// would pass the null tests elsewhere. Does nothing when no window is open.
void SettingPanel::closeZoneWindow() {
    if (zoneWindow == nullptr) return;
    zoneWindow->removeFromParentAndCleanup(true);
    zoneWindow = nullptr;
    zoneList = nullptr;
    zoneCellModel = nullptr;
}

void SettingPanel::onClickCloseSelectZone(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) closeZoneWindow();
}

void SettingPanel::processSChooseMatchArea(const pto::user::SChooseMatchArea& message) {
    // The player may have closed the window before the answer came; there is nothing to mark or
    // close then.
    if (zoneWindow == nullptr) return;
    const unsigned chosen = message.choosematcharea();
    refreshZoneRows(chosen);
    // Choosing the best area brings up a box, and the window closes when its button is pressed.
    // Any other area closes the window at once.
    if (chosen == static_cast<unsigned>(bestZoneId)) {
        PopBoxesManager::Instance()->showSingleButtonBox(
            {this, [this]() -> std::string { return zoneWindow != nullptr ? "" : "the zone list has closed"; }},
            text(180005).c_str(), [this] { closeZoneWindow(); });
    } else {
        closeZoneWindow();
    }
}

// ---- feedback, gift code, invite code

void SettingPanel::initPage2() {
    // These pages spell out the whole path without pathPrefix, which is empty in the full layout,
    // the only one they are set up for.
    if (auto* send = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Page_2/Btn_Enter"))
        send->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickFeedbackSendButton(s, t); });
    feedbackField = rootNode->getChildByPathAs<engine::ui::TextField>("Root/Page_2/Input/Field");
    if (feedbackField != nullptr) {
        feedbackField->setMaxLengthEnabled(true);
        feedbackField->setMaxLength(kFeedbackMaxLength);
        feedbackField->setLineBreakWithoutSpace(true);
    }
    feedbackCounter = rootNode->getChildByPathAs<engine::ui::Text>("Root/Page_2/Input/Tips");
}

// Polls the field's length at each frame, so the counter follows the typing without a text event.
void SettingPanel::update(float) {
    if (feedbackCounter == nullptr || feedbackField == nullptr) return;
    const int n = static_cast<int>(feedbackField->getStringLength());
    // The limit shown is this written-out 100, while the one enforced is kFeedbackMaxLength;
    // change them together.
    feedbackCounter->setString(TextFormatUtil::getSingleton()->formatText(text(2009), n, 100));
}

void SettingPanel::onClickFeedbackSendButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* field = rootNode->getChildByPathAs<engine::ui::TextField>("Root/Page_2/Input/Field");
    const std::string content = field != nullptr ? field->getString() : std::string();
    int mask = 0;
    for (int k = 1; k <= 6; ++k) {
        auto* check = rootNode->getChildByPathAs<engine::ui::CheckBox>("Root/Page_2/Select/Check_" + std::to_string(k));
        // Check_k sets bit k - 1: boxes 1 and 3 ticked give 1 + 4 = 5.
        if (check != nullptr && check->isSelected()) mask |= 1 << (k - 1);
    }
    // A ticked box or some text is enough; the report is turned down only when both are missing.
    if (mask == 0 && content.empty()) {
        tip(2007);
        return;
    }
    auto& device = DeviceManager::s_Instance;
    char channel[256];
    // Names too long for the 256 bytes are cut off, and the text still ends properly.
    std::snprintf(channel, sizeof channel, "Phone Brand: %s   Phone Model:%s", device.GetPhoneBrand(),
                  device.GetPhoneModel());
    pto::common::CReportMsg message;
    message.set_type(mask);
    message.set_content(content);
    message.set_deversion(device.GetBuildVersion());
    message.set_channel(channel);
    message.set_gameversion(device.GetDetailVersionName());
    if (!data::LogicLink::send(message)) {
        // Not sent: the player can try again with what was typed.
        tip(kTextRefusedSend);
        return;
    }
    tip(2001);
    // After a report has gone out, the button is blocked so the same one isn't sent twice. The
    // thanks above depend on the send, not on an answer from the server.
    dimAndDisable(dynamic_cast<engine::ui::Widget*>(sender), false);
}

void SettingPanel::initPage3() {
    if (auto* send = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Page_3/Btn_Enter"))
        send->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickGiftCodeSendButton(s, t); });
    if (auto* field = rootNode->getChildByPathAs<engine::ui::TextField>("Root/Page_3/Input/Field"))
        field->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
}

namespace {

// A code of at least two bytes is sent; the field is emptied unless the send was refused.
template <class Message, class Set, class Send>
void sendCode(engine::ui::TextField* field, int shortTip, Set set, Send send) {
    // A missing field counts as an empty code and ends in the short-code tip.
    const std::string code = field != nullptr ? field->getString() : std::string();
    // Counts bytes, not characters: one letter is too short, but a single character of three bytes
    // in UTF-8 passes.
    if (code.size() < 2) {
        tip(shortTip);
    } else {
        Message message;
        set(message, code);
        if (!send(message)) {
            tip(kTextRefusedSend);
            // Leaves before the field is emptied, so the code can be sent again. The other two
            // paths, too short and sent, both empty it.
            return;
        }
    }
    if (field != nullptr) field->setString("");
}

}  // namespace

void SettingPanel::onClickGiftCodeSendButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    sendCode<pto::logic::CObtainSeraial>(
        rootNode->getChildByPathAs<engine::ui::TextField>("Root/Page_3/Input/Field"), 10455,
        [](auto& m, const std::string& c) { m.set_serial(c); },
        [this](const pto::logic::CObtainSeraial& m) {
            // The returned bool tells sendCode() whether to empty the field; tip 10457 waits for
            // the server's success message.
            return giftCodeAsk().ask(
                asker_, {}, m, [](const pto::logic::SObtainSerialSuccess&) { tip(10457); },
                {.keepEarlier = true, .sayRefused = false});
        });
}

void SettingPanel::initPageShareExchangeRewrad() {
    if (auto* send = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Page_6/Btn_Enter"))
        send->addClickEventListener([this](engine::Ref* s) { onClickShareExchangeBtn(s); });
    if (auto* field = rootNode->getChildByPathAs<engine::ui::TextField>("Root/Page_6/Input/Field"))
        field->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
}

// A plain send with no answer handled here, so after a successful send the emptied field is the
// one sign the player gets from this handler. It hangs on a click event, which is why there is no
// touch type to test.
void SettingPanel::onClickShareExchangeBtn(engine::Ref*) {
    sendCode<pto::activity::CWriteInviteCode>(
        rootNode->getChildByPathAs<engine::ui::TextField>("Root/Page_6/Input/Field"), 191202,
        [](auto& m, const std::string& c) { m.set_invitecode(c); },
        [](const pto::activity::CWriteInviteCode& m) { return data::LogicLink::send(m); });
}
