// The rules popup as the rooms and the match flow reach it through the app's links.
#include <gtest/gtest.h>

#include <string>

#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/matchflow/MatchSignUpHUD.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace {

using ui::neighbours::Neighbour;

std::string textAt(engine::Node* root, const char* path) {
    auto* t = root != nullptr ? root->getChildByPathAs<engine::ui::Text>(path) : nullptr;
    return t != nullptr ? t->getString() : "<none>";
}

// The harness h is a member, so it is built before the constructor body and destroyed after the
// destructor body; the rules record and the app's links come and go while it exists.
class PurchaseLinks : public ::testing::Test {
protected:
    PurchaseLinks() {
        auto* r = new config::common::CommonRulerTips();
        r->Id = 10186;
        r->Title = "Team rules";
        r->Content = "Three players";
        zeph::xconf::TableConfigs::registerConf(config::common::CommonRulerTips::runtime_typeid(), r);
        app::installLinks();
    }
    ~PurchaseLinks() override {
        // The match config hangs on a static object and would outlive the test, leaving its cup
        // for the next one. The config tables are released last, after the links and the director
        // have let go.
        RoleInfoManager::s_Instance.m_matchConfig.reset();
        app::uninstallLinks();
        engine::Director::getInstance().reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // Takes a plain node because the room calls hand one back; a null node or another window fails
    // the cast. The ASSERT leaves this helper alone, so the calling test still runs its next
    // check.
    static void expectPopup(engine::Node* n, const std::string& title, const std::string& text) {
        auto* v = dynamic_cast<CommonRulerTipsView*>(n);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(textAt(v->getRoot(), CommonRulerTipsView::kTitlePath), title);
        EXPECT_EQ(textAt(v->getRoot(), CommonRulerTipsView::kDescriptionPath), text);
    }

    tresk::testsupport::ScreenTestHarness h;
};

TEST_F(PurchaseLinks, TheRoomsAndTheSignUpWindowGetTheRulesPopup) {
    auto& rooms = Neighbour<ui::neighbours::TeamRoomCalls>::get();
    // Each popup opens in the press of its window's rules button.
    const auto press = tresk::testsupport::pressOf(h.runningScene());
    // The fixture registers these texts under 10186 alone, so argument 1 has to end at that record
    // too, while 10186 names it directly.
    expectPopup(rooms.createRuleTips(1), "Team rules", "Three players");
    expectPopup(rooms.createRuleTips(10186), "Team rules", "Three players");
    expectPopup(rooms.createRuleTipsWithText("", "Custom map text"), "", "Custom map text");
    expectPopup(
        Neighbour<ui::neighbours::MatchServiceCalls>::get().createRulerTips("Cup", "Sign up by Friday"),
        "Cup", "Sign up by Friday");
}

TEST_F(PurchaseLinks, TheSignUpWindowsInfoButtonOpensTheCupsRules) {
    auto& role = RoleInfoManager::s_Instance;
    role.m_matchConfig = std::make_unique<pto::logic::SMatchConfigInfo>();
    auto* cup = role.m_matchConfig->add_matchconfiginfo();
    cup->set_id(12);
    cup->set_name("Cup");
    cup->set_desc("Sign up by Friday");
    // One hour past the harness's server clock, so the cup has not ended when the window looks it
    // up.
    cup->set_endtime(
        static_cast<uint32_t>(tresk::testsupport::ScreenTestHarness::serverSeconds.load() + 3600));
    engine::Scene* scene = engine::Scene::create();
    h.runScene(scene);
    MatchSignUpHUD* hud = tresk::testsupport::openedOnScene<MatchSignUpHUD>(
        scene, "", 0, [] { return MatchSignUpHUD::create(); });
    EXPECT_NE(hud, nullptr);
    tresk::testsupport::asPressOf(hud, [&] { hud->onInfoClick(nullptr, engine::ui::TouchEventType::Ended); });
    // The popup is looked up by name among the window's own children; its title is the cup's name
    // and its text the cup's desc.
    expectPopup(hud->getChildByName("CommonRulerTipsView"), "Cup", "Sign up by Friday");
}

TEST_F(PurchaseLinks, TheActivityRoomsAndThe1v1RoomGetTheCurrencyBar) {
    // The expected types stand in the order of createCoinBar's arguments, which run from cell 2
    // down to cell 0: 6, 2, 1 gives chicken in cell 2, booty in cell 1 and coin in cell 0.
    struct Case {
        const char* what;
        engine::Node* made;
        COINBAR_TYPE third, second, first;
    };
    // Each bar is made in its room's opening.
    auto inRoom = [](const char* room, auto make) { return tresk::testsupport::asOpeningOf(room, make); };
    auto& activity = Neighbour<ui::neighbours::ActivityRoomCalls>::get();
    const Case cases[] = {
        {"activity room 6 2 1", inRoom("ActivityRoom", [&] { return activity.createCoinBar(6, 2, 1); }),
         COINBAR_CHICKEN, COINBAR_BOOTY, COINBAR_COIN},
        {"activity room 3 2 1", inRoom("ActivityRoom", [&] { return activity.createCoinBar(3, 2, 1); }),
         COINBAR_LEVEL, COINBAR_BOOTY, COINBAR_COIN},
        {"1v1 room",
         inRoom("SoloRoom", [] { return Neighbour<ui::neighbours::MatchServiceCalls>::get().createCoinBar(); }),
         COINBAR_NONE, COINBAR_BOOTY, COINBAR_COIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* bar = dynamic_cast<CoinBar*>(c.made);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getCellType(2), c.third);
        EXPECT_EQ(bar->getCellType(1), c.second);
        EXPECT_EQ(bar->getCellType(0), c.first);
        // A cell of type COINBAR_NONE still exists but is hidden, as the 1v1 room's cell 2 shows.
        EXPECT_EQ(bar->getCell(2)->isVisible(), c.third != COINBAR_NONE);
        EXPECT_TRUE(bar->isAnimateGains());
    }
}

}  // namespace
