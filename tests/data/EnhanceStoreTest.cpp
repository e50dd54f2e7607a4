// The card store: sync and update, list order, choices, openings, pieces, queries, fight power
// and site costs.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "tests/data/EnhanceFixture.h"

namespace {

using enhancetest::EnhanceTest;
using namespace enhancetest;

// Drives the card store with server messages and checks what it keeps, which events it fires and
// what its queries answer. Most tests build card infos, hand them over as a full sync or a single
// update, then read the records back by id or by type. The recorder gathers events from
// construction on and take() empties it, so a test that checks events drains it after the sync
// that sets its scene. Bag, table rows and fake clock belong to the scene too, and several results
// follow them without a new message.
class EnhanceStore : public EnhanceTest {
protected:
    EnhanceStore() { recorder.watch(events.EnhanceInfoUpdate, "Update", enhanceUpdate); }
    // Wraps one card in the server's single-card message. A crit of 0 leaves the field unset, and
    // the event then reports 0 for it.
    void update(const pto::logic::EnhanceInfo& e, uint32_t crit = 0) {
        pto::logic::SEnhance m;
        *m.mutable_enhanceinfo() = e;
        if (crit != 0) m.set_critvalus(crit);
        deliver(m);
    }
};

// One sync carries four entries for three cards: a duplicate, one withdrawn by the server and one
// withdrawn by the table. Only kPetA survives of them, at level 1 from its first entry; the later
// level 3 is ignored.
TEST_F(EnhanceStore, SyncKeepsTheFirstOfAnIdAndDropsWhatTheServerOrTheTableWithdrew) {
    // The table side of a withdrawal: the server still sends this card below, without any mark of
    // its own, and it gets no record.
    cards[kSkin113]->ListState = 2;
    auto dropped = info(kPetC, 1);
    // Open type 2 is the server's mark for a dropped card; the table row of kPetC is left as it
    // was.
    dropped.set_opentype(2);
    sync({info(kPetA, 1), info(kPetA, 3), dropped, info(kSkin113, 1)});
    ASSERT_NE(store->FindEnhanceInfoByID(kPetA), nullptr);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetA)->info.level(), 1u);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetC), nullptr);
    EXPECT_EQ(store->FindEnhanceInfoByID(kSkin113), nullptr);
    // The piece card gets its placeholder from the item table.
    const auto* piece = store->FindEnhanceInfoByID(kPieceCard);
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->hasCard);
    EXPECT_EQ(piece->needPieces, 10);
    EXPECT_EQ(piece->composeCoin, 500);
    // A full sync fires a single event with -1 in place of a card, however many entries it
    // carried, so a listener has to take it as a change of the whole list.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Update(-1,-1,-1,-1,0,0)"}));
}

TEST_F(EnhanceStore, TrialsBecomeCardsOnlyWithoutAPlaceholder) {
    auto trialOf = [this](int id) {
        auto e = info(id, 0);
        e.set_validtime(nowMs() + 3600000);
        e.set_isowned(false);
        return e;
    };
    // Both cards arrive as the same unowned trial of one hour. The skin has no placeholder, so the
    // trial itself makes the record a card; the piece card keeps its placeholder's hasCard of
    // false and only takes over the end time.
    sync({trialOf(kSkin112), trialOf(kPieceCard)});
    const auto* skin = store->FindEnhanceInfoByID(kSkin112);
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->hasCard);
    const auto* piece = store->FindEnhanceInfoByID(kPieceCard);
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->hasCard);
    EXPECT_GT(piece->info.validtime(), 0);
    // A card whose trial counts as owned is stored as a card at once.
    cards[kSkin113]->TrialAsCard = true;
    sync({trialOf(kSkin113)});
    ASSERT_NE(store->FindEnhanceInfoByID(kSkin113), nullptr);
    EXPECT_TRUE(store->FindEnhanceInfoByID(kSkin113)->hasCard);
}

// The cases share one store and run in order, so each starts from the level the one before left:
// kPetA goes 0, 1, 3, 3. Moving a row changes what the rows after it should show.
TEST_F(EnhanceStore, UpdatesShowTheLevelTipAndFireWhatChanged) {
    sync({info(kPetA, 0), info(kPetC, 2)});
    // Drops the event of the sync itself; otherwise the first case would find two events.
    recorder.take();
    struct Case {
        int id;
        int level;
        uint32_t crit;
        std::vector<std::string> tips;
        std::string fired;
    };
    // The fourth value of the event is the crit and the fifth is 1 when the level changed. The
    // change counts downwards too: kPetC goes from 2 to 1 and still shows t219, while kPetA sent
    // again at 3 shows no tip and reports 0.
    const Case cases[] = {
        {kPetA, 1, 0, {"t219"}, "Update(3010170,1,0,0,1,0)"},
        {kPetA, 3, 7, {"t220"}, "Update(3010170,3,0,7,1,0)"},
        {kPetA, 3, 0, {}, "Update(3010170,3,0,0,0,0)"},
        {kPetC, 1, 0, {"t219"}, "Update(3020170,1,0,0,1,0)"},
        // Neither record nor row: nothing stored, the event still tells the id.
        {999, 4, 2, {}, "Update(999,4,0,2,0,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fired);
        // Tips pile up in the views, so they are emptied before each update to compare only its
        // own.
        views.tips.clear();
        update(info(c.id, c.level), c.crit);
        EXPECT_EQ(views.tips, c.tips);
        EXPECT_EQ(recorder.take(), std::vector<std::string>{c.fired});
    }
    EXPECT_EQ(store->FindEnhanceInfoByID(999), nullptr);
    // An update the server marks dropped takes the record away.
    auto gone = info(kPetC, 1);
    gone.set_opentype(2);
    update(gone);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetC), nullptr);
}

