// A pet egg visit in the real lobby with the real egg windows: the egg button asks for the data,
// the answer opens the machine, a free single draw and a ten draw go out, each result plays the
// machine animation and opens the result window, the pages turn and close, and a reached chest
// is claimed. The egg store handles the server's frames on the loopback connection.

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "app/Answers.h"
#include "common/common.pb.h"
#include "config/common/CommonRecords.h"
#include "config/shop/ShopRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "shop/shop.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/InsideAFrame.h"
#include "ui/features/petegg/PetEggAnswer.h"
#include "ui/features/petegg/PetEggView.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/neighbours/WindowOpening.h"

namespace lobbytest {
namespace {

constexpr int kCurrency = 1910110;
constexpr int kSword = 6000110;
constexpr int kShield = 6001110;

class PetEggVisitTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        for (int id : {PetEggSystemDataManager::kPlanOneIntervalSetting, PetEggSystemDataManager::kPlanThreeIntervalSetting}) {
            auto* r = new config::common::SvrGameConfig();
            r->Id = id;
            r->Value = "3600";
            zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), r);
        }
        auto* chest = new config::shop::EggSysBoxRewardConfig();
        chest->Id = 300;
        chest->EggSystem = 2;
        chest->OpenCount = 10;
        zeph::xconf::TableConfigs::registerConf(config::shop::EggSysBoxRewardConfig::runtime_typeid(), chest);
        for (int id : {kSword, kShield}) {
            auto* item = new config::item::BaseItemConfig();
            item->Id = id;
            zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), item);
        }
        app::installPetAnswer();
        petegg::installPetEggWindows();
        PetEggSystemDataManager::Instance()->init();
    }
    void TearDown() override {
        PetEggSystemDataManager::Instance()->deInit();
        PetEggSystemDataManager::Instance()->clear();
        petegg::uninstallPetEggWindows();
        app::uninstallPetAnswer();
        ItemManager::s_pItemManager.m_items.clear();
        LobbyTest::TearDown();
    }
    template <class M>
    void serverSends(int id, const M& m) {
        ASSERT_TRUE(h->deliver(id, m));
        h->frames(2);
    }
    static pto::shop::SOpenEggResult result(int type, bool converted) {
        pto::shop::SOpenEggResult r;
        r.set_opentype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        auto* notice = r.mutable_notice();
        notice->set_opttype(1);
        auto* shown = r.add_showitem();
        shown->set_itemid(kSword);
        shown->set_itemnums(1);
        if (converted) {
            auto* c = notice->add_convitemlist();
            c->mutable_srcitem()->set_itemid(kSword);
            c->mutable_srcitem()->set_itemnums(1);
            auto* d = c->add_desitemlist();
            d->set_itemid(kShield);
            d->set_itemnums(2);
        }
        return r;
    }
    // The lucky stars the server sends: each player (its id and name) with the time of its draw.
    static pto::shop::SEggSysLuckyStar luckyStars(std::initializer_list<std::pair<const char*, int64_t>> sent) {
        pto::shop::SEggSysLuckyStar stars;
        for (const auto& [who, at] : sent) {
            auto* star = stars.add_luckystar();
            auto* u = star->mutable_userinfo();
            u->set_userid(who);
            u->set_nickname(who);
            u->set_age(1);
            u->set_signature("");
            u->set_headicon(1);
            star->set_getitemid(kSword);
            star->set_getitemnums(1);
            star->set_gettime(at);
            star->set_getplantype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(1));
        }
        return stars;
    }
    // The machine's animation runs out and the lobby opens the result.
    ResultOfPetEggView* resultAfterAnimation(MainScene* s) {
        auto* machine = dynamic_cast<PetEggView*>(s->getChildByName("PetEggView"));
        EXPECT_NE(machine, nullptr);
        if (machine == nullptr) return nullptr;
        EXPECT_TRUE(machine->getRoot()->getChildByName("Ani_Mask")->isVisible());
        h->frames(60, 0.05f);
        return dynamic_cast<ResultOfPetEggView*>(s->getChildByName("ResultOfPetEggView"));
    }
    // The lobby connected and its egg button pressed; `data` is the answer's start (plan 9).
    MainScene* enterAndAskForTheMachine(pto::shop::SEggSystemData& data) {
        EXPECT_TRUE(h->connect());
        MainScene* s = enter();
        if (s == nullptr) return nullptr;
        tresk::testsupport::asPressOf(s, [&] { s->onClickBtnPetEgg(nullptr); });
        EXPECT_TRUE(h->waitForSent(4020));
        data.set_eggplanid(9);
        data.set_autosyncdata(false);
        return s;
    }
};

