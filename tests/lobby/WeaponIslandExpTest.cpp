// The island screen's experience side, owner view, rankings, arrivals, level-up and scenery,
// and the level window, in the real lobby with the island data fed by its messages.

#include "data/StoreEvents.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/TiledMap.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "tests/lobby/IslandFixture.h"
#include "ui/features/enhance/island/WeaponIslandLevelInfoView.h"
#include "ui/features/enhance/island/WeaponIslandLevelUpView.h"

namespace lobbytest {
namespace {

// Fixture for the screen tests below. Its helpers build level rows, store records, other players'
// islands and ranking rows, and read bars and lists back from the layout, so a test states just
// the values it cares about.
class IslandExp : public IslandTest {
protected:
    static PetWeaponDataManager& data() { return *PetWeaponDataManager::Instance(); }
    static IntArgs ownArgs(int v = 1) {
        IntArgs a;
        a.value = v;
        return a;
    }
    // Finds the row of level l, creating it on first use. The const is cast away so that tests can
    // edit the registered row in place, and the code under test then reads the edited values from
    // the table.
    static config::pet::PetWeaponLevelConfig* levelRowOf(int l) {
        // The row id is the level times 10000 plus a fixed suffix, so level 2 is looked up as
        // 20394.
        const auto* r = zeph::xconf::TableConfigs::get<config::pet::PetWeaponLevelConfig>(l * 10000 + 394);
        if (r != nullptr) return const_cast<config::pet::PetWeaponLevelConfig*>(r);
        level(l, l * 100, 0, l, "bonus " + std::to_string(l));
        // The second call finds the row just added. The recursion ends only because level()
        // registers it under the id looked up above, so both must change together.
        return levelRowOf(l);
    }
    // The harness's server clock in milliseconds. The cast comes before the multiplication, so the
    // product is computed in 64 bits.
    static uint64_t nowMs() { return static_cast<uint64_t>(ScreenTestHarness::serverSeconds.load()) * 1000; }
    // A record whose store holds `periods` intervals of pet A's production (3 each).
    static pto::common::SPetWeaponInfo storeRecord(int periods, uint64_t limit) {
        auto m = record({kPetA, kPetB});
        // Ten seconds count as one interval, so the last collection is dated that far back: 10
        // periods put it 100000 ms before now. This matches an interval setting of "10"; with
        // another setting `periods` no longer counts intervals.
        m.set_collecttime(nowMs() - static_cast<uint64_t>(periods) * 10000);
        m.set_explimit(limit);
        return m;
    }
    // Reads a bar's fill whether the layout built it as a loading bar or a slider. Anything else,
    // a null node included, gives -1, which no test expects, so a missing bar fails the comparison
    // instead of passing as empty.
    static float percentOf(engine::Node* n) {
        if (auto* b = dynamic_cast<engine::ui::LoadingBar*>(n)) return b->getPercent();
        if (auto* s = dynamic_cast<engine::ui::Slider*>(n)) return static_cast<float>(s->getPercent());
        return -1;
    }
    // Another player's island, with one id serving as both the island's guid and the owner's user
    // id. The month card is left unset, and the nickname carries a '#' tag so that the level
    // window's shortening of names can be checked.
    static pto::friends::SGetShowPetWeaponInfo otherIsland(const std::string& id) {
        pto::friends::SGetShowPetWeaponInfo m;
        m.set_guid(id);
        m.set_level(1);
        m.set_exp(50);
        m.mutable_userinfo()->set_userid(id);
        m.mutable_userinfo()->set_nickname("Other#123");
        return m;
    }
    // The value falls as the rank number grows: rank 1 gets 99 and rank 2 gets 98. The subtraction
    // is unsigned, so keep ranks at 100 or below.
    static pto::rank::RankInfo rankRow(const std::string& id, uint32_t rank) {
        pto::rank::RankInfo r;
        r.set_userid(id);
        r.set_rank(rank);
        r.set_sex(1);
        r.set_headicon(3);
        r.set_nickname(id);
        r.set_firstrankvalue(100 - rank);
        return r;
    }
    // The ids of a ranking list in the order shown. Each row's first child is named after its
    // player, so the names tell who is listed and where.
    static std::vector<std::string> rowIds(engine::Node* root, const std::string& list) {
        std::vector<std::string> out;
        auto* l = dynamic_cast<engine::ui::ListView*>(root->getChildByPath(list));
        // A list that isn't there gives a marker of its own, so it can't be taken for a list that
        // is there and empty.
        if (l == nullptr) return {"<no list>"};
        for (auto* item : l->getItems()) {
            auto* head = dynamic_cast<engine::ui::Widget*>(item->getChildren().empty() ? nullptr : item->getChildren()[0]);
            out.push_back(head != nullptr ? head->getName() : "?");
        }
        return out;
    }
};

// Compares experience with the next level's need in four cases: below it, exactly at it, a need of
// zero, and a value beyond a signed 32-bit int. Reaching the need is enough for the button, and
// the bar stops at 100 percent.
TEST_F(IslandExp, TheLevelUpButtonAndTheBarsFollowTheNextLevelsNeed) {
    ItemManager::s_pItemManager.m_items[kSoul] = std::make_unique<Item>(kSoul, 2);
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    struct Case {
        uint64_t exp;
        // A need of 0 must give an empty bar without dividing by it, while the button still shows
        // because 0 experience reaches it.
        int need;  // of level 2
        std::string text;
        float percent;
        bool levelUp;
    };
    // This is 2147483653, just past the largest signed 32-bit int. Narrowed to an int it would
    // turn negative, and both the text and the button would come out differently.
    const uint64_t big = (uint64_t{1} << 31) + 5;
    for (const Case& c : {Case{50, 200, "50/200", 25, false}, Case{200, 200, "200/200", 100, true},
                          Case{0, 0, "0/0", 0, true}, Case{big, 200, std::to_string(big) + "/200", 100, true}}) {
        SCOPED_TRACE(c.text);
        // The need is changed before the record arrives, because the receipt is what makes the
        // screen redraw.
        levelRowOf(2)->Exp = c.need;
        auto m = record({}, 1, c.exp);
        // A pet waiting to be assigned competes with the two souls for the place of the bar, which
        // lets the checks below see which one wins.
        m.add_enhancepetlist(kPetA);
        receive(m);
        EXPECT_EQ(textOf(root, "Root/Bar_Back0/Bar/Exp"), c.text);
        EXPECT_EQ(percentOf(root->getChildByPath("Root/Bar_Back0/Bar")), c.percent);
        EXPECT_EQ(shown(root, "Root/Assign/Btn_LevelUp"), c.levelUp);
        // The level-up button hides both bars; otherwise the pet bar goes before the souls'.
        EXPECT_EQ(shown(root, "Root/Assign/Bar_Pet"), !c.levelUp);
        EXPECT_FALSE(shown(root, "Root/Assign/Bar_Exp"));
        EXPECT_TRUE(shown(root, "Root/Assign/Btn_Use"));
        EXPECT_EQ(textOf(root, "Root/NextLevel/Tips_2"), "bonus 2");
    }
}

// No pet waits here, so the souls' bar takes the place that the pet bar has in the test above.
TEST_F(IslandExp, SoulsAloneShowTheirBarAndStayOutOfTheStoreNumber) {
    ItemManager::s_pItemManager.m_items[kSoul] = std::make_unique<Item>(kSoul, 2);
    WeaponView* v = openIsland(storeRecord(0, 100));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    EXPECT_TRUE(shown(root, "Root/Assign/Btn_Use"));
    EXPECT_TRUE(shown(root, "Root/Assign/Bar_Exp"));
    EXPECT_FALSE(shown(root, "Root/Assign/Bar_Pet"));
    EXPECT_FALSE(shown(root, "Root/Assign/Btn_Assign"));
    // No interval has passed since the collection, so the pets have made nothing and the 8 comes
    // from the two souls. The number on the collect button leaves them out and stays at 0.
    EXPECT_EQ(data().getTotalExpNow(), 8);
    EXPECT_EQ(textOf(root, "Root/Assign/Btn_Exp/Num"), "0");
    EXPECT_TRUE(shown(root, "Root/Assign/Effect"));
}

// Follows the store through a whole cycle: partly filled with the tick running, full with the tick
// stopped, then collected with the tick running again.
TEST_F(IslandExp, TheFullStoreStopsTheTickAndALowerStoreStartsItAgain) {
    WeaponView* v = openIsland(storeRecord(10, 100));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    EXPECT_EQ(textOf(root, "Root/Assign/Btn_Exp/Num"), "80");  // 10 intervals of 3 + 5
    // The limit is 100, so 80 stored reads as 80 percent.
    EXPECT_EQ(percentOf(root->getChildByPath("Root/Assign/Btn_Exp/Bar")), 80);
    EXPECT_TRUE(v->energyScheduled());
    EXPECT_FALSE(shown(root, "Root/Assign/Btn_Exp/Particle_1"));

    // Time passes: the next tick finds the store full, shows the effects and stops.
    ScreenTestHarness::serverSeconds += 100;
    // Eleven frames of one second step past the ten-second interval, so the tick fires at least
    // once. The added 100 seconds are ten more intervals: 80 + 80 = 160, which the limit holds at
    // 100.
    h->frames(11, 1.f);
    EXPECT_EQ(textOf(root, "Root/Assign/Btn_Exp/Num"), "100");
    EXPECT_TRUE(shown(root, "Root/Assign/Btn_Exp/Particle_1"));
    EXPECT_TRUE(shown(root, "Root/Assign/Btn_Exp/Particle_2"));
    EXPECT_FALSE(v->energyScheduled());
    // The energy points: over the first anchor's pets on the left, mirrored on the second's right.
    engine::Node* left = v->ownAnchors()[0]->getChildByName(std::to_string(kPetA))->getChildByName("Energy");
    engine::Node* right = v->ownAnchors()[1]->getChildByName(std::to_string(kPetB))->getChildByName("Energy");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getPosition(), engine::Vec2(-50, 20));
    EXPECT_EQ(right->getPosition(), engine::Vec2(50, 20));
    EXPECT_EQ(left->getScaleX(), 1.f);
    // The second anchor's point is the same node flipped: the x offset changes sign and so does
    // the horizontal scale.
    EXPECT_EQ(right->getScaleX(), -1.f);
    EXPECT_EQ(textOf(left, "Root/Energy/Tag"), "3");

