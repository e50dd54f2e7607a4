// The card store and the hero upgrade store answer their seams once the app's links are in:
// the bag's piece notices, the lobby's frame step, the battle connection's carried cards and
// the own player's hero level.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "battle/battle.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/Neighbours.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "testkit/AppWays.h"
#include "tests/data/EnhanceFixture.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/TeamPanelCalls.h"

namespace {

using namespace enhancetest;

// Feeds server messages to the real stores with the app's links installed, then reads the outcome
// back through the neighbour or session link a consumer would use. The constructor and destructor
// bracket every test with the links and the item manager's handlers. The recorder notes each
// EnhanceInfoUpdate event, so a test empties it with take() before the step it wants to measure.
class EnhanceLinks : public EnhanceTest {
protected:
    EnhanceLinks() {
        app::installLinks();
        ItemManager::s_pItemManager.init();
        recorder.watch(events.EnhanceInfoUpdate, "Update");
    }
    ~EnhanceLinks() override {
        // Undone in the reverse order of the constructor: the handlers go first, while the links
        // are still installed.
        ItemManager::s_pItemManager.unregisterHandlers();
        app::uninstallLinks();
    }
};

TEST_F(EnhanceLinks, APieceNoticeReachesTheCardLists) {
    sync({});
    // Drops the events of the sync, so that the check below sees only those the piece notice
    // caused.
    recorder.take();
    pto::backpack::SSynItem items;
    auto* i = items.add_info();
    i->set_itemid(kPieceItem);
    i->set_itemnum(10);
    deliver(items);
    const auto* card = store->FindEnhanceInfoByID(kPieceCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->ownPieces, 10);
    // The sync held no cards, so the card is listed on its pieces alone. Ten of ten pieces still
    // do not make it owned.
    EXPECT_EQ(ids(store->GetEnhanceInfosByType(101)), std::vector<int>{kPieceCard});
    EXPECT_FALSE(recorder.take().empty());
    // The in-game store and the market read the same record.
    auto pieces = data::Neighbour<data::EnhanceNeighbour>::get().findEnhancePiecesByID(kPieceCard);
    ASSERT_TRUE(pieces.has_value());
    EXPECT_EQ(pieces->ownedPieces, 10);
    EXPECT_EQ(pieces->neededPieces, 10);
    EXPECT_FALSE(pieces->owned);
}

TEST_F(EnhanceLinks, TheLobbysFrameStepOpensATimedCard) {
    pto::logic::SEnhanceOpenInfo open;
    auto* o = open.add_enhanceopeninfos();
    o->set_enhanceid(kPetC);
    // One second ahead of the fake clock, so the first frame step finds the card still closed.
    o->set_opentime(static_cast<uint32_t>(storetest::FakeClock::seconds + 1));
    deliver(open);
    sync({info(kPetS, 1), info(kPetC, 1)});
    recorder.take();
    auto& lobby = korvo_util::Neighbour<data::EnhanceStoreNeighbour>::get();
    lobby.UpdateEnhanceOpenInfo(true);
    EXPECT_TRUE(recorder.take().empty());
    // The clock now reaches the open time exactly, which is enough: the same call gives one update
    // event where it gave none before.
    storetest::FakeClock::seconds += 1;
    lobby.UpdateEnhanceOpenInfo(true);
    EXPECT_EQ(recorder.take().size(), 1u);
    EXPECT_EQ(lobby.GetOpenEnhanceInfos(105), (std::vector<int32_t>{kPetS, kPetC}));
    auto& pets = ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get();
    EXPECT_EQ(pets.petFightOpenNum(), 3);
    EXPECT_FALSE(pets.petWeaponCanOpen());
    EXPECT_TRUE(pets.petRedPointFlag());
    pets.clearPetRedPointFlag();
    // The flag was cleared through the neighbour; reading it on the store shows that both use one
    // state.
    EXPECT_FALSE(store->petRedPoint);
}

TEST_F(EnhanceLinks, TheBattleConnectionReadsTheCarriedCards) {
    // Level 1 at site 0, the main site. Cards given no site, like kHolyA below, are owned but not
    // carried.
    auto pet = info(kPetS, 1, 0);
    site(pet, 3, kHolyA);
    sync({pet, info(kHolyA, 1), info(kSkin112, 1, 0)});
    auto& query = session::EnhanceQueryLink::get();
    // The battle gets the id of the card's level skill, here kPetS + 1, not the id of the card
    // itself.
    EXPECT_EQ(query.GetMainChooseId(105), kPetS + 1);
    EXPECT_EQ(query.GetMainChooseId(query.GetSkinTypeByIndex(6)), kSkin112 + 1);
    const auto pets = query.GetChooseEnhanceInfos(105);
    // Stops the test here on a wrong count, since the lines below index the first element.
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0].levelSkillId, static_cast<uint32_t>(kPetS + 1));
    EXPECT_EQ(pets[0].levelCount, 2);
    ASSERT_EQ(pets[0].attached.size(), 1u);
    // An attached holy pet is also sent as a skill id, built on kPetSkillBase, not as its card id.
    EXPECT_EQ(pets[0].attached[0].id, static_cast<uint32_t>(kPetSkillBase + kHolyA));
    EXPECT_EQ(pets[0].attached[0].per, 30);
    EXPECT_EQ(query.lastEnhanceType(), 112);
    EXPECT_FALSE(query.FindEnhanceInfoByID(999).has_value());

    // The joining hero's level: the total level, or a running trial's when higher.
    pto::logic::SHeroUpgradeList list;
    auto* h = addHero(list, 1, 0, 4);
    h->set_experlvl(9);
    // The trial runs for another second, so its level 9 beats the total level 4 in addHeroLevel.
    // heroTotalLevel leaves the trial out and stays at 4, and an unknown hero gives 0.
    h->set_expervalidtime(static_cast<uint64_t>(nowMs() + 1000));
    deliver(list);
    auto& role = session::RoleProfileLink::get();
    EXPECT_EQ(role.addHeroLevel(kHero), 9u);
    EXPECT_EQ(role.heroTotalLevel(kHero), 4u);
    EXPECT_EQ(role.heroTotalLevel(12345), 0u);
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::TeamPanelCalls>::get().getHeroIdForEnhanceId(kHeroCard), kHero);
    int total = 0;
    EXPECT_TRUE(ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get().firstHeroTotalLevel(total));
    EXPECT_EQ(total, 4);
}