TEST_F(EnhanceStore, APlaceholderBecomesTheCardWhenOwnedOrWithoutATrial) {
    // An empty sync still gives the piece card its placeholder, which the updates below then work
    // on.
    sync({});
    ASSERT_FALSE(store->FindEnhanceInfoByID(kPieceCard)->hasCard);
    auto trial = info(kPieceCard, 0);
    trial.set_validtime(nowMs() + 1000);
    update(trial);
    EXPECT_FALSE(store->FindEnhanceInfoByID(kPieceCard)->hasCard);
    // A copy of the trial with its end time still set, so the owned flag is the only difference
    // between the update that leaves the placeholder and the one that turns it into a card.
    auto owned = trial;
    owned.set_isowned(true);
    update(owned);
    EXPECT_TRUE(store->FindEnhanceInfoByID(kPieceCard)->hasCard);
}

// One card record made by hand for the order table.
struct Made {
    int id;
    bool hasCard = true;
    int level = 0;
    int own = 0;
    int need = 0;
    bool free = false;
    // 0 leaves the end time as info() made it; a negative value gives a trial that has already
    // ended.
    int64_t trialFor = 0;  // ms from now
};

// Calls the comparison directly, without a sync, and checks every pair both ways: one direction
// alone could not tell a real order from a tie or from the pair that is true both ways.
TEST_F(EnhanceStore, ListOrderRulesInTurn) {
    // 101 is the smallest amount that affords that card, since the coins must exceed the price.
    // The other type 101 card stays unaffordable with it, which the case "affordable before not"
    // relies on.
    setBag(ItemManager::kCoin, 101);  // the piece card's level-0 price is 300 / 3 = 100
    // Fills the record by hand so that a case can set pieces, ownership and the free flag
    // independently of bag and server. The config pointer still leads to the fixture's table row,
    // so later edits of the row show in records already made.
    auto make = [this](const Made& m) {
        SEnhanceInfoWithConfig r;
        r.config = cards[m.id];
        r.hasCard = m.hasCard;
        r.info = info(m.id, m.level);
        r.ownPieces = m.own;
        r.needPieces = m.need;
        r.limitFree = m.free;
        if (m.trialFor != 0) r.info.set_validtime(nowMs() + m.trialFor);
        return r;
    };
    struct Case {
        const char* name;
        Made a, b;
        bool ab, ba;
    };
    const Case cases[] = {
        {"running trial first", {kPetC, true, 1, 0, 0, false, 5000}, {kPetS, true, 1}, true, false},
        {"ended trial counts as none", {kPetC, true, 1, 0, 0, false, -5000}, {kPetS, true, 1}, false, true},
        {"free first", {kPetC, true, 1, 0, 0, true}, {kPetS, true, 1}, true, false},
        {"owned before pieces", {kPetC, true, 0}, {kPetS, false, 0, 10, 10}, true, false},
        {"complete pieces first", {kPieceCard, false, 0, 10, 10}, {kFreeDivisorCard, false, 0, 3, 10}, true, false},
        // Nothing needed is not complete: both fall through to the table order.
        {"no pieces needed is 0 %", {kFreeDivisorCard, false, 0, 5, 0}, {kPieceCard, false, 0, 3, 10}, false, true},
        {"levelled by order", {kPetS, true, 2}, {kPetA, true, 1}, true, false},
        {"levelled before level 0", {kPetC, true, 1}, {kPetS, true, 0}, true, false},
        // Both affordable: true both ways, so the sort's insertion decides.
        {"two affordable", {kPieceCard, true, 0}, {kPieceCard, true, 0}, true, true},
        {"affordable before not", {kPieceCard, true, 0}, {kFreeDivisorCard, true, 0}, true, false},
        {"equal at the end", {kPetS, true, 0}, {kPetS, true, 0}, false, false},
    };
    // Time is an argument of the comparison, so both directions are judged at the same moment: a
    // trial of 5000 is still running then, one of -5000 is over and gives no advantage.
    const int64_t now = nowMs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SEnhanceInfoWithConfig a = make(c.a);
        const SEnhanceInfoWithConfig b = make(c.b);
        EXPECT_EQ(less_len(&a, &b, now), c.ab);
        EXPECT_EQ(less_len(&b, &a, now), c.ba);
    }
    // The player's level decides between two unaffordable level-0 cards.
    edit(cards[kFreeDivisorCard]->Levels[0])->RequiredLevel = 20;
    const SEnhanceInfoWithConfig open = make({kPieceCard, true, 0});
    const SEnhanceInfoWithConfig locked = make({kFreeDivisorCard, true, 0});
    // Without coins neither card is affordable. With the 101 from before, the piece card would win
    // on price and the required level would not be reached.
    setBag(ItemManager::kCoin, 0);
    EXPECT_TRUE(less_len(&open, &locked, now));
    EXPECT_FALSE(less_len(&locked, &open, now));
}

