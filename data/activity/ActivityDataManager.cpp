/*
 * Keeps the client's copies of the activity and anniversary messages and derives from them the red
 * points, counts and open states that panels ask for. init ties seven message types to their
 * handlers; a typical handler stores a copy, works out what depends on it and then fires an event,
 * so listeners read finished state. The activity list cache is also changed in place, by time
 * updates and by updateOnlineActivity, which needs the start times that setOnlineActivityStartTime
 * takes from a notice. Seen flags live in UserDefault and outlast clear, while the records, points
 * and guide page do not.
 */
#include "data/activity/ActivityDataManager.h"

#include <algorithm>

#include "activity/activity.pb.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "shop/shop.pb.h"

namespace {

// Online-time progress is counted in whole minutes, while CTimeMgr's current time is in
// milliseconds.
constexpr int64_t kMinuteMs = 60000;

bool isOnlineTime(const pto::activity::SDynamicSubActivity& sub) {
    return static_cast<int>(sub.actconfig().subactivitytype()) == ActivityDataManager::kOnlineActivityType;
}

// Splits an HHMMSS number by its decimal digits: 193005 gives 19 * 3600 + 30 * 60 + 5 = 70205.
int secondsOfDay(int hhmmss) { return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100; }

}  // namespace

ActivityDataManager* ActivityDataManager::Instance() {
    static ActivityDataManager instance;
    return &instance;
}

ActivityDataManager::ActivityDataManager() = default;

ActivityDataManager::~ActivityDataManager() { unregisterHandlers(); }

void ActivityDataManager::init() {
    // Drops earlier registrations first, so a second init does not leave a message handled twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ActivityDataManager::processSSyncBlessingDonate));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ActivityDataManager::processSActivityBulletinPictureNotice));
    // This handler takes a pointer, because null means "work it out again", so a lambda passes the
    // address of the received message.
    m_handlers.push_back(data::LogicLink::on<pto::activity::SAnniversaryJigsanInfo>(engine::doors::key(),
        [this](const pto::activity::SAnniversaryJigsanInfo& m) { processSAnniversaryJigsanInfo(&m); }));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ActivityDataManager::processSActivityJigsawInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ActivityDataManager::processSGetCellPrizeDrawInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ActivityDataManager::processSDrawCellPrize));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ActivityDataManager::processSDoubleReward));
}

