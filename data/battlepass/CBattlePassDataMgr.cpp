/*
 * Keeps the season's pass state and replaces all of it but the count of open super-box windows
 * with each SBattlePassInfo, then fires events and hands the message to whoever asked for it. Init
 * registers the two message handlers and Deinit removes them. The values of no account come from
 * reset, which the constructor runs silently and Clear follows with an event. passInfos has
 * kPassCount slots from construction on, so an index below that stays valid.
 */
#include "data/battlepass/CBattlePassDataMgr.h"

#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/role/RoleClamp.h"
#include "engine/base/DoorKeyRing.h"

namespace {

void resetPass(CBattlePassDataMgr::BattlePassInfo& pass) { pass = CBattlePassDataMgr::BattlePassInfo(); }

// Ids and kinds as the server numbers them; counts, levels and times go through data::toInt32,
// held at an int's top so a cost or count from 2^31 up never reads as negative.
int32_t asInt(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

CBattlePassDataMgr* CBattlePassDataMgr::Instance() {
    static CBattlePassDataMgr store;
    return &store;
}

CBattlePassDataMgr::CBattlePassDataMgr() : passInfos(kPassCount) { reset(); }

CBattlePassDataMgr::~CBattlePassDataMgr() { Deinit(); }

bool CBattlePassDataMgr::Init() {
    // The old registrations go before the members holding them are overwritten, so Init can run
    // more than once.
    Deinit();
    m_handler = data::LogicLink::on(engine::doors::key(), this, &CBattlePassDataMgr::processSBattlePassInfo);
    m_unlockHandler = data::LogicLink::on(engine::doors::key(), this, &CBattlePassDataMgr::processSUnlockBattlePass);
    return true;
}

void CBattlePassDataMgr::Deinit() {
    data::LogicLink::off(engine::doors::key(), m_handler);
    data::LogicLink::off(engine::doors::key(), m_unlockHandler);
}

void CBattlePassDataMgr::Clear() {
    reset();
    data::fireEvent(&LogicEventSystem::BattlePassInfoChange);
}

void CBattlePassDataMgr::reset() {
    endTime = 0;
    // -1 stands for no level known yet; processSBattlePassInfo relies on it to tell a first load
    // from a rise.
    level = -1;
    curExp = 0;
    maxExp = 0;
    buyLevelCost = 0;
    weekTaskEndTime = 0;
    // True, together with a task count of 0, keeps showRedPoint quiet until the server has
    // reported.
    boxOpened = true;
    curWeekExp = 0;
    maxWeekExp = 0;
    for (auto& pass : passInfos) resetPass(pass);
    fineRewardLevels.clear();
    weekTasks.clear();
    lastingTasks.clear();
    superBoxViews = 0;
    receivableTaskCount = 0;
}

bool CBattlePassDataMgr::passUnlocked(int index) const {
    return index >= 0 && static_cast<size_t>(index) < passInfos.size() && passInfos[static_cast<size_t>(index)].unlocked;
}

bool CBattlePassDataMgr::canReceiveTask(const pto::activity::TaskInfo& task) {
    const auto& record = task.task();
    // With a target of 10 and one reward allowed, progress 10 and 0 taken can be claimed; once
    // rewardtimes is 1, 1 < 1 fails.
    return task.progress() >= record.subactivityvalue() && task.rewardtimes() < record.avliabletimes();
}

void CBattlePassDataMgr::processSBattlePassInfo(const pto::activity::SBattlePassInfo& message) {
    const int32_t oldLevel = level;
    endTime = data::toInt32(message.endtime());
    level = data::toInt32(message.level());
    curExp = data::toInt32(message.curexp());
    maxExp = data::toInt32(message.maxexp());
    buyLevelCost = data::toInt32(message.buylevelcost());

    // A pass the message leaves out must fall back to its defaults instead of keeping the last
    // message's rewards.
    for (auto& pass : passInfos) resetPass(pass);
    for (const auto& in : message.battlepassinfo()) {
        const int index = static_cast<int>(in.index());
        // A value the cast turned negative is skipped like one past the end; index 3 is already
        // out.
        if (index < 0 || index >= kPassCount) continue;
        BattlePassInfo pass;
        pass.unlocked = in.unlocked();
        pass.rechargeType = asInt(in.rechargetype());
        pass.boxItemNum = data::toInt32(in.boxitemnum());
        for (const auto& r : in.rewardinfo()) {
            PassRewardInfo reward;
            reward.level = data::toInt32(r.level());
            reward.rewarded = r.rewarded();
            for (const auto& item : r.iteminfos()) reward.items.push_back({asInt(item.itemid()), data::toInt32(item.itemnum())});
            pass.rewards.push_back(std::move(reward));
        }
        // The pass is built apart and moved in whole, so an index sent twice ends with the later
        // entry and no mixed rewards.
        passInfos[static_cast<size_t>(index)] = std::move(pass);
    }

    fineRewardLevels.clear();
    for (uint32_t l : message.finerewardlevel()) fineRewardLevels.push_back(data::toInt32(l));

    receivableTaskCount = 0;
    weekTasks.assign(message.weektask().begin(), message.weektask().end());
    lastingTasks.assign(message.lastingtask().begin(), message.lastingtask().end());
    for (const auto* list : {&weekTasks, &lastingTasks})
        for (const auto& task : *list)
            if (canReceiveTask(task)) ++receivableTaskCount;

    weekTaskEndTime = data::toInt32(message.weektaskendtime());
    boxOpened = message.boxopened();
    curWeekExp = data::toInt32(message.curweekexp());
    maxWeekExp = data::toInt32(message.maxweekexp());

    // Going from -1 to 5 is a first load and fires no level change; going from 5 to 6 does. Both
    // events come after every field is set, so a listener reads the new state.
    if (oldLevel >= 1 && level > oldLevel) data::fireEvent(&LogicEventSystem::BattlePassLevelChange);
    data::fireEvent(&LogicEventSystem::BattlePassInfoChange);
    // The lobby's pass button opens the pass (or its purchase) on its answer (its ask).
    data::fireAnswer(message);
}

void CBattlePassDataMgr::processSUnlockBattlePass(const pto::activity::SUnlockBattlePass& message) {
    // The notice first: a window tells an unlock no request asked for (a payment's) from the
    // answer to its own request while that request is still out.
    data::StoreNotices<PassUnlockedNotice>::post(engine::doors::key(), {static_cast<int>(message.index())});
    data::fireAnswer(message);
}