TEST_F(EnhanceStore, TwoAffordableCardsEndInTheInsertionsOrder) {
    edit(cards[kFreeDivisorCard]->Levels[0])->PourCount = 1;
    // Enough for both cards at once, which is the tie wanted here. If only one were affordable,
    // that rule would decide the order instead.
    setBag(ItemManager::kCoin, 301);
    sync({info(kPieceCard, 0), info(kFreeDivisorCard, 0), info(kPetS, 1)});
    // The later id goes before the first: the comparison holds both ways.
    EXPECT_EQ(ids(store->GetEnhanceInfosByType(101)), (std::vector<int>{kFreeDivisorCard, kPieceCard}));
    EXPECT_TRUE(EnhanceInfoEnoughCost(store->FindEnhanceInfoByID(kPieceCard)));
    // Exactly the price held is not enough; a levelled choice card never is.
    setBag(ItemManager::kCoin, 100);
    EXPECT_FALSE(EnhanceInfoEnoughCost(store->FindEnhanceInfoByID(kPieceCard)));
    setBag(ItemManager::kCoin, 100000);
    EXPECT_FALSE(EnhanceInfoEnoughCost(store->FindEnhanceInfoByID(kPetS)));
}

// A price divisor of -1 over the lowest cost of the table is the largest price, not a crash.
TEST_F(EnhanceStore, PriceOverANegativeDivisor) {
    // The held amount must be greater than cost / divisor: -300 / -1 is 300, so 301 coins afford
    // it and 300 do not; -40 / -2 is 20, so 21 booty is enough. INT_MIN / -1 does not fit an int
    // and counts as INT_MAX, which no int amount exceeds. A cost of 0 asks for nothing, as the
    // third row affords its price without booty. In the last row the price stays negative, and
    // even INT_MAX coins do not count as affording it.
    const struct {
        int coinCost, bootyCost, divisor, coins, booty;
        bool affords;
    } cases[] = {
        {INT_MIN, 0, -1, INT_MAX, 0, false},
        {0, INT_MIN, -1, 0, INT_MAX, false},
        {-300, 0, -1, 301, 0, true},
        {-300, 0, -1, 300, 0, false},
        {0, -40, -2, 0, 21, true},
        {INT_MIN, 0, 1, INT_MAX, 0, false},
    };
    // One sync serves all rows, because the check reads the table row and the bag when it is
    // called, not when the card was stored.
    sync({info(kFreeDivisorCard, 0)});
    for (const auto& c : cases) {
        auto* l = edit(cards[kFreeDivisorCard]->Levels[0]);
        l->Costs = {2, 4, c.coinCost, c.bootyCost, 0};
        l->PourCount = c.divisor;
        setBag(ItemManager::kCoin, c.coins);
        setBag(ItemManager::kBooty, c.booty);
        EXPECT_EQ(EnhanceInfoEnoughCost(store->FindEnhanceInfoByID(kFreeDivisorCard)), c.affords)
            << c.coinCost << " " << c.bootyCost << " / " << c.divisor;
    }
}

// Index 0 lists all pets and the others one grade each. A pet levelled past its table entries has
// no grade, so it shows under index 0 only, yet it still counts as owned.
TEST_F(EnhanceStore, PetsByGrade) {
    auto beyond = info(kPetA, 5);  // past its two level entries: no grade
    sync({info(kPetS, 1), beyond, info(kPetC, 2)});
    EXPECT_EQ(ids(store->GetPetEnhanceByIndex(0)), (std::vector<int>{kPetS, kPetA, kPetC}));
    EXPECT_EQ(ids(store->GetPetEnhanceByIndex(1)), std::vector<int>{kPetS});
    // A valid grade without pets gives an empty list, while an index outside the range gives null.
    // Callers have to tell the two apart before they read the list.
    EXPECT_EQ(ids(store->GetPetEnhanceByIndex(2)), std::vector<int>{});
    EXPECT_EQ(ids(store->GetPetEnhanceByIndex(4)), std::vector<int>{kPetC});
    EXPECT_EQ(store->GetPetEnhanceByIndex(5), nullptr);
    EXPECT_EQ(store->GetPetEnhanceByIndex(-1), nullptr);
    EXPECT_EQ(store->GetEnhanceInfosByType(-1), nullptr);
    EXPECT_EQ(store->getHasOwnedPetsCount(), 3);
    // The threshold read when the store was built.
    EXPECT_EQ(store->petFightOpenCount, 3);
    // Reaching the threshold is enough: three owned pets open a count of 3, but not the weapon's
    // 5.
    EXPECT_TRUE(store->petFightCanOpen());
    EXPECT_EQ(store->petWeaponOpenCount, 5);
    EXPECT_FALSE(store->petWeaponCanOpen());
}

