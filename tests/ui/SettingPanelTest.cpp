#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/Role/ProfileRecords.h"
#include "config/equip/EquipRecords.h"
#include "data/activity/ActivityDataManager.h"
#include "data/country/QuaryDataManager.h"
#include "data/equip/EquiDataMgr.h"
#include "engine/base/Language.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/common/UiEvents.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/scene/SceneManager.h"
#include "ui/scene/SettingsCallsAnswer.h"
#include "ui/store/SettingsStoreAnswer.h"
#include "user/user.pb.h"
#include "testkit/AppWays.h"

namespace {

using settingstest::SettingsTest;

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Writes the record as one line of table text and parses it. The name is preceded by its length in
// bytes, so registering English gives "20104 1 7 English 1 x 2 o 2 xx": the "2 o" is its order and
// the shown flag, which is "x" for a hidden language.
void registerLanguage(int id, int index, const std::string& name, int order, bool shown) {
    auto rec = configtest::readRecord<config::Role::LanguageConfig>(
        std::to_string(id) + " " + std::to_string(index) + " " + std::to_string(name.size()) + " " + name + " 1 x " +
        std::to_string(order) + (shown ? " o" : " x") + " 2 xx \n");
    // release() gives up the unique_ptr's ownership, so the record is not deleted when this
    // function returns and the table can go on using it.
    zeph::xconf::TableConfigs::registerConf(config::Role::LanguageConfig::runtime_typeid(), rec.release());
}

class Panel : public SettingsTest {
protected:
    SettingPanel* open(bool inBattle) {
        return openPanel(true, true, inBattle);
    }
    // The prefix is "/Wnd" in the battle layout, so the same rest of a path works for both
    // layouts. It has to begin with a slash.
    static engine::Node* at(SettingPanel* p, const std::string& rest) {
        return p->getRootNode()->getChildByPath("Root" + p->getPathPrefix() + rest);
    }
    static engine::Node* switchOf(SettingPanel* p, const std::string& cell) {
        return at(p, "/Page_1/CellList/" + cell + "/Btn_Switch");
    }
    // Looks at the "On" picture alone; tests that care about the "Off" picture check it
    // separately.
    static bool on(engine::Node* button) { return button->getChildByName("On")->isVisible(); }
    // With this package name the host reports a package for which tab 2 is shown. Tests call it
    // before opening the panel.
    void officialPackage() {
        engine::HostBridge::getInstance().setAnswer("GetPackageName", "()Ljava/lang/String;",
                                                    std::string("dud.uvuriraruvor.izedizu"));
    }
};

TEST_F(Panel, SevenVisibleTabsStandInOneColumnAndHiddenTabsTakeNoPlace) {
    officialPackage();
    stores.serial = true;
    stores.invite = true;
    SettingPanel* p = open(false);
    std::vector<float> ys;
    for (int k = 1; k <= 9; ++k) {
        engine::Node* tab = at(p, "/TabBar/Tab_" + std::to_string(k));
        ASSERT_NE(tab, nullptr);
        // The tag is the tab's index counted from 0, while the widget names count from 1.
        EXPECT_EQ(tab->getTag(), k - 1);
        if (k == 4 || k == 5) {
            EXPECT_FALSE(tab->isVisible()) << k;
            continue;
        }
        EXPECT_TRUE(tab->isVisible()) << k;
        EXPECT_EQ(tab->getPosition().x, 820.f);
        ys.push_back(tab->getPosition().y);
    }
    // The column starts at 475 and falls by 64 for each visible tab, so the seventh stands at 475
    // - 6 * 64 = 91. The hidden tabs 4 and 5 leave no gap.
    EXPECT_EQ(ys, (std::vector<float>{475, 411, 347, 283, 219, 155, 91}));
    // Page 1 shown, its tab dimmed; page 4 hidden for good.
    EXPECT_TRUE(at(p, "/Page_1")->isVisible());
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(at(p, "/TabBar/Tab_1"))->isBright());
    EXPECT_FALSE(at(p, "/Page_4")->isVisible());
}