    // Collected: the lower store starts the tick again.
    auto collected = storeRecord(0, 100);
    // The new record's collect time is now, so production starts from zero and there is room to
    // fill again. A stopped tick doesn't look at the store by itself; this receipt restarts it.
    receive(collected);
    EXPECT_TRUE(v->energyScheduled());
    EXPECT_FALSE(shown(root, "Root/Assign/Btn_Exp/Particle_1"));
}

// Covers the two divisors of the store's sums. A limit of 0 is drawn as 100 percent, and an
// interval that is zero, negative or not a number leaves the tick off instead of running it
// without pause.
TEST_F(IslandExp, ALimitOfZeroCountsAsFullAndABadIntervalSchedulesNoTick) {
    struct Case {
        std::string interval;
        uint64_t limit;
        bool scheduled;
        float percent;
    };
    for (const Case& c : {Case{"10", 0, false, 100}, Case{"0", 100, false, 0}, Case{"-5", 100, false, 0},
                          Case{"soon", 100, false, 0}}) {
        SCOPED_TRACE(c.interval + " " + std::to_string(c.limit));
        // The interval is set before the screen opens, so it is in place when the screen first
        // decides about its tick.
        setting(PetWeaponDataManager::kIntervalSetting, c.interval);
        WeaponView* v = openIsland(storeRecord(0, c.limit));
        ASSERT_NE(v, nullptr);
        // A tick, if any, finds the store full.
        h->frames(11, 1.f);
        EXPECT_EQ(v->energyScheduled(), c.scheduled);
        EXPECT_EQ(percentOf(v->getRoot()->getChildByPath("Root/Assign/Btn_Exp/Bar")), c.percent);
        // Each case opens a screen of its own, so this one is closed and a frame is run before the
        // next begins.
        tresk::testsupport::closeAsPress(v);
        h->step();
    }
}

// Checks the gain bubble called directly, then the bubble as records trigger it, and last the tips
// window, which stays open on a touch inside it.
TEST_F(IslandExp, TheBubbleShowsTheGainAndTheTipsWindowClosesOnATouchOutside) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    v->showExpAddAni(30);
    engine::Node* back = root->getChildByPath("Root/Bar_Back0");
    // The bubble's skeleton is added to the bar's back as its newest child, so it is the last one
    // right after the call.
    auto* bubble = dynamic_cast<engine::SkeletonAnimation*>(back->getChildren().back());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getCurrent(0)->animation, "animation");
    // The number appears part-way through the animation: it is there after 30 frames and gone
    // after 60, when the skeleton has been removed too.
    h->frames(30);
    EXPECT_EQ(textOf(root, "Root/Bar_Back0/Particle_2/ValueUp"), "+30");
    EXPECT_TRUE(shown(root, "Root/Bar_Back0/Particle_2"));
    EXPECT_TRUE(shown(root, "Root/Bar_Back0/Particle"));
    h->frames(30);
    EXPECT_FALSE(shown(root, "Root/Bar_Back0/Particle_2"));
    for (engine::Node* c : back->getChildren()) EXPECT_EQ(dynamic_cast<engine::SkeletonAnimation*>(c), nullptr);

    // A record that raises the own island's experience shows the gain since the island last
    // drew, held at an int's top; one that raises nothing shows none.
    struct Case {
        uint64_t gain;
        const char* shown;
    };
    uint64_t exp = 0;
    // The last gain is 4294967305, whose low 32 bits are 9. Cutting it down to 32 bits would show
    // "+9", so the expected "+2147483647" proves that it is clamped and not cut.
    for (const Case& c : {Case{9, "+9"}, Case{0, nullptr}, Case{0x100000009ull, "+2147483647"}}) {
        SCOPED_TRACE(c.gain);
        const size_t before = back->getChildren().size();
        // Records carry the total and not the gain, so the sum is kept here and the screen has to
        // work out the difference from what it last drew.
        exp += c.gain;
        receive(record({}, 1, exp));
        // A shown gain adds exactly one child to the bar's back. A record without a gain must add
        // none, even though it redraws the island.
        EXPECT_EQ(back->getChildren().size(), before + (c.shown != nullptr ? 1 : 0));
        h->frames(30);
        // With no gain the label still holds the text of an earlier bubble, so its content is
        // checked only when a new one is due.
        if (c.shown != nullptr) {
            EXPECT_EQ(textOf(root, "Root/Bar_Back0/Particle_2/ValueUp"), c.shown);
        }
        h->frames(30);
    }

    addText(15033, "#1 of #2");
    // The total is written straight into the store, so the text can be checked without arranging
    // pets and souls: #1 becomes 12 and #2 the limit of 100.
    data().totalExpNow = 12;
    v->showExpTips(nullptr);
    engine::Node* wnd = root->getChildByPath("Root/Wnd");
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(textOf(wnd, "Exp_Rate"), "12 of 100");
    const engine::Size& s = wnd->getContentSize();
    // The middle of the window is converted to world coordinates because taps are given in those,
    // so the touch lands inside wherever the layout puts the window.
    h->tap(wnd->convertToWorldSpace({s.width / 2, s.height / 2}));
    EXPECT_TRUE(wnd->isVisible());
    h->tap({2, 2});
    EXPECT_FALSE(wnd->isVisible());
}