TEST_F(EnhanceStore, ChoicesReplaceAtTheirSiteAndTheHeroSiteApart) {
    sync({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kSkin112, 1, 0), info(kSkin113, 1, 0)});
    recorder.take();
    EXPECT_EQ(store->GetMainChooseEnhanceInfo(105)->config->Id, kPetS);
    pto::logic::SChooseEnhance m;
    auto* c = m.add_choosesite();
    c->set_uid(kPetC);
    c->set_choosedsite(0);
    // Synced again because kPetC was not in the first list and a choice can only move to a card
    // with a record. It arrives unchosen, with kPetS still at site 0.
    sync({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1), info(kSkin112, 1, 0), info(kSkin113, 1, 0)});
    recorder.take();
    deliver(m);
    // kPetC takes site 0, so its former holder falls back to -1, which means not chosen. kPetA at
    // site 1 keeps its place: the message names the sites that change, not the whole choice.
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetS)->info.choosedsite(), -1);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetC)->info.choosedsite(), 0);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPetA)->info.choosedsite(), 1);
    // The id comes back one higher than the card's own, 3020171 for 3020170, so it does not fit a
    // lookup by card id.
    EXPECT_EQ(store->GetMainChooseId(105), kPetC + 1);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Update(-1,-1,-1,-1,0,0)"});
    // The hero site: only the record of the id moves, the choices stay.
    pto::logic::SChooseEnhance hero;
    auto* h = hero.add_choosesite();
    h->set_uid(kSkin112);
    h->set_choosedsite(1);
    // This flag sends the same fields to herosite instead of choosedsite. The event shows it too,
    // with 1 as its last value where the ordinary choice has 0.
    hero.set_choosehero(true);
    deliver(hero);
    EXPECT_EQ(store->FindEnhanceInfoByID(kSkin112)->info.herosite(), 1);
    EXPECT_EQ(store->FindEnhanceInfoByID(kSkin112)->info.choosedsite(), 0);
    EXPECT_EQ(store->FindEnhanceInfoByID(kSkin113)->info.choosedsite(), 0);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Update(-1,-1,-1,-1,0,1)"});
    EXPECT_EQ(store->getCurSelectHeroEnhanceId(), kSkin112);
    EXPECT_FALSE(store->checkCarryHeroUpdate(kSkin112));
    EXPECT_EQ(store->getCurSelectDiEnhanceId(), -1);
}

TEST_F(EnhanceStore, ATimedCardOpensAtExactlyItsTimeOnce) {
    const uint32_t openAt = static_cast<uint32_t>(storetest::FakeClock::seconds + 10);
    pto::logic::SEnhanceOpenInfo open;
    auto* o = open.add_enhanceopeninfos();
    o->set_enhanceid(kPetC);
    o->set_opentime(openAt);
    // The open list goes in before the sync, so the card is already known as closed when its
    // record is made and is missing from the type list.
    deliver(open);
    sync({info(kPetS, 1), info(kPetC, 1)});
    recorder.take();
    EXPECT_EQ(ids(store->GetEnhanceInfosByType(105)), std::vector<int>{kPetS});
    // One second short of the opening time: the check must leave the card closed and fire nothing.
    storetest::FakeClock::seconds += 9;
    store->UpdateEnhanceOpenInfo(true);
    EXPECT_TRUE(recorder.take().empty());
    // Now the clock equals the opening time, and that already opens the card.
    storetest::FakeClock::seconds += 1;
    store->UpdateEnhanceOpenInfo(true);
    EXPECT_EQ(ids(store->GetEnhanceInfosByType(105)), (std::vector<int>{kPetS, kPetC}));
    EXPECT_EQ(recorder.take().size(), 1u);
    // The card is open by now, so a further check finds no change. Firing here would mean an event
    // at every call.
    store->UpdateEnhanceOpenInfo(true);
    EXPECT_TRUE(recorder.take().empty());
}

// A card the open list names twice, once past and once to come, takes its last entry: the
// lobby's check at every frame finds it as the sync left it and tells nothing.
TEST_F(EnhanceStore, ACardNamedTwiceInTheOpenListTakesItsLastEntryAndStaysPut) {
    const uint32_t now = static_cast<uint32_t>(storetest::FakeClock::seconds);
    for (const bool lastOpen : {false, true}) {
        SCOPED_TRACE(lastOpen);
        pto::logic::SEnhanceOpenInfo open;
        // The order of the two entries is the point: with lastOpen false the past time comes first
        // and the future one last, with true the other way round. Both lists hold one past and one
        // future entry.
        for (const uint32_t at : {lastOpen ? now + 100 : now - 100, lastOpen ? now - 100 : now + 100}) {
            auto* o = open.add_enhanceopeninfos();
            o->set_enhanceid(kPetC);
            o->set_opentime(at);
        }
        deliver(open);
        sync({info(kPetS, 1), info(kPetC, 1)});
        recorder.take();
        // Several frames, since a check that applied the entries one after the other would flip
        // the card to and fro and fire each time, though it ends in the same state.
        for (int frame = 0; frame < 3; ++frame) store->UpdateEnhanceOpenInfo(true);
        EXPECT_TRUE(recorder.take().empty());
        EXPECT_EQ(store->FindEnhanceInfoByID(kPetC)->opened, lastOpen);
    }
}

