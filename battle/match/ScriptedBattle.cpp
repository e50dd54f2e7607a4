/*
 * Runs one seeded battle from set-up to result. A successful start builds the global match
 * objects, registers two end-of-match callbacks and sets running_; stop takes these down again and
 * does nothing while running_ is false. In between, logicFrame is the step: it gets a frame unit
 * from a source or from botUnit, hands it to the controller, advances the world and records why
 * the battle ended. renderStep and runToEnd are loops around it. The callbacks, the frame limit or
 * an exhausted source set gameOver_, after which logicFrame returns at once.
 */
#include "battle/match/ScriptedBattle.h"

#include "battle/battle.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/StateDigest.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"

using namespace pto::battle;

namespace {
// Periods in logic frames. A seat moves when frame + 5 * seat is a multiple of 12 and attacks when
// frame + 7 * seat is a multiple of 20, which staggers the seats: seat 1 moves on frames 7, 19, 31
// and attacks on 13, 33; seat 2 moves on 2, 14 and attacks on 6, 26.
constexpr int kMoveEvery = 12;
constexpr int kAttackEvery = 20;
}  // namespace

ScriptedBattle::ScriptedBattle() = default;

ScriptedBattle::~ScriptedBattle() { stop(); }

bool ScriptedBattle::start(const Config& config) {
    stop();
    config_ = config;
    rng_ = BotRandom(config.seed * 2654435761u + 1u);
    // One operation counter per seat, slot 0 included: 6 heroes give 7 slots, and a negative count
    // still leaves slot 0.
    numbers_.assign(static_cast<std::size_t>(std::max(0, config.heroes)) + 1, 0u);
    progress_.clear();
    frame_ = 0;
    localAccum_ = 0.0f;
    gameOver_ = false;
    end_ = End::None;

    SMapInfo map(config.mapId);
    if (!map.gameOpenConfig()) {
        engine::log("scripted battle: map %d has no row; no battle", config.mapId);
        return false;
    }
    if (!zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(config.heroEntity)) {
        engine::log("scripted battle: hero entity %d has no row; no battle", config.heroEntity);
        return false;
    }
    match_rules::install();
    match_rules::beginBattle();
    // Seeded before the scene and the world are made, so any draw they take already comes from
    // this battle's seed.
    RandNum::Instance().Initialize(static_cast<int>(config.seed), false);
    if (!CBattleSceneManager::Instance()->InitBattleScene(map.GetParseValue("A_I_SceneList"), 1, false)) {
        engine::log("scripted battle: the scene of map %d cannot be laid out; no battle", config.mapId);
        // running_ is still false here, so stop() would return early; the rules begun above have
        // to be ended by hand.
        match_rules::endBattle();
        return false;
    }
    BattleManager::InitData d;
    d.isSingleGame = true;
    d.hasAI = true;
    d.mapInfo = &map;
    BattleManager* bm = BattleManager::create(d);
    bm->init();
    std::vector<pto::room::AIInfo> ai;
    bm->enterBattle(nullptr, ai, map.GetMapType(), map.GetRoomType(), config.difficulty);
    MatchClock::Instance().setTime(0.0f, 0.0f, config.gameLimit, 0.0f);
    if (LogicEventSystem* es = events()) {
        // Both events share this handler. The first reason recorded in end_ stays, even if the
        // other event follows. It captures this, so stop() must unregister it before the object
        // goes.
        auto end = [this](const LogicEventArgs&) {
            gameOver_ = true;
            if (end_ == End::None) end_ = End::Match;
            return true;
        };
        es->RoomEnd.RegisterCallback(engine::doors::key(), this, end);
        es->KDAGameEnd.RegisterCallback(engine::doors::key(), this, end);
    }
    // Set last, so a start that failed leaves nothing for stop() to take down.
    running_ = true;
    return true;
}

void ScriptedBattle::stop() {
    // Makes a second stop(), or the destructor after one, harmless. The progress list, the frame
    // number and the end reason are left alone and can still be read afterwards.
    if (!running_) return;
    running_ = false;
    if (LogicEventSystem* es = events()) {
        es->RoomEnd.UnRegisterCallback(engine::doors::key(), this);
        es->KDAGameEnd.UnRegisterCallback(engine::doors::key(), this);
    }
    if (BattleManager* bm = BattleManager::Instance()) bm->deInit();
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
    match_rules::endBattle();
}