TEST_F(PetEggVisitTest, OpenDrawTurnThePagesAndClaimAChest) {
    pto::shop::SEggSystemData data;
    MainScene* s = enterAndAskForTheMachine(data);
    ASSERT_NE(s, nullptr);
    for (int type : {1, 2, 3, 4}) {
        auto* p = data.add_eggsysplan();
        p->set_plantype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        p->set_consumeitemid(kCurrency);
        p->set_consumeitemnums(type % 2 == 0 ? 100 : 10);
        if (type == 3) p->set_lastfreeopentime(static_cast<int32_t>(h->serverSeconds.load()));
        if (type == 4) p->set_recopentimes(1);
    }
    serverSends(4021, data);
    auto* machine = dynamic_cast<PetEggView*>(s->getChildByName("PetEggView"));
    ASSERT_NE(machine, nullptr);
    engine::Node* root = machine->getRoot();
    EXPECT_TRUE(root->getChildByPath("Root/Wnd_1/Tips_2")->isVisible());

    // The free single draw of machine 1, with no currency at all.
    press(root->getChildByPath("Root/Wnd_1/Btn_One"));
    ASSERT_TRUE(h->waitForSent(4022, 1));
    serverSends(4023, result(1, false));
    ResultOfPetEggView* shown = resultAfterAnimation(s);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->page(), 1);
    EXPECT_TRUE(shown->cells()[0]->isVisible());
    {
        // A copy made again from how the result opened shows the same draw.
        ASSERT_NE(shown->windowRecord(), nullptr);
        const engine::RefPtr<engine::Node> made(tresk::testsupport::asPressOf(
            machine, [&] { return ui::neighbours::WindowClasses::again(*shown->windowRecord(), machine); }));
        auto* copy = dynamic_cast<ResultOfPetEggView*>(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->page(), 1);
        EXPECT_TRUE(copy->cells()[0]->isVisible());
    }
    press(shown->getRoot()->getChildByPath("Root/Btn/Btn_1"));
    h->frames(2);
    EXPECT_EQ(s->getChildByName("ResultOfPetEggView"), nullptr);

    // A paid ten draw once the guard is down.
    ItemManager::s_pItemManager.m_items[kCurrency] = std::make_unique<Item>(kCurrency, 100);
    h->step(1.0f);
    press(root->getChildByPath("Root/Wnd_1/Btn_Ten"));
    ASSERT_TRUE(h->waitForSent(4022, 2));
    auto draws = h->sentOf<pto::shop::COpenEgg>(4022);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].opentype(), pto::shop::EGGSYS_OPEN_TYPE_1);
    EXPECT_EQ(draws[1].opentype(), pto::shop::EGGSYS_OPEN_TYPE_2);
    EXPECT_EQ(draws[1].eggplanid(), 9);
    serverSends(4023, result(2, true));
    shown = resultAfterAnimation(s);
    ASSERT_NE(shown, nullptr);
    press(shown->getRoot()->getChildByPath("Root/Btn/Btn_1"));
    h->frames(2);
    EXPECT_EQ(shown->page(), 2);
    EXPECT_EQ(shown->cells()[0]->getName(), std::to_string(kShield));
    press(shown->getRoot()->getChildByPath("Root/Btn/Btn_1"));
    h->frames(2);
    EXPECT_EQ(s->getChildByName("ResultOfPetEggView"), nullptr);

    // One ten draw recorded reaches the first chest.
    EXPECT_EQ(machine->reachedChest(), 0);
    press(root->getChildByPath("Root/Reward/Reward_1"));
    ASSERT_TRUE(h->waitForSent(4025));
    auto boxes = h->sentOf<pto::shop::COpenEggBox>(4025);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].eggboxid(), 300);
    EXPECT_TRUE(tips().empty());
}

// A result opens for the machine's own draw only: a result no draw asked for opens none, one
// without the machine's animation (a draw again from the result) included; the machine's own
// draw shows its result; the answer to a machine closed meanwhile opens none.
TEST_F(PetEggVisitTest, AResultOpensOnlyForTheMachinesOwnDraw) {
    pto::shop::SEggSystemData data;
    MainScene* s = enterAndAskForTheMachine(data);
    ASSERT_NE(s, nullptr);
    for (int type : {1, 2}) {
        auto* p = data.add_eggsysplan();
        p->set_plantype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        p->set_consumeitemid(kCurrency);
        p->set_consumeitemnums(10);
    }
    serverSends(4021, data);
    ItemManager::s_pItemManager.m_items[kCurrency] = std::make_unique<Item>(kCurrency, 1000);
    struct Case {
        const char* name;
        bool draw;
        bool closeFirst;
        bool shows;
    } cases[] = {
        {"a result nobody drew", false, false, false},
        {"the machine's own draw", true, false, true},
        {"the draw of a machine closed meanwhile", true, true, false},
    };
    size_t draws = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* machine = dynamic_cast<PetEggView*>(s->getChildByName("PetEggView"));
        ASSERT_NE(machine, nullptr);
        // As the result's draw-again button does: the next result comes without the animation.
        PetEggSystemDataManager::Instance()->setShowPetEggAni(false);
        if (c.draw) {
            h->step(1.0f);
            press(machine->getRoot()->getChildByPath("Root/Wnd_1/Btn_Ten"));
            ASSERT_TRUE(h->waitForSent(4022, ++draws));
        }
        if (c.closeFirst) {
            tresk::testsupport::closeAsPress(machine);
            h->step();
        }
        serverSends(4023, result(2, false));
        const auto& kids = s->getChildren();
        EXPECT_EQ(std::count_if(kids.begin(), kids.end(),
                                [](engine::Node* n) { return n->getName() == "ResultOfPetEggView"; }),
                  c.shows ? 1 : 0);
        tresk::testsupport::closeAsPress(s->getChildByName("ResultOfPetEggView"));
    }
}