// Walks the owner panel from the own island to a visited one, through the relations with its
// owner, the buttons, and a second owner without a month card.
TEST_F(IslandExp, TheOwnerPanelFollowsTheFriendStore) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    EXPECT_TRUE(shown(root, "Root/_Title/Tag"));
    EXPECT_FALSE(shown(root, "Root/Friend"));
    auto m = otherIsland("U2");
    m.mutable_userinfo()->set_monthlycard(true);
    // Another window's answer about an island moves nothing here; the screen's own visit does.
    receive(m);
    // The answer alone is not enough to switch islands: the screen must have asked for it, which
    // visit() arranges.
    EXPECT_TRUE(v->isOwn());
    visit(v, m);
    EXPECT_FALSE(v->isOwn());
    EXPECT_TRUE(shown(root, "Root/Friend"));
    EXPECT_FALSE(shown(root, "Root/Assign"));
    EXPECT_TRUE(shown(root, "Root/_Title/Tag_2"));
    EXPECT_FALSE(shown(root, "Root/_Title/Tag"));
    EXPECT_TRUE(shown(root, "Root/Friend/Back_VIP"));
    // The visited island's experience: level 1 of 50 towards level 2.
    EXPECT_EQ(textOf(root, "Root/Bar_Back0/Bar/Exp"), "50/200");

    struct Case {
        bool following, fan, blocked;
        // The order of the cases matters, because `one` and `two` carry over while the owner isn't
        // followed. The last, blocked case expects false and true only because the
        // followed-both-ways case before it left them so.
        bool normal, press, one, two;
    };
    engine::Node* follow = root->getChildByPath("Root/Friend/Btn_Follow");
    // The layout shows both marks until the owner is followed.
    for (const Case& c : {Case{false, false, false, true, false, true, true}, Case{true, false, false, false, true, true, false},
                          Case{true, true, false, false, true, false, true}, Case{false, false, true, true, false, false, true}}) {
        friends.following = c.following ? std::set<std::string>{"U2"} : std::set<std::string>{};
        friends.fans = c.fan ? std::set<std::string>{"U2"} : std::set<std::string>{};
        friends.blocked = c.blocked ? std::set<std::string>{"U2"} : std::set<std::string>{};
        // Changing the friend sets alone redraws nothing; the panel reads them again when this
        // event fires.
        events()->FriendInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        EXPECT_EQ(follow->isVisible(), !c.blocked);
        EXPECT_EQ(shown(root, "Root/Friend/Btn_Blacklist"), c.blocked);
        EXPECT_EQ(follow->getChildByName("Normal")->isVisible(), c.normal);
        EXPECT_EQ(follow->getChildByName("Press")->isVisible(), c.press);
        // Not followed: the one-way and both-ways marks keep their state.
        EXPECT_EQ(follow->getChildByPath("Press/1")->isVisible(), c.one);
        EXPECT_EQ(follow->getChildByPath("Press/2")->isVisible(), c.two);
    }
    // Buttons: they only ask the store; lifting a block only for a blocked owner.
    tresk::testsupport::asPressOf(v, [&] { v->onClickCancelBlockButton(root->getChildByPath("Root/Friend/Btn_Blacklist")); });
    // The last case left U2 blocked, so the press above sent a request. With the block gone the
    // same press must send none.
    friends.blocked.clear();
    tresk::testsupport::asPressOf(v, [&] { v->onClickCancelBlockButton(root->getChildByPath("Root/Friend/Btn_Blacklist")); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickFollowButton(follow); });
    friends.following = {"U2"};
    tresk::testsupport::asPressOf(v, [&] { v->onClickFollowButton(follow); });
    // Four presses make three requests: the second lift of the block sends nothing. The follow
    // button sends 1 while the owner isn't followed and 2 once he is.
    EXPECT_EQ(friends.ops, (std::vector<std::string>{"4 U2", "1 U2", "2 U2"}));
    // The panel changes only when the store reports.
    EXPECT_TRUE(shown(root, "Root/Friend/Btn_Blacklist"));

    // Without a month card (or without the field) the mark hides.
    auto plain = otherIsland("U3");
    visit(v, plain);
    EXPECT_FALSE(shown(root, "Root/Friend/Back_VIP"));
    // The button carries the id of the owner on show, so it must change with each visit or a press
    // would act on the previous owner.
    EXPECT_EQ(root->getChildByPath("Root/Friend/Btn_Follow")->getStringTag(), "U3");
}