TEST_F(Panel, TabsWithoutTheirSwitchesStayHidden) {
    SettingPanel* p = open(false);
    for (int k : {2, 3, 4, 5, 6}) EXPECT_FALSE(at(p, "/TabBar/Tab_" + std::to_string(k))->isVisible()) << k;
    // Tabs 2 to 6 are hidden, so tab 7 moves up to the second place, 475 - 64.
    EXPECT_EQ(at(p, "/TabBar/Tab_7")->getPosition().y, 411.f);
}

TEST_F(Panel, SdkTabsCallTheSdkAndNeverChangeThePage) {
    officialPackage();
    RoleInfoManager::s_Instance.m_selfInfo.playerId = "P77";
    SettingPanel* p = open(false);
    // These three tabs only call the host. The current index must stay 0 and page 1 must stay
    // visible, whatever the order of the presses.
    for (int k : {7, 8, 9}) press(at(p, "/TabBar/Tab_" + std::to_string(k)));
    EXPECT_EQ(p->getCurrentTab(), 0);
    EXPECT_TRUE(at(p, "/Page_1")->isVisible());
    auto calls = hostCalls();
    EXPECT_TRUE(contains(calls, "pluginShareMenu"));
    EXPECT_TRUE(contains(calls, "collectMenu"));
    EXPECT_TRUE(contains(calls, "privacyProtection"));
    press(at(p, "/TabBar/Tab_2"));
    EXPECT_EQ(p->getCurrentTab(), 1);
    EXPECT_TRUE(at(p, "/Page_2")->isVisible());
    EXPECT_FALSE(at(p, "/Page_1")->isVisible());
    // Index 4 belongs to a tab that is not shown in the bar, yet selecting it from code still
    // brings up its page.
    p->setTabByIndex(4);
    EXPECT_TRUE(at(p, "/Page_5")->isVisible());
    // The role store is shared by the whole test program, so the id must not stay behind for later
    // tests.
    RoleInfoManager::s_Instance.m_selfInfo.playerId.clear();
}

TEST_F(Panel, TheBattleLayoutHasOnlyTheSwitchesAndItsButtons) {
    SettingPanel* p = open(true);
    EXPECT_EQ(p->getPathPrefix(), "/Wnd");
    // The battle layout has no tab bar, version label or language popup at all, so their lookups
    // give null instead of a hidden node.
    EXPECT_EQ(at(p, "/TabBar"), nullptr);
    EXPECT_EQ(p->getRootNode()->getChildByPath("Root/Version"), nullptr);
    EXPECT_EQ(p->getLanguagePopup(), nullptr);
    EXPECT_FALSE(at(p, "/Page_1/CellList/Cell_7")->isVisible());
    press(switchOf(p, "Cell_6"));  // the language row does nothing here
    EXPECT_TRUE(sm.calls.empty());
    press(switchOf(p, "Cell_4"));
    EXPECT_FALSE(sm.flags().atkRangeOn);
    press(at(p, "/Btn_Proicy"));
    press(at(p, "/Btn_Agreement"));
    EXPECT_TRUE(contains(hostCalls(), "policy"));
    EXPECT_TRUE(contains(hostCalls(), "agreement"));
    press(at(p, "/Btn_Exit"));
    // Leaving an ordinary battle makes exactly these two calls, in this order. In an exercise, the
    // same button marks the leaving and logs out instead.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"exit 01", "sendLeaveBattle"}));
    world.calls.clear();
    world.exercise = true;
    press(at(p, "/Btn_Exit"));
    EXPECT_EQ(world.calls, (std::vector<std::string>{"markLeaving"}));
    EXPECT_EQ(sm.calls, (std::vector<std::string>{"logout"}));
    press(at(p, "/Btn_Return"));
    EXPECT_EQ(scene->getChildByName(SettingPanel::kChildName), nullptr);
}

