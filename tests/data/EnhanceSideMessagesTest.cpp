// The card store's side messages (limited-time-free periods, card-obtained popups, pet growth,
// result codes), the hero upgrade data and the logout reset of both.
#include <gtest/gtest.h>

#include <sstream>

#include "activity/activity.pb.h"
#include "data/DataStores.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/data/StoreProbe.h"

namespace {

using namespace enhancetest;

// Popups as plain nodes named after the card they show, added to the lobby as the lobby's notice
// holder adds them; each tells the store it shows, as the real popups do on entering the screen.
class PopupViews : public storetest::RecordingViews {
public:
    // The handler captures this object and the lobby by reference, so both must outlive any notice
    // sent. The fixture keeps them as members for that reason.
    explicit PopupViews(storetest::LobbyNotices& notices, storetest::NodeScene& lobby) : m_lobby(lobby) {
        notices.hear<data::CardPopupNotice>([this, &lobby](const data::CardPopupNotice& n) {
            // A refused popup returns before anything is recorded, added to the lobby or told to
            // the store, so the store learns of the failure from the return value alone.
            if (refuse) return false;
            // Pets are written as id/index plus a letter, e for fromEnhance and r otherwise:
            // "Pet:3010170/1e" is the first pet popup, raised by the card store itself. Other
            // cards carry just their id.
            shown.push_back(n.pet ? "Pet:" + std::to_string(n.enhanceId) + "/" + std::to_string(n.popupIndex) +
                                        (n.fromEnhance ? "e" : "r")
                                  : "ShowSkillGet:" + std::to_string(n.enhanceId));
            lobby.addChild(engine::Node::create(), CEnhanceMgr::kPopupZ, CEnhanceMgr::kPopupName);
            // From here the store counts a popup as standing and queues later ones until it is
            // told false.
            CEnhanceMgr::existing()->cardPopupShown(true);
            return true;
        });
    }
    // The popup leaves the screen and its close (or the lobby's look for it) asks for the next.
    void close() {
        // The order matters: the store must hear that the popup is gone before it is asked for the
        // next, since a request made while one still stands moves nothing on.
        m_lobby.removeChild(CEnhanceMgr::kPopupName);
        CEnhanceMgr::existing()->cardPopupShown(false);
        CEnhanceMgr::existing()->showNextEnhanceGet();
    }
    bool refuse = false;
    std::vector<std::string> shown;

private:
    storetest::NodeScene& m_lobby;
};

// Stands in for the super-box window. It starts open, so installing it is enough to block popups
// until a test sets open to false.
struct SuperBox : data::SuperBoxCalls {
    bool isSuperBoxOpen() override { return open; }
    bool open = true;
};

// Adds the popup recorder to the card bench and writes the stores' events down as short strings,
// so a test can compare both which events fired and in what order.
class EnhanceSide : public EnhanceTest {
protected:
    // An event watched without a formatter is recorded by name alone, as "Update"; one with a
    // formatter carries its arguments, as "PetLevel(1)" or "Hero(2,1)".
    EnhanceSide() {
        recorder.watch(events.EnhanceInfoUpdate, "Update");
        recorder.watch(events.EnhanceErrorCode, "Code", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const EnhanceErrorCodeEventArgs&>(a).errorCode);
        });
        recorder.watch(events.PetLevelChange, "PetLevel", storetest::int1);
        recorder.watch(events.PetStepChange, "PetStep");
        recorder.watch(events.PetGrowthExchange, "PetCost");
        recorder.watch(events.HolyPetSync, "Holy");
        recorder.watch(events.HeroUpgradeUpdate, "Hero", storetest::int2);
    }
    // A test may install a SuperBox that lives on its own stack. That object is gone once the test
    // body ends, so the pointer is taken out here, before the next test can reach it.
    ~EnhanceSide() override { korvo_util::Neighbour<data::SuperBoxCalls>::install(nullptr); }
    // Builds a message with one period. Times are in milliseconds and the ids are 64 bits wide, so
    // a test can send an id that does not fit in an int.
    static pto::activity::SGetLimitTimeFree periods(int64_t cur, int64_t next, std::vector<int64_t> ids) {
        pto::activity::SGetLimitTimeFree m;
        auto* p = m.add_limittimefree();
        p->set_curroundtime(cur);
        p->set_nextroundtime(next);
        for (int64_t id : ids) p->add_limitfreeid(id);
        return m;
    }
    // Built after the base fixture, which owns the notices and lobby it refers to, and destroyed
    // before them.
    PopupViews popups{notices, lobby};
};

