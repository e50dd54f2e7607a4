// The VIP, month-card, time-limited sale and pre-order windows on the screen bench, with the
// shipped layouts, the scheduler stepped frame by frame and the server clock injected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "config/InitConfigData.h"
#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/Neighbour.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/Director.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/media/LayoutKinds.h"
#include "engine/media/Skeleton.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/data/StoreTables.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/store/SalePopups.h"
#include "ui/store/StoreWindowViews.h"
#include "ui/store/VIPView.h"
#include "tests/support/RecordCopy.h"
#include "vip/vip.pb.h"

namespace {

using engine::Node;
using engine::ui::Text;
using storetest::str;
using storetest::textRow;

// The row id is level + 10 and the effects follow their own count. Level 1 with price 20, discount
// 60 and effects 1 and 2 starts "11 1 100" and ends "20 60 2 1 2". The weekly and limited
// arguments are item lists already in table form: a count, then "@ id number" for each item.
std::string vipRow(int level, int exp, const std::string& weekly, const std::string& limited, int price, int discount,
                   const std::vector<int>& effects) {
    std::string row = std::to_string(level + 10) + " " + std::to_string(level) + " " + std::to_string(exp) + " " + weekly +
                      " " + limited + " 0 " + std::to_string(price) + " " + std::to_string(discount) + " " +
                      std::to_string(effects.size());
    for (int e : effects) row += " " + std::to_string(e);
    return row + " \n";
}
// Bag, type, quality and picture are the same for these items; tests tell them apart by id and
// name.
std::string itemRow(int id, const std::string& name) {
    return std::to_string(id) + " " + str(name) + " 2 5 0 3 0 " + str("icon.png") +
           " - - - 0 0 0 0 0 x x x x 0 0 0 0 x 0 0 0 0 0 0 0 0 0 0 0 0 \n";
}

// The message is kept as bytes because the sink gets a reference to the sender's object; sentOf()
// parses it again under the type the test asks for.
struct Sent {
    int id;
    std::string bytes;
};

// The lobby's openers the windows run, by name.
struct Lobby : ui::neighbours::LobbyJumpCalls {
    void touchOpener(const std::string& name, int) override { calls.push_back(name); }
    std::vector<std::string> calls;
};
using LobbyOpeners = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>;
// The names of the closed panels, as the windows tell them.
struct ClosedPanels : ILogicEventHandler {
    // The callback captures this object, so it has to be alive whenever a panel reports its
    // closing. Arguments that are not a StringArgs are passed over without an entry.
    ClosedPanels() {
        Singleton<LogicEventSystem>::ms_Singleton->PanelClosed.RegisterCallback(
            engine::doors::key(), this, [this](const LogicEventArgs& a) {
                if (const auto* s = dynamic_cast<const StringArgs*>(&a)) names.push_back(s->text);
                return true;
            });
    }
    std::vector<std::string> names;
};
// The type stays at 3 in these tests.
struct InLobby : data::SceneManagerSlot {
    int currentSceneType() override { return type; }
    int type = 3;
};

// A test feeds the stores through vipInfo(), setBooty() or a direct write, makes a window with
// made(), hangs it in the scene with open() and taps it with press(). What the window sends ends
// up in sent. Frames and the server clock are moved separately, so a countdown needs both: first
// the clock, then enough frames for the window's tick to see it.
class StoreWindows : public ::testing::Test {
protected:
    StoreWindows() {
        root.table("config.item.BaseItemConfig", itemRow(800110, "Gem") + itemRow(810110, "Key") + itemRow(20110, "Booty"));
        // A head-icon row and not an item: the pre-order test uses this id to see its name found
        // in the other table.
        root.table("config.item.HeadIconConfig",
                   "820111 4 Halo 19 0 2 0 0 " + storetest::str("head.png") + " - - - - - - - - 0 o \n");
        // Effect 1 has a placeholder that its value 7 fills, giving "more 7 keys"; effect 2 has
        // none and shows as written.
        root.table("config.petspecial.SpecialEffectConfig", "1 " + storetest::str("more #1 keys") + " 10 7 x x \n2 " + storetest::str("fast") +
                                                                 " 11 0 x x \n");
        const std::string one = "1 @ 800110 3";
        // Levels 0 to 3 start at 0, 100, 300 and 600 experience. There is no row above 3, which
        // the tests use for levels the server knows and the table does not. Level 1 has two weekly
        // items so that a page with more than one gift cell can be checked.
        root.table("config.vip.VipConfig", vipRow(0, 0, one, one, 10, 50, {}) + vipRow(1, 100, "2 @ 800110 3 @ 810110 1", one, 20, 60, {1, 2}) +
                                               vipRow(2, 300, one, one, 30, 70, {1}) + vipRow(3, 600, one, one, 40, 80, {}));
        root.table("config.common.TipsModule",
                   textRow(217, "need booty") + textRow(3004, "not sent") + textRow(11533, "VIP #1!") +
                       textRow(11534, "#1 more for VIP#2") + textRow(11535, "frozen") + textRow(13001, "$"));
        // The log lines are gathered when the check fails, so a broken row can be found from the
        // test's output.
        EXPECT_TRUE(InitConfigData::init()) << [this] {
            std::string all;
            for (const auto& l : h.logs.lines) all += l + "\n";
            return all;
        }();
        // The scratch root is searched before the shipped resources, which lets a test replace a
        // shipped layout by writing a file of the same name.
        engine::FileUtils::getInstance().setSearchPaths({root.root.string(), std::string(TRESK_SOURCE_DIR) + "/res"});
        // Registered before a window is made, because the windows load their layouts while they
        // are being created.
        engine::registerMediaLayoutKinds();
        std::string frames;
        // The frame names come from the same function the windows' pictures are checked against,
        // so sheet and expectation cannot drift apart.
        for (int level : {0, 1, 2, 3, 5, 12})
            frames += "<key>" + storeview::vipLevelPicture(level) + "</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
        frames += "<key>gift.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
        root.write("Sheet/vip.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
                                          "</dict></dict></plist>");
        root.write("Sheet/vip.png", "picture");
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Sheet/vip.plist"));
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        // The pop boxes are set up once the scene is running, and the destructor takes them down
        // again.
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        vip().Init();
        // The manager starts without VIP info; the test of a window without data depends on this.
        vip().Clear();
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneType);
        acceptSends(true);
    }
    ~StoreWindows() override {
        // The sink captures this fixture, so it is taken out before the fixture's members go.
        data::LogicLink::setSendSink(nullptr);
        LobbyOpeners::install(nullptr);
        data::StoreSlots::setSceneManager(nullptr);
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        VIPDataMgr::destroyInstance();
        CStoreDataInfoMgr::destroyInstance();
        // These managers are global. Offers, items, frames and tables left in them would be seen
        // by the next test, which writes its own.
        RechargeManager::s_Instance.clear();
        ItemManager::s_pItemManager.m_items.clear();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static VIPDataMgr& vip() { return *VIPDataMgr::Instance(); }
    // Accepted sends are caught; refused ones go to the logic connection, which is not up.
    void acceptSends(bool on) {
        if (on)
            data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
                sent.push_back({id, m.SerializeAsString()});
            });
        else
            data::LogicLink::setSendSink(nullptr);
    }
    template <class T>
    std::vector<T> sentOf() {
        // Keeps the order of sending and takes nothing out of sent. Counts therefore add up over a
        // whole test: a second order raises the size to 2.
        std::vector<T> out;
        for (const Sent& s : sent) {
            if (s.id != data::LogicLink::idOf<T>()) continue;
            T m;
            m.ParseFromString(s.bytes);
            out.push_back(m);
        }
        return out;
    }
    std::string tipText() {
        // No tip, a tip without a root and a missing label all give an empty string, so comparing
        // with "" checks that no text is up.
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    // The position in states is the gift's level, and the number of states decides how many pages
    // the window has: six states make levels 0 to 5. State 2 is a gift still to be had and 3 one
    // already bought. The message goes through the manager's own handler, so open windows redraw
    // as they do on a server message.
    void vipInfo(int level, int exp, bool frozen, const std::vector<int>& states) {
        pto::vip::SVipInfo m;
        m.set_viplevel(static_cast<uint32_t>(level));
        m.set_vipexp(static_cast<uint32_t>(exp));
        m.set_frozen(frozen);
        for (size_t i = 0; i < states.size(); ++i) {
            auto* g = m.add_viplimitgift();
            g->set_viplevel(static_cast<uint32_t>(i));
            g->set_state(static_cast<pto::vip::GiftState>(states[i]));
        }
        vip().processSVipInfo(m);
    }
    static void setBooty(int n) {
        // Replaces the whole item and tells nobody; a window learns the new amount when it next
        // looks.
        ItemManager::s_pItemManager.m_items[ItemManager::kBooty] = std::make_unique<Item>(ItemManager::kBooty, n);
    }
    // A tap on the widget's middle through the touch dispatcher.
    static void press(Node* n) {
        // The assertions leave this helper and not the calling test. Because the touch takes the
        // ordinary way, a disabled button swallows it, which some tests use to show that nothing
        // is sent.
        ASSERT_NE(n, nullptr);
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isAncestorsVisible() && w->isVisible()) << n->getName();
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& size = w->getContentSize();
        // The middle is worked out at the moment of the call, so a widget that is still moving is
        // hit where it is now.
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    static std::string textOf(Node* n, const std::string& path) {
        auto* t = n != nullptr ? n->getChildByPathAs<Text>(path) : nullptr;
        return t == nullptr ? "<none>" : t->getString();
    }
    static bool shown(Node* n, const std::string& path) {
        Node* c = n != nullptr ? n->getChildByPath(path) : nullptr;
        // Looks at the node's own flag and not at its parents'. A label inside a hidden button can
        // therefore count as shown, and a path that finds nothing counts as hidden.
        return c != nullptr && c->isVisible();
    }
    static bool usable(Node* n, const std::string& path) {
        auto* w = n != nullptr ? n->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
        // Both flags are needed: a button that is enabled but drawn grey, or a missing one, counts
        // as not usable.
        return w != nullptr && w->isEnabled() && w->isBright();
    }
    // A window as its opener makes it: through the one opening, whole on nothing, so what its
    // making starts is of its opening and its close is an act.
    template <class Make>
    static auto made(Make make) {
        using W = std::remove_pointer_t<decltype(make())>;
        // The window type is taken from what the factory returns, so callers pass just a lambda. A
        // factory that returns null gives null here.
        return tresk::testsupport::asSceneEntry([&] { return ui::neighbours::openWindow<W>(nullptr, make); });
    }
    template <class W>
    W* open(W* window, int z = 0) {
        // A null window fails the test but is returned all the same, so the caller must not go on
        // to use it.
        EXPECT_NE(window, nullptr);
        if (window != nullptr) scene->addChild(window, z);
        return window;
    }
    // Compares pointers without looking into the window, so it can be asked about one that has
    // been closed and freed.
    bool onScene(Node* window) const {
        for (Node* c : scene->getChildren())
            if (c == window) return true;
        return false;
    }
    void seconds(float s) {
        // The scheduler runs at 30 frames a second, and the half rounds to the nearest frame: 0.7
        // seconds are 21 frames. The server clock does not move with them.
        const int frames = static_cast<int>(s * 30.f + 0.5f);
        h.frames(frames);
    }

    // Declared before the harness, which is built from this directory's path.
    configtest::ScratchRoot root;
    tresk::testsupport::ScreenTestHarness h{root.root.string()};
    engine::Scene* scene = nullptr;
    InLobby sceneType;
    Lobby lobby;
    std::vector<Sent> sent;
};

