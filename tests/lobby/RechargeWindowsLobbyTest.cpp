// The lobby with the application's own answers opens the real recharge page and package
// popups through their makers: the page on the answer to the lobby's own ask for it, refreshed
// while open; each limited package shown 1.5 s after its own arrival, however many come.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "testkit/AppWays.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "guild/guild.pb.h"
#include "data/recharge/RechargeManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/HostNotices.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/BindChannelHUD.h"
#include "ui/features/store/RechargeHUD.h"
#include "ui/features/store/RechargePackageView.h"
#include "ui/common/Asker.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/RechargeAsk.h"
#include "util/Notices.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

class RechargeWindowsLobbyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        app::installLinks();
        for (int id : {1, 2, 3}) {
            pto::recharge::RechargeFiledItem item;
            item.set_productid(id);
            item.set_moneytype(2);
            item.set_price(100 * id);
            item.set_obaingems(10 * id);
            item.set_prodectname("pack " + std::to_string(id));
            item.set_showicon("gem.png");
            item.set_rechargefieldtype(1);
            RechargeManager::s_Instance.m_rechargeItems.push_back(item);
        }
    }
    void TearDown() override {
        tresk::testsupport::asSceneLeave([this] { h.reset(); });
        RechargeManager::s_Instance.clear();
        app::uninstallLinks();
        LobbyTest::TearDown();
    }
    LogicEventSystem& events() { return *Singleton<LogicEventSystem>::ms_Singleton; }
    // The lists already here: the store answers an ask at once.
    static void listsHere() {
        RechargeManager::s_Instance.m_listsReceived = true;
        RechargeManager::s_Instance.m_rechargeData.received = true;
    }
    void rechargeOpen(int page) {
        IntArgs a;
        a.value = page;
        events().RechargeOpen.FireEvent(engine::doors::key(), a);
    }
    void limitedPackage(int item, int gift) {
        Int2Args a;
        a.value1 = item;
        a.value2 = gift;
        events().ShowRestrictionView->FireEvent(engine::doors::key(), a);
    }
    std::vector<engine::Node*> named(const std::string& name) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : lobby()->getChildren())
            if (c->getName() == name) out.push_back(c);
        return out;
    }
    static size_t rows(RechargeHUD* page) {
        return page->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Items")->getItems().size();
    }
};

TEST_F(RechargeWindowsLobbyTest, TheLobbysAskOpensTheRealPageAndItsListsRefreshIt) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    s->m_nPendingRechargePage = 1;
    listsHere();
    tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, engine::ui::TouchEventType::Ended); });
    auto* page = dynamic_cast<RechargeHUD*>(s->getChildByName("Recharge"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLocalZOrder(), 200);
    ASSERT_NE(page->getRoot(), nullptr);
    EXPECT_EQ(s->m_nPendingRechargePage, -1);
    EXPECT_EQ(rows(page), 1u);
    h->frames(4);
    ASSERT_NE(page->getBuyWindow(), nullptr);
    EXPECT_EQ(page->getSelectedIndex(), 1);

    // New products while open: the same page, rebuilt.
    auto more = RechargeManager::s_Instance.m_rechargeItems;
    RechargeManager::s_Instance.m_rechargeItems.insert(RechargeManager::s_Instance.m_rechargeItems.end(), more.begin(),
                                                       more.end());
    rechargeOpen(1);
    EXPECT_EQ(named("Recharge").size(), 1u);
    EXPECT_EQ(s->getChildByName("Recharge"), page);
    EXPECT_EQ(rows(page), 2u);
}