// The switches whose setting is stored on the device: its key, the client's flag of it (none:
// read from the stored one alone) and its value when none is stored.
struct StoredSwitch {
    const char* cell;
    const char* key;
    // A pointer to a member lets one loop check a different flag for each row, as in
    // sm.flags().*r.flag. It must be tested for null first, since Cell_8 has none.
    bool ui::neighbours::SettingFlags::*flag;
    bool start;
};
// The keys must match the panel's letter for letter, spelling included: under any other key
// getBoolForKey would merely return the default it was given. Cells 6, 9 and 10 are absent because
// they are the language row, the zone row and the role info switch, which are not stored this way.
const StoredSwitch kStoredSwitches[] = {
    {"Cell_1", "isMusicOn", &ui::neighbours::SettingFlags::musicOn, true},
    {"Cell_2", "isSoundEffctOn", &ui::neighbours::SettingFlags::soundEffectOn, true},
    {"Cell_3", "isHighShadowOn", &ui::neighbours::SettingFlags::highShadowOn, true},
    {"Cell_4", "isAtkRangeOn", &ui::neighbours::SettingFlags::atkRangeOn, true},
    {"Cell_5", "isFixedRocker", &ui::neighbours::SettingFlags::fixedRocker, true},
    {"Cell_7", "ShowFlag", &ui::neighbours::SettingFlags::showFlag, true},
    {"Cell_8", "isNotificationOn", nullptr, true},
};

TEST_F(Panel, ASwitchTappedTwiceIsBackAndThePersistedValueFollowsEachTap) {
    SettingPanel* p = open(false);
    auto& settings = engine::UserDefault::getInstance();
    for (const StoredSwitch& r : kStoredSwitches) {
        engine::Node* b = switchOf(p, r.cell);
        EXPECT_EQ(on(b), r.start) << r.cell;
        press(b);
        EXPECT_EQ(on(b), !r.start) << r.cell;
        // With start true, the right side is false, so the check passes only if "Off" is visible
        // after the first tap.
        EXPECT_FALSE(b->getChildByName("Off")->isVisible() == !r.start) << r.cell;
        // The default passed here is the opposite of the expected value, so a key that was never
        // written fails the check instead of passing by luck. The second tap's check does the
        // same.
        EXPECT_EQ(settings.getBoolForKey(r.key, r.start), !r.start) << r.cell;
        if (r.flag) {
            EXPECT_EQ(sm.flags().*r.flag, !r.start) << r.cell;
        }
        // The sound effect switch also silences the click sound of buttons, a setting shared by
        // all of them. The second tap has to restore it, which is checked after the loop.
        if (std::string(r.cell) == "Cell_2") {
            EXPECT_FALSE(engine::ui::Button::isCommonClickSoundEnabled());
        }
        press(b);
        EXPECT_EQ(on(b), r.start) << r.cell;
        EXPECT_EQ(settings.getBoolForKey(r.key, !r.start), r.start) << r.cell;
        if (r.flag) {
            EXPECT_EQ(sm.flags().*r.flag, r.start) << r.cell;
        }
    }
    EXPECT_TRUE(engine::ui::Button::isCommonClickSoundEnabled());
    EXPECT_TRUE(world.calls.empty());  // the lobby has no body shadows to switch
}