// --- VIP window ---

TEST_F(StoreWindows, VipWindowWithoutDataHasNoPages) {
    VIPView* v = open(made([] { return VIPView::create(); }));
    ASSERT_NE(v->getPageView(), nullptr);
    EXPECT_EQ(v->getPageView()->getPageCount(), 0u);
    // Without levels the top level is -1, and the arrows below must find no page to turn to.
    EXPECT_EQ(v->getTopLevel(), -1);
    press(v->getRootNode()->getChildByPath("Root/Right_page_btn"));
    press(v->getRootNode()->getChildByPath("Root/Left_page_btn"));
    EXPECT_EQ(v->getPageView()->getPageCount(), 0u);
    EXPECT_TRUE(onScene(v));
}

TEST_F(StoreWindows, VipPagesAreFilledAroundTheShownOne) {
    vipInfo(1, 150, false, {2, 2, 2, 2, 2, 2});  // levels 0 to 5; rows only up to 3
    VIPView* v = open(made([] { return VIPView::create(); }));
    auto* pages = v->getPageView();
    ASSERT_EQ(pages->getPageCount(), 6u);
    // Draws one character per page, x where content hangs under the page and a dot where it is
    // empty.
    auto filled = [&] {
        std::string out;
        for (auto* p : pages->getPages()) out += p->getChildByName("page") != nullptr ? "x" : ".";
        return out;
    };
    // The window opens at the player's own level, so pages 0 to 2 are filled.
    EXPECT_EQ(v->getShownPage(), 1);
    EXPECT_EQ(filled(), "xxx...");
    Node* page1 = pages->getPages()[1]->getChildByName("page");
    // The row for level 2 asks for 300 experience and the player has 150.
    EXPECT_EQ(textOf(page1, "Root/Power_bg/Vip_togo_text"), "150 more for VIP2");
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(page1->getChildByPath("Root/Power_bg/Vip_icon/Vip_image"))->getTextureFile(),
              "fnt_vip_01.png");
    EXPECT_EQ(textOf(page1, "Root/Power_bg/Vip_power/power1/power_text"), "more 7 keys");
    EXPECT_EQ(textOf(page1, "Root/Power_bg/Vip_power/power2/power_text"), "fast");
    EXPECT_FALSE(shown(page1, "Root/Power_bg/Vip_power/power3"));
    // The bar runs between the two levels' rows: (150 - 100) / (300 - 100) = 25%.
    EXPECT_FLOAT_EQ(page1->getChildByPathAs<engine::ui::LoadingBar>("Root/Power_bg/Exp/Exp_current")->getPercent(), 25.f);
    EXPECT_TRUE(shown(page1, "Root/Gift_bg/Item2"));
    EXPECT_FALSE(shown(page1, "Root/Gift_bg/Item3"));
    EXPECT_EQ(textOf(page1, "Root/Gift_bg/Item2/Name"), "Key");
    EXPECT_EQ(textOf(page1, "Root/Gift_bg/Item1/Item/Num"), "3");
    EXPECT_EQ(textOf(page1, "Root/Purchase_bg/Discount/Discount_num"), "60%");
    EXPECT_EQ(textOf(page1, "Root/Purchase_bg/Purchase_btn/Price_text"), "20");

    // The edge buttons move one page; only the page in front and its neighbours hold content.
    // The right one stops at the top.
    for (int i = 0; i < 6; ++i) press(v->getRootNode()->getChildByPath("Root/Right_page_btn"));
    // Four presses go from page 1 to page 5; the other two change nothing.
    EXPECT_EQ(v->getShownPage(), 5);
    EXPECT_EQ(filled(), "....xx");
    for (int i = 0; i < 7; ++i) press(v->getRootNode()->getChildByPath("Root/Left_page_btn"));
    // Likewise five presses reach page 0 and two are left over.
    EXPECT_EQ(v->getShownPage(), 0);

    // New data rebuild the pages around the page in front, which stays.
    press(v->getRootNode()->getChildByPath("Root/Right_page_btn"));
    press(v->getRootNode()->getChildByPath("Root/Right_page_btn"));
    // The player has turned to page 2, so the jump to level 5 must not move the window there. The
    // page's content is fetched again afterwards, since the rebuild may have replaced it.
    vipInfo(5, 900, false, {2, 2, 2, 2, 2, 2});
    EXPECT_EQ(v->getShownPage(), 2);
    EXPECT_EQ(filled(), ".xxx..");
    // At the top level the cost text is empty.
    EXPECT_EQ(textOf(pages->getPages()[2]->getChildByName("page"), "Root/Power_bg/Vip_togo_text"), "");
}