TEST_F(EnhanceSide, AStalePeriodIsAskedForOnce) {
    sync({info(kPetS, 1)});
    // One minute before the fake clock's now. The first period runs from two minutes ago to one
    // minute ago, so its next round time has already passed.
    const int64_t past = nowMs() - 60000;
    deliver(periods(past - 60000, past, {kPetS}));
    deliver(periods(past - 60000, past, {kPetS}));
    EXPECT_EQ(takeSent<pto::activity::CGetLimitTimeFree>().size(), 1u);
    // The pet is listed in the stale period and owned, yet it is not marked free: an outdated list
    // is not applied.
    EXPECT_FALSE(store->FindEnhanceInfoByID(kPetS)->limitFree);
    // A period whose two round times are equal is never stale, however old.
    deliver(periods(past, past, {kPetS, 0x1'0000'0000LL + kPetA}));
    // takeSent removes what it returns, so the earlier request is not counted again here. The
    // second id in the message is 2^32 + 3010170, whose low 32 bits equal kPetA; it must not keep
    // kPetS from being marked.
    EXPECT_TRUE(takeSent<pto::activity::CGetLimitTimeFree>().empty());
    EXPECT_TRUE(store->FindEnhanceInfoByID(kPetS)->limitFree);
    // A new stale period is asked for again.
    deliver(periods(past - 1000, past, {}));
    // This period ends at the same moment as the first stale one but starts one second before it.
    // Its empty id list does not stop the request.
    EXPECT_EQ(takeSent<pto::activity::CGetLimitTimeFree>().size(), 1u);
}

TEST_F(EnhanceSide, APopupAtATimeOnTheLobbyTheRestQueued) {
    sync({info(kSkin112, 1), info(kSkin113, 1), info(kHeroCard, 1), info(kPetA, 1)});
    // No popup stands yet, so this one is shown at once and does not enter the queue.
    store->showEnhanceGet(kSkin112, false);
    store->showEnhanceGet(kSkin113, false);
    store->showEnhanceGet(kSkin113, false);  // already queued
    store->convItemShowEnhanceGet(kHeroCard, true);
    // Unlike showEnhanceGet, this path keeps duplicates. The queue now holds 1130170, 2000170 and
    // 2000170, which gives the size of 3 checked below.
    store->convItemShowEnhanceGet(kHeroCard, true);  // a second unit of the same item
    EXPECT_EQ(popups.shown, std::vector<std::string>{"ShowSkillGet:1120170"});
    EXPECT_EQ(store->getQueue.size(), 3u);
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"ShowSkillGet", 700}}));
    // While the popup stands nothing moves on, even when it calls in while dying.
    store->showNextEnhanceGet();
    EXPECT_EQ(popups.shown.size(), 1u);
    // Each close brings out one entry in the order of queueing, and the lobby holds a single popup
    // every time.
    for (const char* next : {"ShowSkillGet:1130170", "ShowSkillGet:2000170", "ShowSkillGet:2000170"}) {
        popups.close();
        EXPECT_EQ(popups.shown.back(), next);
        EXPECT_EQ(lobby.children().size(), 1u);
    }
    EXPECT_TRUE(store->getQueue.empty());
    // The fourth popup closes on an empty queue, so the count stays at 4 and the lobby ends bare.
    popups.close();
    EXPECT_EQ(popups.shown.size(), 4u);
    EXPECT_TRUE(lobby.children().empty());
}

// The store queues by what the popups tell it: with no lobby shown the popups still come in
// turn.
TEST_F(EnhanceSide, ThePopupsFollowWhatTheyTellTheStoreNotWhetherALobbyShows) {
    sync({info(kSkin112, 1), info(kSkin113, 1)});
    // This flag is reached through a free function and is not a fixture member, so the last line
    // of the test puts it back. The checks are EXPECTs, which let the body run on; an ASSERT here
    // could skip that line.
    storetest::lobbyShown() = false;
    store->showEnhanceGet(kSkin112, false);
    store->showEnhanceGet(kSkin113, false);
    EXPECT_EQ(popups.shown, std::vector<std::string>{"ShowSkillGet:1120170"});
    EXPECT_EQ(store->getQueue.size(), 1u);
    // A popup left on the lobby that told its leaving holds nothing back.
    store->cardPopupShown(false);
    store->showNextEnhanceGet();
    EXPECT_EQ(popups.shown, (std::vector<std::string>{"ShowSkillGet:1120170", "ShowSkillGet:1130170"}));
    storetest::lobbyShown() = true;
}

