// The holy-pet sites of the ability window and their windows as the app runs them: the card
// store filled by server frames over a real socket, the answers delivered as frames, and what
// the windows send decoded by the test server.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "engine/media/Skeleton.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/app/EnhanceProbe.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/features/enhance/SpPetPanel.h"
#include "ui/features/enhance/SwitchAccessoryPet.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace holypetsites {

using namespace enhancetest;
using engine::Node;
using ui::neighbours::Neighbour;
using Touch = engine::ui::TouchEventType;
using Record = SEnhanceInfoWithConfig;

constexpr int kSyncId = 3031;
constexpr int kSiteId = 3037;
constexpr int kResultId = 3038;
constexpr int kProbe = 999999;

int64_t g_clockMs = 1000000;
int64_t testClock() { return g_clockMs; }

class HolyPetSites : public EnhanceTest {
protected:
    HolyPetSites() {
        for (int id : {1100, 1101, 1103, 1105, 1114, 1116, 1126, 1127, 1128, 1129, 1130, 1131, 1133, 1134, 1135,
                       1201, 1202, 1203, 1204, 1219, 1220, 1221, 1223, 1560, 1561, 3004})
            row<config::common::TipsModule>(id * 10000 + 180)->Text = "t" + std::to_string(id);
        for (int id : {1102, 1113, 1210, 1211, 1212, 1213, 1215, 11532})
            row<config::common::TipsModule>(id * 10000 + 180)->Text = "t" + std::to_string(id) + " #1";
        row<config::common::TipsModule>(1136 * 10000 + 180)->Text = "t1136 #1 #2";
        for (int l = 1; l <= 9; ++l) row<config::common::TipsModule>((1116 + l) * 10000 + 180)->Text = "lv" + std::to_string(l);
        // The coin and booty items, and the pictures the sites and costs draw.
        row<config::item::BaseItemConfig>(10110)->Classification = {1, 1, 0, 1, 1};
        row<config::item::BaseItemConfig>(20110)->Classification = {1, 2, 0, 1, 1};
        std::vector<std::string> pictures = {"tag_locked.png", "tag_unknow.png", "coin_1.png", "coin_2.png"};
        for (int i = 1; i <= 4; ++i) pictures.push_back("Ver_6/_Ability/card_" + std::to_string(i) + ".png");
        for (int i = 1; i <= 10; ++i) pictures.push_back("Ver_6/_Ability/pet_lv_" + std::to_string(i) + ".png");
        auto& frames = engine::SpriteFrameCache::getInstance();
        for (const std::string& name : pictures)
            frames.addSpriteFrame(
                engine::SpriteFrame::create(TRESK_SOURCE_DIR + "/res/Ver_6/Image/zanwu.png", engine::Rect(0, 0, 8, 8)), name);
        app::installLinks();
        harness.runScene(lobby.scene);
        previousSink = data::LogicLink::setSendSink(nullptr);
        previousClock = HolyPetWndUp::setMonotonicClock(&testClock);
        EXPECT_TRUE(harness.connect());
    }
    ~HolyPetSites() override {
        HolyPetWndUp::setMonotonicClock(previousClock);
        data::LogicLink::setSendSink(previousSink);
        app::uninstallLinks();
    }

    void syncFrames(const std::vector<pto::logic::EnhanceInfo>& infos) {
        pto::logic::SSyncEnhanceInfo m;
        for (const auto& e : infos) *m.add_enhanceinfos() = e;
        ASSERT_TRUE(harness.deliver(kSyncId, m));
        harness.handleAll();
    }
    void answer(pto::logic::OPTSITE_TYPE type, const std::vector<pto::logic::EnhanceInfo>& infos) {
        pto::logic::SOPerateEnhanceResult m;
        m.set_opttype(type);
        for (const auto& e : infos) *m.add_enhanceinfo() = e;
        ASSERT_TRUE(harness.deliver(kResultId, m));
        harness.handleAll();
    }
    // The pet with site levels (and holy pets) as the server sends it.
    static pto::logic::EnhanceInfo pet(int l1, int holy1, int l2, int holy2, int lv = 1) {
        pto::logic::EnhanceInfo e = info(kPetS, lv);
        site(e, l1, holy1);
        site(e, l2, holy2);
        return e;
    }
    void flush() { ASSERT_TRUE(enhanceprobe::flush(harness, probes, kProbe)); }
    std::vector<pto::logic::COperateEnhanceSite> sent() {
        flush();
        return harness.sentOf<pto::logic::COperateEnhanceSite>(kSiteId);
    }

    EnhancePanel* panel() const { return dynamic_cast<EnhancePanel*>(lobby.scene->getChildByName("EnhancePanel")); }
    Node* at(const char* path) const { return panel()->m_root->getChildByPath(path); }
    void open(int id = kPetS) {
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, 2, 0, id);
        });
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
        panel()->setCurEnhance(store->FindEnhanceInfoByID(id));
    }
    // The site upgrade of pet S's first site at a level, as the app's opening makes it: on the
    // pet's id, the costs looked up from its card.
    HolyPetWndUp* openUp(int level) {
        HolyPetWndUp* w = tresk::testsupport::openedOnScene<HolyPetWndUp>(
            panel(), "pHolyPetWndUp", 0,
            [](int petId, int site, int siteLevel, bool fromTips) -> HolyPetWndUp* {
                const auto* card = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(petId);
                HolyPetWndUp* made = card != nullptr ? HolyPetWndUp::create() : nullptr;
                return made != nullptr && made->initLayer(petId, card->SiteCosts, site, siteLevel, fromTips)
                           ? made
                           : nullptr;
            },
            kPetS, 1, level, false);
        EXPECT_NE(w, nullptr);
        return w;
    }
    HolyPetWndUp* upWindow() const { return dynamic_cast<HolyPetWndUp*>(panel()->getChildByName("pHolyPetWndUp")); }
    SwitchAccessoryPet* switchWindow() const {
        return dynamic_cast<SwitchAccessoryPet*>(panel()->getChildByName("pSwitchAccessoryPet"));
    }
    // The ability window's switch window of site 1, opened by its button.
    SwitchAccessoryPet* openSwitch() {
        panel()->m_selectedSite = 1;
        tresk::testsupport::asPressOf(panel(),
                                      [&] { panel()->onClickSwitchPetButton(nullptr, Touch::Ended); });
        return switchWindow();
    }
    // One site operation sent, taking the holy pet off site 1.
    void expectTakenOff(int holyPet) {
        auto s = sent();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].opttype(), pto::logic::OPTSITE_TYPE_4);
        EXPECT_EQ(s[0].attachenhanceid(), static_cast<uint32_t>(holyPet));
        EXPECT_EQ(s[0].optsite(), 1);
    }
    static void press(Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Ended); });
    }
    static std::string frame(Node* n) {
        if (auto* b = dynamic_cast<engine::ui::Button*>(n)) return b->getCurrentTexture();
        auto* image = dynamic_cast<engine::ui::ImageView*>(n);
        return image != nullptr ? image->getTextureFile() : "";
    }
    static bool red(Node* n) {
        auto* t = dynamic_cast<engine::ui::Text*>(n);
        return t != nullptr && t->getTextColor().g == 0;
    }
    // Opens the upgrade window from the pet card's up button.
    HolyPetWndUp* openUp() {
        tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetUp(nullptr, Touch::Ended); });
        harness.frames(1);
        return upWindow();
    }
    // The pet card as given, coins and pieces enough for any step, and its upgrade window.
    HolyPetWndUp* openUpWithPlenty(const pto::logic::EnhanceInfo& card) {
        setBag(ItemManager::kCoin, 100000);
        setBag(kPetPieceItem, 100);
        syncFrames({card});
        open();
        return openUp();
    }
    Node* up(const char* path) const { return upWindow()->layoutRoot()->getChildByPath(path); }
    // Runs frames until the window's spines have played out.
    void playOut() { harness.frames(90); }

    tresk::testsupport::ScreenTestHarness harness;
    data::LogicLink::SendSink previousSink;
    HolyPetWndUp::MonotonicClock previousClock = nullptr;
    int probes = 0;
};