// A draw again from a result replaces that result, the machine's own, when its answer comes; a
// result window that came up another way while the draw was out is the player's to close and
// stays, drawing the new opening.
TEST_F(PetEggVisitTest, ADrawAgainReplacesOnlyTheResultTheMachineOpened) {
    pto::shop::SEggSystemData data;
    MainScene* s = enterAndAskForTheMachine(data);
    ASSERT_NE(s, nullptr);
    for (int type : {1, 2}) {
        auto* p = data.add_eggsysplan();
        p->set_plantype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(type));
        p->set_consumeitemid(kCurrency);
        p->set_consumeitemnums(10);
    }
    serverSends(4021, data);
    ItemManager::s_pItemManager.m_items[kCurrency] = std::make_unique<Item>(kCurrency, 1000);
    auto* machine = dynamic_cast<PetEggView*>(s->getChildByName("PetEggView"));
    ASSERT_NE(machine, nullptr);
    const auto results = [&] {
        std::vector<ResultOfPetEggView*> up;
        for (engine::Node* n : s->getChildren())
            if (auto* r = dynamic_cast<ResultOfPetEggView*>(n)) up.push_back(r);
        return up;
    };
    size_t draws = 0;
    for (bool anotherComesUp : {false, true}) {
        SCOPED_TRACE(anotherComesUp ? "another result came up meanwhile" : "the machine's result stays up");
        PetEggSystemDataManager::Instance()->setShowPetEggAni(false);
        h->step(1.0f);
        press(machine->getRoot()->getChildByPath("Root/Wnd_1/Btn_Ten"));
        ASSERT_TRUE(h->waitForSent(4022, ++draws));
        serverSends(4023, result(2, false));
        ASSERT_EQ(results().size(), 1u);
        engine::RefPtr<ResultOfPetEggView> first(results()[0]);

        h->step(1.0f);
        press(first->getRoot()->getChildByPath("Root/Btn/Btn_3"));
        ASSERT_TRUE(h->waitForSent(4022, ++draws));
        engine::RefPtr<engine::Node> other;
        if (anotherComesUp) {
            tresk::testsupport::closeAsPress(first.get());
            h->step();
            other = tresk::testsupport::asPressOf(s, [&]() -> engine::Node* {
                auto* r = ui::neighbours::openWindow<ResultOfPetEggView>(
                    s,
                    [](int type) {
                        ResultOfPetEggView* made = ResultOfPetEggView::create();
                        if (made != nullptr) made->showEggResult(type);
                        return made;
                    },
                    2);
                if (r != nullptr) s->addChild(r, 0, ResultOfPetEggView::kClassName);
                return r;
            });
            ASSERT_NE(other.get(), nullptr);
        }
        serverSends(4023, result(2, true));
        const auto up = results();
        EXPECT_EQ(first->getParent(), nullptr);
        if (anotherComesUp) {
            EXPECT_EQ(other->getParent(), s);
            EXPECT_EQ(up.size(), 2u);
        } else {
            EXPECT_EQ(up.size(), 1u);
        }
        for (ResultOfPetEggView* r : up) tresk::testsupport::closeAsPress(r);
        h->step();
    }
}