void ActivityDataManager::unregisterHandlers() {
    // The list is emptied after the loop, so init, the destructor and an outside caller may each
    // run this without releasing a registration twice.
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// All records and points are dropped before the events at the end fire, so a page that redraws on
// them finds the empty state.
void ActivityDataManager::clear() {
    activityListReceived = false;
    clearActivityPictureCacheData();
    m_cellPrizeDraw.reset();
    m_doubleReward.reset();
    m_anniversaryJigsaw.reset();
    m_activityJigsaw.reset();
    m_blessing.reset();
    m_systemOpen.reset();
    m_anniversaryRunning = false;
    m_plyBlessing.reset();
    m_cellPrizeResult.reset();
    luckyDrawOpened = false;
    bonusPoolOpened = false;
    limitRankOpened = false;
    // Nothing of this account may show on the next one's lobby.
    m_onlineStartTimes.clear();
    m_redPoints.fill(0);
    m_anniversaryJigsawRed = false;
    m_activityJigsawRed = false;
    // Must be zeroed here: showJigsawPoint leaves this point as it is while no activity jigsaw is
    // held.
    m_activityJigsawPoint = 0;
    jigsawRedPoint = false;
    m_bulletinTexts.clear();
    // Remembered before the reset, so the guide event goes out only if a guide page was really
    // showing.
    const bool guideRan = m_reportGuidePage != 0;
    m_reportGuidePage = 0;
    if (guideRan) data::fireEvent(&LogicEventSystem::AnniversaryReportGuide);
    // The open anniversary pages and the lobby's points draw what is gone; nothing opens.
    data::fireEvent(&LogicEventSystem::DoubleRewardChange);
    data::fireEvent(&LogicEventSystem::ActivityJigsaw);
    data::fireEvent(&LogicEventSystem::BlessingDonate);
    data::fireEvent(&LogicEventSystem::CellPrizeDrawInfo);
    data::fireEvent(&LogicEventSystem::ActivityListChange);
}

// The operation type decides how much changes: 1 replaces the cached list, 3 only moves times in
// it, and 4 leaves the cache alone and passes the answer on. The received flag goes up for any
// type, even one the switch ignores.
void ActivityDataManager::processSActivityBulletinPictureNotice(const pto::activity::SDynamicActivityListNotice& m) {
    if (m.GetTypeName() != "pto.activity.SDynamicActivityListNotice") return;
    activityListReceived = true;
    switch (static_cast<int>(m.optype())) {
        case 4:
            // The answer to the lobby's open request: its ask opens the panel on its page.
            data::fireAnswer(m);
            break;
        case 3:
            modifyActivityPictureCacheData(m);
            // Reads the sub-activities of the notice itself, not of the cache, so a time update
            // also gives online activities a new start.
            setOnlineActivityStartTime(&m);
            data::fireEvent(&LogicEventSystem::ActivityListChange);
            break;
        case 1: {
            // The cache comes first, because listeners of the list event and the panel opened
            // below read the list from it.
            setActivityPictureCacheData(m);
            // Before any panel opens on it: an open one draws the new list, a new one draws it once.
            data::fireEvent(&LogicEventSystem::ActivityListChange);
            auto& downloads = data::Neighbour<data::DownloadNeighbour>::get();
            for (const auto& act : m.act()) {
                downloads.addDownload(act.actconfig().icon());
                downloads.addDownload(act.actconfig().desc());
            }
            setOnlineActivityStartTime(&m);
            // The list the server sends unasked opens the panel (the lobby's notice, while the
            // tutorial lets it); an ask that waited for a list then opens it on its own page.
            data::StoreNotices<data::ActivityPanelNotice>::post(engine::doors::key(), {});
            data::fireAnswer(m);
            break;
        }
        default: break;
    }
}

// Swaps in a new object, so a pointer taken earlier from getPictureCacheData or
// mutablePictureCacheData must not be used after this call. The copy is the store's own, which
// lets progress be changed in it later.
void ActivityDataManager::setActivityPictureCacheData(const pto::activity::SDynamicActivityListNotice& notice) {
    m_listCache = std::make_unique<pto::activity::SDynamicActivityListNotice>(notice);
}

void ActivityDataManager::modifyActivityPictureCacheData(const pto::activity::SDynamicActivityListNotice& notice) {
    if (!m_listCache) return;
    // Entries are paired by position, not by an id, so both lists must hold the activities in the
    // same order. The shorter list sets the limit: with five cached and three in the notice, only
    // the first three get new times.
    const int n = std::min(notice.act_size(), m_listCache->act_size());
    for (int i = 0; i < n; ++i) {
        auto* cfg = m_listCache->mutable_act(i)->mutable_actconfig();
        cfg->set_activitybegin(notice.act(i).actconfig().activitybegin());
        cfg->set_activityend(notice.act(i).actconfig().activityend());
    }
}

void ActivityDataManager::moveReportGuide(int page) {
    if (page < 0 || page > kReportGuidePages) page = 0;
    // An unchanged page returns before the event. Page 6 while no guide runs becomes 0, equals the
    // current page and stays silent.
    if (page == m_reportGuidePage) return;
    m_reportGuidePage = page;
    data::fireEvent(&LogicEventSystem::AnniversaryReportGuide);
}

// The seven-day flag falls together with the list, so logging out also cancels a pending opening.
void ActivityDataManager::clearActivityPictureCacheData() {
    m_listCache.reset();
    m_needOpenSevenDays = false;
}

// Replaces all the texts with copies, so pointers held from bulletinTexts end here. No event is
// fired for it.
void ActivityDataManager::setActivityTextCacheData(const pto::activity::SActivityBulletinTextNotice& notice) {
    m_bulletinTexts.clear();
    for (const auto& text : notice.bulletin())
        m_bulletinTexts.push_back(std::make_unique<pto::activity::SActivityBulletinText>(text));
}

// Counts what the player could claim now: progress equal to the target, reward not taken, and the
// time of day inside the sub-activity's window. Without a cached list the count is 0.
int ActivityDataManager::getFinishedActivityNum() const {
    if (!m_listCache) return 0;
    int n = 0;
    for (const auto& sub : m_listCache->subact()) {
        const auto& cfg = sub.actconfig();
        // The test is for equality, which is why updateOnlineActivity sets a reached activity to
        // exactly its target and never above it.
        if (sub.progress() != cfg.subactivityvalue() || sub.istakeaward()) continue;
        if (checkIsEndTimtout(static_cast<int>(cfg.subbegin()), static_cast<int>(cfg.subend()))) continue;
        ++n;
    }
    return n;
}

bool ActivityDataManager::checkIsEndTimtout(int subBegin, int subEnd) const {
    // An end of 0 means no daily window at all, whatever the begin says.
    if (subEnd == 0) return false;
    const CTimeMgr* clock = CTimeMgr::Instance();
    const int64_t seconds = clock->GetCurTime() / 1000 + clock->timeZoneOffset;
    // The second modulo keeps the result in 0 to 86399 even for a negative sum: -3600 % 86400 is
    // -3600 in C++, and adding 86400 gives 82800, which is 23:00.
    const int64_t now = ((seconds % 86400) + 86400) % 86400;
    // Both ends belong to the window. For 90000 to 210000 the limits are 32400 and 75600 seconds,
    // and a time equal to either is still inside.
    return now < secondsOfDay(subBegin) || now > secondsOfDay(subEnd);
}

void ActivityDataManager::setOnlineActivityStartTime(const pto::activity::SDynamicActivityListNotice* notice) {
    if (notice == nullptr) return;
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // Stores the moment at which counting would have begun to give the server's progress now. With
    // progress 12 the start lies 720000 ms back, so the next update works out 12 minutes again. A
    // later notice overwrites the start, which brings the local count back to the server's.
    for (const auto& sub : notice->subact())
        if (isOnlineTime(sub)) m_onlineStartTimes[sub.uid()] = now - static_cast<int64_t>(sub.progress()) * kMinuteMs;
}

// Progress comes from the clock and the stored start, not from adding up the timer's step, so late
// or missed ticks lose no time.
void ActivityDataManager::updateOnlineActivity(float) {
    if (!m_listCache) return;
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    for (auto& sub : *m_listCache->mutable_subact()) {
        if (!isOnlineTime(sub)) continue;
        const uint32_t target = sub.actconfig().subactivityvalue();
        // Skips what has reached its target; without this the finish message would be sent again
        // on every tick.
        if (sub.progress() >= target) continue;
        auto start = m_onlineStartTimes.find(sub.uid());
        // Without a start time nothing can be worked out, so the progress the server gave stays.
        if (start == m_onlineStartTimes.end()) continue;
        // Whole minutes only: 150000 ms give 2. The floor of 0 covers a clock behind the start,
        // since a negative value would become a huge unsigned progress below.
        const int64_t minutes = std::max<int64_t>(0, (now - start->second) / kMinuteMs);
        if (minutes < static_cast<int64_t>(target)) {
            sub.set_progress(static_cast<uint32_t>(minutes));
            continue;
        }
        // Set to the target, not to the minutes passed: 45 minutes on a target of 30 stores 30.
        // That satisfies the equality in getFinishedActivityNum and makes later ticks pass this
        // entry by.
        sub.set_progress(target);
        pto::activity::CDynamicSubActivityTimeFinish finish;
        finish.set_uid(sub.uid());
        if (!data::LogicLink::send(finish))
            engine::log("ActivityDataManager: online-time finish of %u not sent", sub.uid());
    }
}

void ActivityDataManager::showJigsawPoint() {
    // A jigsaw never opened shows the point whatever its state; one seen shows it for a reward
    // waiting. Worked out again each time, so a point the panel cleared as seen stays down.
    if (m_activityJigsaw)
        m_activityJigsawPoint =
            getLocalAnniversaryPointData(kJigsawSeen, std::to_string(m_activityJigsaw->uid())) ? (m_activityJigsawRed ? 1 : 0) : 1;
    // The flag follows rewards only, while red point 1 also counts a jigsaw that was never opened.
    // An unseen activity jigsaw with nothing to claim therefore raises the point but not the flag.
    jigsawRedPoint = m_anniversaryJigsawRed || m_activityJigsawRed;
    m_redPoints[1] = (m_anniversaryJigsawRed || m_activityJigsawPoint != 0) ? 1 : 0;
}

void ActivityDataManager::processSAnniversaryJigsanInfo(const pto::activity::SAnniversaryJigsanInfo* message) {
    // Taken before anything changes, so the path without an anniversary jigsaw can tell whether
    // the point moved.
    const int32_t pointBefore = m_redPoints[1];
    // Only this source is cleared: an activity jigsaw's point survives a task update.
    m_anniversaryJigsawRed = false;
    // Needed before the early return below, which would otherwise leave the point and flag with
    // the old state.
    showJigsawPoint();
    // A null message keeps the held record, and only the task states are read afresh.
    if (message != nullptr) m_anniversaryJigsaw = std::make_unique<pto::activity::SAnniversaryJigsanInfo>(*message);
    if (!m_anniversaryJigsaw) {
        // A task update moves the tab's point by the activity jigsaw alone: told all the same.
        if (m_redPoints[1] != pointBefore) data::fireEvent(&LogicEventSystem::AnniversaryJigsaw);
        return;
    }
    const auto& tasks = AssignTaskDataManager::s_pInstance.getAssignTasksByType(AnniversaryJigsaw);
    int found = 0;
    bool claimable = false;
    for (const auto& piece : m_anniversaryJigsaw->task()) {
        for (const AssignTaskData& t : tasks) {
            if (static_cast<uint32_t>(t.id) != piece.taskid()) continue;
            // Any status but 1 counts as a found piece, so one that waits to be claimed with
            // status 2 is included.
            if (t.status != 1) ++found;
            if (t.status == 2) claimable = true;
        }
    }
    // Red for a piece to claim, or for the final reward once at least 9 pieces are found and it is
    // not yet taken. With 8 found and none claimable it stays off.
    m_anniversaryJigsawRed = claimable || (found > 8 && !m_anniversaryJigsaw->istakeaward());
    showJigsawPoint();
    // The lobby's jigsaw point shows this jigsaw's state beside the activity jigsaw's.
    data::fireEvent(&LogicEventSystem::AnniversaryJigsaw);
}

void ActivityDataManager::processSActivityJigsawInfo(const pto::activity::SActivityJigsawInfo& message) {
    m_activityJigsaw = std::make_unique<pto::activity::SActivityJigsawInfo>(message);
    m_activityJigsawRed = false;
    m_activityJigsawPoint = 0;
    int done = 0;
    bool unclaimed = false;
    for (const auto& task : message.taskinfos()) {
        if (task.progress() != task.taskconfig().subactivityvalue()) continue;
        ++done;
        if (!task.istaskereward()) unclaimed = true;
    }
    // A finished task with its reward waiting is enough. Otherwise 9 finished tasks are needed
    // with the jigsaw's own reward untaken, so 9 done and all claimed still shows red until that
    // last reward is taken.
    const bool red = unclaimed || (done >= 9 && !message.istaskereward());
    m_activityJigsawRed = red;
    // Has to follow the new red value, because it builds the point and the flag from it; the
    // events come after both are settled.
    showJigsawPoint();
    data::Neighbour<data::DownloadNeighbour>::get().addDownload(message.mapurl());
    data::fireEvent(&LogicEventSystem::ActivityJigsaw);
    // The lobby's jigsaw button opens the page on its answer (its ask).
    data::fireAnswer(message);
}

void ActivityDataManager::processSSyncBlessingDonate(const pto::logic::SSyncBlessingDonate& message) {
    m_blessing = std::make_unique<pto::logic::SSyncBlessingDonate>(message);
    data::fireEvent(&LogicEventSystem::BlessingDonate);
}

void ActivityDataManager::setAnniversarySystemOpen(const pto::activity::SSyncAnniversarySystemOpen& message) {
    m_systemOpen = std::make_unique<pto::activity::SSyncAnniversarySystemOpen>(message);
    const auto now = static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime());
    // The opening times are compared in milliseconds, both ends included. The result is stored, so
    // passing the end time does not change it until another message comes or the account is
    // cleared.
    m_anniversaryRunning = message.opensystem() && message.openstarttime() <= now && now <= message.openendtime();
    // The activity panel's title and the lobby's anniversary button follow it.
    data::fireEvent(&LogicEventSystem::ActivityListChange);
}