// ---------------------------------------------------------------- the slots

TEST_F(HolyPetSites, SlotsAsATable) {
    struct Case {
        const char* what;
        int pet;
        std::vector<std::array<int, 3>> sites;  // level, holy pet, trial level
        std::string shine;                      // the shown children of the shine frame
        bool back;                              // "Root/Info/Back" shown (no sites)
        const char* frame1;
        const char* frame2;
    } cases[] = {
        {"no relations", kPetA, {}, "", true, "", ""},
        {"both locked", kPetS, {{0, 0, 0}, {0, 0, 0}}, "0", false, "Ver_6/_Ability/card_1.png", "Ver_6/_Ability/card_1.png"},
        {"only site 2", kPetS, {{0, 0, 0}}, "2", false, "Ver_6/_Ability/card_1.png", "Ver_6/_Ability/card_3.png"},
        {"both full", kPetS, {{10, kHolyA, 0}, {10, kHolyB, 0}}, "3", false, "Ver_6/_Ability/card_4.png",
         "Ver_6/_Ability/card_4.png"},
        {"one below 10", kPetS, {{10, kHolyA, 0}, {7, kHolyB, 0}}, "12", false, "Ver_6/_Ability/card_4.png",
         "Ver_6/_Ability/card_3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pto::logic::EnhanceInfo e = info(c.pet, 1);
        if (std::string(c.what) == "only site 2") {
            auto* a = e.add_attacheffect();
            a->set_site(2);
            a->set_sitelevel(7);
            a->set_uid(kHolyB);
        }
        for (const auto& s : c.sites)
            if (std::string(c.what) != "only site 2") site(e, s[0], s[1], s[2]);
        syncFrames({e, info(kHolyA, 1), info(kHolyB, 1), c.pet == kPetA ? info(kPetS, 1) : info(kPetA, 1)});
        if (panel() == nullptr) open(c.pet);
        panel()->setCurEnhance(store->FindEnhanceInfoByID(c.pet));
        Node* info = panel()->m_info;
        EXPECT_EQ(nodes::shown(at("Root/Info/Back")), c.back);
        EXPECT_EQ(nodes::shown(info->getChildByPath("HolyPet/Slot_1")), !c.back);
        if (c.back) continue;
        std::string shine;
        for (const char* k : {"0", "1", "2", "3"})
            if (nodes::shown(info->getChildByPath(std::string("HolyPet/Slot/") + k))) shine += k;
        EXPECT_EQ(shine, c.shine);
        EXPECT_EQ(frame(info->getChildByPath("HolyPet/Slot_1")), c.frame1);
        EXPECT_EQ(frame(info->getChildByPath("HolyPet/Slot_2")), c.frame2);
    }
    // Level 7 carries its badge; a locked site none and the locked picture.
    EXPECT_EQ(frame(panel()->m_info->getChildByPath("HolyPet/Slot_2/Lv")), "Ver_6/_Ability/pet_lv_7.png");
    syncFrames({pet(0, 0, 0, 0), info(kPetA, 1)});
    panel()->setCurEnhance(store->FindEnhanceInfoByID(kPetS));
    EXPECT_FALSE(nodes::shown(panel()->m_info->getChildByPath("HolyPet/Slot_1/Lv")));
    EXPECT_EQ(frame(panel()->m_info->getChildByPath("HolyPet/Slot_1/Icon")), "tag_locked.png");
}

TEST_F(HolyPetSites, TrialLevelShownWhileThePetUpButtonUsesTheRealLevel) {
    setBag(ItemManager::kCoin, 100000);
    setBag(kPetPieceItem, 100);
    pto::logic::EnhanceInfo e = info(kPetS, 1);
    e.set_validtime(nowMs() + 3600 * 1000);
    site(e, 4, kHolyA, 8);
    site(e, 0);
    syncFrames({e, info(kHolyA, 1), info(kHolyB, 1)});
    open();
    EXPECT_EQ(frame(panel()->m_info->getChildByPath("HolyPet/Slot_1/Lv")), "Ver_6/_Ability/pet_lv_8.png");
    panel()->m_selectedSite = 1;
    panel()->showHolyPetTipsUIButton(true);
    EXPECT_EQ(nodes::getText(panel()->m_info->getChildByPath("HolyPet/ToolTips/Root/SlotLv")), "t1102 8");
    // The tips value of level 8 is 80: the description with the value.
    EXPECT_EQ(nodes::getText(panel()->m_info->getChildByPath("HolyPet/ToolTips/Root/Tips")),
              "t1136 " + cards[kHolyA]->Description + " 80");
    HolyPetWndUp* w = openUp();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->level(), 4);
}

// Opened by the card's up button whole on the pet, its site and level, the site upgrade made
// again from its record draws as it does after the bag and the cards changed under it.
TEST_F(HolyPetSites, TheSiteUpgradesCopyMadeFromItsRecordDrawsAsTheWindow) {
    HolyPetWndUp* w = openUpWithPlenty(pet(4, 0, 0, 0));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->windowRecord(), nullptr);
    EXPECT_EQ(w->windowRecord()->arguments.size(), 4u);
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
    syncBag({{kPetPieceItem, 1}, {ItemManager::kCoin, 5}});
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
    syncFrames({pet(4, kHolyA, 0, 0), info(kHolyA, 1)});
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
}

// The cards cleared under the window (a logout, a reconnect) after the site rose: it stays up on
// its arguments and draws as a copy opened on them, the opener's level, until the pet is back.
TEST_F(HolyPetSites, TheSiteUpgradeStaysUpWhileItsPetIsGoneAndDrawsAsItsCopy) {
    HolyPetWndUp* w = openUpWithPlenty(pet(0, 0, 0, 0));
    ASSERT_NE(w, nullptr);
    const engine::RefPtr<HolyPetWndUp> keep(w);
    ASSERT_TRUE(nodes::shown(up("Root/Unlock")));
    syncFrames({pet(4, 0, 0, 0)});
    ASSERT_TRUE(nodes::shown(up("Root/Upgrade")));
    CEnhanceMgr::Instance()->clear();
    harness.frames(1);
    ASSERT_EQ(upWindow(), w);
    EXPECT_EQ(w->level(), 0);
    EXPECT_TRUE(nodes::shown(up("Root/Unlock")));
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
    syncFrames({pet(4, 0, 0, 0)});
    EXPECT_EQ(w->level(), 4);
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
}