// The recharge page's wait, held by the store while its lists and data are out, ends on those
// two answers only: a purchase's reply and the limited gift's lists and data leave it up.
TEST_F(RechargeWindowsLobbyTest, ThePagesWaitEndsOnlyOnTheAnswersToItsOwnRequests) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::recharge::CGetRechargeFields>()));
    ASSERT_TRUE(h->waitForSent(idOf<pto::recharge::CGetRechargeData>()));
    EXPECT_TRUE(linkingShown());
    RechargeManager& store = RechargeManager::s_Instance;
    pto::recharge::SOrderResponse order;
    order.set_ipaparam(-1);
    tresk::testsupport::asHandlingOf(order.GetTypeName(), [&] { store.processSOrderResponse(order); });
    pto::recharge::SGetRechargeFields giftLists;
    giftLists.set_openrecharge(true);
    giftLists.set_type(3);
    tresk::testsupport::asHandlingOf(giftLists.GetTypeName(), [&] { store.processSGetRechargeFields(giftLists); });
    pto::recharge::SRecharegeData giftData;
    giftData.set_askparam(3);
    tresk::testsupport::asHandlingOf(giftData.GetTypeName(), [&] { store.processSRecharegeData(giftData); });
    EXPECT_TRUE(linkingShown());
    EXPECT_EQ(s->getChildByName("Recharge"), nullptr);
    // Its own: the lists, then the data.
    pto::recharge::SGetRechargeFields lists = giftLists;
    lists.set_type(2);
    tresk::testsupport::asHandlingOf(lists.GetTypeName(), [&] { store.processSGetRechargeFields(lists); });
    EXPECT_TRUE(linkingShown());
    pto::recharge::SRecharegeData data;
    data.set_askparam(2);
    tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store.processSRecharegeData(data); });
    EXPECT_FALSE(linkingShown());
    EXPECT_NE(s->getChildByName("Recharge"), nullptr);
}

// A recharge page opens on the lists' answer to an ask for that page: the lobby's, a window's
// own, or a box's press the lobby asks for; the lists coming for no one, for another page, for a
// window gone meanwhile or for a lobby that was left only redraw.
enum class Asker { kNone, kPay, kSale, kWindowPress, kStoreBox, kWindowOwn, kWindowGone };
struct PageCase {
    const char* name;
    Asker asker;
    int answered;
    bool leftFirst;
    const char* opens;
    friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};