TEST_F(EnhanceStore, PiecesFromTheBag) {
    // Set before the sync, as the placeholder takes its piece count from the bag when it is made.
    setBag(kPieceItem, 4);
    sync({});
    EXPECT_EQ(store->FindEnhanceInfoByID(kPieceCard)->ownPieces, 4);
    // The second argument is the new total, not a gain: 4 held and 10 passed gives 10, not 14.
    // That meets the 10 pieces needed, so the card can go up.
    store->UpdateEnhancePieces(kPieceItem, 10);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPieceCard)->ownPieces, 10);
    EXPECT_TRUE(store->isEnhanceCanUp(store->FindEnhanceInfoByID(kPieceCard)));
    // An owned card's pieces are left alone; an item that is no piece changes nothing.
    update(info(kPieceCard, 1));
    store->UpdateEnhancePieces(kPieceItem, 2);
    EXPECT_EQ(store->FindEnhanceInfoByID(kPieceCard)->ownPieces, 10);
    store->UpdateEnhancePieces(kComposedItem, 2);
    // An item that belongs to no card must not create a record either.
    EXPECT_EQ(store->records.size(), 2u);
}

TEST_F(EnhanceStore, TypeTables) {
    // A type without a hero, such as 104, gives 0 and not an error.
    const std::pair<int, int> heroes[] = {{112, 80280}, {113, 70280}, {104, 0}, {102, 10280}, {120, 140280}};
    for (auto [type, hero] : heroes) EXPECT_EQ(CEnhanceMgr::HeroId(type), hero) << type;
    // An index outside the known ones falls back to 102, below the range (-1, 0) as well as above
    // it (14).
    const std::pair<int, int> skins[] = {{14, 102}, {-1, 102}, {0, 102}, {6, 112}, {7, 113}, {13, 120}};
    for (auto [index, type] : skins) EXPECT_EQ(CEnhanceMgr::GetSkinTypeByIndex(index), type) << index;
    EXPECT_TRUE(CEnhanceMgr::IsSkinType(113));
    EXPECT_FALSE(CEnhanceMgr::IsSkinType(105));
}

TEST_F(EnhanceStore, ChosenCardsBySiteThenTenThousands) {
    // The row has to be in the table before the sync, since a card without a row gets no record.
    // 3005170 / 10000 is 300, the key it shares with kPetS; kPetA has 301 and kPetC 302.
    card(3005170, 105, 1, 105);  // the same ten-thousands as kPetS
    // The sites go against the ids on purpose: kPetC has the highest key but site 0, so it comes
    // first only if the site is compared before the ten-thousands.
    sync({info(kPetA, 1, 2), info(3005170, 1, 1), info(kPetS, 1, 1), info(kPetC, 1, 0)});
    std::vector<int> chosen;
    for (const auto* r : store->GetChooseEnhanceInfos(105)) chosen.push_back(r->config->Id);
    // kPetS and 3005170 tie at site 1 and keep their list order (3005170's table order is first).
    EXPECT_EQ(chosen, (std::vector<int>{kPetC, 3005170, kPetS, kPetA}));
    EXPECT_EQ(store->GetChooseIds(105), (std::vector<int>{kPetC + 1, 3005170 + 1, kPetS + 1, kPetA + 1}));
}