TEST_F(HolyPetSites, TipsValueAbove100ShowsTheDescriptionAlone) {
    syncFrames({pet(10, kHolyA, 0, 0), info(kHolyA, 1)});
    open();
    panel()->m_selectedSite = 1;
    panel()->showHolyPetTipsUIButton(true);
    Node* tips = panel()->m_info->getChildByPath("HolyPet/ToolTips/Root");
    EXPECT_EQ(nodes::getText(tips->getChildByName("Tips")), cards[kHolyA]->Description);  // value 150
    EXPECT_EQ(nodes::getText(tips->getChildByPath("Btn_Switch/Tag")), "t1128");
    // A locked site without a holy pet.
    panel()->m_selectedSite = 2;
    panel()->showHolyPetTipsUIButton(true);
    EXPECT_EQ(nodes::getText(tips->getChildByName("Tips")), "t1100");
    EXPECT_EQ(nodes::getText(tips->getChildByPath("Btn_Switch/Tag")), "t1127");
    EXPECT_FALSE(nodes::shown(tips->getChildByName("Item")));
}

TEST_F(HolyPetSites, PetUpOpensTheSiteToRaise) {
    setBag(ItemManager::kCoin, 100000);
    setBag(kPetPieceItem, 100);
    struct Case {
        int l1, l2;
        int site, level;  // 0: nothing opened
        const char* tip;
    } cases[] = {{4, 0, 1, 4, ""}, {10, 0, 2, 0, ""}, {10, 10, 0, 0, "t1219"}};  // the gate speaks first
    syncFrames({pet(0, 0, 0, 0)});
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.l1) + "," + std::to_string(c.l2));
        tresk::testsupport::closeAsPress(panel()->getChildByName("pHolyPetWndUp"));
        syncFrames({pet(c.l1, 0, c.l2, 0)});
        harness.logs.clear();
        HolyPetWndUp* w = openUp();
        if (c.site == 0) {
            EXPECT_EQ(w, nullptr);
            EXPECT_TRUE(enhanceprobe::tookTip(c.tip));
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->level(), c.level);
        EXPECT_EQ(nodes::shown(up("Root/Unlock")), c.level == 0);
    }
    // The action gate's tips come first: short of coins.
    tresk::testsupport::closeAsPress(panel()->getChildByName("pHolyPetWndUp"));
    setBag(ItemManager::kCoin, 0);
    syncFrames({pet(4, 0, 0, 0)});
    harness.logs.clear();
    EXPECT_EQ(openUp(), nullptr);
    EXPECT_TRUE(enhanceprobe::tookTip("t1220"));
}

// ---------------------------------------------------------------- the upgrade window

