// The argument records: the whole family, and the constructors that take values.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <type_traits>
#include <vector>

#include "config/skill/FunctionRecords.h"
#include "events/LogicEventArgs.h"

namespace {

// The fold joins one check per type with &&. std::is_base_of_v also holds for a class and itself,
// so the is_same_v test is what keeps LogicEventArgs out of its own family. An empty pack folds to
// true, so the count below has to show that the list has entries.
template <typename... Records>
constexpr bool allAreRecords() {
    return ((std::is_base_of_v<LogicEventArgs, Records> && !std::is_same_v<LogicEventArgs, Records> &&
             std::has_virtual_destructor_v<Records> && std::is_default_constructible_v<Records>)&&...);
}

// Counts the positions in the pack, not distinct types: a record listed twice adds two.
template <typename... Records>
constexpr std::size_t countOf() {
    return sizeof...(Records);
}

// Expands to a bare, comma-separated template argument list, so it only fits between angle
// brackets. A new record belongs here, and the number in the count assertion must rise with it or
// the build stops.
#define TRESK_RECORDS                                                                                        \
    IntArgs, Int2Args, Int3Args, Int4Args, Int6Args, FloatArgs, StringArgs, IntArrayArgs, IntIntStringArgs,  \
        PointEventArgs, IntPointEventArgs, Int2PointEventArgs, CreateEntityEventArgs,                        \
        DestroyEntityEventArgs, SetPlayerNameEventArgs, KillEventArgs, LevelUpEventArgs,                     \
        HeroRebornEventArgs, HeroHurtEventArgs, HeroChangeColorEventArgs, HeroChangeColor2EventArgs,         \
        AddHeroEventArgs, HeroExpChangeArgs, HeroMaxEnergyChangeArgs, LeaveBattleEventArgs,                  \
        UpdateSkillIconEventArgs, HeroScoreLevelupEventArgs, HeroScoreChangeEventArgs, PlaySoundEventArgs,   \
        EntityFunctionEventArgs, ConformRandomSkillEventArgs, ContinuekillEventArgs, AIRestartEventArgs,     \
        CreateMushroomEventArgs, DestroyMushroomEventArgs, MatchStateArgs, HeroLeaveForOverScoreArgs,        \
        BattleQuickChatArgs, BattleChatArgs, SelectHeroArgs, LogicNetConnectCallBackArg, LoginCodeEventArgs, \
        EnhanceInfoUpdateEventArgs, EnhanceErrorCodeEventArgs, UpdateMushroomEventArgs,                      \
        UpdateSkillPointEventArgs, updateRankingListArgs, FriendInfoUpdateEventArgs, GetMessageEventArgs,    \
        GetSystemMessageEventArgs, QuitGroupRoomEventArgs, GroupMemberInfoEventArgs, GroupOpenEventArgs,     \
        GroupInviteEventArgs, UserGuideEventArgs, PraiseSuccessArgs, SevenDaysOpenArgs, ShopOpenArgs,        \
        ScreenshotFinishArgs, ShareFinishArgs, MushrromAdArgs, JewelBoxAdArgs, PetFightingAdArgs,            \
        AnniversaryWebShareArgs, SetMapUnitDataEventArgs, ClearMapUnitDataEventArgs,                         \
        EntityChangeOpacityEventArgs, UpdateCreativeWorkshopDataEventArgs

static_assert(countOf<TRESK_RECORDS>() == 68);
static_assert(allAreRecords<TRESK_RECORDS>());
// The base needs its own check because allAreRecords rejects it. Without a virtual destructor,
// deleting a derived record through a LogicEventArgs pointer would be undefined behaviour.
static_assert(std::has_virtual_destructor_v<LogicEventArgs>);

TEST(LogicEventArgs, ConstructorsTakeTheirValuesInFieldOrder) {
    const LoginCodeEventArgs login(3, "a", "b", "c", 9);
    EXPECT_EQ(login.code, 3);
    // Joining the texts checks content and order together: swapping the first two would give
    // "bac".
    EXPECT_EQ(login.text1 + login.text2 + login.text3, "abc");
    EXPECT_EQ(login.value, 9);

    const AnniversaryWebShareArgs share("t", "u", "i", "d");
    EXPECT_EQ(share.text1 + share.text2 + share.text3 + share.text4, "tuid");

    const std::vector<int32_t> list{5, 6, 7};
    // The list goes in by address and its elements must arrive in values. The null pointer below
    // must yield an empty vector instead of being read.
    const HeroLeaveForOverScoreArgs leave(1, 2, 3, 4, 5, 6, &list);
    EXPECT_EQ(leave.value1 + leave.value6, 7);
    EXPECT_EQ(leave.values, list);
    EXPECT_TRUE(HeroLeaveForOverScoreArgs(1, 2, 3, 4, 5, 6, nullptr).values.empty());

    // The input is deliberately unsorted, so a conversion from list to vector that sorted or
    // reversed it would fail.
    EXPECT_EQ(IntArrayArgs(std::list<int32_t>{4, 2, 9}).values, (std::vector<int32_t>{4, 2, 9}));
    EXPECT_TRUE(IntArrayArgs(std::list<int32_t>{}).values.empty());
}

TEST(LogicEventArgs, CopiesKeepTheirOwnTexts) {
    // The originals live on the heap so that they can be destroyed before the copies are read. A
    // copy that only pointed at the original's text would then be reading freed memory.
    auto fired = std::make_unique<HeroScoreLevelupEventArgs>(7, 2, HeroScoreLevelupEventArgs::kRemovePanel,
                                                             "f2", "f3", "s1", "s2", "s3");
    const HeroScoreLevelupEventArgs kept(*fired);
    auto killFired = std::make_unique<ContinuekillEventArgs>(4, 3, "killer", "killed", 10, 11);
    const ContinuekillEventArgs killKept(*killFired);
    fired.reset();
    killFired.reset();

    EXPECT_EQ(kept.entityKey, 7);
    EXPECT_EQ(kept.scoreLevel, 2);
    // The kRemovePanel argument ends up as the text in slot 0, and "f2" and "f3" fill slots 1 and
    // 2. The three "s" texts form the second group.
    EXPECT_EQ(kept.firstTexts[0], "[RemovePanel]");
    EXPECT_EQ(kept.firstTexts[2], "f3");
    EXPECT_EQ(kept.secondTexts[0], "s1");
    EXPECT_EQ(killKept.killerKey, 4);
    EXPECT_EQ(killKept.killCount, 3);
    EXPECT_EQ(killKept.killerName, "killer");
    EXPECT_EQ(killKept.killedName, "killed");
    EXPECT_EQ(killKept.value2, 11);
}

// The colour record points at the colour function's config: both declarations must agree,
// or the first file that includes both fails to build.
TEST(LogicEventArgs, ColourRecordPointsAtItsFunctionConfig) {
    // Declared before args, so it outlives the record that stores its address.
    const config::skill::FunctionChangeColor function{};
    HeroChangeColorEventArgs args;
    EXPECT_EQ(args.key1, -1);
    EXPECT_EQ(args.key2, -1);
    args.config = &function;
    EXPECT_EQ(args.config, &function);
}

}  // namespace
