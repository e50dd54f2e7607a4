// The event system as a whole: its 324 sets, their ids and where they live.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "events/LogicEventSystem.h"

namespace {

// Each list macro expands the macro it is given once per set, so this body becomes one push_back
// per set. Value sets contribute their address and pointer sets the pointer itself, with all value
// sets first. The pointers are good only while the system lives.
std::vector<LogicEventSet*> setsInMemberOrder(LogicEventSystem& system) {
    std::vector<LogicEventSet*> sets;
#define TRESK_ADD_VALUE_SET(name, kind) sets.push_back(&system.name);
#define TRESK_ADD_POINTER_SET(name, kind) sets.push_back(system.name);
    TRESK_LOGIC_EVENT_SETS_BY_VALUE(TRESK_ADD_VALUE_SET)
    TRESK_LOGIC_EVENT_SETS_BY_POINTER(TRESK_ADD_POINTER_SET)
#undef TRESK_ADD_VALUE_SET
#undef TRESK_ADD_POINTER_SET
    return sets;
}

std::vector<int32_t> idsOf(const std::vector<LogicEventSet*>& sets) {
    std::vector<int32_t> ids;
    for (const LogicEventSet* s : sets) {
        ids.push_back(s->GetId());
    }
    return ids;
}

struct FirstSystem {
    std::vector<int32_t> memberIds;
    std::vector<int32_t> listIds;
};

// Built during static initialisation, before any test: the first system of the process, the
// only one whose sets start at id 0, since the id counter is never reset.
const FirstSystem g_firstSystem = [] {
    // This system is destroyed when the lambda returns and its sets go with it, so only the id
    // numbers are copied out.
    LogicEventSystem system;
    return FirstSystem{idsOf(setsInMemberOrder(system)), idsOf(system.GetAllEventSets())};
}();

TEST(LogicEventSystem, FirstSystemHasIdsZeroTo309InMemberOrder) {
    std::vector<int32_t> expected(LogicEventSystem::kSetCount);
    // Fills 0, 1, 2 and so on up to kSetCount - 1. Both the member order and the system's own list
    // must match it, so a set missing from the list or out of place shows up.
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(g_firstSystem.memberIds, expected);
    EXPECT_EQ(g_firstSystem.listIds, expected);
}

TEST(LogicEventSystem, LaterSystemsContinueTheCounter) {
    LogicEventSystem first;
    const std::vector<int32_t> firstIds = idsOf(setsInMemberOrder(first));
    std::vector<int32_t> expected(LogicEventSystem::kSetCount);
    // Other tests may have built systems before this one, so the start is read from the first set
    // instead of fixed. What is checked is that the ids run on without a gap.
    std::iota(expected.begin(), expected.end(), firstIds.front());
    // The first system used up ids 0 to kSetCount - 1, so a later one can start no lower than
    // kSetCount.
    EXPECT_GE(firstIds.front(), static_cast<int32_t>(LogicEventSystem::kSetCount));
    EXPECT_EQ(firstIds, expected);
}

TEST(LogicEventSystem, HoldsValueSetsInsideAndPointerSetsOnTheHeap) {
    auto system = std::make_unique<LogicEventSystem>();
    EXPECT_EQ(Singleton<LogicEventSystem>::ms_Singleton, system.get());

    const std::vector<LogicEventSet*> sets = setsInMemberOrder(*system);
    ASSERT_EQ(sets.size(), 324u);
    EXPECT_EQ(system->GetAllEventSets(), sets);
    const auto* begin = reinterpret_cast<const unsigned char*>(system.get());
    const auto* end = begin + sizeof(LogicEventSystem);
    // A set held by value has an address within the system's own bytes, while a heap set lies
    // outside them. Index 236 is the last value set and must be inside; 237, the first pointer
    // set, must be outside.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(sets[i]);
        const bool inside = p >= begin && p < end;
        EXPECT_EQ(inside, i < LogicEventSystem::kValueSetCount) << "set " << i;
    }
    EXPECT_EQ(sets[0], &system->EntityCreate);
    EXPECT_EQ(sets[236], &system->BindPhoneResult);
    EXPECT_EQ(sets[237], system->PetEggContinue);
    EXPECT_EQ(sets[306], system->ActivityListChange);
    EXPECT_EQ(sets[307], system->MapRankNotice);
    EXPECT_EQ(sets[308], system->ViewedRoleUpdate);
    EXPECT_EQ(sets[309], system->StoreAnswer);
    EXPECT_EQ(sets[310], system->RealNameStatus);
    EXPECT_EQ(sets[311], system->NewsTipsChange);
    EXPECT_EQ(sets[312], system->CustomMapRankUpdate);
    EXPECT_EQ(sets[313], system->SettingsChanged);
    EXPECT_EQ(sets[314], system->InviteRewardUpdate);
    EXPECT_EQ(sets[315], system->MatchAreaUpdate);
    EXPECT_EQ(sets[316], system->SlotMachineChange);
    EXPECT_EQ(sets[317], system->TeamInvitesChange);
    EXPECT_EQ(sets[318], system->SessionResumed);
    EXPECT_EQ(sets[319], system->PraiseOfferUpdate);
    EXPECT_EQ(sets[320], system->PetSweepUpdate);
    EXPECT_EQ(sets[321], system->UserGuidePartUpdate);
    EXPECT_EQ(sets[322], system->MatchSummaryUpdate);
    EXPECT_EQ(sets[323], system->ShownEquipmentUpdate);
    EXPECT_EQ(sets[9], &system->CreatorProfileUpdate);

    // From here the pointers in sets dangle, and only the singleton may be looked at: the
    // destructor must have cleared it.
    system.reset();
    EXPECT_EQ(Singleton<LogicEventSystem>::ms_Singleton, nullptr);
}

}  // namespace