TEST_F(HolyPetSites, UpgradeViewsAndCostRows) {
    setBag(ItemManager::kCoin, 100000);
    setBag(kPetPieceItem, 3);
    syncFrames({pet(0, 0, 0, 0)});
    open();
    struct Case {
        int level;
        const char* view;
        const char* title;
        const char* num;  // the first bar's text
        bool red;
    } cases[] = {
        {0, "Root/Unlock", "t1203", "3/5", true},
        {10, "Root/LvMax", "t1201", "", false},
        {4, "Root/Upgrade", "t1201", "3/9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        tresk::testsupport::closeAsPress(panel()->getChildByName("pHolyPetWndUp"));
        syncFrames({pet(c.level, 0, 0, 0)});
        HolyPetWndUp* w = openUp(c.level);
        ASSERT_NE(w, nullptr);
        engine::RefPtr<HolyPetWndUp> keep(w);
        for (const char* v : {"Root/Unlock", "Root/Upgrade", "Root/LvMax"})
            EXPECT_EQ(nodes::shown(up(v)), std::string(v) == c.view) << v;
        EXPECT_EQ(nodes::getText(up("Root/Title")), c.title);
        if (c.level == 10) {
            EXPECT_EQ(nodes::getText(up("Root/LvMax/Info/Tag")), "t1126");
            EXPECT_FALSE(nodes::shown(up("Root/Btn_Up")));
            EXPECT_FALSE(nodes::shown(up("Root/Cost_2")));
            continue;
        }
        EXPECT_TRUE(nodes::shown(up("Root/Cost_2")));
        EXPECT_EQ(nodes::getText(up("Root/Cost_2/Bar_1/Num")), c.num);
        EXPECT_EQ(red(up("Root/Cost_2/Bar_1/Num")), c.red);
        // Coins: only the count, the coin picture, white with enough coins.
        EXPECT_EQ(nodes::getText(up("Root/Cost_2/Bar_2/Num")), std::to_string(c.level == 0 ? 100 : 400));
        EXPECT_EQ(frame(up("Root/Cost_2/Bar_2/Icon")), "coin_1.png");
        EXPECT_FALSE(red(up("Root/Cost_2/Bar_2/Num")));
        EXPECT_FALSE(w->affordable());
        if (c.level == 4) {
            EXPECT_EQ(frame(up("Root/Upgrade/Slot_1/Slot")), "Ver_6/_Ability/card_2.png");
            EXPECT_EQ(nodes::getText(up("Root/Upgrade/Slot_2/Level/Num")), "5");
            EXPECT_EQ(nodes::getText(up("Root/Upgrade/Info/Tag_2")), "lv5");
        }
    }
    // At 4, short of pieces even with coins enough: tip 1114, nothing sent.
    harness.logs.clear();
    press(up("Root/Btn_Up"));
    EXPECT_TRUE(enhanceprobe::tookTip("t1114"));
    EXPECT_TRUE(sent().empty());
    // The bag emptied (a logout's clear) tells no piece apart: the pieces held follow it all the same.
    tresk::testsupport::asSessionClear([] { ItemManager::s_pItemManager.clear(); });
    EXPECT_EQ(nodes::getText(up("Root/Cost_2/Bar_1/Num")), "0/9");
}

// A window up at the full level whose site the store puts back below it (a sync of the cards)
// shows the up button again, as a window opened then does.
TEST_F(HolyPetSites, ASiteBackBelowTheFullLevelShowsTheUpButtonAgain) {
    setBag(ItemManager::kCoin, 100000);
    syncFrames({pet(10, 0, 0, 0)});
    open();
    HolyPetWndUp* w = openUp(10);
    ASSERT_NE(w, nullptr);
    engine::RefPtr<HolyPetWndUp> keep(w);
    ASSERT_FALSE(nodes::shown(up("Root/Btn_Up")));
    for (const int level : {4, 0}) {
        SCOPED_TRACE(level);
        syncFrames({pet(level, 0, 0, 0)});
        EXPECT_EQ(w->level(), level);
        EXPECT_TRUE(nodes::shown(up("Root/Btn_Up")));
        syncFrames({pet(10, 0, 0, 0)});
        EXPECT_FALSE(nodes::shown(up("Root/Btn_Up")));
    }
}

TEST_F(HolyPetSites, BadCostDataRefusesTheUpButton) {
    setBag(ItemManager::kCoin, 100000);
    setBag(kPetPieceItem, 100);
    syncFrames({pet(4, 0, 0, 0)});
    open();
    auto* index = edit(cards[kPetS]->SiteCosts);
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"no cells", [&] { edit(index->Sites[0]->LevelUpCosts[3])->Cells.clear(); }},
        {"short list", [&] { index->Sites[0]->LevelUpCosts.resize(3); }},
        {"no entry", [&] { index->Sites.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        tresk::testsupport::closeAsPress(panel()->getChildByName("pHolyPetWndUp"));
        HolyPetWndUp* w = openUp(4);
        ASSERT_NE(w, nullptr);
        engine::RefPtr<HolyPetWndUp> keep(w);
        for (const char* r : {"Root/Cost_1", "Root/Cost_2", "Root/Cost_3"}) EXPECT_FALSE(nodes::shown(up(r)));
        harness.logs.clear();
        press(up("Root/Btn_Up"));
        EXPECT_TRUE(enhanceprobe::tookTip("t1114"));
        g_clockMs += 1000;
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(HolyPetSites, UnlockToFullAgainstTheServer) {
    setBag(ItemManager::kCoin, 100000);
    setBag(kPetPieceItem, 100);
    syncFrames({pet(0, 0, 0, 0), info(kHolyA, 1)});
    open();
    HolyPetWndUp* w = openUp();
    ASSERT_NE(w, nullptr);
    engine::RefPtr<HolyPetWndUp> keep(w);
    press(up("Root/Btn_Up"));
    auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].opttype(), pto::logic::OPTSITE_TYPE_1);
    EXPECT_EQ(s[0].optsite(), 1);
    EXPECT_FALSE(s[0].has_attachenhanceid());
    // 600 ms later the press is ignored; 601 ms after the accepted one it goes.
    g_clockMs += 600;
    press(up("Root/Btn_Up"));
    EXPECT_EQ(sent().size(), 1u);
    g_clockMs += 1;
    press(up("Root/Btn_Up"));
    EXPECT_EQ(sent().size(), 2u);

    // The unlock: the first spine, sound 263, the gain panel; the upgrade view after "end".
    harness.logs.clear();
    answer(pto::logic::OPTSITE_TYPE_1, {pet(1, 0, 0, 0)});
    EXPECT_EQ(w->level(), 1);
    EXPECT_EQ(sceneManager.sounds, std::vector<int>{263});
    sceneManager.sounds.clear();
    ASSERT_NE(w->getChildByName("Pet_PowerUp"), nullptr);
    EXPECT_EQ(nodes::getText(w->getChildByName("Pet_PowerUp")->getChildByPath("Root/Tips/Tag")), "t1215 50");
    EXPECT_EQ(up("Root/Unlock/Spine")->getChildren().size(), 1u);
    EXPECT_TRUE(nodes::shown(up("Root/Unlock")));
    playOut();
    EXPECT_TRUE(nodes::shown(up("Root/Upgrade")));
    EXPECT_EQ(nodes::getText(up("Root/Upgrade/Slot_1/Level/Num")), "1");

    // From 4 to 5 it redraws at once.
    answer(pto::logic::OPTSITE_TYPE_2, {pet(5, 0, 0, 0)});
    EXPECT_EQ(nodes::getText(up("Root/Upgrade/Slot_1/Level/Num")), "5");
    EXPECT_EQ(nodes::getText(up("Root/Upgrade/Slot_2/Level/Num")), "6");
    playOut();

    // From 9 to 10: sound 264, the third spine after "hit", the full view after its "end".
    g_clockMs += 601;
    press(up("Root/Btn_Up"));
    ASSERT_EQ(sent().size(), 3u);
    sceneManager.sounds.clear();
    answer(pto::logic::OPTSITE_TYPE_2, {pet(10, 0, 0, 0)});
    EXPECT_EQ(sceneManager.sounds, std::vector<int>{264});
    EXPECT_TRUE(nodes::shown(up("Root/Upgrade")));
    playOut();
    EXPECT_EQ(up("Root/Upgrade/Spine_3")->getChildren().size(), 1u);
    EXPECT_TRUE(nodes::shown(up("Root/LvMax")));
    EXPECT_FALSE(nodes::shown(up("Root/Btn_Up")));

    // An answer about another pet changes nothing.
    answer(pto::logic::OPTSITE_TYPE_2, {info(kPetA, 1)});
    EXPECT_EQ(w->level(), 10);
}

TEST_F(HolyPetSites, SecondSiteUsesTheSumsAndTheCloseEventFollowsTheOpener) {
    setBag(ItemManager::kCoin, 100000);
    syncFrames({pet(10, 0, 3, 0)});
    open();
    HolyPetWndUp* w = openUp();
    ASSERT_NE(w, nullptr);
    // Powers of the sums 13 and 14 on the line from 100 to 1100.
    EXPECT_EQ(nodes::getText(up("Root/Upgrade/Slot_1/Power")),
              "t1211 " + std::to_string(CEnhanceMgr::getEnhanceFightPower(store->FindEnhanceInfoByID(kPetS), 13)));
    EXPECT_EQ(nodes::getText(up("Root/Upgrade/Slot_2/Power")),
              "t1212 " + std::to_string(CEnhanceMgr::getEnhanceFightPower(store->FindEnhanceInfoByID(kPetS), 14)));

    recorder.watch(events.HolyPetWindowClosed, "detail");
    recorder.watch(events.AccessoryPetWindowClosed, "tips");
    recorder.take();
    // The back key closes the window and stops there: the ability window stays.
    harness.key(engine::KeyCode::Back);
    harness.frames(2);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"detail"});
    EXPECT_EQ(upWindow(), nullptr);
    ASSERT_NE(panel(), nullptr);
    // From the tips panel the close fires the other event.
    panel()->m_selectedSite = 2;
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onWndUpButton(nullptr, Touch::Ended); });
    ASSERT_NE(upWindow(), nullptr);
    press(up("Root/Btn_Close"));
    harness.frames(2);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"tips"});
}