TEST_F(StoreWindows, VipCostTexts) {
    // The cost is the next level's experience less the player's: 100 - 40 = 60, while 300 - 350 is
    // held at 0. Frozen takes the place of the whole text.
    struct Case {
        int level, exp;
        bool frozen;
        const char* cost;
    } cases[] = {
        {0, 40, false, "60 more for VIP1"},
        {1, 350, false, "0 more for VIP2"},  // beyond the next row: never negative
        {3, 0, false, "0 more for VIP4"},    // no row for level 4
        {4, 0, false, ""},                   // the top level
        {2, 0, true, "frozen"},
    };
    for (const Case& c : cases) {
        // Five states make level 4 the top one, which is what separates the case of level 3, with
        // a next level but no row for it, from that of level 4.
        vipInfo(c.level, c.exp, c.frozen, {2, 2, 2, 2, 2});
        VIPView* v = open(made([] { return VIPView::create(); }));
        EXPECT_EQ(v->getVIPCost(), c.cost) << c.level;
        tresk::testsupport::closeAsPress(v);
    }
    EXPECT_EQ(storeview::vipLevelPicture(5), "fnt_vip_05.png");
    // The prefix already ends in a zero, so two-digit levels come out as 012 and not 12.
    EXPECT_EQ(storeview::vipLevelPicture(12), "fnt_vip_012.png");
}

TEST_F(StoreWindows, VipLimitedGiftsAndTheFrozenRule) {
    auto buttons = [&](VIPView* v) {
        std::string out;
        for (int level = 0; level < 4; ++level) {
            // Pages away from the front hold no content, and level 0 is two away from page 2, so
            // each one is filled before its button is read. The check of page 0 further down
            // relies on this too.
            tresk::testsupport::asRedrawOf(v, [&] { v->refreshPage(level); });
            Node* page = v->getPageView()->getPages()[static_cast<size_t>(level)]->getChildByName("page");
            out += usable(page, "Root/Purchase_bg/Purchase_btn") ? "B" : "-";
        }
        return out;
    };
    // The player is level 2 and the gift of that level has state 3, so levels 2 and 3 are refused
    // for different reasons.
    vipInfo(2, 400, false, {2, 2, 3, 2});
    VIPView* v = open(made([] { return VIPView::create(); }));
    EXPECT_EQ(buttons(v), "BB--");  // level 2 already bought, level 3 above the player's
    tresk::testsupport::closeAsPress(v);

    vipInfo(2, 400, true, {2, 2, 2, 2});
    v = open(made([] { return VIPView::create(); }));
    EXPECT_EQ(buttons(v), "B---");  // frozen: only level 0
    Node* page0 = v->getPageView()->getPages()[0]->getChildByName("page");
    Node* page1 = v->getPageView()->getPages()[1]->getChildByName("page");
    // The freeze greys the level picture as well as the gifts.
    EXPECT_FALSE(page1->getChildByPathAs<engine::ui::Widget>("Root/Power_bg/Vip_icon/Vip_image")->isBright());
    // Grey gift items above level 0 only.
    EXPECT_TRUE(page0->getChildByPathAs<engine::ui::Widget>("Root/Gift_bg/Item1/Item/Icon")->isBright());
    EXPECT_FALSE(page1->getChildByPathAs<engine::ui::Widget>("Root/Gift_bg/Item1/Item/Icon")->isBright());
}

// A freeze lifted while the window is up lights its gifts again, as on a window opened now.
TEST_F(StoreWindows, AnUnfrozenVipLightsTheOpenWindowsGifts) {
    vipInfo(2, 400, true, {2, 2, 2, 2});
    VIPView* v = open(made([] { return VIPView::create(); }));
    // Looks the widget up at each call, because the VIP sync in between may rebuild the page and
    // leave an earlier pointer stale.
    auto gift = [&](const char* path) {
        Node* page = v->getPageView()->getPages()[1]->getChildByName("page");
        return page != nullptr ? page->getChildByPathAs<engine::ui::Widget>(std::string("Root/Gift_bg/Item1/Item/") + path)
                               : nullptr;
    };
    ASSERT_NE(gift("Icon"), nullptr);
    ASSERT_FALSE(gift("Icon")->isBright());
    vipInfo(2, 400, false, {2, 2, 2, 2});
    // An item cell has two pictures that go grey, and both must come back.
    for (const char* path : {"Icon", "Type"}) {
        ASSERT_NE(gift(path), nullptr) << path;
        EXPECT_TRUE(gift(path)->isBright()) << path;
    }
    tresk::testsupport::expectCopyDrawsAsWindow(v, nullptr);
}

TEST_F(StoreWindows, VipBuyingSendsOnlyWithEnoughBootyAndReportsARefusedSend) {
    vipInfo(2, 400, false, {2, 2, 2, 2});
    VIPView* v = open(made([] { return VIPView::create(); }));
    // The button belongs to page 1, a neighbour of page 2 at first and the front page after the
    // turn, so its content stays in place.
    Node* buy = v->getPageView()->getPages()[1]->getChildByName("page")->getChildByPath("Root/Purchase_bg/Purchase_btn");
    press(v->getRootNode()->getChildByPath("Root/Left_page_btn"));  // level 1 in front
    // Gives the page turn half a second before the button is aimed at.
    h.frames(15);

    // The level 1 gift costs 20, so this is one short: a question box comes up and no order goes
    // out.
    setBooty(19);
    press(buy);
    EXPECT_TRUE(sentOf<pto::vip::CBuyVipLimitGift>().empty());
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });  // yes: the recharge page
    // Agreeing leads to the recharge page, which shows here as its request for the recharge
    // fields.
    EXPECT_EQ(sentOf<pto::recharge::CGetRechargeFields>().size(), 1u);

    // Exactly the price is enough.
    setBooty(20);
    press(buy);
    auto bought = sentOf<pto::vip::CBuyVipLimitGift>();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].viplevel(), 1u);
    EXPECT_EQ(tipText(), "");

    // The store still holds 20, so the press gets as far as sending, and the refusal is what
    // raises the tip.
    acceptSends(false);
    press(buy);
    EXPECT_EQ(tipText(), "not sent");
}

