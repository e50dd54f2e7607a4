// Hostile frame units against seated heroes, on the sample root's battle (its heroes walk
// while the stick is held and attack on the buttons): four players join by their own add-hero
// operations, then the input's bytes build frame units of every operation kind, the seats
// mostly the seated ones and every field at the edges of its type, each unit applied before a
// world step, in a single game or a networked battle as the first byte says. A networked
// battle may take its units from the battle connection instead: the server's own values at
// their edges too (its frame rate, where a message starts, runs of empty frames, its frame
// counts, pongs), the frames the connection releases applied a few at a time. The relay hands
// one player's operations to every client, so the input is played twice from a fresh world
// and the two must end in the same state.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "battle/battle.pb.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/match/StateDigest.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"
#include "mapinfo/SMapInfo.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "session/BattleNet.h"

namespace {

using battlefuzz::Script;
using namespace pto::battle;

constexpr int kMap = 1001;             // the runner's battle
constexpr int kHero = 3000000;         // joins without a skin
constexpr int kSeats = 4;
constexpr int kMaxUnits = 120;
constexpr int kDigestEvery = 15;
constexpr int kSummon = 10072;  // the sample's summon function
constexpr int kState = 10000;   // the sample's state

uint32_t u32(Script& s) {
    static const uint32_t edges[] = {0u,   1u,   2u,    3u,          17u,         18u,         89u,         90u,
                                     101u, 102u, 3601u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu, 3000000u};
    switch (s.small(4)) {
        case 0: return edges[s.small(16)];
        case 1: return static_cast<uint32_t>(s.word());
        default: return static_cast<uint32_t>(s.small(100));
    }
}
int32_t s32(Script& s) {
    static const int32_t edges[] = {0, -1, 1, -2, 88, 89, 90, 91, 180, 359, 360, INT32_MAX, INT32_MIN, INT32_MIN + 1,
                                    INT32_MAX - 1, 536870912};
    switch (s.small(4)) {
        case 0: return edges[s.small(16)];
        case 1: return s.word();
        default: return s.small(100) - 10;
    }
}
// Mostly a seated player, sometimes one nobody holds.
uint32_t seat(Script& s) { return s.small(4) == 0 ? u32(s) : static_cast<uint32_t>(1 + s.small(kSeats)); }
std::string text(Script& s) {
    static const char* const texts[] = {"",         "7",         "-1",          "2147483648", "-2147483649",
                                        "99999999999999999999", "-end", "-addskill 400040020", "-addskill 99999999999",
                                        "-teamend", "-teamend 2147483647", "-teamend -2147483648", "-addskill"};
    return texts[s.small(13)];
}
std::string bytes(Script& s, int most) {
    std::string out;
    for (int n = s.small(most + 1); n > 0; --n) out.push_back(static_cast<char>(s.byte()));
    return out;
}

template <class Op>
Op* keyed(Op* op, Script& s) {
    op->set_number(u32(s));
    op->set_playerindex(seat(s));
    return op;
}

void effects(pto::room::Enhance* e, Script& s) {
    for (int n = s.small(4); n > 0; --n) {
        auto* x = e->add_enhanceeffect();
        x->set_effectid(u32(s));
        x->set_effectper(s32(s));
    }
}

// A saved level as a PvE hero carries it: every number at an edge.
std::string levelData(Script& s) {
    if (s.small(4) == 0) return bytes(s, 24);
    pto::room2::LevelSaveData d;
    d.set_entityindex(s32(s));
    d.set_camp(s32(s));
    d.set_level(s.small(3) == 0 ? s32(s) : 1 + s.small(3));
    d.set_exp(s32(s));
    d.set_score(s32(s));
    d.set_scorelevel(s32(s));
    d.set_maxblood(s32(s));
    d.set_blood(s32(s));
    d.set_speed(s32(s));
    d.set_energy(s32(s));
    d.set_maxenergy(s32(s));
    d.set_maxexp(s32(s));
    d.set_itemskill(s32(s));
    d.set_bodyscale(s32(s));
    for (int n = s.small(3); n > 0; --n) d.add_customvaluelist(s32(s));
    // Now and then more carried states and summons than a saved level brings back.
    for (int n = s.small(8) == 0 ? 300 : s.small(3); n > 0; --n)
        d.add_itembufflist(s.small(2) ? kState : s32(s));
    for (int n = s.small(8) == 0 ? 40 : s.small(2); n > 0; --n) {
        pto::room2::LevelSaveData* summoned = d.add_summonlist();
        summoned->set_summonid(s.small(2) ? kSummon : s32(s));
        summoned->set_entityindex(s32(s));
        summoned->set_camp(s32(s));
    }
    d.mutable_skillconfig()->set_configid(s32(s));
    for (int n = s.small(3); n > 0; --n) d.mutable_skillconfig()->add_selectedskilllist(s32(s));
    return d.SerializePartialAsString();
}

void addHero(SFrameUpdate* f, uint32_t number, uint32_t at, uint32_t team) {
    auto* op = f->add_cmdaddhero();
    op->set_number(number);
    op->set_playerindex(at);
    op->set_heroid(kHero);
    op->set_teamindex(team);
    op->mutable_playerinfo()->set_nickname("p" + std::to_string(at));
    op->mutable_playerinfo()->set_accountid("a" + std::to_string(at));
}

// One operation of the kind the script names, its fields from the script.
void operation(SFrameUpdate* f, Script& s) {
    switch (s.small(18)) {
        case 0: keyed(f->add_cmdmove(), s)->set_thumbnaildir(s32(s)); break;
        case 1: keyed(f->add_cmdnormalattack(), s); break;
        case 2: {
            auto* op = keyed(f->add_cmdskill(), s);
            op->set_skillindex(s.small(2) ? static_cast<uint32_t>(s.small(20)) : u32(s));
            if (s.small(3)) op->set_thumbnaildir(s32(s));
            break;
        }
        case 3: keyed(f->add_cmdaddskill(), s)->set_skillid(s.small(2) ? static_cast<uint32_t>(s.small(5)) : u32(s)); break;
        case 4: keyed(f->add_gmcommand(), s)->set_commandstring(text(s)); break;
        case 5: keyed(f->add_disconnectevent(), s)->set_disconnect(s.small(2) == 0); break;
        case 6: {
            auto* op = keyed(f->add_cmdbattlechat(), s);
            op->set_camp(u32(s));
            op->set_chatmsg(text(s));
            if (s.small(4)) op->set_chattype(static_cast<ChatType>(1 + s.small(3)));
            op->set_fasttipstype(u32(s));
            if (s.small(2)) op->set_extramparm(bytes(s, 6));
            break;
        }
        case 7: {
            auto* op = keyed(f->add_cmdaddhero(), s);
            op->set_heroid(s.small(2) ? static_cast<uint32_t>(kHero) : u32(s));
            op->set_teamindex(s.small(2) ? static_cast<uint32_t>(s.small(4)) : u32(s));
            op->set_herolv(u32(s));
            for (int n = s.small(3); n > 0; --n) effects(op->add_enhance(), s);
            for (int n = s.small(4); n > 0; --n) effects(op->add_choosepet(), s);
            if (s.small(2)) effects(op->mutable_chooseskill(), s);
            auto* info = op->mutable_playerinfo();
            info->set_nickname(text(s));
            info->set_accountid(text(s));
            info->set_headicon(u32(s));
            info->set_viplvl(s32(s));
            info->set_nationalflag(s32(s));
            if (s.small(2)) op->set_pvedata(levelData(s));
            if (s.small(4) == 0) op->set_pvebringdata(bytes(s, 16));
            break;
        }
        case 8: keyed(f->add_cmdrevive(), s); break;
        case 9: keyed(f->add_cmdenternextbattle(), s); break;
        case 10: keyed(f->add_cmdleavebattle(), s); break;
        case 11: keyed(f->add_cmdenterroomlimit(), s); break;
        case 12: keyed(f->add_cmdroomend(), s); break;
        case 13: {
            auto* op = keyed(f->add_cmdprepareend(), s);
            if (s.small(2)) op->set_lastpreparetime(u32(s));
            break;
        }
        case 14: keyed(f->add_cmdroominvalid(), s); break;
        case 15: {
            auto* op = keyed(f->add_cmdselecthero(), s);
            op->set_heroselectid(u32(s));
            op->set_herolv(u32(s));
            op->set_nickname(text(s));
            op->set_teamindex(u32(s));
            op->set_chooseskillid(u32(s));
            for (int n = s.small(3); n > 0; --n) op->add_choosepetid(u32(s));
            break;
        }
        case 16: keyed(f->add_cmdopenmic(), s)->set_camp(u32(s)); break;
        default: keyed(f->add_cmdchangepet(), s)->set_petindex(u32(s)); break;
    }
}

// The battle server's side of a networked battle: what it sets goes through the connection's
// receive path, and the frame units come out of it.
class Server {
public:
    explicit Server(Script& s) : s_(s), net_(BattleNet::Instance()) {
        net_->Close(0, false);
        net_->ResetBeforeConnect();
        net_->ResetData();
        int stale = 0;
        net_->takeServerFrame(stale);
        enter();
        net_->setHasSendCBattleReady(s_.small(4) != 0);  // else the frames wait a while
    }
    ~Server() { net_->Close(0, false); }