TEST_F(HolyPetSites, RefusedSendsShowTip3004AndDoNotHoldTheButton) {
    setBag(ItemManager::kCoin, 100000);
    setBag(kPetPieceItem, 100);
    syncFrames({pet(1, kHolyA, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    open();
    HolyPetWndUp* w = openUp();
    ASSERT_NE(w, nullptr);
    harness.disconnect();
    harness.logs.clear();
    // A press on the button, whose refused send the not-sent tip tells the player.
    auto tap = [](Node* n) {
        auto* b = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(b, nullptr);
        tresk::testsupport::asPressOf(b, [b] { b->getTouchEventListener()(b, Touch::Ended); });
    };
    tap(up("Root/Btn_Up"));
    EXPECT_TRUE(enhanceprobe::tookTip("t3004"));
    tap(up("Root/Btn_Up"));  // at once: the refused press did not count
    EXPECT_TRUE(enhanceprobe::tookTip("t3004"));
    tresk::testsupport::closeAsPress(panel()->getChildByName("pHolyPetWndUp"));
    panel()->m_selectedSite = 1;
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickSwitchPetButton(nullptr, Touch::Ended); });
    ASSERT_NE(switchWindow(), nullptr);
    tap(switchWindow()->layoutRoot()->getChildByPath("Root/Btn_Yes"));
    EXPECT_TRUE(enhanceprobe::tookTip("t3004"));
}

// ---------------------------------------------------------------- the switch window

TEST_F(HolyPetSites, CandidateOrder) {
    setBag(ItemManager::kCoin, 1000);
    const int64_t now = nowMs();
    auto make = [&](int id, int order, std::array<int, 5> costs) {
        card(id, 106, order, 106, costs);
        relation(id + 7, kPetS, id);
    };
    // Relation order: ids as listed.
    make(4000170, 9, {2, 4, 0, 0, 0});    // owned, order 9
    make(4010170, 3, {2, 4, 0, 0, 0});    // owned, order 3
    make(4020170, 1, {2, 4, 300, 0, 0});  // with card, affordable
    make(4030170, 2, {2, 4, 300, 0, 0});  // with card, affordable
    make(4040170, 0, {2, 4, 5000, 0, 0}); // with card, too dear
    make(4050170, 5, {2, 4, 0, 0, 0});    // placeholder at 50 %
    make(4060170, 6, {2, 4, 0, 0, 0});    // placeholder at 100 %
    make(4070170, 8, {2, 4, 0, 0, 0});    // in trial
    pto::logic::EnhanceInfo trial = info(4070170, 0);
    trial.set_validtime(now + 100000);
    syncFrames({pet(1, 0, 0, 0), info(4000170, 1), info(4010170, 1), info(4020170, 0), info(4030170, 0),
                info(4040170, 0), trial});
    for (int id : {4050170, 4060170}) {
        Record r;
        r.config = cards[id];
        r.ownPieces = id == 4050170 ? 5 : 10;
        r.needPieces = 10;
        store->records[id] = r;
    }
    // Holy pets without a record are left out.
    card(4080170, 106, 0, 106);
    relation(4080177, kPetS, 4080170);
    auto* w = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keep(w);
    ASSERT_TRUE(
        tresk::testsupport::asOpeningOf("SwitchAccessoryPet", [&] { return w->initLayer(kPetS, 1, 0, 1); }));
    const std::vector<int> expected = {4070170, 4010170, 4000170, 4030170, 4020170, 4040170, 4060170, 4050170};
    std::vector<int> got;
    for (int id : w->candidates())
        if (id >= 4000170) got.push_back(id);
    EXPECT_EQ(got, expected);
    // Affordable cards are both ways "before" each other: insertion decides.
    EXPECT_TRUE(less_len_ForSwitch(4020170, 4030170, now));
    EXPECT_TRUE(less_len_ForSwitch(4030170, 4020170, now));
    // The tie-break: player level, then order.
    EXPECT_TRUE(less_len_ForSwitch(4010170, 4000170, now));
}

// A price divisor of -1 over the lowest cost of the table is the largest price: never affordable.
TEST_F(HolyPetSites, SwitchPriceOverANegativeDivisor) {
    setBag(ItemManager::kCoin, INT_MAX);
    setBag(ItemManager::kBooty, INT_MAX);
    const struct {
        std::array<int, 5> costs;
        int divisor;
        bool affords;
    } cases[] = {
        {{2, 4, INT_MIN, 0, 0}, -1, false},
        {{2, 4, 0, INT_MIN, 0}, -1, false},
        {{2, 4, -300, 0, 0}, -1, true},
    };
    int id = 4000170;
    for (const auto& c : cases) {
        card(id, 106, 1, 106, c.costs, c.divisor);
        syncFrames({pet(1, 0, 0, 0), info(id, 0)});
        EXPECT_EQ(EnhanceInfoEnoughCostForSwitch(store->FindEnhanceInfoByID(id)), c.affords) << id;
        id += 10000;
    }
}

// A card sync while the switch window is open: a holy pet the store holds now joins the list in
// its order and its row, the shown pet is drawn again, and the choice stays.
TEST_F(HolyPetSites, ACardSyncRedrawsTheOpenSwitchWindowWhole) {
    syncFrames({pet(1, 0, 0, 0), info(kHolyA, 1), info(kHolyB, 0)});
    card(4080170, 106, 0, 106);
    relation(4080177, kPetS, 4080170);
    auto* w = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keep(w);
    ASSERT_TRUE(
        tresk::testsupport::asOpeningOf("SwitchAccessoryPet", [&] { return w->initLayer(kPetS, 1, 0, 1); }));
    ASSERT_EQ(std::count(w->candidates().begin(), w->candidates().end(), 4080170), 0);
    const int chosen = w->selectedId();
    const size_t before = w->candidates().size();

    Record r;
    r.config = cards[4080170];
    r.hasCard = true;
    store->records[4080170] = r;
    syncFrames({pet(1, 0, 0, 0), info(kHolyA, 1), info(kHolyB, 0), info(4080170, 1)});

    ASSERT_EQ(w->candidates().size(), before + 1);
    // No pick of the player's: the window picks what one opened now picks.
    auto* now = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keepNow(now);
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("SwitchAccessoryPet",
                                                [&] { return now->initLayer(kPetS, 1, 0, 1); }));
    EXPECT_EQ(w->selectedId(), now->selectedId());
    EXPECT_NE(w->selectedId(), chosen) << "the new card sorts first";
    // A pick of the player's stays over the next sync.
    {
        engine::RefPtr<engine::ui::TableViewCell> row(w->tableCellAtIndex(w->table(), 0));
        Node* icon = row->getChildByPath("Cell/Cell_2/Item/Icon");
        ASSERT_NE(icon, nullptr);
        engine::Touch touch;
        touch.setTouchInfo(0, icon->getParent()->convertToWorldSpace(icon->getBoundingBox().origin) + engine::Vec2(1, 1));
        tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), row.get(), &touch); });
        ASSERT_EQ(w->selectedId(), icon->getTag());
        const int picked = icon->getTag();
        syncFrames({pet(1, 0, 0, 0), info(kHolyA, 1), info(kHolyB, 0), info(4080170, 1)});
        EXPECT_EQ(w->selectedId(), picked);
    }
    const auto at = std::find(w->candidates().begin(), w->candidates().end(), 4080170);
    ASSERT_NE(at, w->candidates().end());
    const long index = at - w->candidates().begin();
    engine::RefPtr<engine::ui::TableViewCell> row(w->tableCellAtIndex(w->table(), index / SwitchAccessoryPet::kColumns));
    EXPECT_TRUE(nodes::shown(row->getChildByPath("Cell/Cell_" + std::to_string(index % SwitchAccessoryPet::kColumns + 1))));
}