TEST_F(StoreWindows, EachWindowClosesOnceOnTheBackKey) {
    vipInfo(1, 150, false, {2, 2});
    std::vector<Node*> windows = {made([] { return VIPView::create(); }), made([] { return VIPLevelUpView::create(); }), made([] { return UserGetMonthCard::create(); }),
                                  made([] { return TimelimitGift::create(); })};
    for (Node* w : windows) {
        ASSERT_NE(w, nullptr);
        // Holds the window past its removal, since it is still compared and sent keys to after it
        // has closed.
        engine::RefPtr<Node> keep(w);
        open(w);
        const std::string name = w->getChildren().front()->getName();
        // A hidden window does not take the key.
        tresk::testsupport::asPressOf(w, [w] { w->setVisible(false); });
        h.key(engine::KeyCode::Back);
        EXPECT_TRUE(onScene(w)) << name;
        w->setVisible(true);
        h.key(engine::KeyCode::Back);
        EXPECT_FALSE(onScene(w)) << name;
        // The key goes once more into a scene the window has left; a handler still registered
        // would run a second close.
        h.key(engine::KeyCode::Back);  // nothing left to close
    }
}

TEST_F(StoreWindows, AWindowWhoseLayoutDoesNotLoadIsNotMade) {
    // These files hide the shipped layouts of the same names, because the scratch root is searched
    // first.
    for (const char* layout : {"Gui/Vip.csb", "Gui/Get_vip_level.csb", "Gui/GetVIP.csb", "Gui/TimedSale.csb",
                               "Gui/PreorderPackage.csb"})
        root.write(layout, "{ not a layout");
    EXPECT_EQ(made([] { return VIPView::create(); }), nullptr);
    EXPECT_EQ(made([] { return VIPLevelUpView::create(); }), nullptr);
    EXPECT_EQ(made([] { return UserGetMonthCard::create(); }), nullptr);
    EXPECT_EQ(made([] { return TimelimitGift::create(); }), nullptr);
    // The pre-order window is made empty and stays so.
    TomorrowGiftView* preorder = open(made([] { return TomorrowGiftView::create(); }));
    // Unlike the four above, this window exists without content, so callers have to expect a null
    // root.
    EXPECT_EQ(preorder->getRootNode(), nullptr);
    EXPECT_EQ(preorder->getChildrenCount(), 0u);
    EXPECT_TRUE(h.logs.contains("Gui/Vip.csb does not load"));
}

// --- level-up and month card ---

TEST_F(StoreWindows, LevelUpWindowPlaysItsAnimationAndLeadsToTheVipWindow) {
    vipInfo(2, 400, false, {2, 2, 2, 2});
    VIPLevelUpView* v = open(made([] { return VIPLevelUpView::create(); }));
    Node* root = v->getRootNode();
    EXPECT_EQ(textOf(root, "Root/Vip_icon/Growup_text"), "VIP 2!");
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(root->getChildByPath("Root/Vip_icon/Vip_image"))->getTextureFile(),
              "fnt_vip_02.png");
    // The particles wait for an event inside the skeleton's animation and are off until then.
    EXPECT_FALSE(shown(root, "Root/Bg_particle/Particle_Back"));
    EXPECT_FALSE(shown(root, "Root/Bg_particle/Particle_18"));
    ASSERT_NE(v->getSkeleton(), nullptr);
    EXPECT_EQ(v->getSkeleton()->getParent()->getName(), "Vip_ani_node");
    EXPECT_EQ(v->getSkeleton()->getCurrent(0)->animation, "animation");

    seconds(0.7f);  // past "hit"
    EXPECT_TRUE(shown(root, "Root/Bg_particle/Particle_Back"));
    EXPECT_TRUE(shown(root, "Root/Bg_particle/Particle_Back/Particle_97"));
    EXPECT_TRUE(shown(root, "Root/Bg_particle/Particle_19"));
    seconds(1.0f);  // past "end"
    ASSERT_NE(v->getSkeleton()->getCurrent(0), nullptr);
    // The first animation hands over to this one when it ends; the track must not be left empty,
    // which the assertion before checks.
    EXPECT_EQ(v->getSkeleton()->getCurrent(0)->animation, "animation2");

    // The claim button opens the lobby's VIP window when there is a lobby; it always closes.
    engine::RefPtr<Node> keep(v);
    LobbyOpeners::install(&lobby);
    press(root->getChildByPath("Root/Vip_icon/Claim_btn"));
    EXPECT_EQ(lobby.calls, std::vector<std::string>{"touchVIPView"});
    EXPECT_FALSE(onScene(v));
    LobbyOpeners::install(nullptr);
    VIPLevelUpView* alone = open(made([] { return VIPLevelUpView::create(); }));
    // With no lobby in the slot the press closes the window and calls nothing, so the count stays
    // at 1.
    press(alone->getRootNode()->getChildByPath("Root/Vip_icon/Claim_btn"));
    EXPECT_FALSE(onScene(alone));
    EXPECT_EQ(lobby.calls.size(), 1u);
}

// The lobby builds both VIP windows and then initialises them again: each keeps one root, and
// each draws the store's level as it changes under it.
TEST_F(StoreWindows, VipWindowsAreBuiltOnceAndDrawTheLevelAsItChanges) {
    vipInfo(1, 150, false, {2, 2, 2, 2});
    VIPView* pages = open(made([] { return VIPView::create(); }));
    VIPLevelUpView* up = open(made([] { return VIPLevelUpView::create(); }));
    // create() has already built the layout. A second initLayer() must find it and not add another
    // root beside it.
    pages->initLayer();
    up->initLayer();
    EXPECT_EQ(pages->getChildrenCount(), 1u);
    EXPECT_EQ(up->getChildrenCount(), 1u);
    EXPECT_EQ(pages->getShownPage(), 1);

    // Neither window is called directly here: both redraw from what the sync sets off.
    vipInfo(3, 900, false, {2, 2, 2, 2});
    EXPECT_EQ(textOf(up->getRootNode(), "Root/Vip_icon/Growup_text"), "VIP 3!");
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(up->getRootNode()->getChildByPath("Root/Vip_icon/Vip_image"))->getTextureFile(),
              "fnt_vip_03.png");
    EXPECT_EQ(pages->getShownPage(), 3) << "the page in front follows the level until the player turns one";
    // Turns from page 3 to page 2. From here on the page is the player's choice and not the
    // level's.
    press(pages->getRootNode()->getChildByPath("Root/Left_page_btn"));
    vipInfo(2, 400, false, {2, 2, 2, 2});
    EXPECT_EQ(pages->getShownPage(), 2) << "the page the player turned to stays";
}