TEST_F(EnhanceStore, FightPowerAlongTheCurve) {
    auto e = info(kPetS, 1);
    sync({e});
    const auto* pet = store->FindEnhanceInfoByID(kPetS);
    // The power rises by 50 for each level from 100 at level 0: 5 gives 100 + 250 = 350 and 20
    // gives 1100. A sum outside 0 to 20 gives 0, not the nearest end.
    const std::pair<int, int> curve[] = {{0, 100}, {10, 600}, {20, 1100}, {21, 0}, {-1, 0}, {5, 350}};
    for (auto [s, power] : curve) EXPECT_EQ(CEnhanceMgr::getEnhanceFightPower(pet, s), power) << s;

    site(e, 5);
    site(e, 5);
    sync({e});
    auto* rec = store->FindEnhanceInfoByID(kPetS);
    // The levels of all sites are added before the curve is read: 5 + 5 is 10, hence 600. The call
    // also fills the cache on the record.
    EXPECT_EQ(store->getEnhanceFightPower(rec), 600);
    EXPECT_EQ(rec->fightPowerCache, 600);
    // A site result replaces the record: the cache is worked out again.
    pto::logic::SOPerateEnhanceResult result;
    result.set_opttype(pto::logic::OPTSITE_TYPE_2);
    auto full = info(kPetS, 1);
    site(full, 10);
    site(full, 10);
    *result.add_enhanceinfo() = full;
    deliver(result);
    // The same pointer is still used here, so the site result must change the record in place. The
    // cache has to drop to 0 with it, or the next call would return the old 600 instead of the
    // 1100 for 10 + 10.
    EXPECT_EQ(rec->fightPowerCache, 0);
    EXPECT_EQ(store->getEnhanceFightPower(rec), 1100);
    // The server's own figure wins and is kept.
    full.set_fightpower(777);
    update(full);
    // Looked up afresh after the card update instead of relying on the earlier pointer.
    rec = store->FindEnhanceInfoByID(kPetS);
    // The sites would still give 1100, so 777 can only come from the server's field.
    EXPECT_EQ(store->getEnhanceFightPower(rec), 777);
    EXPECT_EQ(rec->fightPowerCache, 777);
    EXPECT_EQ(store->getAllFightPower(), 777);
}

TEST_F(EnhanceStore, SiteUpgradeCostBySiteLevels) {
    struct Case {
        std::vector<int> sites;
        int coins;
        CEnhanceMgr::UpCost cost;
    };
    // A cost holds the pieces wanted, the coins wanted, the pieces held and a state: 2 when both
    // suffice, 3 when coins are short, 4 when only pieces are. Coins are judged first: {3} wants 8
    // pieces and 300 coins, both out of reach, and reports 3. Unlike the level price, the exact
    // amount is enough here, as 2000 coins for 2000 give 2. INT32_MAX is among the levels because
    // adding one to it would overflow.
    const Case cases[] = {
        {{}, 150, {5, 100, 6, 2}},          // site 1 opens
        {{0}, 150, {5, 100, 6, 2}},
        {{1}, 150, {6, 100, 6, 2}},
        {{2}, 5000, {7, 200, 6, 4}},        // pieces short only
        {{3}, 150, {8, 300, 6, 3}},         // coins short
        {{10}, 150, {0, 2000, 6, 3}},       // site 2 opens, coins alone
        {{10}, 2000, {0, 2000, 6, 2}},
        {{11}, 150, {0, 0, 6, 1}},
        {{10, 3}, 150, {0, 3000, 6, 3}},
        {{10, 10}, 150, {0, 0, 6, 1}},
        {{5, 2}, 150, {0, 0, 6, 0}},        // no next step
        {{INT32_MAX}, 150, {0, 0, 6, 1}},
        // A negative level from the server is no step: no unlock cost, no level price.
        {{-1}, 150, {0, 0, 6, 0}},
        {{INT32_MIN}, 150, {0, 0, 6, 0}},
        {{-1, 3}, 150, {0, 0, 6, 0}},
        {{2, -1}, 150, {0, 0, 6, 0}},
        {{10, -1}, 2000, {0, 0, 6, 0}},
    };
    // Six pieces for all cases: enough for the 5 and 6 wanted at site levels 0 and 1, one short of
    // the 7 wanted at level 2.
    setBag(kPetPieceItem, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sites) + " coins " + std::to_string(c.coins));
        auto e = info(kPetS, 1);
        for (int s : c.sites) site(e, s);
        sync({e});
        setBag(ItemManager::kCoin, c.coins);
        EXPECT_EQ(store->getPetEnhanceUpNeedPieces(store->FindEnhanceInfoByID(kPetS)), c.cost);
    }
    // A card that is no pet has nothing to show.
    sync({info(kSkin112, 1)});
    EXPECT_EQ(store->getPetEnhanceUpNeedPieces(store->FindEnhanceInfoByID(kSkin112)), CEnhanceMgr::UpCost{});
}

TEST_F(EnhanceStore, HolyPetSkillsOfAChosenCard) {
    auto holyA = info(kHolyA, 1);
    auto holyB = info(kHolyB, 1);
    auto pet = info(kPetS, 1, 0);
    site(pet, 3, kHolyA);
    site(pet, 0, kHolyB);  // site level 0 has no rate: full rate
    // The holy pets are synced as cards of their own along with the pet that carries them.
    sync({pet, holyA, holyB});
    std::vector<SkillArgs> out;
    store->GetChooseAttachEffects(store->FindEnhanceInfoByID(kPetS), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].skillId, kPetSkillBase + kHolyA);
    // Site level 3 reads the third rate, 30. The second holy pet sits at level 0, which has no
    // entry, and gets 100.
    EXPECT_EQ(out[0].rate, 30);
    EXPECT_EQ(out[1].rate, 100);
    // Level 10's rate of 150 is capped at 100; a card not chosen has none.
    pet.mutable_attacheffect(0)->set_sitelevel(10);
    sync({pet, holyA, holyB});
    // The list belongs to the caller, so it is emptied between calls; otherwise at(0) could show
    // an entry of the call before.
    out.clear();
    store->GetChooseAttachEffects(store->FindEnhanceInfoByID(kPetS), out);
    EXPECT_EQ(out.at(0).rate, 100);
    pet.set_choosedsite(-1);
    sync({pet, holyA, holyB});
    out.clear();
    store->GetChooseAttachEffects(store->FindEnhanceInfoByID(kPetS), out);
    EXPECT_TRUE(out.empty());
}