// Stored without an event, so a page already open has to read it again by itself.
void ActivityDataManager::setPlyBlessingData(const pto::logic::SSyncPlyBlessingDonate& message) {
    m_plyBlessing = std::make_unique<pto::logic::SSyncPlyBlessingDonate>(message);
}

void ActivityDataManager::processSGetCellPrizeDrawInfo(const pto::shop::SGetCellPrizeDrawInfo& message) {
    m_cellPrizeDraw = std::make_unique<pto::shop::SGetCellPrizeDrawInfo>(message);
    // The seen flag is kept per issue number, so a new issue raises point 3 again even if the
    // player looked at the last one.
    m_redPoints[3] = getLocalAnniversaryPointData(kSlotSeen, std::to_string(message.issue())) ? 0 : 1;
    data::fireEvent(&LogicEventSystem::CellPrizeDrawInfo);
}

void ActivityDataManager::processSDrawCellPrize(const pto::shop::SDrawCellPrize& message) {
    m_cellPrizeResult = std::make_unique<pto::shop::SDrawCellPrize>(message);
    // Carries the drop state over to the held board, so getSlotRewardCount is right without a
    // fresh board message. With no board held, only the result is kept.
    if (m_cellPrizeDraw) {
        for (auto& prize : *m_cellPrizeDraw->mutable_allprize())
            if (prize.showpos() == message.prize().showpos()) prize.set_havedrop(message.prize().havedrop());
    }
    data::fireEvent(&LogicEventSystem::DrawCellPrize);
}