// A page arrow's press is told by the level it turned to: another window, opened once the
// player's level moved, turns by it to that page, and to none that is gone. Before any turn the
// window follows the level, and an arrow that moved nothing says so: a copy then follows too.
TEST_F(StoreWindows, VipPageArrowsAreToldByTheLevelTheyTurnedTo) {
    vipInfo(0, 0, false, {2, 2, 2, 2});
    VIPView* v = open(made([] { return VIPView::create(); }));
    Node* left = v->getRootNode()->getChildByPath("Root/Left_page_btn");
    // Page 0 has nothing to its left, so the press moves nothing and the window goes on following
    // the level.
    press(left);
    EXPECT_EQ(v->getShownPage(), 0);
    const std::string following = v->meaningOfPress(left);
    EXPECT_FALSE(following.empty());
    vipInfo(2, 400, false, {2, 2, 2, 2});
    // The sync moved the window to page 2, as no page had been chosen yet; this press then turns
    // it to page 1.
    press(left);
    ASSERT_EQ(v->getShownPage(), 1);
    const std::string turned = v->meaningOfPress(left);
    EXPECT_EQ(turned, "vip 1");
    EXPECT_EQ(v->meaningOfPress(v->getRootNode()->getChildByPath("Root/Top/Btn_Close")), "") << "a close chooses no page";

    vipInfo(3, 900, false, {2, 2, 2, 2});
    VIPView* copy = open(made([] { return VIPView::create(); }));
    // Gives the copy a recorded meaning as if it were pressed, and returns whether the copy
    // accepted it.
    auto choose = [copy](const std::string& meaning) {
        return tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(meaning); });
    };
    ASSERT_EQ(copy->getShownPage(), 3);
    // The copy has not turned a page either, so "follow the level" fits it and leaves it on page
    // 3.
    EXPECT_TRUE(choose(following));
    EXPECT_EQ(copy->getShownPage(), 3);
    EXPECT_TRUE(choose(turned));
    EXPECT_EQ(copy->getShownPage(), 1);
    // Three states leave levels 0 to 2. The chosen page 1 is still among them and stays.
    vipInfo(3, 900, false, {2, 2, 2});
    EXPECT_EQ(copy->getShownPage(), 1);
    EXPECT_FALSE(choose(following)) << "the copy turned a page: it follows the level no more";
    // Level 3 is now past the end, -1 lies before the start, and the others have no number or the
    // wrong word. Each must be refused without moving the page.
    for (const std::string gone : {"vip 3", "vip -1", "vip ", "season 1"}) {
        EXPECT_FALSE(choose(gone)) << gone;
        EXPECT_EQ(copy->getShownPage(), 1) << gone;
    }
    vipInfo(3, 900, false, {2, 2, 2, 2});
    vipInfo(3, 900, false, {});
    // The same meaning was accepted earlier: it is judged against the levels held now.
    EXPECT_FALSE(choose(turned)) << "no levels at all";
}

// A page turned to that a VIP sync takes away shows the player's level, as a window opened on
// that sync: the last page it was clamped to is no page the player chose. It shows again when a
// sync brings it back.
TEST_F(StoreWindows, VipPageTurnedToThatTheStoreDropsShowsTheLevelUntilItComesBack) {
    vipInfo(1, 150, false, {2, 2, 2, 2, 2, 2});
    VIPView* v = open(made([] { return VIPView::create(); }));
    // Four presses from page 1 end on page 5, which the first sync below takes away.
    for (int i = 0; i < 4; ++i) press(v->getRootNode()->getChildByPath("Root/Right_page_btn"));
    ASSERT_EQ(v->getShownPage(), 5);
    // The first sync leaves pages 0 to 3, so the window falls back to level 1; the second brings
    // page 5 back, and with it the player's choice.
    const struct {
        std::vector<int> states;
        int shown;
    } syncs[] = {{{2, 2, 2, 2}, 1}, {{2, 2, 2, 2, 2, 2}, 5}};
    for (const auto& sync : syncs) {
        SCOPED_TRACE(sync.states.size());
        vipInfo(1, 150, false, sync.states);
        EXPECT_EQ(v->getShownPage(), sync.shown);
        // The page view keeps its own index, and the two must agree or the arrows would start from
        // a page that is not in front.
        EXPECT_EQ(static_cast<int>(v->getPageView()->getCurrentPageIndex()), sync.shown);
    }
}

// The limited gift's buy judges the store at the press: a gift bought meanwhile (its state
// moved on) sends nothing, and neither does a page whose gift is gone with the VIP data.
TEST_F(StoreWindows, VipGiftBuyJudgesTheGiftAsTheStoreHoldsItAtThePress) {
    vipInfo(2, 400, false, {2, 2, 2, 2});
    // Well above the level 2 price of 30, so a press that sends nothing is not stopped by the
    // amount.
    setBooty(100);
    VIPView* v = open(made([] { return VIPView::create(); }));
    Node* buy = v->getPageView()->getPages()[2]->getChildByName("page")->getChildByPath("Root/Purchase_bg/Purchase_btn");
    // The gift is bought elsewhere: the store holds its new state before the window hears of it.
    pto::vip::SVipInfo bought;
    bought.set_viplevel(2);
    bought.set_vipexp(400);
    for (int state : {2, 2, 3, 2}) bought.add_viplimitgift()->set_state(static_cast<pto::vip::GiftState>(state));
    ASSERT_NE(buy, nullptr);
    // Replaces the manager's data behind the window's back. The button still looks usable, so the
    // refusal can come only from reading the store at the press.
    vip().m_vipInfo = std::make_unique<pto::vip::SVipInfo>(bought);  // written without an event yet
    tresk::testsupport::asPressOf(v, [&] { v->onClickBuyGiftButton(buy, engine::ui::TouchEventType::Ended); });
    EXPECT_TRUE(sentOf<pto::vip::CBuyVipLimitGift>().empty());
    vipInfo(2, 400, false, {2, 2, 2, 2});
    tresk::testsupport::asPressOf(v, [&] { v->onClickBuyGiftButton(buy, engine::ui::TouchEventType::Ended); });
    // The same press goes through once the state is back at 2, and it is the first order of the
    // test.
    EXPECT_EQ(sentOf<pto::vip::CBuyVipLimitGift>().size(), 1u);
}

TEST_F(StoreWindows, MonthCardWindowBuiltOnceAndPlayedOnEachCall) {
    auto* card = made([] { return UserGetMonthCard::create(); });
    ASSERT_NE(card, nullptr);
    open(card);
    ASSERT_NE(card->getTimeline(), nullptr);
    // Creating the window already starts the animation; no further call is needed.
    EXPECT_EQ(card->getTimeline()->getCurrentAnimation(), "animation0");
    h.frames(40);
    // The second call reuses the root and plays the timeline again.
    tresk::testsupport::asOpeningOf("UserGetMonthCard", [&] { return card->initLayer(); });
    EXPECT_EQ(card->getChildrenCount(), 1u);
    EXPECT_EQ(card->getChildren().front()->getName(), "UserGetMonthCard");
    EXPECT_TRUE(card->getTimeline()->isPlaying());
    engine::RefPtr<Node> keep(card);
    press(card->getRootNode()->getChildByName("Btn"));
    EXPECT_FALSE(onScene(card));
}

// --- time-limited sale ---

class SaleWindow : public StoreWindows {
protected:
    // Replaces the store's offers with one and fires no event, so an open window has to be told
    // separately. The end is given in milliseconds from the injected server time, the price in
    // hundredths and the override in percent. The items are the same gem, with counts 1, 2, 3 and
    // so on, so a cell's number tells its place in the list.
    void gift(int items, long long endInMs, int price = 1999, int override = 250) {
        pto::recharge::RechargeFiledItem g;
        g.set_productid(77);
        g.set_moneytype(2);
        g.set_price(price);
        g.set_obaingems(60);
        g.set_prodectname("Big pack");
        g.set_prodectdesc("Today only");
        g.set_showicon("gift.png");
        g.set_rechargefieldtype(7);
        g.set_oldpriceoverride(override);
        auto* limit = g.mutable_limitgift();
        limit->set_endtime(static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime() + endInMs));
        for (int i = 0; i < items; ++i) {
            auto* it = limit->add_itemlist();
            it->set_itemid(800110);
            it->set_itemnum(static_cast<uint32_t>(i + 1));
        }
        RechargeManager::s_Instance.m_limitGiftItems = {g};
    }
    // Goes through the root, which is null once an ended offer has emptied the window; tests that
    // get there check the root first.
    static Node* wnd(TimelimitGift* t) { return t->getRootNode()->getChildByPath("Root/Wnd"); }
};