TEST_F(EnhanceStore, AHolyPetPastTheTopSiteLevelFightsAtTheTop) {
    // The holy pet has ten rates; a level above ten is read as ten, not skipped.
    struct Case {
        int siteLevel;
        int rate;
    };
    // Level 9 has its own rate of 90. Level 10 is the last entry, and its 150 is capped at 100.
    // Levels 11 and INT32_MAX must land on that same entry rather than index past the ten rates.
    const Case cases[] = {{9, 90}, {10, 100}, {11, 100}, {INT32_MAX, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.siteLevel);
        auto pet = info(kPetS, 1, 0);
        site(pet, c.siteLevel, kHolyA);
        sync({pet, info(kHolyA, 1)});
        std::vector<SkillArgs> out;
        store->GetChooseAttachEffects(store->FindEnhanceInfoByID(kPetS), out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].skillId, kPetSkillBase + kHolyA);
        EXPECT_EQ(out[0].rate, c.rate);
    }
}

TEST_F(EnhanceStore, SiteLevelsWithTrialAndSlaveAttach) {
    auto pet = info(kPetS, 1);
    // The last argument is the site's trial level. It stands in for the real 3 only while the
    // card's trial runs and the caller asks for trials.
    site(pet, 3, kHolyA, 10);
    pet.set_validtime(nowMs() + 1000);
    sync({pet, info(kHolyA, 1), info(kHolyB, 1)});
    const auto* rec = store->FindEnhanceInfoByID(kPetS);
    EXPECT_EQ(CEnhanceMgr::getEnhanceSiteLevel(rec, 0, true), 10);
    EXPECT_EQ(CEnhanceMgr::getEnhanceSiteLevel(rec, 0, false), 3);
    EXPECT_EQ(CEnhanceMgr::getEnhanceSiteLevel(rec, 1, true), 0);
    // The trial of one second is now over, so the same record gives the real level again without
    // any message from the server.
    storetest::FakeClock::seconds += 2;
    EXPECT_EQ(CEnhanceMgr::getEnhanceSiteLevel(rec, 0, true), 3);

    EXPECT_EQ(store->getEnchanceSlaveIds(kPetS), (std::vector<int>{kHolyA, kHolyB}));
    EXPECT_FALSE(pressAsking("EnhancePanel", [&] {
        return store->setEnchanceSlave(kPetS, 1, 0);
    }));  // holy pet A is attached already
    // The last argument is an index into the slave ids checked above, which has two entries; 2 is
    // past the end and refused, while 1 picks kHolyB.
    EXPECT_FALSE(pressAsking("EnhancePanel", [&] { return store->setEnchanceSlave(kPetS, 1, 2); }));
    EXPECT_TRUE(pressAsking("EnhancePanel", [&] { return store->setEnchanceSlave(kPetS, 1, 1); }));
    const auto sentSite = takeSent<pto::logic::COperateEnhanceSite>();
    // Three attempts, one message: the two refused ones must not reach the server.
    ASSERT_EQ(sentSite.size(), 1u);
    EXPECT_EQ(sentSite[0].attachenhanceid(), static_cast<uint32_t>(kHolyB));
    EXPECT_EQ(sentSite[0].opttype(), pto::logic::OPTSITE_TYPE_3);
}

TEST_F(EnhanceStore, RequestsNeedARecordAndASend) {
    sync({info(kPetS, 1)});
    EXPECT_TRUE(pressAsking("EnhancePanel", [&] { return store->Enhance(kPetS); }));
    // Site -1 takes a choice back, which the message carries as choosed false; the true marks it
    // as one for the hero site.
    EXPECT_TRUE(pressAsking("EnhancePanel", [&] { return store->ChooseEnhance(kPetS, -1, true); }));
    EXPECT_FALSE(pressAsking("EnhancePanel", [&] { return store->Enhance(999); }));
    EXPECT_FALSE(pressAsking("EnhancePanel", [&] { return store->ChooseEnhance(999, 0, false); }));
    const auto chosen = takeSent<pto::logic::CChooseEnhance>();
    // Only the choice for kPetS was sent. The one for 999 has no record behind it and is refused
    // before anything goes out.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(chosen[0].choosed());
    EXPECT_TRUE(chosen[0].choosehero());
    EXPECT_EQ(takeSent<pto::logic::CEnhance>().size(), 1u);
    // With no connection the request is refused, so the screens can say so.
    data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(pressAsking("EnhancePanel", [&] { return store->Enhance(kPetS); }));
    EXPECT_FALSE(pressAsking("EnhancePanel", [&] { return store->ChooseEnhance(kPetS, 0, false); }));
}