class RechargePageAsk : public RechargeWindowsLobbyTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RechargePageAsk, APageOpensOnlyOnTheAnswerToItsOwnAsk) {
    const PageCase& c = GetParam();
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto window = std::make_unique<ui::common::Asker>("a window over the lobby");
    switch (c.asker) {
    case Asker::kNone: break;
    case Asker::kPay: pressLobby([s] { s->touchPay(nullptr, engine::ui::TouchEventType::Ended); }); break;
    case Asker::kSale: pressLobby([s] { s->touchLimitSale(nullptr, engine::ui::TouchEventType::Ended); }); break;
    case Asker::kWindowPress:
        tresk::testsupport::asPressOf("a box over the lobby", [] {
            ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openRecharge(2, false);
        });
        break;
    case Asker::kStoreBox: EXPECT_TRUE(data::StoreNotices<data::RechargeOfferNotice>::post(engine::doors::key(), {2})); break;
    case Asker::kWindowOwn:
    case Asker::kWindowGone:
        EXPECT_TRUE(tresk::testsupport::asPressOf("a window over the lobby", [&] { return storeview::askRechargePage(*window, 2); }));
        break;
    }
    if (c.asker == Asker::kWindowGone) tresk::testsupport::asPressOf("a window over the lobby", [&] { window.reset(); });
    if (c.asker != Asker::kNone) {
        ASSERT_TRUE(h->waitForSent(idOf<pto::recharge::CGetRechargeFields>()));
    }
    if (c.leftFirst) {
        toCity();
        h->step();
        s = enter();
        ASSERT_NE(s, nullptr);
    }
    pto::recharge::SGetRechargeFields lists;
    lists.set_type(c.answered);
    tresk::testsupport::asHandlingOf(lists.GetTypeName(), [&] { RechargeManager::s_Instance.processSGetRechargeFields(lists); });
    for (const std::string name : {"Recharge", "LimitRecharge"})
        EXPECT_EQ(s->getChildByName(name) != nullptr, c.opens != nullptr && name == c.opens) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Lobby, RechargePageAsk,
    ::testing::Values(PageCase{"RechargeListsNobodyAskedFor", Asker::kNone, 2, false, nullptr},
                      PageCase{"LimitedGiftListsNobodyAskedFor", Asker::kNone, 3, false, nullptr},
                      PageCase{"ThePayButtonsOwn", Asker::kPay, 2, false, "Recharge"},
                      PageCase{"TheLimitSalesOwn", Asker::kSale, 3, false, "LimitRecharge"},
                      PageCase{"ABoxsPressAskedByTheLobby", Asker::kWindowPress, 2, false, "Recharge"},
                      PageCase{"AStoresBoxYesAskedByTheLobby", Asker::kStoreBox, 2, false, "Recharge"},
                      PageCase{"AWindowsOwn", Asker::kWindowOwn, 2, false, "Recharge"},
                      PageCase{"AWindowGoneBeforeItsAnswer", Asker::kWindowGone, 2, false, nullptr},
                      PageCase{"AnotherPagesLists", Asker::kSale, 2, false, nullptr},
                      PageCase{"AnsweredAfterTheLobbyWasLeft", Asker::kPay, 2, true, nullptr}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(RechargeWindowsLobbyTest, EachLimitedPackageShowsOneAndAHalfSecondsAfterItsOwnArrival) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // Types 1 and 2 come in one frame; a third while they are open.
    limitedPackage(700110, 5);
    limitedPackage(700110, 6);
    auto two = named("RestrictionView");
    ASSERT_EQ(two.size(), 2u);
    for (engine::Node* v : two) {
        EXPECT_NE(dynamic_cast<RestrictionView*>(v), nullptr);
        EXPECT_EQ(v->getLocalZOrder(), 100);
        EXPECT_FALSE(v->isVisible());
    }
    // Hidden, they are out of the back key's way.
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(named("RestrictionView").size(), 2u);
    h->frames(30);  // 1 s
    limitedPackage(700110, 7);
    auto three = named("RestrictionView");
    ASSERT_EQ(three.size(), 3u);
    engine::Node* late = three[2];
    h->frames(16);  // 1.53 s after the first two
    EXPECT_TRUE(two[0]->isVisible());
    EXPECT_TRUE(two[1]->isVisible());
    EXPECT_FALSE(late->isVisible());
    h->frames(30);
    EXPECT_TRUE(late->isVisible());
    EXPECT_EQ(dynamic_cast<RechargePackageView*>(two[1])->getOverflowId(), 6);

    // Each one closes: by the back key, one at a time, and by its close button.
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(named("RestrictionView").size(), 2u);
    for (engine::Node* v : named("RestrictionView"))
        tresk::testsupport::asPressOf(v, [v] { dynamic_cast<RechargePackageView*>(v)->onClickCloseButton(nullptr); });
    EXPECT_TRUE(named("RestrictionView").empty());
    // A popup closed before its time leaves nothing behind.
    limitedPackage(700110, 8);
    tresk::testsupport::closeAsPress(named("RestrictionView")[0]);
    h->frames(50);
    EXPECT_TRUE(named("RestrictionView").empty());
}

// A tool told of a package popup's opening makes it again as the lobby made it: the same
// package, hidden until its own 1.5 s have passed.
TEST_F(RechargeWindowsLobbyTest, APackagePopupIsMadeAgainByTheInitTheLobbyOpenedItWith) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<std::string, lobby::WindowInit>> told;
    lobby::watchPanelOpenings([&](engine::Node*, const std::string& cls, const lobby::WindowInit& init) {
        told.emplace_back(cls, init);
    });
    limitedPackage(700110, 5);
    Int2Args mastery;
    mastery.value1 = 700110;
    mastery.value2 = 9;
    events().ShowHeroExpView->FireEvent(engine::doors::key(), mastery);
    lobby::watchPanelOpenings(nullptr);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].first, "RestrictionView");
    EXPECT_EQ(told[1].first, "Recharge_HeroExpView");
    h->frames(30);  // 1 s

    auto* limited = pressLobby([&] {
        return dynamic_cast<RechargePackageView*>(lobby::addWindow(s, "RestrictionView", "Again", 100, told[0].second));
    });
    auto* masteryAgain = pressLobby([&] {
        return dynamic_cast<RechargePackageView*>(lobby::addWindow(s, "Recharge_HeroExpView", "Again2", 100, told[1].second));
    });
    ASSERT_NE(limited, nullptr);
    ASSERT_NE(masteryAgain, nullptr);
    EXPECT_EQ(limited->getOverflowId(), 5);
    EXPECT_EQ(masteryAgain->getOverflowId(), 9);
    EXPECT_TRUE(masteryAgain->isVisible());
    EXPECT_FALSE(limited->isVisible());
    h->frames(16);
    EXPECT_TRUE(named("RestrictionView")[0]->isVisible());
    EXPECT_FALSE(limited->isVisible());
    h->frames(30);
    EXPECT_TRUE(limited->isVisible());
}

