/*
 * Checks the frames a local battle makes out of the player's own operations, with no server
 * involved. Queued operations are turned into one SFrameUpdate by ProcessLocalProtocol and taken
 * out again with FetchProtocols, and the tests compare the bytes or the parsed fields.
 * FakeEnhances stands in for the enhancement store when a hero is added. The last test skips the
 * queue and combines operations for given seats directly.
 */
#include "tests/battlenet/BattleNetFixture.h"

namespace battlenettest {
namespace {

using Records = std::vector<session::EnhanceQueryLink::Record>;

// Nearly every id here is distinct, so the test can tell from an effect id which query and which
// type it came from. Types not listed answer 0 or an empty list.
struct FakeEnhances : session::EnhanceQueryLink {
    int GetMainChooseId(int type) override {
        if (type == 100) return 5001;
        if (type == 105) return 6001;
        if (type == 102) return 7002;
        return 0;
    }
    Records GetChooseEnhanceInfos(int type) override {
        if (type == 105) {
            Record pet;
            pet.levelSkillId = 8100;
            pet.level = 2;
            // The trial level is above the owned level 2 and enoughStarCard is set, so the trial
            // skill 8400 is expected and not 8100.
            pet.trialLevel = 4;
            pet.trialSkillId = 8400;
            pet.enoughStarCard = true;
            pet.attached = {{901, 50}};
            return {pet};
        }
        if (type == 107) {
            Record r;
            r.levelSkillId = 10700;
            return {r};
        }
        return {};
    }
    Records GetEnhanceInfos(int type) override {
        if (type != 1) return {};
        Record on, off;
        on.level = 3;
        on.levelCount = 3;  // limited to level 2, still above 0
        on.levelSkillId = 1300;
        // Level 0 keeps this record out of the hero's enhancements: 1000 must not appear in the
        // result.
        off.level = 0;
        off.levelCount = 5;
        off.levelSkillId = 1000;
        return {on, off};
    }
    std::optional<Record> FindEnhanceInfoByID(int id) override {
        if (id != 7002) return std::nullopt;
        Record r;
        // The attached effect is expected as an entry of its own, right after 7002.
        r.attached = {{7100, 30}};
        return r;
    }
    int lastEnhanceType() override { return 107; }
};

class LocalFrameTest : public BattleNetTest {
protected:
    void SetUp() override {
        BattleNetTest::SetUp();
        presence.local = true;
        // The last two arguments are the player index and the camp, which the local frames carry
        // since no server assigns them.
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
    }