TEST_F(EnhanceSide, PetsCountTheirStackedPopups) {
    sync({info(kPetA, 1), info(kPetC, 1)});
    store->showEnhanceGet(kPetA, false);
    store->convItemShowEnhanceGet(kPetC, true);
    popups.close();
    // The index goes from 1 to 2 although the first popup was closed in between, so closing does
    // not restart the count.
    EXPECT_EQ(popups.shown, (std::vector<std::string>{"Pet:3010170/1e", "Pet:3020170/2r"}));
    EXPECT_EQ(store->newPetShowCount, 2);
}

TEST_F(EnhanceSide, PopupsThatCannotShowAreDroppedNotStalled) {
    sync({info(kSkin112, 1), info(kSkin113, 1)});
    // The super-box window or another scene: nothing shown, nothing queued.
    SuperBox box;
    korvo_util::Neighbour<data::SuperBoxCalls>::swap(&box);
    // Blocked by the open window. The call is dropped altogether, so the card does not turn up
    // later when the window closes.
    store->showEnhanceGet(kSkin112, false);
    box.open = false;
    sceneManager.sceneType = 4;
    store->showEnhanceGet(kSkin112, false);
    // Scene type 3 lets popups show again; the empty list and queue below prove that neither
    // blocked call was kept.
    sceneManager.sceneType = 3;
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_TRUE(store->getQueue.empty());
    // Without a record, or a popup that cannot be made, the entry goes and the next comes.
    store->showEnhanceGet(kSkin112, false);
    store->showEnhanceGet(999, false);
    store->showEnhanceGet(kSkin113, false);
    popups.refuse = true;
    store->showEnhanceGet(kSkin112, true);
    // A single close must work through all that waits: 999 has no record, and 1130170 and 1120170
    // are refused. If the store stopped at the first failure, the queue would not be empty below.
    popups.close();
    EXPECT_EQ(popups.shown, std::vector<std::string>{"ShowSkillGet:1120170"});
    popups.refuse = false;
    EXPECT_TRUE(store->getQueue.empty());
    store->showNextEnhanceGet();  // an empty queue: nothing
    EXPECT_TRUE(lobby.children().empty());
}

TEST_F(EnhanceSide, ResultCodes) {
    sync({info(kPetA, 1), info(kPetC, 2), info(kHolyA, 1), info(kSkin112, 1)});
    // Throws away the events of the sync, so that each case sees just its own.
    recorder.take();
    // An empty tip means that no tip is expected. fired tells whether the code also goes out as an
    // event; the cases with the unknown card 999 do not fire.
    struct Case {
        int code;
        int uid;  // 0: none in the message
        std::string tip;
        bool fired;
    };
    // The tips come from the fixture's text rows, with #1 replaced. Code 7 fills in a required
    // level: a pet has two level entries, each requiring level 1, so kPetA at level 1 gives "t212
    // level 1", while kPetC at level 2 has no further entry and gives 0. Code 10 picks its text by
    // the kind of card, and without a card id it does nothing.
    const Case cases[] = {
        {1, 0, "", true},
        {2, 0, "t201", true},
        {6, 0, "t205", true},
        {7, kPetA, "t212 level 1", true},
        {7, kPetC, "t212 level 0", true},  // no level entry past the last
        {7, 999, "t206", false},
        {8, 0, "t208", true},
        {9, 0, "t207", true},
        {10, kPetA, "t214 ", true},
        {10, kHolyA, "t216 ", true},
        {10, kSkin112, "t11", true},
        {10, 999, "t213 999", false},
        {10, 0, "", false},
        {12, 0, "t224", true},
        {13, 0, "t226", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.uid));
        // A new message for each case, so an id from the case before cannot linger where this one
        // sends none.
        pto::logic::SEnhanceCode m;
        m.set_code(static_cast<pto::logic::EnhanceCode>(c.code));
        if (c.uid != 0) m.set_enhanceuid(static_cast<uint32_t>(c.uid));
        views.tips.clear();
        popups.tips.clear();
        deliver(m);
        EXPECT_EQ(popups.tips, c.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tip});
        EXPECT_EQ(recorder.take(), c.fired ? std::vector<std::string>{"Code(" + std::to_string(c.code) + ")"}
                                           : std::vector<std::string>{});
    }
    // 11 asks the scene for the box offering the recharge page; the store shows none itself.
    pto::logic::SEnhanceCode recharge;
    recharge.set_code(pto::logic::EnhanceCode_11);
    deliver(recharge);
    // The box turns up in the scene's recorder, views, and not in popups, which received the tips
    // above.
    EXPECT_EQ(views.boxes, std::vector<std::string>{"t217|page 2"});
    EXPECT_TRUE(popups.boxes.empty());
}