// A guest's order is answered with the prompt to bind an account first; its yes opens the
// binding window inside the recharge page.
TEST_F(RechargeWindowsLobbyTest, AGuestsYesToTheBindPromptOpensTheBindWindowInTheRechargePage) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    s->m_nPendingRechargePage = 1;
    listsHere();
    tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, engine::ui::TouchEventType::Ended); });
    engine::Node* page = s->getChildByName("Recharge");
    ASSERT_NE(page, nullptr);
    SceneManager::Instance()->setIsVisitor(true);
    pto::recharge::SOrderResponse answer;
    answer.mutable_cporder()->set_productid(1);
    tresk::testsupport::asHandlingOf(answer.GetTypeName(), [&] { RechargeManager::s_Instance.processSOrderResponse(answer); });
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(page->getChildByName("BindChannel"), nullptr);
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    auto* bind = dynamic_cast<BindChannelHUD*>(page->getChildByName("BindChannel"));
    ASSERT_NE(bind, nullptr);
    EXPECT_TRUE(bind->isVisible());
}

TEST_F(RechargeWindowsLobbyTest, TheMasteryPackageShowsAtOnce) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    Int2Args a;
    a.value1 = 700110;
    a.value2 = 9;
    events().ShowHeroExpView->FireEvent(engine::doors::key(), a);
    auto* v = dynamic_cast<Recharge_HeroExpView*>(s->getChildByName("Recharge_HeroExpView"));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->getOverflowId(), 9);
    EXPECT_NE(v->getChildByName("MasteryPackage"), nullptr);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(s->getChildByName("Recharge_HeroExpView"), nullptr);
}

// --- the stores' boxes, shown by the scene on screen

std::string boxText(engine::Node* root) {
    if (root == nullptr || !root->isVisible()) return "";
    auto* t = root->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips");
    return t != nullptr ? t->getString() : "?";
}

// The coins-short box: its Yes in the lobby opens the recharge window, asking for its page
// first when the store holds no lists, and at once when it does; elsewhere it asks for the page's
// lists only, held ones or not. It names the window it opens in the lobby and the page it asks for elsewhere.
TEST_F(RechargeWindowsLobbyTest, TheRechargeBoxOpensItsPageInTheLobbyAndOnlyAsksElsewhere) {
    ASSERT_TRUE(h->connect());
    for (bool inLobby : {true, false}) {
        SCOPED_TRACE(inLobby ? "lobby" : "city");
        MainScene* s = enter();
        ASSERT_NE(s, nullptr);
        if (!inLobby) {
            toCity();
            h->step();
        }
        const std::string text = "short of coins";
        ASSERT_TRUE(data::StoreNotices<data::RechargeBoxNotice>::post(engine::doors::key(), {text, 2}));
        PopBoxesManager* boxes = PopBoxesManager::Instance();
        EXPECT_EQ(boxText(boxes->m_pConfirmBox->getRoot()), text);
        const BoxSubjectNames* subject = boxes->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->field + " " + subject->id + " " + subject->opens, inLobby ? "  RechargeHUD" : "type 2 ");
        // In the lobby the lists are asked for again; elsewhere the Yes asks for its page even
        // while lists are held, as its box says.
        RechargeManager::s_Instance.m_listsReceived = !inLobby;
        if (!inLobby) RechargeManager::s_Instance.m_rechargeItems.emplace_back().set_productid(1);
        const size_t asked = h->sentFrames(idOf<pto::recharge::CGetRechargeFields>()).size();
        tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        ASSERT_TRUE(h->waitForSent(idOf<pto::recharge::CGetRechargeFields>(), asked + 1));
        pto::recharge::SGetRechargeFields lists;
        lists.set_type(2);
        tresk::testsupport::asHandlingOf(lists.GetTypeName(), [&] { RechargeManager::s_Instance.processSGetRechargeFields(lists); });
        if (inLobby) {
            ASSERT_NE(s->getChildByName("Recharge"), nullptr);
            // With the lists held, the next Yes opens the window without asking again.
            tresk::testsupport::closeAsPress(s->getChildByName("Recharge"));
            listsHere();
            RechargeManager::s_Instance.m_rechargeItems.emplace_back().set_productid(1);
            ASSERT_TRUE(data::StoreNotices<data::RechargeBoxNotice>::post(engine::doors::key(), {text, 2}));
            const size_t before = h->sentFrames(idOf<pto::recharge::CGetRechargeFields>()).size();
            tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
            h->step();
            EXPECT_EQ(h->sentFrames(idOf<pto::recharge::CGetRechargeFields>()).size(), before);
            EXPECT_NE(s->getChildByName("Recharge"), nullptr);
        }
    }
}