// The stored setting is the one a press turns over, the flag only the client's reading of it:
// with the two apart (the battle reads the stored one, a device the client did not write), the
// press writes the other value than the stored one, and the flag and the switch follow. With
// none stored, the press turns over the default the launch reads.
TEST_F(Panel, ASwitchTurnsOverTheStoredSettingAndTheFlagFollowsIt) {
    SettingPanel* p = open(false);
    auto& settings = engine::UserDefault::getInstance();
    for (const StoredSwitch& r : kStoredSwitches) {
        // A switch without a flag has nothing that could disagree with the stored value.
        if (r.flag == nullptr) continue;
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(std::string(r.cell) + (stored ? " stored on" : " stored off"));
            settings.setBoolForKey(r.key, stored);
            // With true stored and the flag at false, a press must write false. Had it turned over
            // the flag instead, it would have written true, so the two sources cannot be confused.
            sm.flags().*r.flag = !stored;
            press(switchOf(p, r.cell));
            EXPECT_EQ(settings.getBoolForKey(r.key, stored), !stored);
            EXPECT_EQ(sm.flags().*r.flag, !stored);
            EXPECT_EQ(on(switchOf(p, r.cell)), !stored);
        }
        SCOPED_TRACE(std::string(r.cell) + " none stored");
        // With no stored value and a start of true, the press must give false. The flag is set to
        // false beforehand, so turning over the flag would give true and fail.
        settings.deleteValueForKey(r.key);
        sm.flags().*r.flag = !r.start;
        press(switchOf(p, r.cell));
        EXPECT_EQ(settings.getBoolForKey(r.key, r.start), !r.start);
        EXPECT_EQ(sm.flags().*r.flag, !r.start);
    }
}

TEST_F(Panel, ShadowsAreAppliedAtOnceInBattleAndInTheCity) {
    sm.scene = 4;
    SettingPanel* p = open(true);
    // The switch starts on, so this press turns shadows off in battle ("shadow 0"), and the next
    // one turns them on in the city ("city shadow 1"). The third still flips the switch but adds
    // no call.
    press(switchOf(p, "Cell_3"));
    sm.scene = 5;
    press(switchOf(p, "Cell_3"));
    world.game = false;
    sm.scene = 4;
    press(switchOf(p, "Cell_3"));  // no battle scene: nothing to apply
    EXPECT_EQ(world.calls, (std::vector<std::string>{"shadow 0", "city shadow 1"}));
}

TEST_F(Panel, TheRoleInfoSwitchSendsTheNewStateAndKeepsNothingLocally) {
    SettingPanel* p = open(false);
    engine::Node* b = switchOf(p, "Cell_10");
    EXPECT_TRUE(on(b));
    press(b);
    EXPECT_FALSE(on(b));
    EXPECT_TRUE(b->getChildByName("Off")->isVisible());
    // The switch and the flag run in opposite directions: the switch being on means the info is
    // shown, so turning it off sets hideSelf and sends true.
    EXPECT_TRUE(sm.flags().hideSelf);
    auto msgs = sentOf<pto::user::CSettingInfo>();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].hideself());
    // This setting belongs to the server, so no copy may be left on the device.
    EXPECT_FALSE(engine::UserDefault::getInstance().hasKey("HideSelf"));
}

// The switches are drawn from the settings whoever changes them: a press on another panel, or
// the server's word on the role info (the lobby writes it and tells the panels).
class PanelsOnABus : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        bus = std::make_unique<LogicEventSystem>();
    }
    void TearDown() override {
        Panel::TearDown();
        bus.reset();  // after the windows, which leave its sets as they go
    }
    std::unique_ptr<LogicEventSystem> bus;
};

TEST_F(PanelsOnABus, EveryOpenPanelDrawsTheSwitchesAsTheSettingsAreNow) {
    SettingPanel* first = open(false);
    SettingPanel* second = openPanel(true, true, false, "second");
    ASSERT_NE(second, nullptr);
    // These are the stored switches plus the role info one; the language and zone rows are not
    // on/off switches.
    for (const char* cell : {"Cell_1", "Cell_2", "Cell_3", "Cell_4", "Cell_5", "Cell_7", "Cell_8", "Cell_10"}) {
        // The state is read from the second panel before the first is pressed, so the check that
        // follows needs the change to travel between them.
        const bool was = on(switchOf(second, cell));
        press(switchOf(first, cell));
        EXPECT_EQ(on(switchOf(first, cell)), !was) << cell;
        EXPECT_EQ(on(switchOf(second, cell)), !was) << cell;
        // The next press reads the setting, not what its own panel drew.
        press(switchOf(second, cell));
        EXPECT_EQ(on(switchOf(first, cell)), was) << cell;
        EXPECT_EQ(on(switchOf(second, cell)), was) << cell;
    }
    sm.flags().hideSelf = true;
    // Writing the flag alone tells nobody; the panels redraw when this event reaches them.
    ui::common::fireUi(&LogicEventSystem::SettingsChanged);
    EXPECT_FALSE(on(switchOf(first, "Cell_10")));
    EXPECT_TRUE(switchOf(second, "Cell_10")->getChildByName("Off")->isVisible());
}