// Covers the page buttons, the filling of both pages and visits by head. U1 is the own player
// throughout.
TEST_F(IslandExp, TheRankingPagesFillFromTheirAnswersAndAHeadVisits) {
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->getRoot();
    auto* b1 = dynamic_cast<engine::ui::Widget*>(root->getChildByPath("Root/RankList/Btn_1"));
    auto* b2 = dynamic_cast<engine::ui::Widget*>(root->getChildByPath("Root/RankList/Btn_2"));
    // The button of the open page is disabled, so the page already on show can't be chosen again.
    EXPECT_FALSE(b1->isEnabled());
    EXPECT_FALSE(b1->isBright());
    EXPECT_TRUE(b2->isEnabled());
    EXPECT_TRUE(shown(root, "Root/RankList/Page/Page_1"));
    EXPECT_FALSE(shown(root, "Root/RankList/Page/Page_2"));
    click(b2);
    EXPECT_TRUE(shown(root, "Root/RankList/Page/Page_2"));
    EXPECT_FALSE(b2->isEnabled());

    pto::rank::SSendPetWeaponFriendRankInfo friendsRank;
    *friendsRank.add_rankinfolist() = rankRow("U1", 2);
    *friendsRank.add_rankinfolist() = rankRow("U2", 1);
    receive(friendsRank);
    // The rows were added as U1 with rank 2, then U2 with rank 1. The list goes by rank and not by
    // arrival.
    EXPECT_EQ(rowIds(root, "Root/RankList/Page/Page_2/List"), (std::vector<std::string>{"U2", "U1"}));
    auto* pageList = dynamic_cast<engine::ui::ListView*>(root->getChildByPath("Root/RankList/Page/Page_2/List"));
    // Only the own player's row carries the decoration, wherever it stands in the list.
    EXPECT_TRUE(pageList->getItems()[1]->getChildByPath("U1/_Decor")->isVisible());
    EXPECT_FALSE(pageList->getItems()[0]->getChildByPath("U2/_Decor")->isVisible());

    // Feeds a ranking answer in which each id's rank is its place in the vector, starting at 1.
    auto rankList = [this](int type, bool global, std::vector<std::string> ids) {
        pto::rank::SSendRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        m.set_global(global);
        uint32_t rank = 1;
        for (const auto& id : ids) *m.add_rankinfolist() = rankRow(id, rank++);
        receive(m);
    };
    rankList(44, false, {"U5", "U6"});
    EXPECT_EQ(rowIds(root, "Root/RankList/Page/Page_1/List"), (std::vector<std::string>{"U5", "U6"}));
    rankList(43, false, {"U7"});
    // A list of another type must leave the page as it was; otherwise any ranking answer could
    // overwrite the island's.
    EXPECT_EQ(rowIds(root, "Root/RankList/Page/Page_1/List"), (std::vector<std::string>{"U5", "U6"}));
    rankList(44, true, {"U8"});
    // A further answer of the right type replaces the rows instead of adding to them, and the
    // global flag doesn't keep it off the page.
    EXPECT_EQ(rowIds(root, "Root/RankList/Page/Page_1/List"), std::vector<std::string>{"U8"});
    pto::rank::SSendPetWeaponFriendRankInfo none;
    receive(none);
    // An answer without rows empties the page, so old entries don't stay on show.
    EXPECT_TRUE(rowIds(root, "Root/RankList/Page/Page_2/List").empty());

    // Heads: the own one while own does nothing; another player's asks for that island.
    auto* own = dynamic_cast<engine::ui::Widget*>(pageList->getItems().empty() ? nullptr : pageList);
    EXPECT_EQ(own, nullptr);
    auto* list1 = dynamic_cast<engine::ui::ListView*>(root->getChildByPath("Root/RankList/Page/Page_1/List"));
    engine::Node* head = list1->getItems()[0]->getChildByName("U8");
    ASSERT_NE(head, nullptr);
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(head); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::friends::CGetShowPetWeaponInfo>()));
    auto asked = h->sentOf<pto::friends::CGetShowPetWeaponInfo>(idOf<pto::friends::CGetShowPetWeaponInfo>());
    EXPECT_EQ(asked[0].guid(), "U8");
    EXPECT_TRUE(v->isOwn());  // until the answer
    // Here a plain receipt does switch the island, since the head's press has asked for it.
    receive(otherIsland("U8"));
    EXPECT_FALSE(v->isOwn());

    rankList(44, true, {"U1"});
    engine::Node* self = list1->getItems()[0]->getChildByName("U1");
    // The own head pressed during a visit leads straight home, and pressed again at home it does
    // nothing. Neither asks the server, so the count of requests below stays at 1.
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(self); });
    EXPECT_TRUE(v->isOwn());
    tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(self); });
    EXPECT_TRUE(v->isOwn());
    EXPECT_EQ(sentCount<pto::friends::CGetShowPetWeaponInfo>(), 1u);
}