// The visitor's binding offer: its Yes opens the binding inside the open recharge window while
// the player is still a visitor, and nothing once the account was bound meanwhile.
TEST_F(RechargeWindowsLobbyTest, TheBindingBoxBindsOnlyWhileStillAVisitor) {
    for (bool boundMeanwhile : {false, true}) {
        SCOPED_TRACE(boundMeanwhile ? "bound meanwhile" : "still a visitor");
        MainScene* s = enter();
        ASSERT_NE(s, nullptr);
        listsHere();
        tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, engine::ui::TouchEventType::Ended); });
        engine::Node* recharge = s->getChildByName("Recharge");
        ASSERT_NE(recharge, nullptr);
        SceneManager::Instance()->setIsVisitor(true);
        const std::string text = "bind first?", yes = "Bind";
        ASSERT_TRUE(data::StoreNotices<data::BindAccountBoxNotice>::post(engine::doors::key(), {text, yes}));
        PopBoxesManager* boxes = PopBoxesManager::Instance();
        EXPECT_EQ(boxText(boxes->m_pConfirmBox->getRoot()), text);
        if (boundMeanwhile) SceneManager::Instance()->setIsVisitor(false);
        tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] { boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        EXPECT_EQ(recharge->getChildByName("BindChannel") != nullptr, !boundMeanwhile);
        tresk::testsupport::closeAsPress(recharge);
    }
}

// A store's text to read: a box over whatever scene is on screen, none without a scene.
TEST_F(RechargeWindowsLobbyTest, AnInfoBoxShowsOverTheSceneOnScreen) {
    const std::string text = "the purchase waits";
    EXPECT_FALSE(data::StoreNotices<data::InfoBoxNotice>::post(engine::doors::key(), {text}));
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(data::StoreNotices<data::InfoBoxNotice>::post(engine::doors::key(), {text}));
    EXPECT_EQ(boxText(PopBoxesManager::Instance()->m_pConfirmBox->getRoot()), text);
    toCity();
    h->step();
    EXPECT_TRUE(data::StoreNotices<data::InfoBoxNotice>::post(engine::doors::key(), {text}));
    EXPECT_EQ(boxText(PopBoxesManager::Instance()->m_pConfirmBox->getRoot()), text);
}

// The player joined a guild: the lobby closes its creation window, when up, and asks for the
// guild's details; with none up it leaves the notice unshown.
TEST_F(RechargeWindowsLobbyTest, AGuildJoinedClosesTheCreationWindowAndAsksForTheGuild) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(data::StoreNotices<data::GuildJoinedNotice>::post(engine::doors::key(), {})) << "no creation window up";
    tresk::testsupport::standInWindowOnScene(s, "GuildCreateHUD", "GuildCreateHUD", 5);
    const size_t asked = h->sentFrames(idOf<pto::guild::CGuildInfoRequire>()).size();
    EXPECT_TRUE(data::StoreNotices<data::GuildJoinedNotice>::post(engine::doors::key(), {}));
    EXPECT_EQ(s->getChildByName("GuildCreateHUD"), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::guild::CGuildInfoRequire>(), asked + 1));
}