void ActivityDataManager::processSDoubleReward(const pto::logic2::SDoubleReward& message) {
    m_doubleReward = std::make_unique<pto::logic2::SDoubleReward>(message);
    data::fireEvent(&LogicEventSystem::DoubleRewardChange);
}

// The first entry of the type decides, and later ones are not looked at. An end time of 0 means
// closed, and the end itself is outside: an end of 1000 is closed at second 1000.
bool ActivityDataManager::isDoubleRewardOpen(int type) const {
    if (!m_doubleReward) return false;
    for (const auto& info : m_doubleReward->doubleinfo()) {
        if (static_cast<int>(info.type()) != type) continue;
        const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
        return info.endtime() > 0 && now < static_cast<int64_t>(info.endtime());
    }
    return false;
}

int ActivityDataManager::getSlotRewardCount() const {
    if (!m_cellPrizeDraw) return 0;
    return static_cast<int>(std::count_if(m_cellPrizeDraw->allprize().begin(), m_cellPrizeDraw->allprize().end(),
                                          [](const auto& p) { return p.havedrop(); }));
}

std::string ActivityDataManager::seenFlagKey(const std::string& word, const std::string& number) {
    // The user id keeps the flags of accounts on one device apart, so the role info must already
    // be the current player's. Changing how the key is built would lose the flags already stored.
    return word + number + RoleInfoManager::s_Instance.m_selfInfo.userId;
}