// Pets land on the anchors in turn. With A, B and C, the first anchor gets A and C and the second
// gets B.
TEST_F(IslandExp, ArrivalsAlternateOverTheAnchorsAndSkipPetsWithoutARecord) {
    struct Case {
        std::vector<int> ids;
        std::vector<int> anchors;  // arrival effects on anchors 1 and 2
    };
    // The unknown pet in the middle still uses up its turn, so C stays on the first anchor and the
    // counts are 2 and 0. If it took no turn, C would move to the second and they would be 1 and
    // 1.
    for (const Case& c : {Case{{kPetA, kPetB, kPetC}, {2, 1}}, Case{{kPetA, 9999170, kPetC}, {2, 0}}}) {
        WeaponView* v = openIsland(record({}));
        ASSERT_NE(v, nullptr);
        pto::common::SPetWeaponAddPet added;
        for (int id : c.ids) added.add_newpetlist(static_cast<uint32_t>(id));
        tresk::testsupport::asPressOf(v, [&] { v->onClickBtnAssign(nullptr); });  // the arrivals play for the island's own request
        receive(added);
        std::vector<int> effects;
        for (engine::Node* anchor : v->ownAnchors()) {
            int n = 0;
            // The comparison counts as 1 or 0, so n ends as the number of effects on this anchor.
            for (engine::Node* ch : anchor->getChildren()) n += ch->getName() == "Armature";
            effects.push_back(n);
        }
        EXPECT_EQ(effects, c.anchors);
        engine::Node* tips = v->getRoot()->getChildByPath("Root/Assign_Tips");
        // The tips' text is ready before the tips are visible, and it is the same in both cases,
        // so a pet without a record doesn't change it.
        EXPECT_EQ(textOf(tips, "Tips_1"), "93510 3 2");
        EXPECT_EQ(textOf(tips, "Tips_2"), "93511 0 2");  // no AddExp
        EXPECT_FALSE(tips->isVisible());
        h->frames(15);
        EXPECT_FALSE(tips->isVisible());
        // The tips are still hidden after 15 frames and up after 31, while the arrival effects are
        // gone by frame 41.
        h->frames(16);
        EXPECT_TRUE(tips->isVisible());
        // The effect plays out and the pet takes its place.
        h->frames(10);
        engine::Node* first = v->ownAnchors()[0];
        EXPECT_EQ(first->getChildByName("Armature"), nullptr);
        // The placed pet is named by its id. C is the second pet of this anchor, so finding it
        // shows that more than the first arrival was placed.
        EXPECT_NE(first->getChildByName(std::to_string(kPetC)), nullptr);
        click(tips->getChildByName("Mask"));
        EXPECT_FALSE(tips->isVisible());
        tresk::testsupport::closeAsPress(v);
        h->step();
    }
}