TEST_F(SaleWindow, ItemsPricesAndCountdown) {
    // Eight items for six cells: the last two have no place and must do no harm.
    gift(8, (3 * 3600 + 2 * 60 + 5) * 1000LL);
    TimelimitGift* t = open(made([] { return TimelimitGift::create(); }), 200);
    Node* w = wnd(t);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(shown(w, "Item_" + std::to_string(i))) << i;
        EXPECT_EQ(textOf(w, "Item_" + std::to_string(i) + "/Num"), std::to_string(i));
    }
    EXPECT_EQ(textOf(w, "Item_Pay/Num"), "60");
    EXPECT_EQ(textOf(w, "Title/Tag"), "Big pack");
    EXPECT_EQ(textOf(w, "Tag"), "Today only");
    EXPECT_EQ(textOf(w, "Cost/OldNum"), "$49.97");  // (1999 * 250) / 100 = 4997 hundredths
    EXPECT_EQ(textOf(w, "Cost/NewNum"), "$19.99");
    // The override of 250% less the 100% that is paid.
    EXPECT_EQ(textOf(w, "Discount"), "150%");
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(w->getChildByName("Img_Pay"))->getTextureFile(), "gift.png");
    EXPECT_FALSE(w->getChildByPathAs<engine::ui::Widget>("Btn_OldBuy")->isBright());
    EXPECT_EQ(textOf(w, "Time"), "03:02:05");
    // The clock is moved by one second and the frames then bring the window to its next tick;
    // without the clock the text would stay the same.
    tresk::testsupport::ScreenTestHarness::serverSeconds += 1;
    seconds(1.0f);
    EXPECT_EQ(textOf(w, "Time"), "03:02:04");

    // Two items hide cells 3 to 6; 100 hours show as 100:00:00.
    tresk::testsupport::closeAsPress(t);
    // Hours are not turned into days or cut to two digits.
    gift(2, 100 * 3600 * 1000LL);
    t = open(made([] { return TimelimitGift::create(); }));
    w = wnd(t);
    EXPECT_TRUE(shown(w, "Item_2"));
    for (int i = 3; i <= 6; ++i) EXPECT_FALSE(shown(w, "Item_" + std::to_string(i))) << i;
    EXPECT_EQ(textOf(w, "Time"), "100:00:00");
}

// The lobby makes the window and initialises it again: one root. A change of the recharge
// store's gift under the open window is drawn at once.
TEST_F(SaleWindow, BuiltOnceAndDrawnOnEveryRechargeChange) {
    gift(3, 3600 * 1000LL);
    TimelimitGift* t = open(made([] { return TimelimitGift::create(); }));
    t->initLayer();
    EXPECT_EQ(t->getChildrenCount(), 1u);
    gift(1, 3600 * 1000LL);
    // gift() changes the store silently, so the event is what makes the open window draw the
    // shorter list.
    data::fireEvent(&LogicEventSystem::RechargeOpen);
    EXPECT_TRUE(shown(wnd(t), "Item_1"));
    EXPECT_FALSE(shown(wnd(t), "Item_2"));
}

TEST_F(SaleWindow, ItemCountsPastAnIntShowWhole) {
    // The counts sit on both sides of the largest signed 32-bit number. Read as an int, the second
    // would come out as -2147483648 and the last as -1.
    const std::pair<uint32_t, const char*> counts[] = {
        {2147483647u, "2147483647"}, {2147483648u, "2147483648"}, {3000000000u, "3000000000"}, {4294967295u, "4294967295"}};
    gift(4, 3600 * 1000LL);
    auto* list = RechargeManager::s_Instance.m_limitGiftItems.front().mutable_limitgift()->mutable_itemlist();
    // Changed in the store before the window is made, since the window copies counts into its
    // labels when it draws.
    for (int i = 0; i < 4; ++i) list->Mutable(i)->set_itemnum(counts[i].first);
    Node* w = wnd(open(made([] { return TimelimitGift::create(); })));
    for (int i = 0; i < 4; ++i) {
        const std::string cell = "Item_" + std::to_string(i + 1);
        EXPECT_TRUE(shown(w, cell + "/Num")) << counts[i].first;
        EXPECT_EQ(textOf(w, cell + "/Num"), counts[i].second);
    }
}

TEST_F(SaleWindow, AnEndedOfferEmptiesTheWindow) {
    // Half a second is less than a whole one, so the text is already all zeros while the offer
    // still stands.
    gift(1, 500);
    TimelimitGift* t = open(made([] { return TimelimitGift::create(); }));
    EXPECT_EQ(textOf(wnd(t), "Time"), "00:00:00");
    tresk::testsupport::ScreenTestHarness::serverSeconds += 2;  // 1.5 s past the end
    seconds(1.0f);
    // The content goes but the layer stays in the scene, ready to be filled again.
    EXPECT_EQ(t->getRootNode(), nullptr);
    EXPECT_EQ(t->getChildrenCount(), 0u);
    EXPECT_TRUE(onScene(t));
    seconds(2.0f);  // later ticks find nothing to change
    // The store still holds the ended offer, so drawing again must leave the window empty.
    t->updateRecharge();
    EXPECT_EQ(t->getChildrenCount(), 0u);
}

// The emptied window draws what the store holds since, as one opened then: another offer in
// full, no offer as the empty texts. The lobby refreshes this open window rather than opening
// one, so an empty layer kept would hide every later offer.
TEST_F(SaleWindow, AnEmptiedWindowDrawsTheNextOfferOrNone) {
    gift(1, 500);
    TimelimitGift* t = open(made([] { return TimelimitGift::create(); }));
    tresk::testsupport::ScreenTestHarness::serverSeconds += 2;
    seconds(1.0f);
    ASSERT_EQ(t->getChildrenCount(), 0u);

    // A new offer with an hour left replaces the ended one while the emptied window is still up.
    gift(2, 3600 * 1000LL);
    data::fireEvent(&LogicEventSystem::RechargeOpen);
    ASSERT_NE(t->getRootNode(), nullptr);
    EXPECT_EQ(t->getChildrenCount(), 1u);
    EXPECT_TRUE(shown(wnd(t), "Item_2"));
    EXPECT_EQ(textOf(wnd(t), "Time"), "01:00:00");
    // The content was built a second time, so its buttons must have been wired again as well.
    press(wnd(t)->getChildByName("Btn_Buy"));
    EXPECT_EQ(sentOf<pto::recharge::COrderRequest>().size(), 1u);
    press(wnd(t)->getChildByName("Btn_Close"));
    EXPECT_FALSE(onScene(t));

    gift(1, 500);
    t = open(made([] { return TimelimitGift::create(); }));
    tresk::testsupport::ScreenTestHarness::serverSeconds += 2;
    seconds(1.0f);
    // Here the store ends up with no offer instead of an ended one. That brings the layout back
    // with empty texts, where an ended offer leaves nothing.
    RechargeManager::s_Instance.m_limitGiftItems.clear();
    t->updateRecharge();
    ASSERT_NE(t->getRootNode(), nullptr);
    EXPECT_EQ(textOf(wnd(t), "Title/Tag"), "");
    EXPECT_FALSE(shown(wnd(t), "Item_1"));
}

// End times past the signed range are far off: the window keeps its offer and counts down.
TEST_F(SaleWindow, AnEndPastTheSignedRangeKeepsTheOffer) {
    // Taken as signed 64-bit numbers these would be the lowest value and -1, both long past, and
    // the window would empty itself on its first tick.
    for (uint64_t end : {uint64_t{1} << 63, UINT64_MAX}) {
        gift(1, 0);
        RechargeManager::s_Instance.m_limitGiftItems.front().mutable_limitgift()->set_endtime(end);
        TimelimitGift* t = open(made([] { return TimelimitGift::create(); }));
        seconds(1.0f);
        ASSERT_NE(t->getRootNode(), nullptr) << end;
        const std::string time = textOf(wnd(t), "Time");
        // A minus sign or a row of zeros would mean the subtraction had wrapped or been cut off at
        // zero.
        EXPECT_FALSE(time.empty() || time[0] == '-' || time == "00:00:00") << end << " " << time;
        tresk::testsupport::closeAsPress(t);
    }
}