    // One logic frame: the unit's bytes.
    std::string frameBytes() {
        // One call makes one unit even when nothing was queued. The fetched messages belong to the
        // caller, so they are deleted here.
        net()->ProcessLocalProtocol();
        std::vector<BattleNet::Unit> units;
        EXPECT_EQ(net()->FetchProtocols(units), 1);
        std::string out;
        for (auto& u : units) {
            EXPECT_EQ(u.id, 98);
            if (auto* impl = pto::message_cast<pto::battle::SFrameUpdate_Impl>(u.message))
                out = impl->SerializePartialAsString();
            delete u.message;
        }
        return out;
    }
    static pto::battle::SFrameUpdate parseFrame(const std::string& bytes) {
        pto::battle::SFrameUpdate_Impl impl;
        EXPECT_TRUE(impl.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_EQ(impl.frames_size(), 1);
        // An empty frame is returned when parsing gave none, since frames(0) would be out of
        // range. ASSERT macros cannot be used in a function that returns a value.
        return impl.frames_size() > 0 ? impl.frames(0) : pto::battle::SFrameUpdate();
    }
};

TEST_F(LocalFrameTest, MoveFrameBytesAndNumbering) {
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_thumbnaildir(5);
    EXPECT_TRUE(queue(move, true));
    // Frames: one SFrameUpdate holding CmdMove {Number 2, PlayerIndex 1, ThumbnailDir 5 zigzag}.
    EXPECT_EQ(frameBytes(), std::string("\x0a\x05\x0a\x03\x02\x01\x0a", 7));
    // A frame without operations is one empty frame.
    EXPECT_EQ(frameBytes(), std::string("\x0a\x00", 2));
    EXPECT_TRUE(queue(new pto::battle::COperateMessage__Revive(), true));
    // Numbers go up by two for each operation, and the empty frame in between used none: the move
    // had 2, so the revive has 4.
    EXPECT_EQ(parseFrame(frameBytes()).cmdrevive(0).number(), 4u);
    // A rerun numbers from the start again.
    net()->ResetData();
    auto* again = new pto::battle::COperateMessage__ThumbnailMove();
    again->set_thumbnaildir(5);
    queue(again, true);
    EXPECT_EQ(frameBytes(), std::string("\x0a\x05\x0a\x03\x02\x01\x0a", 7));
}

TEST_F(LocalFrameTest, ConversionsKeepFieldsAndSkipControlOperations) {
    auto* use = new pto::battle::COperateMessage__UseSkill();
    use->set_skillindex(2);
    // A negative direction checks that the sign survives both the conversion and the serialized
    // form.
    use->set_thumbnaildir(-3);
    queue(use, true);
    auto* chat = new pto::battle::COperateMessage__BattleChat();
    chat->set_camp(2);
    chat->set_chatmsg("hi");
    queue(chat, true);
    auto* gm = new pto::battle::COperateMessage__GMCommand();
    gm->set_commandstring("god");
    queue(gm, true);
    queue(new pto::battle::COperateMessage__OpenMic(), true);
    // The acknowledgement takes a number like the others but is not put in the frame. Its thread
    // is joined before the next operation is queued, which fixes the order: skill 2, chat 4,
    // command 6, microphone 8, acknowledgement 10, pet 12.
    auto* ack = new pto::battle::COperateMessage__FrameMessageACK();
    ack->set_ackframe(3);
    // The loop thread acknowledges, on its own.
    std::thread([ack] { net()->SendCmd(ack, true); }).join();
    auto* pet = new pto::battle::COperateMessage__ChangePet();
    pet->set_petindex(1);
    queue(pet, true);

    const auto f = parseFrame(frameBytes());
    ASSERT_EQ(f.cmdskill_size(), 1);
    EXPECT_EQ(f.cmdskill(0).number(), 2u);
    EXPECT_EQ(f.cmdskill(0).playerindex(), 1u);
    EXPECT_EQ(f.cmdskill(0).skillindex(), 2u);
    EXPECT_EQ(f.cmdskill(0).thumbnaildir(), -3);
    ASSERT_EQ(f.cmdbattlechat_size(), 1);
    EXPECT_EQ(f.cmdbattlechat(0).camp(), 2u);
    EXPECT_EQ(f.cmdbattlechat(0).chatmsg(), "hi");
    // An optional field left unset on the operation must stay unset, not arrive as a default
    // value.
    EXPECT_FALSE(f.cmdbattlechat(0).has_fasttipstype());
    EXPECT_EQ(f.gmcommand(0).commandstring(), "god");
    // The queued message never had a camp set; the conversion fills it in.
    EXPECT_EQ(f.cmdopenmic(0).camp(), 1u);
    EXPECT_EQ(f.cmdchangepet(0).number(), 12u);  // the acknowledgement took 10, unconverted
    EXPECT_EQ(f.cmdchangepet(0).petindex(), 1u);
}

TEST_F(LocalFrameTest, AddHeroWithoutStoresIsTestPlayerOne) {
    // Player index 3 is given so that the fallback shows: without stores the hero still gets index
    // 1, while the team does come from the last argument, 2.
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 3, 2);
    auto* add = new pto::battle::COperateMessage__AddHero();
    add->set_heroid(11);
    queue(add, true);
    const auto f = parseFrame(frameBytes());
    ASSERT_EQ(f.cmdaddhero_size(), 1);
    const auto& h = f.cmdaddhero(0);
    EXPECT_EQ(h.playerindex(), 1u);
    EXPECT_EQ(h.teamindex(), 2u);
    EXPECT_EQ(h.heroid(), 11u);
    EXPECT_EQ(h.playerinfo().nickname(), "test");
    EXPECT_EQ(h.enhance_size(), 0);
    EXPECT_FALSE(h.playerinfo().monthlycard());
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
}

TEST_F(LocalFrameTest, AddHeroEnhancesFromTheStore) {
    FakeEnhances store;
    session::EnhanceQueryLink::swap(&store);
    presence.petMap = 1;
    auto* add = new pto::battle::COperateMessage__AddHero();
    add->set_heroid(11);
    queue(add, true);
    const auto h = parseFrame(frameBytes()).cmdaddhero(0);
    // The store is a local object, so the link must let go of it before the test returns. Doing so
    // ahead of the ASSERT lines covers an early return as well.
    session::EnhanceQueryLink::install(nullptr);

    EXPECT_EQ(h.chooseskill().enhanceeffect(0).effectid(), 5001u);
    ASSERT_EQ(h.choosepet_size(), 1);
    ASSERT_EQ(h.choosepet(0).enhanceeffect_size(), 2);
    EXPECT_EQ(h.choosepet(0).enhanceeffect(0).effectid(), 8400u);  // trial level wins
    EXPECT_EQ(h.choosepet(0).enhanceeffect(1).effectid(), 901u);
    EXPECT_EQ(h.choosepet(0).enhanceeffect(1).effectper(), 50);
    std::vector<uint32_t> ids;
    for (const auto& e : h.enhance()) ids.push_back(e.enhanceeffect(0).effectid());
    // The order is part of the check: 1300 from the type 1 records, 7002 as the main choice of
    // type 102, 7100 attached to it, and 10700 from the chosen records of type 107.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1300, 7002, 7100, 10700}));
}

TEST_F(LocalFrameTest, ScriptedSeatsReplaceTheLocalFrame) {
    auto* impl = new pto::battle::SFrameUpdate_Impl();
    std::vector<BattleNet::LocalCommand> pairs;
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_number(7);
    move->set_thumbnaildir(1);
    // The first value is the seat, which becomes the operation's player index. The number 7 set
    // above is kept, not replaced by the local count.
    pairs.emplace_back(4, move);
    pairs.emplace_back(2, new pto::battle::COperateMessage__NormalAttack());
    // The call takes over the operations and empties the list, so the test does not delete them.
    net()->CombineAndRealeaseSubProtocols(impl, pairs);
    EXPECT_TRUE(pairs.empty());
    // The combined message enters under id 98, the id local frames have, and is fetched like one
    // of them.
    net()->processProtocol(engine::doors::key(), {98, impl});
    std::vector<BattleNet::Unit> units;
    ASSERT_EQ(net()->FetchProtocols(units), 1);
    auto* got = pto::message_cast<pto::battle::SFrameUpdate_Impl>(units[0].message);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->frames(0).cmdmove(0).playerindex(), 4u);
    EXPECT_EQ(got->frames(0).cmdmove(0).number(), 7u);
    EXPECT_EQ(got->frames(0).cmdnormalattack(0).playerindex(), 2u);
    delete units[0].message;
}

}  // namespace
}  // namespace battlenettest