// The site's holy pet is the card store's: a pet the store does not hold (gone with a sync) has
// none, whatever figure the opener handed over.
TEST_F(HolyPetSites, APetTheStoreDoesNotHoldShowsNoHolyPetOnItsSite) {
    syncFrames({pet(1, 0, 0, 0), info(kHolyA, 1), info(kHolyB, 0)});
    auto* w = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keep(w);
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("SwitchAccessoryPet",
                                                [&] { return w->initLayer(kPetS + 999, 1, kHolyA, 1); }));
    EXPECT_EQ(w->currentHolyPet(), 0);
    EXPECT_FALSE(nodes::shown(w->getChildByName(SwitchAccessoryPet::kClassName)->getChildByPath("Root/Current")));
}

TEST_F(HolyPetSites, TwelveCandidatesMakeTwoRows) {
    for (int i = 0; i < 10; ++i) {
        card(4100170 + i * 10000, 106, i, 106);
        relation(4100177 + i * 10000, kPetS, 4100170 + i * 10000);
    }
    std::vector<pto::logic::EnhanceInfo> infos = {pet(1, 0, 0, 0), info(kHolyA, 1), info(kHolyB, 1)};
    for (int i = 0; i < 10; ++i) infos.push_back(info(4100170 + i * 10000, 1));
    syncFrames(infos);
    auto* w = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keep(w);
    ASSERT_TRUE(
        tresk::testsupport::asOpeningOf("SwitchAccessoryPet", [&] { return w->initLayer(kPetS, 1, 0, 1); }));
    EXPECT_EQ(w->numberOfCellsInTableView(w->table()), 2);
    engine::RefPtr<engine::ui::TableViewCell> row(w->tableCellAtIndex(w->table(), 1));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(nodes::shown(row->getChildByPath("Cell/Cell_" + std::to_string(i))), i <= 5) << i;
}