TEST_F(SaleWindow, WithoutAGiftTextsAreEmpty) {
    RechargeManager::s_Instance.m_limitGiftItems.clear();
    TimelimitGift* t = open(made([] { return TimelimitGift::create(); }));
    Node* w = wnd(t);
    for (const char* path : {"Title/Tag", "Tag", "Cost/OldNum", "Discount", "Cost/NewNum"}) EXPECT_EQ(textOf(w, path), "") << path;
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(shown(w, "Item_" + std::to_string(i)));
    EXPECT_EQ(textOf(w, "Item_Pay/Num"), "0");
    press(w->getChildByName("Btn_Buy"));
    // Checks everything caught and not just orders: without an offer the button sends no message
    // of another kind either.
    EXPECT_TRUE(sent.empty());
}

TEST_F(SaleWindow, BuyingAtTheShownPriceAndClosingOnceTaken) {
    gift(3, 60000);
    TimelimitGift* t = open(made([] { return TimelimitGift::create(); }));
    // The order must carry what the player saw, 1999, and not the 2999 the store has held since.
    RechargeManager::s_Instance.m_limitGiftItems.front().set_price(2999);  // changed after filling
    press(wnd(t)->getChildByName("Btn_Buy"));
    auto orders = sentOf<pto::recharge::COrderRequest>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].productid(), 77);
    EXPECT_EQ(orders[0].price(), 1999);
    EXPECT_EQ(tipText(), "");
    acceptSends(false);
    press(wnd(t)->getChildByName("Btn_Buy"));
    EXPECT_EQ(tipText(), "not sent");

    // The taken gift closes the window 0.01 s later, not at once.
    engine::RefPtr<Node> keep(t);
    tresk::testsupport::asHandlingOf("pto.recharge.SLimitGiftRewardTaken", [] {
        RechargeManager::s_Instance.processSLimitGiftRewardTaken(pto::recharge::SLimitGiftRewardTaken());
    });
    // The close is scheduled and does not run inside the message's handler.
    EXPECT_TRUE(onScene(t));
    // One frame lasts a thirtieth of a second, longer than the 0.01 second delay.
    h.step();
    EXPECT_FALSE(onScene(t));
}

// --- pre-order gift ---

class PreorderWindow : public StoreWindows {
protected:
    // The lobby is in its slot so that the tests can show these windows do not call it; the base
    // destructor takes it out.
    PreorderWindow() { LobbyOpeners::install(&lobby); }
    // Writes the store's fields directly and fires no event, so it has to come before the window
    // is opened. The end is given in seconds and held in milliseconds. Today's rewards pair an
    // item with a head icon, so both ways of finding a name are used.
    void status(int s, long long endInSeconds) {
        auto& store = *CStoreDataInfoMgr::Instance();
        store.m_tomorrowStatus = s;
        store.m_tomorrowEndTime = CTimeMgr::Instance()->GetCurTime() + endInSeconds * 1000;
        store.m_tomorrowRewards = {{800110, 2}, {820111, 1}};
        store.m_tomorrowNextRewards = {{810110, 5}};
    }
    TomorrowGiftView* openView() {
        TomorrowGiftView* v = open(made([] { return TomorrowGiftView::create(); }), 200);
        return v;
    }
    // Looks into the window, so the caller must hold a reference to one that may already have left
    // the scene.
    static bool closed(TomorrowGiftView* v) { return v->getParent() == nullptr; }
};

TEST_F(PreorderWindow, ButtonsAndTextsPerStatus) {
    struct Case {
        // In status 4 the claim button is visible but not usable, because the end is still an hour
        // away.
        int status;
        bool buy, get, getUsable, textTime, textTime1, cells;
    } cases[] = {
        {1, false, false, false, false, false, false},
        {2, true, false, false, true, false, true},
        {3, false, true, true, false, false, false},
        {4, false, true, false, false, true, true},  // cells left as the layout has them
    };
    for (const Case& c : cases) {
        status(c.status, 3600);
        TomorrowGiftView* v = openView();
        Node* r = v->getRootNode();
        EXPECT_EQ(shown(r, "Root/Wnd/Btn_Buy"), c.buy) << c.status;
        EXPECT_EQ(shown(r, "Root/Wnd/Btn_Get"), c.get) << c.status;
        EXPECT_EQ(usable(r, "Root/Wnd/Btn_Get"), c.getUsable) << c.status;
        EXPECT_EQ(shown(r, "Root/Wnd/Text_Time"), c.textTime) << c.status;
        EXPECT_EQ(shown(r, "Root/Wnd/Text_Time_1"), c.textTime1) << c.status;
        EXPECT_EQ(shown(r, "Root/Wnd/Cell_1/Cell_1"), c.cells) << c.status;
        EXPECT_EQ(shown(r, "Root/Wnd/Btn_Buy/Text"), c.status == 2) << c.status;
        // The buy button itself is hidden in status 4. This still holds because shown() does not
        // look at the parents.
        EXPECT_EQ(shown(r, "Root/Wnd/Btn_Buy/Text1"), c.status == 4) << c.status;
        EXPECT_EQ(textOf(r, "Root/Wnd/Time"), "01:00:00") << c.status;
        // The names are filled in even in the statuses that hide the cells.
        EXPECT_EQ(textOf(r, "Root/Wnd/Cell_1/Cell_1/Text_2"), "Gem");
        EXPECT_EQ(textOf(r, "Root/Wnd/Cell_1/Cell_2/Text_2"), "Halo");  // a head-icon row
        EXPECT_EQ(textOf(r, "Root/Wnd/Cell_1/Cell_1/FileNode/Num"), "2");
        EXPECT_EQ(textOf(r, "Root/Wnd/Cell_2/Cell_1/Text_2"), "Key");
        ASSERT_NE(v->getTimeline(), nullptr);
        EXPECT_EQ(v->getTimeline()->getCurrentAnimation(), c.status == 4 ? "luo" : "Birth") << c.status;
        tresk::testsupport::closeAsPress(v);
    }
}

// The offer the shop sends again under an open window is drawn at once: the store tells of it.
TEST_F(PreorderWindow, AnOpenWindowDrawsTheOfferTheShopSendsAgain) {
    status(2, 3600);
    TomorrowGiftView* v = openView();
    Node* r = v->getRootNode();
    ASSERT_TRUE(shown(r, "Root/Wnd/Btn_Buy"));
    pto::shop::STomorrowGiftInfo bought;
    bought.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(3));
    bought.set_endtime(static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime() + 3600 * 1000));
    // Goes through the shop's message handler, unlike status(), so the window is told. The root
    // fetched earlier is read again below: the window redraws in place.
    CStoreDataInfoMgr::Instance()->processSTomorrowGiftInfo(bought);
    EXPECT_FALSE(shown(r, "Root/Wnd/Btn_Buy"));
    EXPECT_TRUE(usable(r, "Root/Wnd/Btn_Get"));
    EXPECT_TRUE(onScene(v));
}

