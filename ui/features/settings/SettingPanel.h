#pragma once

// The settings window of the lobby (tabs and pages: switches, feedback, gift code, customer
// service, invite code, the SDK's menus; version label, replays) and of battles (the switches,
// exit, return, policy and agreement). The switches change the scene manager's flags and write
// them to the persisted settings.

#include <array>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace config::Role {
struct LanguageConfig;
}
namespace engine::ui {
class Button;
class ListView;
class Text;
class TextField;
}  // namespace engine::ui
namespace pto::user {
class SChooseMatchArea;
}

class SettingPanel : public engine::Layer, public ILogicEventHandler {
public:
    using TouchType = engine::ui::TouchEventType;

    static constexpr int kTabCount = 9;
    static constexpr float kTabX = 820.f;
    static constexpr float kTabTopY = 475.f;
    static constexpr float kTabStep = 64.f;
    static constexpr int kFeedbackMaxLength = 99;
    static constexpr const char* kChildName = "SettingPanel";

    static SettingPanel* createSettingPanel(bool showExit, bool showReturn, bool inBattle);

    SettingPanel();
    ~SettingPanel() override;

    void update(float dt) override;
    void onKeyPressed(engine::KeyCode, engine::Event*) {}

    void setTabByIndex(int n);
    void refresh() { applyTabs(); }
    void hide() { setVisible(false); }
    void show() {}

    // Frame.
    void onClickClose(engine::Ref* sender, TouchType type);
    void onClickExit(engine::Ref* sender, TouchType type);
    void onClickReturn(engine::Ref* sender, TouchType type);
    void onClickProicyBtn(engine::Ref* sender, TouchType type);
    void onClickAgreeBtn(engine::Ref* sender, TouchType type);
    void onClickTabs(engine::Ref* sender, TouchType type);
    void onClickReplay(engine::Ref* sender, TouchType type);
    // Switches.
    void onClickMusic(engine::Ref* sender, TouchType type);
    void onClickEffect(engine::Ref* sender, TouchType type);
    void onClickShadow(engine::Ref* sender, TouchType type);
    void onClickSwitchRoleInfo(engine::Ref* sender, TouchType type);
    void onClickAtkRange(engine::Ref* sender, TouchType type);
    void onClickFixedRocker(engine::Ref* sender, TouchType type);
    void onClickShowFlag(engine::Ref* sender, TouchType type);
    void onClickNotification(engine::Ref* sender, TouchType type);
    void onAutoSelectRandomSkill(engine::Ref* sender, TouchType type);
    // Language.
    void openLanguageSelectHUD(engine::Ref* sender, TouchType type);
    void closeLanguageSelectHUD(engine::Ref* sender, TouchType type);
    void onClickLanguageSelect(engine::Ref* sender, TouchType type);
    // Unused by any widget or caller.
    void ResetControlBtnState() {}
    void onClickControlBtn(engine::Ref*, TouchType) {}
    bool onControlBtnTouchBegan(engine::Touch*, engine::Event*) { return false; }

    // Zone row and window.
    void refreshZone();
    void onClickSelectZone(engine::Ref* sender, TouchType type);
    void showSelectZone();
    void onClickCell(engine::Ref* sender, TouchType type);
    void onClickYes(engine::Ref* sender, TouchType type);
    void onClickCloseSelectZone(engine::Ref* sender, TouchType type);
    void processSChooseMatchArea(const pto::user::SChooseMatchArea& message);
    // Feedback, gift code and invite code pages.
    void onClickFeedbackSendButton(engine::Ref* sender, TouchType type);
    void onClickGiftCodeSendButton(engine::Ref* sender, TouchType type);
    void onClickShareExchangeBtn(engine::Ref* sender);

    engine::Node* getRootNode() const { return rootNode; }
    const std::string& getPathPrefix() const { return pathPrefix; }
    bool isTabVisible(int k) const { return tabVisible[k]; }
    int getCurrentTab() const { return currentTab; }
    int getPendingLanguage() const { return pendingLanguage; }
    int getSelectedZoneIndex() const { return selectedZoneIndex; }
    int getBestZoneId() const { return bestZoneId; }
    engine::Node* getZoneWindow() const { return zoneWindow; }
    engine::Node* getLanguagePopup() const { return languagePopup; }
    const std::vector<const config::Role::LanguageConfig*>& getLanguages() const { return languages; }

private:
    void initSettingPanel(bool showExit, bool showReturn, bool inBattle);
    void initPage1();
    void initLanguage();
    void initPage2();
    void initPage3();
    void initPageShareExchangeRewrad();
    void applyTabs();
    // Which tabs the server's switches and the device show now, and the tab bar laid out from them.
    void readTabs();
    void drawTabBar();
    // "Root" + pathPrefix + rest.
    engine::Node* find(const std::string& rest) const;
    // The general page's switches, from the settings they show.
    void drawSwitches();
    void drawZones();
    // After a press changed a setting: every open panel draws it, this one too (with no bus).
    void settingChanged();
    void confirmLanguage();
    void refreshZoneRows(unsigned confirmed);
    void closeZoneWindow();
    void languageKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::Node* rootNode = nullptr;
    std::string pathPrefix;
    engine::ui::Text* zoneLabel = nullptr;
    engine::Node* languagePopup = nullptr;
    int pendingLanguage = -1;
    std::array<engine::ui::Widget*, kTabCount> tabs{};
    std::array<engine::Node*, kTabCount> pages{};
    std::array<bool, kTabCount> tabVisible{};
    int currentTab = 0;
    engine::ui::TextField* feedbackField = nullptr;
    engine::ui::Text* feedbackCounter = nullptr;
    std::vector<const config::Role::LanguageConfig*> languages;
    engine::Node* zoneWindow = nullptr;
    engine::ui::ListView* zoneList = nullptr;
    engine::ui::Widget* zoneCellModel = nullptr;
    int bestZoneId = -1;
    int selectedZoneIndex = 0;
    bool lobbyLayout_ = false;
    ui::common::Asker asker_{kChildName, this};
    ui::common::RedrawDoor switches_{this, [this] { drawSwitches(); }, {&LogicEventSystem::SettingsChanged}};
    // The zone and an open zone list, from the match areas the role store holds.
    ui::common::RedrawDoor zones_{this, [this] { drawZones(); }, {&LogicEventSystem::MatchAreaUpdate}};
    // The serial code and invite reward tabs follow the server's switches.
    ui::common::RedrawDoor tabBar_{this, [this] { drawTabBar(); }, {&LogicEventSystem::GMSwitch}};
    engine::EventListenerKeyboard* panelKeys_ = nullptr;
    engine::EventListenerKeyboard* popupKeys_ = nullptr;
};