TEST_F(EnhanceStore, MarksCountsAndLookups) {
    setBag(ItemManager::kCoin, 901);
    setBag(kPieceItem, 10);
    sync({info(kPieceCard, 0), info(kSkin112, 1)});
    // Owned at level 0 and affordable: marked only when the cost counts.
    EXPECT_TRUE(CEnhanceMgr::getEnhanceLockFlag(store->FindEnhanceInfoByID(kPieceCard), true));
    EXPECT_FALSE(CEnhanceMgr::getEnhanceLockFlag(store->FindEnhanceInfoByID(kPieceCard), false));
    EXPECT_EQ(CEnhanceMgr::getEnhanceNewCount(store->GetEnhanceInfosByType(101)), 1);
    // A type without a list gives null, and the count takes that as 0, so callers can pass a query
    // result straight on.
    EXPECT_EQ(CEnhanceMgr::getEnhanceNewCount(nullptr), 0);
    const auto open = store->GetOpenEnhanceInfos(102);
    EXPECT_EQ(ids(&open), std::vector<int>{kSkin112});
    // No hero skin or grade row names this card here, and -1 says so.
    EXPECT_EQ(store->getSkinGradeIdByEnhanceId(kSkin112), -1);
    EXPECT_EQ(store->getHeroSkinIdByEnhanceId(kSkin112), -1);
    EXPECT_TRUE(store->getPetSkins(kPetS).empty());
}

TEST_F(EnhanceStore, LookupMapsTakeTheFirstRowOfACard) {
    // The rows are added with the higher id first, yet 10281 is the one found below. First means
    // the lowest id in the table, not the first added.
    for (int id : {20281, 10281}) row<config::hero::HeroSkinConfig>(id)->Enhance = cards[kSkin112];
    row<config::hero::HeroSkinGradeConfig>(30282)->Enhance = cards[kSkin113];
    for (int id : {4100170, 4000170}) {
        EnhanceConfig* skin = card(id, 5, 1, 5);
        skin->Substitute = cards[kPetS];
    }
    EXPECT_EQ(store->getHeroSkinIdByEnhanceId(kSkin112), 10281);
    // kSkin113 is named by a grade row only, so the hero skin lookup finds nothing for it: the two
    // tables do not fill in for each other.
    EXPECT_EQ(store->getHeroSkinIdByEnhanceId(kSkin113), -1);
    EXPECT_EQ(store->getSkinGradeIdByEnhanceId(kSkin113), 30282);
    EXPECT_EQ(store->getPetSkins(kPetS), (std::vector<int>{4000170, 4100170}));
    EXPECT_TRUE(store->getPetSkins(kPetA).empty());
}

TEST_F(EnhanceStore, PiecesWantedForTheNextSiteStep) {
    struct Case {
        std::vector<int> sites;
        CEnhanceMgr::FrequentInfo wanted;
    };
    // The second value is the pieces the next step takes, 5 + level: site 1 at 4 wants 9. A step
    // paid in coins alone wants none and gives the default. Level 11 is different, a true with 0
    // pieces, so callers must not read the flag as pieces being needed.
    const Case cases[] = {
        {{}, {true, 5}},        // site 1 opens for own pieces
        {{4}, {true, 9}},
        {{10}, {}},             // site 2 opens for coins alone
        {{11}, {true, 0}},
        {{10, 10}, {}},
        {{-1}, {}},
        {{11, -1}, {}},
        {{10, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sites));
        auto e = info(kPetS, 1);
        for (int s : c.sites) site(e, s);
        sync({e});
        EXPECT_EQ(store->getFrequentInfo(kPetPieceItem), c.wanted);
    }
    EXPECT_EQ(store->getFrequentInfo(kPieceItem), CEnhanceMgr::FrequentInfo{});  // not a pet item
}

TEST_F(EnhanceStore, PlayableHeroesFollowTheCarriedCard) {
    sync({info(kHeroCard, 1)});
    ASSERT_EQ(store->playableHeroes.size(), 1u);
    EXPECT_EQ(store->playableHeroes[0]->config->Id, kHeroCard);
    // No hero list has arrived yet, so this is the figure without a hero level behind it.
    EXPECT_EQ(CEnhanceMgr::getHeroFightPower(store->FindEnhanceInfoByID(kHeroCard)), 1000);
    pto::logic::SHeroUpgradeList list;
    auto* h = addHero(list, 3, 0, 0);
    deliver(list);
    EXPECT_EQ(CEnhanceMgr::getHeroFightPower(store->FindEnhanceInfoByID(kHeroCard)), 1030);
    // The pointer leads into the list, so delivering the list again sends level 26. The power then
    // reads 0 instead of staying at the earlier 1030, which shows that it follows the hero's
    // present level.
    h->set_lv(26);
    deliver(list);
    EXPECT_EQ(CEnhanceMgr::getHeroFightPower(store->FindEnhanceInfoByID(kHeroCard)), 0);
}

}  // namespace