bool ActivityDataManager::getLocalAnniversaryPointData(const std::string& word, const std::string& number) const {
    // A flag never written reads as false, which callers take as not yet seen.
    return engine::UserDefault::getInstance().getBoolForKey(seenFlagKey(word, number), false);
}

void ActivityDataManager::setLocalAnniversaryPointData(const std::string& word, const std::string& number,
                                                        bool value) {
    // Writes the flag only. The red points stay as they are until the caller or the next message
    // sets them.
    engine::UserDefault::getInstance().setBoolForKey(seenFlagKey(word, number), value);
}

void ActivityDataManager::setAnniversaryRedPoint(int page, int value) {
    // Valid pages are 0 to 5. No event is fired here, so the caller has to see to the redraw.
    if (page < 0 || page >= kRedPoints) {
        engine::log("ActivityDataManager: red point of page %d does not exist", page);
        return;
    }
    m_redPoints[page] = value;
}

int ActivityDataManager::getAnniversaryRedPoint(int page) const {
    return page >= 0 && page < kRedPoints ? m_redPoints[page] : 0;
}

int ActivityDataManager::anniversaryRedPointSum() const {
    int sum = 0;
    // Adds the stored values as they are, so the sum is the number of lit points only while each
    // value is 0 or 1.
    for (int v : m_redPoints) sum += v;
    return sum;
}

// Changes nothing locally: the result and the board move only when processSDrawCellPrize runs.
bool ActivityDataManager::sendCDrawCellPrize() { return data::LogicLink::send(pto::shop::CDrawCellPrize()); }