std::unique_ptr<SFrameUpdate_Impl> ScriptedBattle::botUnit() {
    // Only the bots write their unit, one frame of these four kinds: clearing those is
    // clearing the unit.
    if (!bots_) {
        bots_ = std::make_unique<SFrameUpdate_Impl>();
        bots_->add_frames();
    }
    SFrameUpdate* f = bots_->mutable_frames(0);
    f->clear_cmdaddhero();
    f->clear_cmdmove();
    f->clear_cmdnormalattack();
    f->clear_cmdskill();
    const BattleManager* bm = BattleManager::ConstInstance();
    // The unit is for the step about to run: a world that has counted 0 frames gets the unit of
    // frame 1, the one that adds the heroes.
    const int now = bm ? bm->getFrameCount() + 1 : frame_ + 1;
    // A seat with a counter gets 2, 4, 6 and so on. A seat outside the table gets a number made
    // from the frame, such as 14 on frame 1007, so two operations of that seat in one frame share
    // it.
    auto number = [this, now](int seat) {
        if (seat >= 0 && seat < static_cast<int>(numbers_.size()))
            return numbers_[static_cast<std::size_t>(seat)] += 2;
        return static_cast<uint32_t>(now % 1000) * 2u;
    };
    std::vector<pto::Message*> sent;
    const bool local = static_cast<bool>(localSource);
    if (now == 1) {
        for (int seat = 1; seat <= config_.heroes; ++seat) {
            if (local && seat == kLocalSeat) {
                auto* m = new COperateMessage__AddHero();
                m->set_number(number(seat));
                m->set_heroid(static_cast<uint32_t>(config_.heroEntity));
                sent.push_back(m);
                continue;
            }
            auto* op = f->add_cmdaddhero();
            op->set_number(number(seat));
            op->set_playerindex(static_cast<uint32_t>(seat));
            op->set_heroid(static_cast<uint32_t>(config_.heroEntity));
            op->set_teamindex(static_cast<uint32_t>((seat - 1) % 3 + 1));
            auto* info = op->mutable_playerinfo();
            info->set_nickname("bot " + std::to_string(seat));
            info->set_accountid("bot-" + std::to_string(seat));
            info->set_headicon(1);
        }
        return local ? merge(sent) : nullptr;
    }
    // The players are read as they stand: nothing below adds or removes one. The seat list is
    // the register's seats in order, without the tree walk.
    for (const auto& [seat, p] : PlayerInfoManager::Instance().getSeatOrder()) {
        if (seat <= 0 && !config_.aiBots) continue;
        const uint32_t index = static_cast<uint32_t>(seat);
        const int phase = (now + seat * 5) % kMoveEvery;
        // The local seat makes the same random draws in the same order as the branch for the other
        // seats below. Keep the two in step, or setting localSource would change what the bots do
        // for a given seed.
        if (local && seat == kLocalSeat) {
            if (phase == 0) {
                auto* m = new COperateMessage__ThumbnailMove();
                m->set_number(number(seat));
                // The upper bound of range is exclusive: one draw in eight gives -1, the others a
                // direction from 0 to 89.
                m->set_thumbnaildir(rng_.range(0, 8) == 0 ? -1 : rng_.range(0, 90));
                sent.push_back(m);
            }
            if ((now + seat * 7) % kAttackEvery == 0) {
                // Draws 0 or 1, so about half the attacks are normal ones; the rest use skill
                // index 2, 3 or 4.
                if (rng_.range(0, 2) == 0) {
                    auto* m = new COperateMessage__NormalAttack();
                    m->set_number(number(seat));
                    sent.push_back(m);
                } else {
                    auto* m = new COperateMessage__UseSkill();
                    m->set_number(number(seat));
                    m->set_skillindex(static_cast<uint32_t>(rng_.range(2, 5)));
                    m->set_thumbnaildir(rng_.range(-1, 90));
                    sent.push_back(m);
                }
            }
            continue;
        }
        if (phase == 0) {
            auto* op = f->add_cmdmove();
            op->set_number(number(seat));
            op->set_playerindex(index);
            op->set_thumbnaildir(rng_.range(0, 8) == 0 ? -1 : rng_.range(0, 90));
        }
        if ((now + seat * 7) % kAttackEvery == 0) {
            if (rng_.range(0, 2) == 0) {
                auto* op = f->add_cmdnormalattack();
                op->set_number(number(seat));
                op->set_playerindex(index);
            } else {
                auto* op = f->add_cmdskill();
                op->set_number(number(seat));
                op->set_playerindex(index);
                op->set_skillindex(static_cast<uint32_t>(rng_.range(2, 5)));
                op->set_thumbnaildir(rng_.range(-1, 90));
            }
        }
    }
    return local ? merge(sent) : nullptr;
}