// The sequence belongs to the player's own request: a level that rises without a press is taken
// over silently.
TEST_F(IslandExp, TheLevelUpSequenceIgnoresTheButtonAndOpensTheWindow) {
    WeaponView* v = openIsland(record({}, 1));
    ASSERT_NE(v, nullptr);
    receive(record({}, 2, 0));
    EXPECT_FALSE(v->levelUpPlaying()) << "a level raised by nobody's request here plays nothing";
    // Back to level 1, so that the next record is a rise again, this time after a press.
    receive(record({}, 1, 0));
    tresk::testsupport::asPressOf(v, [&] { v->onClickBtnLevelUp(nullptr); });
    receive(record({}, 2, 0));
    EXPECT_TRUE(v->levelUpPlaying());
    EXPECT_TRUE(shown(v->getRoot(), "Root/NextLevel/Paticle"));
    // Pressed while the sequence runs, this must send nothing; the count of requests further down
    // proves it.
    tresk::testsupport::asPressOf(v, [&] { v->onClickBtnLevelUp(nullptr); });
    h->frames(20);
    EXPECT_TRUE(v->levelUpPlaying());
    h->frames(20);
    EXPECT_FALSE(v->levelUpPlaying());
    EXPECT_FALSE(shown(v->getRoot(), "Root/NextLevel/Paticle"));
    // The window is a child of the lobby and not of the island screen, so it has to be looked up
    // there.
    auto* window = dynamic_cast<WeaponIslandLevelUpView*>(lobby()->getChildByName(WeaponView::kLevelUpName));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 700);
    EXPECT_EQ(textOf(window->getRoot(), "Root/Level"), "2");
    EXPECT_EQ(textOf(window->getRoot(), "Root/Tips_1"), "93501 2 2");
    EXPECT_EQ(textOf(window->getRoot(), "Root/Tips_2"), "bonus 2");
    tresk::testsupport::asPressOf(v, [&] { v->onClickBtnLevelUp(nullptr); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CPetWeaponLevelUP>(), 2));
    // Three presses in all, of which the first and the last were sent. Waiting for two and then
    // counting exactly two rules out a request from the press during the sequence.
    EXPECT_EQ(sentCount<pto::common::CPetWeaponLevelUP>(), 2u);

    // "hit" plays the layout's "animation0", whose end loops "animation2".
    ASSERT_NE(window->spine(), nullptr);
    EXPECT_EQ(window->spine()->getCurrent(0)->animation, "animation");
    h->frames(16);
    EXPECT_EQ(window->spine()->getCurrent(0)->animation, "animation");
    h->frames(25);
    EXPECT_EQ(window->spine()->getCurrent(0)->animation, "animation2");
    EXPECT_TRUE(window->spine()->getCurrent(0)->loop);
    click(window->getRoot()->getChildByPath("Root/_Mask"));
    h->step();
    EXPECT_EQ(lobby()->getChildByName(WeaponView::kLevelUpName), nullptr);
}

// The window reads the store each time it redraws and doesn't keep the level it was opened for.
TEST_F(IslandExp, TheOpenLevelUpWindowShowsTheLevelTheStoreHoldsNow) {
    // Each level gets a text of its own, so the bonus line tells which row was read.
    for (int l = 1; l <= 3; ++l) levelRowOf(l)->Description = "b" + std::to_string(l);
    WeaponView* v = openIsland(record({}, 1));
    ASSERT_NE(v, nullptr);
    tresk::testsupport::asPressOf(v, [&] { v->onClickBtnLevelUp(nullptr); });
    receive(record({}, 2, 0));
    // Forty frames cover the whole level-up sequence, at whose end the window opens.
    h->frames(40);
    auto* window = dynamic_cast<WeaponIslandLevelUpView*>(lobby()->getChildByName(WeaponView::kLevelUpName));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(textOf(window->getRoot(), "Root/Tips_2"), "b2");
    struct Case {
        const char* what;
        int level;  // 0: the store cleared
        std::string levelText, bonus;
    };
    // A level without a row and a cleared store must both blank the texts. Keeping the old ones
    // would show a level that the store no longer holds.
    for (const Case& c : {Case{"a sync of another level", 3, "3", "b3"},
                          Case{"a level the tables do not know", 99, "", ""}, Case{"the store cleared", 0, "", ""}}) {
        if (c.level == 0)
            PetWeaponDataManager::Instance()->clear();
        else
            receive(record({}, static_cast<uint32_t>(c.level), 0));
        EXPECT_EQ(textOf(window->getRoot(), "Root/Level"), c.levelText) << c.what;
        EXPECT_EQ(textOf(window->getRoot(), "Root/Tips_2"), c.bonus) << c.what;
    }
}