    // The unit's frames in one frame message, with the server's values around them.
    void send(SFrameUpdate_Impl& unit) {
        SFrameMessage m;
        const uint32_t start = s_.small(8) == 0 ? u32(s_) : next_;
        m.set_startframe(start);
        m.set_maxnumber(u32(s_));
        uint64_t count = 0;
        for (int i = 0; i < unit.frames_size(); ++i) {
            if (s_.small(4) == 0) {
                const uint32_t run = emptyRun();
                m.add_messages()->set_wframe(run);
                count += run;
            }
            m.add_messages()->mutable_cframe()->CopyFrom(unit.frames(i));
            count += 1;
        }
        feed(10, m);
        if (start == next_ && count <= UINT32_MAX - start) next_ = static_cast<uint32_t>(start + count);
        switch (s_.small(8)) {
            case 0: {
                SServerFrame f;
                f.set_serverframe(u32(s_));
                feed(13, f);
                break;
            }
            case 1: {
                Ping pong;
                pong.set_timestamp(s_.small(2) ? static_cast<uint64_t>(u32(s_)) : ~uint64_t{0} - u32(s_));
                feed(0, pong);
                break;
            }
            case 2: enter(); break;  // a later stage's entry
            case 3: net_->setHasSendCBattleReady(true); break;
            default: break;
        }
        int frame = 0;
        if (net_->takeServerFrame(frame) && (frame < 0 || frame > BattleNet::kMaxServerLogicFrame)) {
            std::fprintf(stderr, "seated_frames: the server's frame %d is past its bound\n", frame);
            std::abort();
        }
    }
    // A few of the units the connection released, in order, to apply.
    std::vector<BattleNet::Unit> take() {
        std::vector<BattleNet::Unit> units;
        net_->FetchProtocols(units, static_cast<std::size_t>(1 + s_.small(3)));
        return units;
    }

private:
    uint32_t emptyRun() {
        static const uint32_t runs[] = {
            0u, 1u, 2u, 3u, 29u, BattleNet::kMaxEmptyRun, BattleNet::kMaxEmptyRun + 1u, 0xffffffffu};
        return s_.small(4) == 0 ? runs[s_.small(8)] : static_cast<uint32_t>(s_.small(4));
    }
    void enter() {
        static const uint32_t rates[] = {0u,   1u,   29u,  30u,  60u,         90u,
                                         299u, 300u, 329u, 330u, 0x7fffffffu, 0xffffffffu};
        auto* e = new pto::room::SEnterBattle();
        e->set_seed(1);
        e->set_battlestage(1);
        e->set_serverframe(u32(s_));
        e->set_framepersecond(s_.small(2) ? 30u * static_cast<uint32_t>(1 + s_.small(3))
                                          : rates[s_.small(12)]);
        e->set_gamelimittime(60);
        feed(103, pto::StockMessage<pto::room::SEnterBattle>(e));
        net_->ProcessNonFrameProtocols();
        const int32_t perLogic = net_->m_framesPerLogicFrame.load();
        if (perLogic < 1 || perLogic > BattleNet::kMaxFramesPerLogicFrame) {
            std::fprintf(stderr, "seated_frames: %d server frames a logic frame for a rate of %u\n", perLogic,
                         e->framepersecond());
            std::abort();
        }
    }
    // As the connection's handling of what the server sent: a frame message's acknowledgement
    // goes out in it.
    void feed(int id, const pto::Message& m) {
        const std::string bytes = std::string(1, static_cast<char>(id)) + m.SerializePartialAsString();
        tresk::testsupport::asHandlingOf(m.GetTypeName(), [this, &bytes] {
            net_->handlePacket(engine::doors::key(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        });
    }

    Script& s_;
    BattleNet* net_;
    uint32_t next_ = 1;
};

// The input played once on a fresh world: the state digest every few units and at the end.
std::vector<std::string> play(const uint8_t* data, size_t size) {
    Script s{data, size};
    const uint8_t head = s.byte();
    auto events = std::make_unique<LogicEventSystem>();
    match_rules::install();
    match_rules::beginBattle();
    RandNum::Instance().Initialize(static_cast<int>(head) + 1, false);
    SMapInfo map(kMap);
    CBattleSceneManager::Instance()->InitBattleScene(map.GetParseValue("A_I_SceneList"), 1, false);
    BattleManager::InitData init;
    init.isSingleGame = (head & 1) == 0;
    init.hasAI = (head & 2) != 0;
    init.mapInfo = &map;
    BattleManager* bm = BattleManager::create(init);
    bm->init();
    battlefuzz::checkTreeOrder(bm);
    std::vector<pto::room::AIInfo> ai;
    bm->enterBattle(nullptr, ai, map.GetMapType(), map.GetRoomType(), 1);
    MatchClock::Instance().setTime(0.0f, 0.0f, 60.0f, 0.0f);

    BattleFieldController controller;
    std::vector<std::string> digests;
    {
        SFrameUpdate_Impl seating;
        SFrameUpdate* f = seating.add_frames();
        for (int at = 1; at <= kSeats; ++at) addHero(f, 2u, static_cast<uint32_t>(at), static_cast<uint32_t>(1 + at % 2));
        controller.handleFrameUpdate(seating);
        bm->updateSingleFrame();
    }
    std::unique_ptr<Server> server;
    if (!init.isSingleGame && (head & 4) != 0) server = std::make_unique<Server>(s);
    for (int unit = 0; unit < kMaxUnits && s.more(); ++unit) {
        SFrameUpdate_Impl u;
        for (int frames = 1 + s.small(2); frames > 0; --frames) {
            SFrameUpdate* f = u.add_frames();
            for (int n = s.small(6); n > 0; --n) operation(f, s);
        }
        if (server) {
            server->send(u);
            for (BattleNet::Unit& out : server->take()) {
                const std::unique_ptr<pto::Message> owned(out.message);
                if (auto* impl = pto::message_cast<SFrameUpdate_Impl>(out.message))
                    controller.handleFrameUpdate(*impl);
            }
        } else {
            controller.handleFrameUpdate(u);
        }
        for (int steps = 1 + s.small(3); steps > 0; --steps) bm->updateSingleFrame();
        if (unit % kDigestEvery == 0) digests.push_back(FormatDigest(ComputeStateDigest(*bm)));
    }
    digests.push_back(FormatDigest(ComputeStateDigest(*bm)));
    server.reset();
    battlefuzz::endMatch(bm);
    return digests;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = [] {
        fuzzsupport::quietLogs();
        google::protobuf::SetLogHandler(nullptr);  // saved data that does not parse
        engine::FileUtils::getInstance().setResourceRoot(TRESK_SOURCE_DIR + "/res");
        pto::PtoRegistry::initRegistry();
        BattleNet::Start();
        if (!InitConfigData::init()) {
            std::fprintf(stderr, "seated_frames: the sample tables did not load\n");
            std::abort();
        }
        return true;
    }();
    (void)loaded;
    if (size < 1 || size > 4096) return 0;
    const std::vector<std::string> first = play(data, size);
    const std::vector<std::string> second = play(data, size);
    if (first != second) {
        for (std::size_t i = 0; i < first.size() && i < second.size(); ++i)
            if (first[i] != second[i]) {
                std::fprintf(stderr, "seated_frames: digest %zu differs between two plays:\n  %s\n  %s\n", i,
                             first[i].c_str(), second[i].c_str());
                break;
            }
        std::abort();
    }
    return 0;
}