// The platform's logout notice is read in a frame's step and clears the egg store while the
// machine stays up to the scene switch: it lists no lucky star of the last account, then or after
// its timer, and the clear opens nothing.
// The guide is up as on a machine opened now: the server's guide sync may set its step after the
// machine opened, either way; once the player turned a page, the guide is theirs to finish.
TEST_F(PetEggVisitTest, TheGuideFollowsTheServersStepUntilThePlayerTurnsAPage) {
    CUserGuideMgr::Instance()->Init();
    app::installPetGuideNeighbourAnswer();
    pto::shop::SEggSystemData data;
    MainScene* s = enterAndAskForTheMachine(data);
    ASSERT_NE(s, nullptr);
    serverSends(4021, data);
    engine::RefPtr<PetEggView> machine(dynamic_cast<PetEggView*>(s->getChildByName("PetEggView")));
    ASSERT_NE(machine.get(), nullptr);
    EXPECT_EQ(machine->getChildByName(PetEggView::kGuideName), nullptr);  // step 2: no guide
    auto sync = [&](int step) {
        pto::common::SSyncUserGuide m;
        m.set_step(CUserGuideMgr::kFinished);
        m.set_guideversion(CUserGuideMgr::kGuideVersion);
        m.set_peteggstep(step);
        serverSends(idOf<pto::common::SSyncUserGuide>(), m);
    };
    auto page = [&](int n) {
        engine::Node* guide = machine->getChildByName(PetEggView::kGuideName);
        engine::Node* p = guide != nullptr ? guide->getChildByPath("Root/EggIntroduce_" + std::to_string(n)) : nullptr;
        return p != nullptr && p->isVisible();
    };
    sync(1);
    ASSERT_NE(machine->getChildByName(PetEggView::kGuideName), nullptr);
    EXPECT_FALSE(page(1));
    EXPECT_TRUE(page(2));
    sync(0);
    EXPECT_TRUE(page(1));
    EXPECT_FALSE(page(2));
    sync(2);
    EXPECT_EQ(machine->getChildByName(PetEggView::kGuideName), nullptr);

    // Turned once by the player, a sync no longer takes it down.
    sync(0);
    press(machine->getChildByName(PetEggView::kGuideName)->getChildByPath("Root/EggIntroduce_1/Click"));
    h->frames(2);
    sync(2);
    EXPECT_NE(machine->getChildByName(PetEggView::kGuideName), nullptr);
    app::uninstallPetGuideNeighbourAnswer();
    CUserGuideMgr::Instance()->Deinit();
}

// The lucky stars' details draw each star's own time; a star sent with none shows no date, never
// the moment the list was drawn.
TEST_F(PetEggVisitTest, TheLuckyStarsDetailsDrawTheStarsTimeAndNoneForAStarWithout) {
    pto::shop::SEggSystemData data;
    MainScene* s = enterAndAskForTheMachine(data);
    ASSERT_NE(s, nullptr);
    serverSends(4021, data);
    auto* machine = dynamic_cast<PetEggView*>(s->getChildByName("PetEggView"));
    ASSERT_NE(machine, nullptr);
    serverSends(idOf<pto::shop::SEggSysLuckyStar>(), luckyStars({{"amy", 0}, {"bob", 86400}}));
    tresk::testsupport::asPressOf(machine, [&] { machine->showLuckyStarDetails(nullptr); });
    auto* list = dynamic_cast<engine::ui::ListView*>(
        machine->getChildByName(PetEggView::kGetListName) != nullptr
            ? machine->getChildByName(PetEggView::kGetListName)->getChildByPath("Root/List")
            : nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    std::map<std::string, std::string> dates;
    for (engine::Node* row : list->getItems()) {
        auto* name = dynamic_cast<engine::ui::Text*>(row->getChildByName("Name"));
        auto* date = dynamic_cast<engine::ui::Text*>(row->getChildByName("Date"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(date, nullptr);
        dates[name->getString()] = date->getString();
    }
    const std::string bobs = CTimeMgr::Instance()->GetLocalTimeString("%Y-%m-%d %H:%M:%S", 86400);
    EXPECT_NE(bobs, "");
    EXPECT_EQ(dates, (std::map<std::string, std::string>{{"amy", ""}, {"bob", bobs}}));
}

TEST_F(PetEggVisitTest, TheMachineAfterALogoutInsideAFrameListsNoLuckyStarOfTheLastAccount) {
    pto::shop::SEggSystemData data;
    MainScene* s = enterAndAskForTheMachine(data);
    ASSERT_NE(s, nullptr);
    serverSends(4021, data);
    engine::RefPtr<PetEggView> machine(dynamic_cast<PetEggView*>(s->getChildByName("PetEggView")));
    ASSERT_NE(machine.get(), nullptr);
    serverSends(idOf<pto::shop::SEggSysLuckyStar>(), luckyStars({{"amy", 1}, {"bob", 1}}));
    auto* list = dynamic_cast<engine::ui::ListView*>(machine->getRoot()->getChildByPath("Root/RankList/Page/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);

    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h->step(); }), 1);
    // The lobby is being left: the store holds no star of the last account, and the machine,
    // which draws nothing more on a scene being left, goes with its scene.
    EXPECT_TRUE(PetEggSystemDataManager::Instance()->luckyStars.empty()) << "no lucky star of the last account";
    EXPECT_EQ(s->getChildByName("ResultOfPetEggView"), nullptr);
    h->step(1.0f);
    EXPECT_FALSE(machine->isRunning()) << "the machine went with the lobby";
}

}  // namespace
}  // namespace lobbytest