// The server's switches come after the panel opened: the tab bar shows and lays out the tabs as
// they are now, as a panel opened after them does.
TEST_F(PanelsOnABus, TheTabBarFollowsTheServersSwitchesUnderAnOpenPanel) {
    officialPackage();
    const struct {
        bool serial, invite;
        std::vector<int> shown;
    } cases[] = {{true, true, {1, 2, 3, 6, 7, 8, 9}}, {false, false, {1, 2, 7, 8, 9}}, {false, true, {1, 2, 6, 7, 8, 9}}};
    // The stores start as the opposite of the first case, so a tab bar that ignored the event
    // would already fail there.
    stores.serial = !cases[0].serial;
    stores.invite = !cases[0].invite;
    SettingPanel* p = open(false);
    for (const auto& c : cases) {
        stores.serial = c.serial;
        stores.invite = c.invite;
        // The stores must be changed before this event, because the panel looks at them when it
        // arrives.
        bus->GMSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        float y = 475.f;
        for (int k = 1; k <= 9; ++k) {
            engine::Node* tab = at(p, "/TabBar/Tab_" + std::to_string(k));
            const bool shown = std::find(c.shown.begin(), c.shown.end(), k) != c.shown.end();
            EXPECT_EQ(tab->isVisible(), shown) << k;
            if (!shown) continue;
            EXPECT_EQ(tab->getPosition().y, y) << k;
            // Only visible tabs move the expected position down. In the second case tabs 3 to 6
            // are hidden, so tab 7 is expected at 475 - 2 * 64 = 347.
            y -= 64.f;
        }
    }
}

TEST_F(Panel, TheVersionLabelCarriesVersionMatchVersionAndTheLoginsNumbers) {
    ReadIniConfig::VERSION_MAJOR = 1;
    ReadIniConfig::VERSION_MINOR = 2;
    ReadIniConfig::VERSION_MICRO = 3;
    ReadIniConfig::MATCH_VERSION = "7";
    // Each login number is padded to three digits and the three are joined: 1, 12 and 3 become
    // "001012003" after the dot.
    sm.region = 1;
    sm.gateway = 12;
    sm.server = 3;
    SettingPanel* p = open(false);
    auto* label = p->getRootNode()->getChildByPathAs<engine::ui::Text>("Root/Version");
    ASSERT_NE(label, nullptr);
    // Text 40100 ("T40100") has no placeholder, so only the region part follows it.
    EXPECT_EQ(label->getString(), "T40100.001012003");
    // These are static values that outlive the test, so they are put back to zero and empty.
    ReadIniConfig::VERSION_MAJOR = ReadIniConfig::VERSION_MINOR = ReadIniConfig::VERSION_MICRO = 0;
    ReadIniConfig::MATCH_VERSION.clear();
}

TEST_F(Panel, ReplaysAreRefusedDuringMatchmaking) {
    SettingPanel* p = open(false);
    world.matching = true;
    press(at(p, "/Btn_Replay"));
    EXPECT_EQ(tipText(), "T2603");
}