// The shop's offer sent again with fewer rewards, or rewards no row names: the cells the new
// lists leave over are drawn as the layout lays them, as a window opened now draws them, never
// with the item, count, detail button or name of the list before.
TEST_F(PreorderWindow, AShorterRewardListLeavesNoCellOfTheListBefore) {
    status(2, 3600);
    auto& store = *CStoreDataInfoMgr::Instance();
    // Four rewards fill the first row of cells. The largest int must show whole, and a count of 0
    // must not upset the cells around it.
    store.m_tomorrowRewards = {{800110, 2}, {820111, 1}, {810110, INT32_MAX}, {800110, 0}};
    store.m_tomorrowNextRewards = {{810110, 5}, {800110, 7}};
    TomorrowGiftView* v = openView();
    Node* r = v->getRootNode();
    ASSERT_EQ(textOf(r, "Root/Wnd/Cell_1/Cell_3/FileNode/Num"), "2147483647");
    ASSERT_EQ(textOf(r, "Root/Wnd/Cell_2/Cell_2/Text_2"), "Gem");
    ASSERT_TRUE(shown(r, "Root/Wnd/Cell_1/Cell_3/FileNode/Btn_Hot"));

    pto::shop::STomorrowGiftInfo again;
    again.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(2));
    again.set_endtime(static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime() + 3600 * 1000));
    // One reward takes the first cell, so cells 2 to 4, which held Halo, Key and Gem, have to be
    // cleared.
    auto* today = again.add_rewarditems();
    today->set_itemid(810110);
    today->set_itemnums(1);
    // No row of either kind: its name is the layout's.
    auto* tomorrow = again.add_rewardtomitems();
    tomorrow->set_itemid(123456);
    tomorrow->set_itemnums(3);
    store.processSTomorrowGiftInfo(again);

    EXPECT_EQ(textOf(r, "Root/Wnd/Cell_1/Cell_1/Text_2"), "Key");
    EXPECT_EQ(textOf(r, "Root/Wnd/Cell_1/Cell_1/FileNode/Num"), "1");
    // The four cells that had a reward before and have none now, three from today's list and one
    // from tomorrow's.
    for (const char* cell : {"Cell_1/Cell_2", "Cell_1/Cell_3", "Cell_1/Cell_4", "Cell_2/Cell_2"}) {
        SCOPED_TRACE(cell);
        const std::string at = std::string("Root/Wnd/") + cell;
        EXPECT_EQ(textOf(r, at + "/FileNode/Num"), "");
        EXPECT_FALSE(shown(r, at + "/FileNode/Btn_Hot"));
        EXPECT_NE(textOf(r, at + "/Text_2"), "Gem");
        EXPECT_NE(textOf(r, at + "/Text_2"), "Halo");
    }
    // An unknown item still takes up the cell, so the old name has to be replaced although there
    // is no new one to put there.
    EXPECT_NE(textOf(r, "Root/Wnd/Cell_2/Cell_1/Text_2"), "Key");
    tresk::testsupport::expectCopyDrawsAsWindow(v, nullptr);
}

TEST_F(PreorderWindow, ClaimAfterTheEndOpensInWholeSeconds) {
    status(4, 2);
    TomorrowGiftView* v = openView();
    Node* r = v->getRootNode();
    // Two seconds before the end the button is disabled, and the tap sends nothing.
    press(r->getChildByPath("Root/Wnd/Btn_Get"));
    EXPECT_TRUE(sentOf<pto::shop::CTomorrowGiftReward>().empty());
    tresk::testsupport::ScreenTestHarness::serverSeconds += 2;  // the end, not yet past it
    seconds(1.0f);
    EXPECT_FALSE(usable(r, "Root/Wnd/Btn_Get"));
    // At the end itself the countdown already goes away, one second before the button becomes
    // usable.
    EXPECT_FALSE(shown(r, "Root/Wnd/Time"));
    // The claim needs the clock to be strictly past the end, and this is the first whole second
    // that is.
    tresk::testsupport::ScreenTestHarness::serverSeconds += 1;
    seconds(1.0f);
    EXPECT_TRUE(usable(r, "Root/Wnd/Btn_Get"));
    press(r->getChildByPath("Root/Wnd/Btn_Get"));
    EXPECT_EQ(sentOf<pto::shop::CTomorrowGiftReward>().size(), 1u);
    EXPECT_EQ(tipText(), "");
    acceptSends(false);
    press(r->getChildByPath("Root/Wnd/Btn_Get"));
    EXPECT_EQ(tipText(), "not sent");
}

TEST_F(PreorderWindow, BuyingOnlyInTheBuyPhaseWithAProduct) {
    status(2, 3600);
    TomorrowGiftView* v = openView();
    Node* buy = v->getRootNode()->getChildByPath("Root/Wnd/Btn_Buy");
    press(buy);  // no pre-order product
    EXPECT_TRUE(sent.empty());
    pto::recharge::RechargeFiledItem product;
    product.set_productid(91);
    product.set_price(600);
    // The pre-order product has its own list in the recharge store. It is read at the press, so no
    // redraw is needed before the next tap.
    RechargeManager::s_Instance.m_preOrderItems = {product};
    press(buy);
    auto orders = sentOf<pto::recharge::COrderRequest>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].productid(), 91);
    EXPECT_EQ(orders[0].price(), 600);
    // Written without an event, so the button stays on screen and the press itself has to judge
    // the status.
    CStoreDataInfoMgr::Instance()->m_tomorrowStatus = 3;
    press(buy);
    EXPECT_EQ(sentOf<pto::recharge::COrderRequest>().size(), 1u);
    // Back in the buy phase, so that the next press fails on sending and not on the status.
    CStoreDataInfoMgr::Instance()->m_tomorrowStatus = 2;
    acceptSends(false);
    press(buy);
    EXPECT_EQ(tipText(), "not sent");
}

TEST_F(PreorderWindow, ClosesAtStatusFiveOrAnExpiredBuyPhaseOnce) {
    ClosedPanels closedPanels;
    for (int s : {5, 2}) {
        // Status 5 closes the window as it opens, whatever time is left. Status 2 has one second
        // to go and closes when the clock, moved on by two, has passed the end.
        status(s, s == 5 ? 3600 : 1);
        TomorrowGiftView* v = openView();
        engine::RefPtr<Node> keep(v);
        if (s == 2) {
            EXPECT_FALSE(v->isClosing());
            tresk::testsupport::ScreenTestHarness::serverSeconds += 2;
            seconds(1.0f);
        }
        EXPECT_TRUE(v->isClosing()) << s;
        EXPECT_EQ(v->getTimeline()->getCurrentAnimation(), "Close");
        // Closing starts with an animation, and the window stays in the scene until that has run.
        EXPECT_FALSE(closed(v));
        seconds(1.0f);  // the closing animation's 15 frames, then removal
        EXPECT_TRUE(closed(v)) << s;
        // More frames after the removal would show a second closing as an extra name in the list
        // below.
        seconds(2.0f);
    }
    // Told once per closing, after the window has left; the lobby is not called.
    EXPECT_EQ(closedPanels.names, (std::vector<std::string>{"TomorrowGiftView", "TomorrowGiftView"}));
    EXPECT_TRUE(lobby.calls.empty());

    // The back key runs the same close.
    status(2, 3600);
    TomorrowGiftView* v = openView();
    engine::RefPtr<Node> keep(v);
    h.key(engine::KeyCode::Back);
    EXPECT_TRUE(v->isClosing());
    // A second key during the closing animation must not start another close; the count of three
    // names below would give it away.
    h.key(engine::KeyCode::Back);
    seconds(1.0f);
    EXPECT_TRUE(closed(v));
    EXPECT_EQ(closedPanels.names.size(), 3u);
    EXPECT_TRUE(lobby.calls.empty());
}

}  // namespace