// The site's holy pet changes while the switch window is open (attached from another device):
// the window draws it in the site, and its Yes takes it off instead of attaching it again.
TEST_F(HolyPetSites, TheSwitchWindowJudgesTheSiteTheStoreHoldsNow) {
    syncFrames({pet(1, 0, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    open();
    SwitchAccessoryPet* w = openSwitch();
    ASSERT_NE(w, nullptr);
    Node* root = w->layoutRoot();
    const int chosen = w->selectedId();
    ASSERT_EQ(nodes::getText(root->getChildByPath("Root/Btn_Yes/Tag")), "t1133");
    syncFrames({pet(1, chosen, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    EXPECT_EQ(w->selectedId(), chosen);
    EXPECT_EQ(nodes::getText(root->getChildByPath("Root/Btn_Yes/Tag")), "t1134");
    press(root->getChildByPath("Root/Btn_Yes"));
    expectTakenOff(chosen);
}

// The cards of the holy pets go while the window shows the site's one: it shows none, and its
// Yes says what a window opened now says, not the take-off of the one it showed.
TEST_F(HolyPetSites, TheSwitchWindowsYesFollowsTheShownHolyPetAway) {
    syncFrames({pet(1, kHolyA, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    open();
    SwitchAccessoryPet* w = openSwitch();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(nodes::getText(w->layoutRoot()->getChildByPath("Root/Btn_Yes/Tag")), "t1134");
    syncFrames({pet(1, kHolyA, 0, 0)});
    ASSERT_TRUE(w->candidates().empty());
    auto* fresh = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keep(fresh);
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("SwitchAccessoryPet",
                                                [&] { return fresh->initLayer(kPetS, 1, kHolyA, 1); }));
    for (SwitchAccessoryPet* v : {w, fresh}) {
        SCOPED_TRACE(v == w ? "the open window" : "a window opened now");
        EXPECT_FALSE(nodes::shown(v->layoutRoot()->getChildByPath("Root/Current")));
        EXPECT_EQ(nodes::getText(v->layoutRoot()->getChildByPath("Root/Btn_Yes/Tag")), "t1133");
    }
}

// Opened by the ability window's button whole on the pet, the site, its holy pet and level, the
// switch window made again from its record draws as it does after the cards changed under it.
TEST_F(HolyPetSites, TheSwitchWindowsCopyMadeFromItsRecordDrawsAsTheWindow) {
    syncFrames({pet(1, kHolyA, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    open();
    SwitchAccessoryPet* w = openSwitch();
    ASSERT_NE(w, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
    syncFrames({pet(1, kHolyB, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
    syncFrames({pet(1, 0, 0, 0)});
    tresk::testsupport::expectCopyDrawsAsWindow(w, panel());
}

// The switch window's close brings back the tips it was opened from, drawn for what it left; tips
// that were not up stay down, as on a panel opened now.
TEST_F(HolyPetSites, TheSwitchWindowsCloseKeepsTheTipsAsTheyWereUnderIt) {
    for (const bool fromTips : {true, false}) {
        SCOPED_TRACE(fromTips ? "opened from the tips" : "opened with no tips up");
        syncFrames({pet(1, kHolyA, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
        open();
        Node* tips = at("Root/Info/HolyPet/ToolTips");
        ASSERT_NE(tips, nullptr);
        if (fromTips) {
            press(at("Root/Info/HolyPet/Slot_1"));
            ASSERT_TRUE(nodes::shown(tips));
        }
        ASSERT_EQ(nodes::shown(tips), fromTips);
        SwitchAccessoryPet* w = openSwitch();
        ASSERT_NE(w, nullptr);
        press(w->layoutRoot()->getChildByPath("Root/Btn_Close"));
        harness.frames(2);
        EXPECT_EQ(switchWindow(), nullptr);
        EXPECT_EQ(nodes::shown(tips), fromTips);
        EXPECT_EQ(nodes::shown(at("Root/Info/HolyPet/Space")), fromTips);
        tresk::testsupport::asPressOf(panel(), [&] { panel()->removeFromParent(); });
        harness.frames(1);
    }
}

// The open tips follow the card the window shows when a change of the cards moves it (the pet
// carried now, on a page opened on no pick), as a window opened now and tapped alike shows them;
// only the player's pick of another card closes them.
TEST_F(HolyPetSites, OpenTipsFollowTheShownCardUntilThePlayerPicksAnother) {
    auto carried = [](pto::logic::EnhanceInfo e, bool on) {
        e.set_choosedsite(on ? 0 : -1);
        return e;
    };
    auto carry = [&](bool petS) {
        syncFrames({carried(pet(1, kHolyA, 0, 0), petS), carried(info(kPetA, 1), !petS), info(kHolyA, 1), info(kHolyB, 1)});
    };
    carry(true);
    open(-1);
    ASSERT_EQ(panel()->m_curEnhanceId, kPetS);
    Node* tips = at("Root/Info/HolyPet/ToolTips");
    ASSERT_NE(tips, nullptr);
    press(at("Root/Info/HolyPet/Slot_1"));
    ASSERT_TRUE(nodes::shown(tips));
    ASSERT_EQ(nodes::getText(tips->getChildByPath("Root/Name")), cards[kHolyA]->Name);

    // Another pet carried: the page shows it, and the tips its site.
    carry(false);
    ASSERT_EQ(panel()->m_curEnhanceId, kPetA);
    EXPECT_TRUE(nodes::shown(tips));
    EXPECT_TRUE(nodes::shown(at("Root/Info/HolyPet/Space")));
    EXPECT_EQ(nodes::getText(tips->getChildByPath("Root/Name")), "t1129");
    EXPECT_EQ(nodes::getText(tips->getChildByPath("Root/SlotLv")), "t1102 0");

    carry(true);
    ASSERT_EQ(panel()->m_curEnhanceId, kPetS);
    EXPECT_TRUE(nodes::shown(tips));
    EXPECT_EQ(nodes::getText(tips->getChildByPath("Root/Name")), cards[kHolyA]->Name);

    // The same card picked again keeps them; another card closes them.
    panel()->pickCard(kPetS);
    EXPECT_TRUE(nodes::shown(tips));
    panel()->pickCard(kPetA);
    ASSERT_EQ(panel()->m_curEnhanceId, kPetA);
    EXPECT_FALSE(nodes::shown(tips));
    EXPECT_FALSE(nodes::shown(at("Root/Info/HolyPet/Space")));
}

TEST_F(HolyPetSites, SwitchAttachAndTakeOff) {
    syncFrames({pet(1, kHolyA, 0, 0), info(kHolyA, 1), info(kHolyB, 1)});
    open();
    SwitchAccessoryPet* w = openSwitch();
    ASSERT_NE(w, nullptr);
    Node* root = w->layoutRoot();
    EXPECT_EQ(w->selectedId(), kHolyA);
    EXPECT_EQ(nodes::getText(root->getChildByPath("Root/Btn_Yes/Tag")), "t1134");
    // Take off: operation 4 with the site's holy pet.
    press(root->getChildByPath("Root/Btn_Yes"));
    expectTakenOff(kHolyA);
    // An answer about another pet changes nothing.
    harness.logs.clear();
    answer(pto::logic::OPTSITE_TYPE_4, {info(kPetA, 1)});
    EXPECT_EQ(switchWindow(), w);
    EXPECT_FALSE(enhanceprobe::tookTip("t1116"));
    harness.logs.clear();
    sceneManager.sounds.clear();
    answer(pto::logic::OPTSITE_TYPE_4, {pet(1, 0, 0, 0)});
    EXPECT_TRUE(enhanceprobe::tookTip("t1135"));
    EXPECT_EQ(sceneManager.sounds, std::vector<int>{261});
    EXPECT_EQ(w->currentHolyPet(), 0);
    harness.frames(2);
    ASSERT_EQ(switchWindow(), w);
    EXPECT_EQ(nodes::getText(root->getChildByPath("Root/Btn_Yes/Tag")), "t1133");

    // An icon tag below 1001 selects nothing.
    engine::RefPtr<engine::ui::TableViewCell> row(w->tableCellAtIndex(w->table(), 0));
    Node* icon = row->getChildByPath("Cell/Cell_2/Item/Icon");
    ASSERT_NE(icon, nullptr);
    const int tag = icon->getTag();
    icon->setTag(1000);
    engine::Touch touch;
    engine::Rect box = icon->getBoundingBox();
    touch.setTouchInfo(0, icon->getParent()->convertToWorldSpace(box.origin) + engine::Vec2(1, 1));
    const int before = w->selectedId();
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), row.get(), &touch); });
    EXPECT_EQ(w->selectedId(), before);
    icon->setTag(tag);
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), row.get(), &touch); });
    EXPECT_EQ(w->selectedId(), tag);

    // Attach the other one (guide step 7 presses Yes): operation 3, then 1116 twice and the close.
    IntArgs step;
    step.value = 7;
    events.PetUpGuideStep.FireEvent(step);
    auto s = sent();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].opttype(), pto::logic::OPTSITE_TYPE_3);
    EXPECT_EQ(s[1].attachenhanceid(), static_cast<uint32_t>(tag));
    recorder.watch(events.AccessoryPetWindowClosed, "closed");
    harness.logs.clear();
    answer(pto::logic::OPTSITE_TYPE_3, {pet(1, tag, 0, 0)});
    EXPECT_TRUE(enhanceprobe::tookTip("t1116"));
    harness.frames(3);
    EXPECT_TRUE(enhanceprobe::tookTip("t1116"));
    EXPECT_EQ(switchWindow(), nullptr);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"closed"});
}

TEST_F(HolyPetSites, SwitchRefusals) {
    struct Case {
        const char* what;
        pto::logic::EnhanceInfo pet;
        int siteLevel;
        int select;
        const char* tip;
    } cases[] = {
        {"pet not owned", info(kPetS, 0), 1, kHolyA, "t1113 card3000170"},
        {"site locked", info(kPetS, 1), 0, kHolyA, "t1101"},
        {"holy pet not owned", info(kPetS, 1), 1, kHolyB, "t1103"},
        {"not listed", info(kPetS, 1), 1, kPetA, "t1105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        syncFrames({c.pet, info(kHolyA, 1), info(kHolyB, 0), info(kPetA, 1)});
        auto* w = SwitchAccessoryPet::create();
        engine::RefPtr<SwitchAccessoryPet> keep(w);
        ASSERT_TRUE(tresk::testsupport::asOpeningOf("SwitchAccessoryPet",
                                                    [&] { return w->initLayer(kPetS, 1, 0, c.siteLevel); }));
        harness.logs.clear();
        if (c.select == kHolyA) {
            tresk::testsupport::asPressOf(w, [&] { w->onClickYesButton(nullptr, Touch::Ended); });
        } else {
            // As a touch on the candidate's row asks it, in a press of the window.
            tresk::testsupport::asPressOf(w, [&] {
                EXPECT_FALSE(w->PetIsCanShow(c.select, true));
                EXPECT_FALSE(w->PetIsCanShow(c.select, false));
            });
        }
        EXPECT_TRUE(enhanceprobe::tookTip(c.tip));
    }
    EXPECT_TRUE(sent().empty());
    // A pet without relations lists nothing and sends nothing.
    auto* w = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keep(w);
    syncFrames({info(kPetA, 1)});
    ASSERT_TRUE(
        tresk::testsupport::asOpeningOf("SwitchAccessoryPet", [&] { return w->initLayer(kPetA, 1, 0, 1); }));
    EXPECT_TRUE(w->candidates().empty());
    tresk::testsupport::asPressOf(w, [&] { w->onClickYesButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(sent().empty());
    // Opened on a pet the store holds no card of: its Yes sends nothing and says why.
    auto* unheld = SwitchAccessoryPet::create();
    engine::RefPtr<SwitchAccessoryPet> keepUnheld(unheld);
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("SwitchAccessoryPet",
                                                [&] { return unheld->initLayer(kProbe, 1, 0, 1); }));
    MessageTip::deinit();
    tresk::testsupport::asPressOf(unheld, [&] { unheld->onClickYesButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(enhanceprobe::tookTip("the pet is no longer held: nothing is sent"));
    EXPECT_TRUE(sent().empty());
}

// ---------------------------------------------------------------- the special pet panel

TEST_F(HolyPetSites, SpecialPetPanel) {
    auto* special = row<config::petspecial::SpecialPetConfig>(9100);
    special->SkillName = "skill";
    for (int i = 0; i < 14; ++i) {
        auto* e = row<config::petspecial::SpecialEffectConfig>(9200 + i);
        e->Description = "eff #1";
        e->Value = 150 + i;
        e->Percent = i == 0;
        e->Decimal = i == 0;
        special->Effects.push_back(e);
    }
    cards[kPetS]->SpecialPet = special;
    struct Case {
        int l1, l2;
        const char* cur;
        bool next;
    } cases[] = {{0, 0, "t11532 0", true}, {10, 3, "t11532 13", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cur);
        syncFrames({pet(c.l1, 0, c.l2, 0)});
        SpPetPanel* p = tresk::testsupport::openedOnScene<SpPetPanel>(
            lobby.scene, "SpPetPanel", 0, [](const auto&... a) { return SpPetPanel::create(a...); }, kPetS);
        ASSERT_NE(p, nullptr);
        engine::RefPtr<SpPetPanel> keep(p);
        Node* root = p->layoutRoot()->getChildByName("Root");
        EXPECT_EQ(nodes::getText(root->getChildByPath("Tips/Skill1/Skill_des_0")), c.cur);
        EXPECT_EQ(nodes::shown(root->getChildByPath("Tips/Skill2")), c.next);
        EXPECT_EQ(nodes::shown(root->getChildByPath("Tips/level_up_btn")), c.next);
        if (c.l1 == 0) {
            EXPECT_EQ(nodes::getText(root->getChildByPath("Tips/Skill1/Skill_des_0_0")), "eff 1.50%");
            EXPECT_EQ(nodes::getText(root->getChildByPath("Tips/Skill2/Skill_des_0")), "t11532 1");
        } else {
            // Sites at 10 and 3 open site 2 at level 3.
            tresk::testsupport::asPressOf(p, [&] { p->onClickUpgradeBtn(nullptr, Touch::Ended); });
            auto* w = dynamic_cast<HolyPetWndUp*>(p->getChildByName("pHolyPetWndUp"));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->level(), 3);
            EXPECT_TRUE(nodes::shown(w->layoutRoot()->getChildByPath("Root/Upgrade")));
            // A copy made again from how it was opened shows the same site.
            ASSERT_NE(w->windowRecord(), nullptr);
            // The copy opens as the panel's button opened the first, in a press of the panel.
            engine::RefPtr<Node> again(tresk::testsupport::asPressOf(
                p, [&] { return ui::neighbours::WindowClasses::again(*w->windowRecord(), p); }));
            auto* copy = dynamic_cast<HolyPetWndUp*>(again.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->level(), 3);
            ASSERT_NE(copy->layoutRoot(), nullptr);
            EXPECT_TRUE(nodes::shown(copy->layoutRoot()->getChildByPath("Root/Upgrade")));
        }
        press(root);
        EXPECT_EQ(lobby.scene->getChildByName("SpPetPanel"), nullptr);
    }
    // An empty panel still closes: by the back key, and by a touch.
    for (bool key : {true, false}) {
        SpPetPanel* p = tresk::testsupport::openedOnScene<SpPetPanel>(
            lobby.scene, "SpPetPanel", 0, [](const auto&... a) { return SpPetPanel::create(a...); }, kPetA);
        ASSERT_NE(p, nullptr);
        engine::RefPtr<SpPetPanel> keep(p);  // as the touch dispatch keeps what it touches
        if (key) {
            harness.key(engine::KeyCode::Back);
            harness.frames(1);
        } else {
            press(p->getChildByName("Space"));
        }
        EXPECT_EQ(lobby.scene->getChildByName("SpPetPanel"), nullptr) << key;
    }
}

// Opened by the ability window's button whole on the pet, the special pet panel made again from
// its record draws as it does after the cards changed under it, and after the pet left the store.
TEST_F(HolyPetSites, TheSpecialPetPanelsCopyMadeFromItsRecordDrawsAsThePanel) {
    auto* special = row<config::petspecial::SpecialPetConfig>(9100);
    for (int i = 0; i < 3; ++i) special->Effects.push_back(row<config::petspecial::SpecialEffectConfig>(9200 + i));
    cards[kPetS]->SpecialPet = special;
    syncFrames({pet(0, 0, 0, 0)});
    open();
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickSpPet(nullptr, Touch::Ended); });
    auto* p = dynamic_cast<SpPetPanel*>(panel()->getChildByName("SpPetPanel"));
    ASSERT_NE(p, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(p, panel());
    syncFrames({pet(1, 0, 1, 0)});
    tresk::testsupport::expectCopyDrawsAsWindow(p, panel());
    CEnhanceMgr::Instance()->clear();
    tresk::testsupport::expectCopyDrawsAsWindow(p, panel());
}

// The cards sync while the panel is up: it draws the pet's levels as one opened then would, and
// a pet the store no longer holds leaves it empty, closed by a touch.
TEST_F(HolyPetSites, SpecialPetPanelFollowsTheCardsWhileUp) {
    auto* special = row<config::petspecial::SpecialPetConfig>(9100);
    for (int i = 0; i < 3; ++i) special->Effects.push_back(row<config::petspecial::SpecialEffectConfig>(9200 + i));
    cards[kPetS]->SpecialPet = special;
    syncFrames({pet(0, 0, 0, 0)});
    SpPetPanel* p = tresk::testsupport::openedOnScene<SpPetPanel>(
        lobby.scene, "SpPetPanel", 0, [](const auto&... a) { return SpPetPanel::create(a...); }, kPetS);
    ASSERT_NE(p, nullptr);
    engine::RefPtr<SpPetPanel> keep(p);
    Node* root = p->layoutRoot()->getChildByName("Root");
    ASSERT_TRUE(nodes::shown(root->getChildByPath("Tips/level_up_btn")));
    syncFrames({pet(1, 0, 1, 0)});
    EXPECT_EQ(nodes::getText(root->getChildByPath("Tips/Skill1/Skill_des_0")), "t11532 2");
    EXPECT_FALSE(nodes::shown(root->getChildByPath("Tips/level_up_btn")));
    CEnhanceMgr::Instance()->clear();
    EXPECT_EQ(p->layoutRoot(), nullptr);
    ASSERT_NE(p->getChildByName("Space"), nullptr);
    press(p->getChildByName("Space"));
    EXPECT_EQ(lobby.scene->getChildByName("SpPetPanel"), nullptr);
}

}  // namespace holypetsites