TEST_F(EnhanceSide, PetGrowthTouchesOwnedPetsAndAlwaysTells) {
    // Before any list exists the messages are ignored.
    pto::logic::SPetLvup up;
    // No sync has been delivered yet, so the store has no record to change and must stay silent.
    up.set_enhanceuid(kPetA);
    up.set_lv(3);
    up.set_exp(40);
    deliver(up);
    EXPECT_TRUE(recorder.take().empty());

    sync({info(kPetA, 1)});
    recorder.take();
    pto::logic::SPetGrowthInfo growth;
    // g points into growth and is used again below: changing it changes the message that is
    // delivered the second time.
    auto* g = growth.add_petgrowth();
    g->set_enhanceuid(kPetA);
    g->set_lv(2);
    g->set_step(1);
    g->set_skilllv(4);
    g->set_exp(10);
    g->set_dodge(0.5f);
    g->set_defence(1.5f);
    g->set_morale(2.5f);
    g->set_speed(3.5f);
    g->set_repeatcostnum(6);
    deliver(growth);
    // The pointer is read again at the end of the test, so the handlers in between have to change
    // this record in place.
    const auto* pet = store->FindEnhanceInfoByID(kPetA);
    EXPECT_EQ(pet->growthLv, 2);
    EXPECT_EQ(pet->growthSkillLv, 4);
    EXPECT_FLOAT_EQ(pet->growthSpeed, 3.5f);
    EXPECT_FLOAT_EQ(pet->growthDodge, 0.5f);
    // The growth restored after a card sync (a reconnect) redraws what shows the cards.
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Update"});
    // A growth of no owned pet changes nothing, and says nothing.
    g->set_enhanceuid(999);
    deliver(growth);
    EXPECT_TRUE(recorder.take().empty());

    // The same message that was ignored before the sync now raises the pet from level 2 to 3 and
    // its exp from 10 to 40.
    deliver(up);
    up.set_lv(3);
    deliver(up);  // unchanged
    up.set_enhanceuid(999);
    deliver(up);
    pto::logic::SPetStepup stepUp;
    stepUp.set_enhanceuid(kPetA);
    stepUp.set_step(5);
    deliver(stepUp);
    pto::logic::SPetGrowthRepeatCostPiece cost;
    cost.set_enhanceuid(999);
    cost.set_costnum(2);
    deliver(cost);
    // The argument of PetLevel tells whether the level rose: 1 for 2 to 3, then 0 for the repeat
    // and 0 for the unknown pet. Unlike the growth list, these messages fire an event even for a
    // pet that is not owned.
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"PetLevel(1)", "PetLevel(0)", "PetLevel(0)", "PetStep", "PetCost"}));
    EXPECT_EQ(pet->growthLv, 3);
    EXPECT_EQ(pet->growthExp, 40);
    EXPECT_EQ(pet->growthStep, 5);
    // Still the 6 from the growth message, because the cost of 2 was addressed to card 999; its
    // event fired all the same.
    EXPECT_EQ(pet->repeatCostNum, 6);
}

TEST_F(EnhanceSide, HolyPetResultsCopyKnownCardsAndPassTheMessage) {
    sync({info(kPetS, 1)});
    recorder.take();
    pto::logic::SOPerateEnhanceResult m;
    m.set_opttype(pto::logic::OPTSITE_TYPE_1);
    auto e = info(kPetS, 1);
    site(e, 1);
    *m.add_enhanceinfo() = e;
    *m.add_enhanceinfo() = info(999, 1);
    // One known and one unknown card in a single message: the known record takes the new site, no
    // record is made for 999, and one event covers the whole message.
    deliver(m);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetS)->info.attacheffect_size(), 1);
    EXPECT_EQ(store->FindEnhanceInfoByID(999), nullptr);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Holy"});
}