// Takes over the messages in sent: those the source left in the list are deleted here, so it must
// remove the ones it keeps. A null or empty unit is replaced by one with a frame, so the other
// seats' operations are not lost.
std::unique_ptr<SFrameUpdate_Impl> ScriptedBattle::merge(std::vector<pto::Message*>& sent) {
    std::unique_ptr<SFrameUpdate_Impl> unit = localSource(sent);
    for (pto::Message* m : sent) delete m;  // what the source did not take
    sent.clear();
    if (!unit) unit = std::make_unique<SFrameUpdate_Impl>();
    if (unit->frames_size() == 0) unit->add_frames();
    // MergeFrom appends to repeated fields, so within each kind the local seat's operations stand
    // before the bots'.
    unit->mutable_frames(unit->frames_size() - 1)->MergeFrom(bots_->frames(0));
    return unit;
}

void ScriptedBattle::logicFrame() {
    BattleManager* bm = BattleManager::Instance();
    if (!running_ || !bm || gameOver_) return;
    // Taken before the unit is applied: the entries for frames 0, 90 and 180 show the world after
    // exactly that many steps.
    if (bm->getFrameCount() % kSyncEvery == 0) {
        const RandNum& rn = RandNum::Instance();
        progress_.push_back(
            {bm->getFrameCount(), rn.drawCount(), rn.lastCallMark(), FormatDigest(ComputeStateDigest(*bm))});
    }
    std::unique_ptr<SFrameUpdate_Impl> unit;
    const bool sourced = unitSource || unitFill;
    if (sourced) {
        if (unitSource) {
            unit = unitSource();
        } else {
            // spare_ is empty while its unit is in use. A failed fill moves the unit back there,
            // which leaves unit null, the sign of an ended stream tested below.
            unit = spare_ ? std::move(spare_) : std::make_unique<SFrameUpdate_Impl>();
            if (!unitFill(*unit)) spare_ = std::move(unit);
        }
        if (!unit) {
            engine::debugLog("scripted battle: the frame stream ended at frame %d", bm->getFrameCount());
            gameOver_ = true;
            end_ = End::StreamEnded;
            return;
        }
    } else {
        unit = botUnit();
    }
    const SFrameUpdate_Impl& applied = unit ? *unit : *bots_;
    if (onUnit) onUnit(applied);
    controller_.handleFrameUpdate(applied);
    // No world step follows the unit that ends the match.
    if (!gameOver_) bm->updateSingleFrame();
    frame_ = bm->getFrameCount();
    if (config_.frameLimit > 0 && frame_ >= config_.frameLimit && !gameOver_) {
        gameOver_ = true;
        end_ = End::FrameLimit;
    }
    // Reached once per battle, since later calls return at the top. It comes before the hook, so
    // onLogicFrame sees the final titles and ranking. An ended stream returns earlier and skips
    // it.
    if (gameOver_) {
        BattleDataManager::Instance().calcTitle();
        PlayerInfoManager::Instance().sortAllInfos();
    }
    // A unit taken for unitFill goes back for the next fill. With unitSource the first unit stays
    // in spare_ and later ones are freed on return.
    if (sourced && !spare_) spare_ = std::move(unit);
    if (onLogicFrame) onLogicFrame(frame_);
}

// With no whole interval due, one frame is run on credit and the accumulator goes below zero. From
// 0, a dt of 0.02 runs one frame and leaves about -0.013; a following 0.06 brings it to 0.047,
// which pays for one more.
int ScriptedBattle::renderStep(float dt) {
    int n = 0;
    if (config_.autoRun) {
        n = kAutoRunFrames;
    } else {
        localAccum_ += dt;
        int k = 0;
        while (localAccum_ > kFrameInterval) {
            localAccum_ -= kFrameInterval;
            ++k;
        }
        // The loop has already taken all whole intervals out of the accumulator, so frames above
        // the cap are dropped, not carried over: a two-second stall runs 30 frames.
        n = std::min(k, kMaxFramesPerRender);
        if (n == 0) {
            localAccum_ -= kFrameInterval;
            n = 1;
        }
    }
    int ran = 0;
    for (int i = 0; i < n && !gameOver_; ++i, ++ran) logicFrame();
    return ran;
}

void ScriptedBattle::runToEnd(const std::function<bool()>& stop) {
    // A battle without an end (a stalled clock) still stops: an hour of logic frames.
    constexpr int kHardLimit = 30 * 3600;
    // Here stop is the parameter, which hides the member function; an empty one is not called.
    // Running into the hard limit leaves gameOver() false and end() at None.
    for (int i = 0; i < kHardLimit && running_ && !gameOver_ && !(stop && stop()); ++i) logicFrame();
}