class Languages : public Panel {
protected:
    // The language is set before a test opens its panel, since the list dims the current one. The
    // previous language is kept for TearDown because the setting is global.
    void SetUp() override {
        Panel::SetUp();
        // Shown: English (1, order 2), Japanese (12, order 1), French (9, order 2, later row).
        registerLanguage(20104, 1, "English", 2, true);
        // Chinese has the lowest order but is not shown, so it would head the list if the filter
        // failed.
        registerLanguage(10104, 0, "Chinese", 1, false);
        registerLanguage(100104, 9, "French", 2, true);
        registerLanguage(130104, 12, "Japanese", 1, true);
        savedLanguage = engine::getCurrentLanguage();
        engine::setCurrentLanguage(1);
    }
    void TearDown() override {
        engine::setCurrentLanguage(savedLanguage);
        // Confirming a language changes the fonts for the whole program, so both names are cleared
        // here for the tests that follow.
        engine::ui::FontSettings::clearTemporaryFontName();
        engine::ui::FontSettings::setDefaultFontName("");
        Panel::TearDown();
    }
    engine::ui::ListView* list(SettingPanel* p) {
        return dynamic_cast<engine::ui::ListView*>(p->getLanguagePopup()->getChildByName("List"));
    }
    // Finds the item by its visible name, so tests do not depend on its place in the list. A name
    // that is not there fails the test instead of quietly skipping the click.
    void choose(SettingPanel* p, const std::string& name) {
        for (auto* item : list(p)->getItems()) {
            if (dynamic_cast<engine::ui::Text*>(item->getChildByName("Tag"))->getString() == name) {
                tresk::testsupport::asPressOf(
                    item, [&] { p->onClickLanguageSelect(item, engine::ui::TouchEventType::Ended); });
                return;
            }
        }
        ADD_FAILURE() << name;
    }
    ConfirmBox* box() { return PopBoxesManager::Instance()->m_pConfirmBox; }
    int savedLanguage = 0;
};

TEST_F(Languages, ShownRecordsInDisplayOrderThenRowNumberWithTheCurrentOneDimmed) {
    SettingPanel* p = open(false);
    std::vector<std::string> names;
    for (auto* item : list(p)->getItems()) {
        names.push_back(dynamic_cast<engine::ui::Text*>(item->getChildByName("Tag"))->getString());
        EXPECT_EQ(item->isBright(), names.back() != "English") << names.back();
    }
    // Japanese comes first with order 1. English and French share order 2, and English keeps its
    // place ahead of French.
    EXPECT_EQ(names, (std::vector<std::string>{"Japanese", "English", "French"}));
    // The list is already filled while the popup is hidden; the row's button only makes it
    // visible.
    EXPECT_FALSE(p->getLanguagePopup()->isVisible());
    press(switchOf(p, "Cell_6"));
    EXPECT_TRUE(p->getLanguagePopup()->isVisible());
}