TEST_F(EnhanceSide, HeroUpgrades) {
    auto& heroes = HeroUpgradeDataManager::s_Instance;
    // init() in the fixture made this entry from the tables, before any message came. An ASSERT,
    // because the lines below dereference it.
    ASSERT_NE(heroes.findHero(kHero), nullptr);
    EXPECT_EQ(heroes.findHero(kHero)->heroCardId, kHeroCard);
    EXPECT_EQ(heroes.findHero(kHero)->groupId, 7);
    // The key is Index2 + 1000 * Index1, so the fixture's row with 3 and 4 is found under 3004.
    EXPECT_NE(heroes.getHeroUpgradeConfig(4 + 3 * 1000), nullptr);

    pto::logic::SHeroUpgradeList list;
    auto* h = addHero(list, 1, 3, 24);
    h->set_experlvl(12);
    h->set_expervalidtime(static_cast<uint64_t>(nowMs() + 5000));
    h->set_upgradeluckexpiretime(static_cast<uint64_t>(nowMs() + 5000));
    h->set_upgradeluckleftcount(1);
    // The tables have no hero 12345, so this entry is passed over and no record is made for it.
    auto* skipped = list.add_herolist();
    skipped->set_id(12345);
    skipped->set_lv(9);
    skipped->set_safevalue(0);
    auto* group = list.add_upgrade();
    group->set_id(kHero);
    group->set_groupid(9);
    group->set_startstamp(0);
    group->set_endstamp(0);
    deliver(list);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Hero(0,0)"});
    EXPECT_EQ(heroes.findHero(12345), nullptr);
    // With the trial counted, trial level 12 gives star 2; without it, the hero's own level 1
    // gives star 1. The trial is valid for five more seconds.
    EXPECT_EQ(heroes.getHeroStarFromEnhanceId(kHeroCard, true), 2);
    EXPECT_EQ(heroes.getHeroStarFromEnhanceId(kHeroCard, false), 1);
    EXPECT_EQ(heroes.getHeroTotalLevelFromEnhanceId(kHeroCard, true), 24);
    EXPECT_EQ(heroes.getHeroIdForEnhanceId(kHeroCard), kHero);
    EXPECT_EQ(heroes.getHeroIdForEnhanceId(kPetS), 0);
    // The hero has luck to use: one left, not yet expired, and a level below the top.
    EXPECT_EQ(heroes.getHeroLuckInfo(), heroes.findHero(kHero));
    EXPECT_FALSE(heroes.isMaxUpgradeLevel(heroes.findHero(kHero)));
    EXPECT_FALSE(heroes.isMaxUpgradeLevel(nullptr));

    // A list without the optional values keeps the stored ones.
    h->clear_experlvl();
    h->clear_expervalidtime();
    h->clear_upgradeluckexpiretime();
    h->clear_upgradeluckleftcount();
    // The fixture makes 26 upgrade levels, numbered 0 to 25, so a total of 24 is not yet the
    // maximum and 25 is.
    h->set_totallv(25);
    list.clear_upgrade();
    deliver(list);
    EXPECT_EQ(heroes.findHero(kHero)->experLvl, 12);
    EXPECT_EQ(heroes.findHero(kHero)->luckLeftCount, 1);
    // The group 9 sent in the first list stays, though this list carries no group entry.
    EXPECT_EQ(heroes.findHero(kHero)->groupId, 9);
    EXPECT_TRUE(heroes.isMaxUpgradeLevel(heroes.findHero(kHero)));
    EXPECT_EQ(heroes.getHeroLuckInfo(), nullptr);  // at the top there is no luck to use

    // Six seconds pass the trial's five, so the star falls back to the hero's own.
    storetest::FakeClock::seconds += 6;
    EXPECT_EQ(heroes.getHeroStarFromEnhanceId(kHeroCard, true), 1);

    pto::logic::SHeroUpgrade one;
    one.set_lvadd(2);
    one.set_addmultipercent(true);
    one.mutable_info()->set_id(4242);
    one.mutable_info()->set_lv(1);
    one.mutable_info()->set_safevalue(0);
    deliver(one);
    // The first event belongs to the second list. The second carries lvadd 2 and the percent flag
    // as 1, and fires although hero 4242 is unknown.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Hero(0,0)", "Hero(2,1)"}));

    // Clearing drops the account's progress but keeps the hero entries. What came from the tables
    // returns to its table value: the group goes from 9 back to 7, and the card id stays.
    heroes.clear();
    const HeroUpgradeInfo* cleared = heroes.findHero(kHero);
    EXPECT_EQ(cleared->lv, 0);
    EXPECT_EQ(cleared->safeValue, 0);
    EXPECT_EQ(cleared->totalLv, 0);
    EXPECT_EQ(cleared->experValidTime, 0);
    EXPECT_EQ(cleared->groupId, 7);
    EXPECT_EQ(cleared->heroCardId, kHeroCard);
}