// Two workshop maps in conflict: the lobby's one-button box, whose button closes the hall.
TEST_F(RechargeWindowsLobbyTest, TheSameMapConflictBoxClosesTheWorkshopHall) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* games = tresk::testsupport::standInWindowOnScene(s, "GameLobby", "GameLobby");
    ASSERT_NE(games, nullptr);
    tresk::testsupport::standInWindowOnScene(games, "CreativeWorkshopHall", "CreativeWorkshopHall", 0);
    const std::string text = "maps in conflict";
    ASSERT_TRUE(data::StoreNotices<data::SameMapConflictNotice>::post(engine::doors::key(), {text}));
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    EXPECT_EQ(boxText(boxes->m_pSingleButtonBox->getRoot()), text);
    EXPECT_NE(games->getChildByName("CreativeWorkshopHall"), nullptr);
    tresk::testsupport::asPressOf(boxes->m_pSingleButtonBox->getRoot(), [&] { boxes->m_pSingleButtonBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(games->getChildByName("CreativeWorkshopHall"), nullptr);
    toCity();
    h->step();
    EXPECT_FALSE(data::StoreNotices<data::SameMapConflictNotice>::post(engine::doors::key(), {text})) << "only the lobby holds the hall";
}

// The platform layer's boxes over the lobby: the host's logout and the spent play time log out
// at the press; the verification reminder opens the real-name entry only while the account is
// still unverified; a refused binding is only read.
TEST_F(RechargeWindowsLobbyTest, TheHostsBoxesActAtTheirPressOnly) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> post;
        bool single, logsOut, verifies;
    };
    const Case cases[] = {
        {"forced logout", [](const std::string& t) { return korvo_util::Notices<platform::ForcedLogoutNotice>::post(engine::doors::key(), {t}); },
         true, true, false},
        {"play time spent",
         [](const std::string& t) {
             return korvo_util::Notices<platform::PlayTimeNotice>::post(engine::doors::key(), {t, platform::PlayTimeNotice::kSpent});
         },
         true, true, false},
        {"verify",
         [](const std::string& t) {
             return korvo_util::Notices<platform::PlayTimeNotice>::post(engine::doors::key(), {t, platform::PlayTimeNotice::kVerify});
         },
         true, false, true},
        {"binding refused", [](const std::string& t) { return korvo_util::Notices<platform::BindRefusedNotice>::post(engine::doors::key(), {t}); },
         false, false, false},
    };
    for (const Case& c : cases) {
        for (bool verifiedMeanwhile : {false, true}) {
            if (verifiedMeanwhile && !c.verifies) continue;
            SCOPED_TRACE(std::string(c.name) + (verifiedMeanwhile ? ", verified meanwhile" : ""));
            MainScene* s = enter();
            ASSERT_NE(s, nullptr);
            SceneManager::Instance()->m_bSwitchAccount = false;
            tresk::testsupport::closeAsPress(s->getChildByName("VerificationHUD"));  // the entry a case before opened
            AntiAddictionMgr::s_Instance.SetCertification(false, false, true);
            const std::string text = std::string("host says ") + c.name;
            ASSERT_TRUE(c.post(text));
            PopBoxesManager* boxes = PopBoxesManager::Instance();
            if (!c.single) {
                EXPECT_EQ(boxText(boxes->m_pConfirmBox->getRoot()), text);
                continue;
            }
            EXPECT_EQ(boxText(boxes->m_pSingleButtonBox->getRoot()), text);
            EXPECT_FALSE(SceneManager::Instance()->m_bSwitchAccount) << "nothing before the press";
            if (verifiedMeanwhile) AntiAddictionMgr::s_Instance.SetCertification(true, false, true);
            tresk::testsupport::asPressOf(boxes->m_pSingleButtonBox->getRoot(), [&] { boxes->m_pSingleButtonBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
            EXPECT_EQ(SceneManager::Instance()->m_bSwitchAccount, c.logsOut);
            if (c.verifies) {
                EXPECT_EQ(s->getChildByName("VerificationHUD") != nullptr, !verifiedMeanwhile);
            }
        }
    }
    AntiAddictionMgr::s_Instance.SetCertification(false, false, true);
}

}  // namespace
}  // namespace lobbytest