TEST_F(Languages, TheCurrentLanguageDoesNothingAndATagPastTheEndIsAnError) {
    SettingPanel* p = open(false);
    choose(p, "English");
    EXPECT_FALSE(box()->isVisible());
    // -1 means that no change is waiting for confirmation.
    EXPECT_EQ(p->getPendingLanguage(), -1);
    auto* stray = engine::Node::create();
    // The list has three languages with indexes 0 to 2, so 3 is the first tag past the end.
    stray->setTag(3);
    tresk::testsupport::asPressOf(
        stray, [&] { p->onClickLanguageSelect(stray, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "error language");
    EXPECT_FALSE(box()->isVisible());
}

TEST_F(Languages, ConfirmingWritesTheChoiceSetsTheFontsAndEntersTheStartScene) {
    struct Case {
        const char* name;
        int value;
        const char* defaultFont;
        const char* temporaryFont;
    };
    // The value is the record's own language index, not its place in the list: French stands third
    // but must store 9.
    for (const Case& c : {Case{"Japanese", 12, "Gui/Font/FZZhunYuan-M02S.ttf", "Gui/Font/DFPKingGothicJP-Medium.ttf"},
                          Case{"French", 9, "", ""}}) {
        engine::setCurrentLanguage(1);
        // Both fonts start as "old", so the empty names expected for French prove that they were
        // actively cleared.
        engine::ui::FontSettings::setDefaultFontName("old");
        engine::ui::FontSettings::setTemporaryFontName("old");
        sm.calls.clear();
        stores.calls.clear();
        sm.flags().languageSwitchRelogin = false;
        SettingPanel* p = open(false);
        choose(p, c.name);
        ASSERT_TRUE(box()->isVisible()) << c.name;
        EXPECT_EQ(p->getPendingLanguage(), c.value);
        tresk::testsupport::asPressOf("the box", [&] { box()->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        // The default of 1 is the starting language, so a choice that was never written would read
        // as English and fail.
        EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("LanguageSelect", 1), c.value);
        EXPECT_EQ(engine::getCurrentLanguage(), c.value);
        EXPECT_EQ(engine::ui::FontSettings::getDefaultFontName(), c.defaultFont);
        EXPECT_EQ(engine::ui::FontSettings::getTemporaryFontName(), c.temporaryFont);
        EXPECT_TRUE(sm.flags().languageSwitchRelogin);
        EXPECT_EQ(sm.calls, (std::vector<std::string>{"enterStartScene 0"}));
        EXPECT_EQ(stores.calls, (std::vector<std::string>{"initEquipPropertyCfg"}));
        // The reloaded tables replaced the records: a late pick finds no language.
        EXPECT_TRUE(p->getLanguages().empty());
        tresk::testsupport::asPressOf(p, [&] {
            p->onClickLanguageSelect(list(p)->getItems().front(), engine::ui::TouchEventType::Ended);
        });
        EXPECT_EQ(tipText(), "error language");
        tresk::testsupport::closeAsPress(p);
        // The reload dropped the test's tables: register the languages again.
        registerLanguage(20104, 1, "English", 2, true);
        registerLanguage(100104, 9, "French", 2, true);
        registerLanguage(130104, 12, "Japanese", 1, true);
    }
}

TEST_F(Languages, OneBackPressClosesThePopupTheNextThePanel) {
    SettingPanel* p = open(false);
    press(switchOf(p, "Cell_6"));
    ASSERT_TRUE(p->getLanguagePopup()->isVisible());
    // The popup takes the first Back press for itself; the panel must still be a child of the
    // scene afterwards.
    key(engine::KeyCode::Back);
    EXPECT_FALSE(p->getLanguagePopup()->isVisible());
    EXPECT_NE(scene->getChildByName(SettingPanel::kChildName), nullptr);
    key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(SettingPanel::kChildName), nullptr);
}

// The panel shows the success of a code it sent, and only that: a success it did not ask for
// (a code sent before it opened) shows nothing, nor does the one of a code sent by a panel
// closed before its answer.
TEST_F(Panel, TheGiftCodeAnswerIsShownOnlyToThePanelThatSentTheCode) {
    const int id = data::LogicLink::idOf<pto::logic::SObtainSerialSuccess>();
    SettingPanel* p = open(false);
    pto::logic::SObtainSerialSuccess answer;
    // The same answer is delivered three times. Only the second delivery finds an open panel that
    // is waiting for one.
    data::LogicLink::dispatch(engine::doors::key(), id, &answer);
    EXPECT_EQ(tipText(), "") << "nobody asked";
    type(p->getRootNode()->getChildByPath("Root/Page_3/Input/Field"), "GIFT1");
    tresk::testsupport::asPressOf(
        p, [&] { p->onClickGiftCodeSendButton(nullptr, engine::ui::TouchEventType::Ended); });
    data::LogicLink::dispatch(engine::doors::key(), id, &answer);
    EXPECT_EQ(tipText(), "T10457");
    type(p->getRootNode()->getChildByPath("Root/Page_3/Input/Field"), "GIFT2");
    tresk::testsupport::asPressOf(
        p, [&] { p->onClickGiftCodeSendButton(nullptr, engine::ui::TouchEventType::Ended); });
    // The second code is sent, but its panel closes before the answer. A frame of zero seconds
    // runs after the close, and the tip is torn down because it could still show the earlier
    // success.
    tresk::testsupport::closeAsPress(p);
    frames(1, 0.f);
    MessageTip::deinit();
    data::LogicLink::dispatch(engine::doors::key(), id, &answer);
    EXPECT_EQ(tipText(), "") << "the closed panel's";
}

}  // namespace

namespace {

// The shell's own answers: the scene manager's flag record and the stores' values.
TEST_F(Panel, TheSceneManagerAndTheStoresAnswerThePanelThemselves) {
    // Starts from a new manager, so flags left by earlier tests cannot affect the states checked
    // here.
    SceneManager::destroyInstance();
    SceneManagerSettingsCalls realScene;
    StoreSettingsCalls realStores;
    // The swap takes the address of a local object, so both objects must outlive the panel's use
    // of them; the panel is closed before the test ends.
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::swap(&realScene);
    ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::swap(&realStores);
    // The two values come from different places, the role store and the activity manager, and each
    // makes its own tab appear.
    RoleInfoManager::s_Instance.m_serialOpen = true;
    ActivityDataManager::Instance()->setIsInviteRewardEnable(true);
    SceneManager* manager = SceneManager::Instance();
    manager->setRegionID(1);
    manager->setGatewayID(12);
    manager->setServerType(3);

    SettingPanel* p = open(false);
    EXPECT_TRUE(at(p, "/TabBar/Tab_3")->isVisible());  // the gift-code switch
    EXPECT_TRUE(at(p, "/TabBar/Tab_6")->isVisible());  // the invite reward switch
    // Comparing addresses proves that the panel works on the manager's own record and not on a
    // copy, so the presses below show up in m_flags directly.
    EXPECT_EQ(&ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().flags(), &manager->m_flags);
    press(switchOf(p, "Cell_3"));
    press(switchOf(p, "Cell_5"));
    press(switchOf(p, "Cell_2"));
    EXPECT_FALSE(manager->m_flags.highShadowOn);
    EXPECT_FALSE(manager->m_flags.fixedRocker);
    EXPECT_FALSE(manager->m_flags.soundEffectOn);
    EXPECT_EQ(manager->playSoundEffect("event:/UI/button"), -1);  // the manager itself went quiet
    press(switchOf(p, "Cell_10"));
    EXPECT_TRUE(manager->m_flags.hideSelf);
    EXPECT_EQ(realScene.regionId(), 1);
    EXPECT_EQ(realScene.gatewayId(), 12);
    EXPECT_EQ(realScene.serverType(), 3);
    EXPECT_FALSE(realScene.isServiceVisible());

    // The value is read at each call, so a later change is seen at once, and -1 passes through
    // unchanged.
    QuaryDataManager::s_Instance.m_iMatchArea = 5;
    EXPECT_EQ(realStores.bestMatchArea(), 5);
    QuaryDataManager::s_Instance.m_iMatchArea = -1;
    EXPECT_EQ(realStores.bestMatchArea(), -1);
    // The equipment lookups are rebuilt from the tables as they are now.
    auto property = configtest::readRecord<config::equip::EquipPropertyConfig>("70 9 3 Hit 0 x 1 \n");
    zeph::xconf::TableConfigs::registerConf(config::equip::EquipPropertyConfig::runtime_typeid(), property.release());
    // Registering the record is not enough: the lookup for type 9 still finds nothing until
    // initEquipPropertyCfg rebuilds it from the tables.
    EXPECT_EQ(EquiDataMgr::Instance()->getEquipAffixProCfgByType(9), nullptr);
    realStores.initEquipPropertyCfg();
    EXPECT_NE(EquiDataMgr::Instance()->getEquipAffixProCfgByType(9), nullptr);

    // The panel goes first, while the manager it works on still exists; the shared managers and
    // switches are reset after it.
    tresk::testsupport::closeAsPress(p);
    EquiDataMgr::destroyInstance();
    RoleInfoManager::s_Instance.m_serialOpen = false;
    ActivityDataManager::Instance()->setIsInviteRewardEnable(false);
    SceneManager::destroyInstance();
}

}  // namespace