TEST_F(IslandExp, TheSceneryFollowsTheLevelsSceneNumber) {
    // The rows must exist before the scenery is asked for, as a level without one falls back to
    // the default.
    for (int l = 5; l <= 10; ++l) levelRowOf(l);
    WeaponView* v = openIsland(record({}));
    ASSERT_NE(v, nullptr);
    struct Case {
        int level;
        std::vector<std::string> particles;
        float height;  // of the particles, a share of the map's
    };
    for (const Case& c : {Case{1, {}, 0}, Case{5, {}, 0}, Case{6, {"particle1"}, 0.6f}, Case{8, {"particle1"}, 0.6f},
                          Case{9, {"particle1", "particle2"}, 0.55f},
                          Case{10, {"particle1", "particle2", "particle3", "particle4"}, 0.6f}}) {
        SCOPED_TRACE(c.level);
        v->setBackground(c.level);
        auto* map = dynamic_cast<engine::TiledMap*>(v->background());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getParent(), v->getRoot()->getChildByName("Root"));
        EXPECT_EQ(map->getLocalZOrder(), -100);
        // The number in the file name has two digits, so level 6 loads petisland_06 and level 10
        // loads petisland_10. The armature's name takes the number without padding.
        EXPECT_EQ(map->getFile(), "TileMaps/petisland_" + std::string(c.level < 10 ? "0" : "") + std::to_string(c.level) + ".tmx");
        auto* scene = dynamic_cast<engine::Armature*>(map->getChildByName("Armature"));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getArmatureName(), "wuqichangjing" + std::to_string(c.level));
        std::vector<std::string> particles;
        for (engine::Node* ch : map->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(ch) != nullptr) {
                particles.push_back(ch->getName());
                // The share is picked as a double literal because the float 0.55f, widened to
                // double, is not the same value as 0.55, and the positions are compared exactly.
                EXPECT_EQ(ch->getPosition().y, static_cast<float>(map->getContentSize().height * (c.height == 0.55f ? 0.55 : 0.6)));
            }
        EXPECT_EQ(particles, c.particles);
    }
    // The same level again is built anew; a level without a row gets the default scenery.
    v->background()->setName("old");
    v->setBackground(10);
    // The old map was renamed just before, so the usual name here, and no "old" node left under
    // the root, show that the map was replaced and not reused.
    EXPECT_EQ(v->background()->getName(), "Background");
    EXPECT_EQ(v->getRoot()->getChildByPath("Root/old"), nullptr);
    v->setBackground(50);
    auto* fallback = dynamic_cast<engine::TiledMap*>(v->background());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getFile(), "TileMaps/petisland_01.tmx");
    EXPECT_EQ(dynamic_cast<engine::Armature*>(fallback->getChildByName("Armature"))->getArmatureName(), "wuqichangjing1");
}

// Checks which bonuses are listed, in what order, and where the table is scrolled to, for levels
// from none to the largest int.
TEST_F(IslandExp, TheLevelWindowListsEachBonusOnceAndScrollsToTheLevel) {
    // Levels 1 and 2 share a group; 3 and 5 are class 1 with one target, 4 another target.
    struct Row {
        int group, classType, target;
    };
    // Rows of one non-zero group count as one bonus. Without a group, class 1 rows are one bonus
    // when their targets match. The highest reached level stands for the bonus, so b5 replaces b3,
    // and b2 replaces b1.
    const Row rows[] = {{1, 5, 0}, {1, 5, 0}, {0, 1, 7}, {0, 1, 8}, {0, 1, 7}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 6, 0}, {0, 7, 0}};
    for (int l = 1; l <= 10; ++l) {
        auto* r = levelRowOf(l);
        r->BonusGroup = rows[l - 1].group;
        r->SpecClassType = rows[l - 1].classType;
        r->SpecTarget = rows[l - 1].target;
        r->Description = "b" + std::to_string(l);
    }
    struct Case {
        uint32_t level;
        std::vector<std::string> bonuses;
        float offset;  // H 400, h 80, 10 rows: half a view is 2 rows; never past the end (0)
    };
    // Ungrouped bonuses come first by level and grouped ones after, hence b2 at the end. For the
    // offset, level 5 scrolls 5 - 2 = 3 rows past the top: -400 + 3 * 80 = -160. Level 7 scrolls 5
    // rows and reaches 0, the end; level 10 would go 8 rows, to 240, and is held at 0.
    for (const Case& c : {Case{0, {}, 400 - 80 * 10}, Case{5, {"b4", "b5", "b2"}, 400 - 80 * 7},
                          Case{7, {"b4", "b5", "b6", "b7", "b2"}, 400 - 80 * 5}, Case{10, {"b4", "b5", "b6", "b7", "b8", "b9", "b10", "b2"}, 0},
                          // Far past the last row: every bonus, found without a walk over every level below.
                          Case{2147483647u, {"b4", "b5", "b6", "b7", "b8", "b9", "b10", "b2"}, 0}}) {
        SCOPED_TRACE(c.level);
        WeaponView* v = openIsland(record({}, c.level));
        ASSERT_NE(v, nullptr);
        click(v->getRoot()->getChildByPath("Root/NextLevel/Icon"));
        auto* info = dynamic_cast<WeaponIslandLevelInfoView*>(v->getChildByName(WeaponView::kLevelInfoName));
        ASSERT_NE(info, nullptr);
        engine::Node* mine = info->getRoot()->getChildByPath("Root/MineLevel");
        EXPECT_EQ(textOf(mine, "Level_Back/Tag"), std::to_string(c.level));
        EXPECT_EQ(textOf(mine, "Title"), "Me");
        // The placeholder for an empty list shows only at level 0, where no bonus has been
        // reached.
        EXPECT_EQ(shown(mine, "Empty"), c.level == 0);
        std::vector<std::string> bonuses;
        for (auto* item : dynamic_cast<engine::ui::ListView*>(mine->getChildByName("List"))->getItems())
            bonuses.push_back(textOf(item, "Tips"));
        EXPECT_EQ(bonuses, c.bonuses);
        EXPECT_EQ(info->table()->getContentOffset().y, c.offset);
        // A redraw of the same level keeps the place, as the table's reload holds it.
        events()->WeaponIslandTip.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        EXPECT_EQ(info->table()->getContentOffset().y, c.offset);
        tresk::testsupport::closeAsPress(v);
        h->step();
    }
}