TEST_F(EnhanceSide, LogoutLeavesNothingOfTheAccount) {
    using storetest::describe;
    // Both stores are written out as text before any message, to be compared with their state
    // after the logout.
    const std::string freshStore = describe(*store);
    const std::string freshHeroes = describe(HeroUpgradeDataManager::s_Instance);
    // Account A through every handler.
    setBag(kPieceItem, 3);
    pto::logic::SEnhanceOpenInfo open;
    auto* o = open.add_enhanceopeninfos();
    o->set_enhanceid(kPetC);
    o->set_opentime(1);
    deliver(open);
    // This pet has a holy pet attached, so the sync leaves nested site data behind as well as
    // plain fields.
    auto pet = info(kPetS, 1, 0);
    site(pet, 2, kHolyA);
    sync({pet, info(kPetA, 1), info(kPetC, 1), info(kHeroCard, 1), info(kHolyA, 1)});
    pto::logic::SEnhance e;
    *e.mutable_enhanceinfo() = info(kPetA, 2);
    deliver(e);
    pto::logic::SChooseEnhance choose;
    auto* c = choose.add_choosesite();
    c->set_uid(kPetA);
    c->set_choosedsite(1);
    deliver(choose);
    pto::logic::SEnhanceCode code;
    code.set_code(pto::logic::EnhanceCode_2);
    deliver(code);
    // Equal round times keep this old period from counting as stale, so it is really stored and
    // the logout has something to remove.
    deliver(periods(1, 1, {kPetA}));
    pto::logic::SOPerateEnhanceResult holy;
    holy.set_opttype(pto::logic::OPTSITE_TYPE_1);
    *holy.add_enhanceinfo() = pet;
    deliver(holy);
    pto::logic::SPetGrowthInfo growth;
    auto* g = growth.add_petgrowth();
    g->set_enhanceuid(kPetA);
    g->set_lv(4);
    g->set_step(1);
    g->set_skilllv(1);
    g->set_exp(1);
    g->set_dodge(1);
    g->set_defence(1);
    g->set_morale(1);
    g->set_speed(1);
    g->set_repeatcostnum(1);
    deliver(growth);
    pto::logic::SPetLvup up;
    up.set_enhanceuid(kPetA);
    up.set_lv(5);
    up.set_exp(1);
    deliver(up);
    pto::logic::SPetStepup stepUp;
    stepUp.set_enhanceuid(kPetA);
    stepUp.set_step(2);
    deliver(stepUp);
    pto::logic::SPetGrowthRepeatCostPiece cost;
    cost.set_enhanceuid(kPetA);
    cost.set_costnum(3);
    deliver(cost);
    pto::logic::SHeroUpgradeList list;
    addHero(list, 2, 5, 3)->set_upgradeluckcount(2);
    deliver(list);
    // The results of these two calls are not used; they are made for whatever the lookups may
    // leave in the store.
    store->getPetSkins(kPetS);
    store->getHeroSkinIdByEnhanceId(kHeroCard);
    store->collectRedPoint = false;
    // The first pet's popup is shown and the second waits, so a standing popup, a pet count and a
    // filled queue are all there at logout.
    store->showEnhanceGet(kPetA, false);
    store->showEnhanceGet(kPetC, false);
    // Without these two checks the test could pass with nothing having changed. State added to
    // either store should also be given a value above, or its reset goes untested.
    ASSERT_NE(describe(*store), freshStore);
    ASSERT_NE(describe(HeroUpgradeDataManager::s_Instance), freshHeroes);

    data::DataStores::clearData();
    EXPECT_EQ(describe(*store), freshStore);
    EXPECT_EQ(describe(HeroUpgradeDataManager::s_Instance), freshHeroes);
    // Account B's first sync sees nothing of A's periods or openings.
    ItemManager::s_pItemManager.m_items.clear();
    // Account B owns just kPetC, a card that A had in its opening message. The bag was emptied
    // first, so A's three pieces cannot be counted again for kPieceCard.
    sync({info(kPetC, 1)});
    EXPECT_FALSE(store->FindEnhanceInfoByID(kPetC)->limitFree);
    EXPECT_TRUE(store->FindEnhanceInfoByID(kPetC)->opened);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetA), nullptr);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPieceCard)->ownPieces, 0);
}

}  // namespace