TEST_F(EnhanceLinks, ALocalFrameCarriesTheCarriedCards) {
    card(6000170, 100, 1);
    // The type 100 card and kSkin112 sit at the main site; kSkin113 and the hero card are owned
    // but not chosen, so neither may appear in the frame.
    sync({info(6000170, 1, 0), info(kSkin112, 1, 0), info(kSkin113, 1), info(kHeroCard, 1)});
    pto::logic::SHeroUpgradeList list;
    addHero(list, 1, 0, 6);
    deliver(list);
    BattleNet::Start();
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
    std::vector<BattleNet::LocalCommand> commands;
    auto* add = new pto::battle::COperateMessage__AddHero();
    // Only the hero id is set here. The level, the chosen skill and the skins checked below are
    // filled in while the commands are combined.
    add->set_heroid(kHero);
    commands.emplace_back(1, add);
    pto::battle::SFrameUpdate_Impl unit;
    BattleNet::Instance()->CombineAndRealeaseSubProtocols(&unit, commands);
    // Shut down before the checks, because a failed ASSERT returns at once and would leave the
    // connection running for later tests.
    BattleNet::Shutdown();
    ASSERT_EQ(unit.frames_size(), 1);
    ASSERT_EQ(unit.frames(0).cmdaddhero_size(), 1);
    const auto& hero = unit.frames(0).cmdaddhero(0);
    EXPECT_EQ(hero.herolv(), 6u);
    // The type 100 card travels as the chosen skill, 6000170 + 1, and stays out of the enhance
    // list read next.
    EXPECT_EQ(hero.chooseskill().enhanceeffect(0).effectid(), 6000171u);
    std::vector<uint32_t> ids;
    for (const auto& e : hero.enhance()) ids.push_back(e.enhanceeffect(0).effectid());
    // Only the skin chosen at the main site goes in.
    EXPECT_EQ(ids, std::vector<uint32_t>{kSkin112 + 1});
}

TEST_F(EnhanceLinks, TheLobbyAttachesAHolyPetByItsId) {
    auto pet = info(kPetS, 1, 0);
    site(pet, 1, kHolyA);
    sync({pet, info(kHolyA, 1), info(kHolyB, 1)});
    auto& lobby = korvo_util::Neighbour<data::EnhanceStoreNeighbour>::get();
    // The list holds every holy pet that fits, including the one already attached.
    EXPECT_EQ(lobby.getEnchanceSlaveIds(kPetS), (std::vector<int32_t>{kHolyA, kHolyB}));
    tresk::testsupport::asPressOf("the lobby", [&] { lobby.setEnchanceSlave(kPetS, 1, -1); });
    tresk::testsupport::asPressOf("the lobby",
                                  [&] { lobby.setEnchanceSlave(kPetS, 1, kHolyA); });  // attached already
    // Covers both presses above: neither an id of -1 nor the pet already on that site sends a
    // request.
    EXPECT_TRUE(takeSent<pto::logic::COperateEnhanceSite>().empty());
    // Site 2 has no pet yet, so this press must send exactly one request, naming kHolyB and the
    // site.
    tresk::testsupport::asPressOf("the lobby", [&] { lobby.setEnchanceSlave(kPetS, 2, kHolyB); });
    const auto sent = takeSent<pto::logic::COperateEnhanceSite>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attachenhanceid(), static_cast<uint32_t>(kHolyB));
    EXPECT_EQ(sent[0].optsite(), 2);
}

}  // namespace