// The island's record sent anew while its level window is up (a level gained): the window shows
// the new level, its bonuses once each and the reached rows of the table.
TEST_F(IslandExp, TheOpenLevelWindowRedrawsOnTheIslandsRecord) {
    for (int l = 1; l <= 4; ++l) levelRowOf(l)->Description = "b" + std::to_string(l);
    WeaponView* v = openIsland(record({}, 1));
    ASSERT_NE(v, nullptr);
    tresk::testsupport::asPressOf(v, [&] { v->onClickLevelInfoBtn(nullptr); });
    auto* info = dynamic_cast<WeaponIslandLevelInfoView*>(v->getChildByName(WeaponView::kLevelInfoName));
    ASSERT_NE(info, nullptr);
    engine::Node* mine = info->getRoot()->getChildByPath("Root/MineLevel");
    // Nothing was pressed for this rise; the record alone has to redraw the open window.
    receive(record({}, 3));
    EXPECT_EQ(info->level(), 3);
    EXPECT_EQ(textOf(mine, "Level_Back/Tag"), "3");
    auto* list = dynamic_cast<engine::ui::ListView*>(mine->getChildByName("List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 3u) << "each bonus once, none twice";
    // Rows count from 0 and levels from 1, so at level 3 the rows 0 to 2 are reached and row 3 is
    // not.
    for (long i = 0; i < 4; ++i) {
        engine::ui::TableViewCell* cell = info->table()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(shown(cell->getChildByName("LevelInfoCell"), "Icon_1"), i < 3) << i;
    }
}

// Goes through the table at level 2 of 4, then opens a second window for a visited island and
// turns that island into the own one.
TEST_F(IslandExp, TheLevelTableHighlightsReachedLevelsAndHidesTheLastLine) {
    WeaponView* v = openIsland(record({}, 2));
    ASSERT_NE(v, nullptr);
    tresk::testsupport::asPressOf(v, [&] { v->onClickLevelInfoBtn(nullptr); });
    auto* info = dynamic_cast<WeaponIslandLevelInfoView*>(v->getChildByName(WeaponView::kLevelInfoName));
    ASSERT_NE(info, nullptr);
    engine::ui::TableView* table = info->table();
    ASSERT_NE(table, nullptr);
    // Four rows, fewer than a view holds: the table starts at its top.
    EXPECT_EQ(table->getContentOffset().y, 400 - 80 * 4);
    for (long i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::ui::TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        engine::Node* row = cell->getChildByName("LevelInfoCell");
        EXPECT_EQ(textOf(row, "Tips"), "93507 " + std::to_string(i + 1) + " 2");
        EXPECT_EQ(textOf(row, "Tips_2"), "bonus " + std::to_string(i + 1));
        EXPECT_EQ(shown(row, "Icon_1"), i < 2);
        EXPECT_EQ(shown(row, "Icon_2"), i >= 2);
        // The line separates a row from the next, so the last row has none.
        EXPECT_EQ(shown(row, "_Line"), i != 3);
        auto* tips = dynamic_cast<engine::ui::Text*>(row->getChildByName("Tips"));
        // The green part of the colour is enough to tell the two states apart: 217 for a reached
        // level, 138 for one still ahead.
        EXPECT_EQ(tips->getTextColor().g, i < 2 ? 217 : 138);
    }
    // A visited island's level and owner name, without its '#' tag.
    visit(v, otherIsland("U2"));
    tresk::testsupport::asPressOf(v, [&] { v->onClickLevelInfoBtn(nullptr); });
    // The first window is still open beneath, so the second is taken as the newest child and not
    // looked up by name.
    auto* other = dynamic_cast<WeaponIslandLevelInfoView*>(v->getChildren().back());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(textOf(other->getRoot(), "Root/MineLevel/Title"), "Other");
    EXPECT_EQ(other->level(), 1);
    // A role sync that names the visited owner the own player: the window shows the own island,
    // as the island screen does and a window opened then does (monkey seed 32).
    const std::string was = RoleInfoManager::s_Instance.m_selfInfo.userId;
    RoleInfoManager::s_Instance.m_selfInfo.userId = "U2";
    // The id was changed directly in the role data, so the event has to be fired for the open
    // windows to notice.
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_EQ(textOf(other->getRoot(), "Root/MineLevel/Title"),
              RoleInfoManager::getSimpleName(RoleInfoManager::s_Instance.m_selfInfo.nickName));
    // The own island is at level 2 and the visited one at 1, so equal levels mean that this window
    // has moved to the own island's data.
    EXPECT_EQ(other->level(), info->level());
    // The role data is a static object that outlives this test, so the own id is put back before
    // going on.
    RoleInfoManager::s_Instance.m_selfInfo.userId = was;
    click(other->getRoot()->getChildByPath("Root/Btn_Close"));
    h->step();
    // Closing removes only the upper window, and the one opened first is on top again.
    EXPECT_EQ(v->getChildren().back(), info);
}

}  // namespace
}  // namespace lobbytest
