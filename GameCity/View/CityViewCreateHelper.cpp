/*
 * Feeds requests for other players' avatars through a scheduled step that starts and checks views
 * a little at a time. A request waits in m_pendingTasks, gets a view and a _DataInfo in
 * m_loadingViews, and leaves by its callback, a timeout, its player's departure or dropTasksOf.
 * m_outstanding counts requests in both stages, and the step is unscheduled once it falls back to
 * zero. The task holds a reference on its target and the _DataInfo one on its view, so both must
 * be released on the way out.
 */
#include "GameCity/View/CityViewCreateHelper.h"

#include "GameCity/Manager/CityManager.h"
#include "GameCity/View/CityViewPlayer.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"

namespace {

bool present(const std::string& userId) { return CityManager::Instance()->findPlayer(userId) != nullptr; }

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

}  // namespace

CityViewCreateHelper* CityViewCreateHelper::getInstance() {
    if (m_cityViewCreateHelper == nullptr) m_cityViewCreateHelper = new CityViewCreateHelper();
    return m_cityViewCreateHelper;
}

// The destructor clears the static pointer, not this method, so getInstance keeps returning the
// same object while someone else still holds a reference.
void CityViewCreateHelper::destroyInstance() {
    if (m_cityViewCreateHelper == nullptr) return;
    CityViewCreateHelper* helper = m_cityViewCreateHelper;
    helper->release();
}

CityViewCreateHelper::~CityViewCreateHelper() {
    // The scheduled lambda captures this raw pointer, so the step must stop before the queues are
    // freed.
    scheduler().unschedule(kStepKey, this);
    if (m_pendingTasks != nullptr) {
        for (auto* task : *m_pendingTasks) dropTask(task);
    }
    for (auto* queue : {m_loadingViews, m_notReady}) {
        if (queue == nullptr) continue;
        for (auto* info : *queue) {
            if (info->view != nullptr) info->view->release();
            dropTask(info->task);
            delete info;
        }
    }
    delete m_pendingTasks;
    delete m_loadingViews;
    delete m_notReady;
    if (m_cityViewCreateHelper == this) m_cityViewCreateHelper = nullptr;
}

// Gives back the target reference taken in addCityViewTask, so a task passes through here once,
// after its callback has run or been given up.
void CityViewCreateHelper::dropTask(_CityViewTaskStruct* task) {
    if (task == nullptr) return;
    if (task->target != nullptr) task->target->release();
    delete task;
}

bool CityViewCreateHelper::isScheduled() const { return scheduler().isScheduled(kStepKey, this); }

// Targets are compared by address: one user may load for two targets at once, but a repeat for the
// same target is found in whichever queue it has reached.
bool CityViewCreateHelper::hasTask(const std::string& userId, const engine::Ref* target) const {
    auto same = [&](const _CityViewTaskStruct* t) { return t != nullptr && t->userId == userId && t->target == target; };
    if (m_pendingTasks != nullptr)
        for (const auto* t : *m_pendingTasks)
            if (same(t)) return true;
    for (const auto* queue : {m_loadingViews, m_notReady}) {
        if (queue == nullptr) continue;
        for (const auto* info : *queue)
            if (same(info->task)) return true;
    }
    return false;
}

void CityViewCreateHelper::addCityViewTask(const std::string& userId, const CityEntityResData& res, engine::Ref* target,
                                           Callback callback) {
    if (hasTask(userId, target)) {
        engine::log("CityViewCreateHelper: the view of %s is already on its way; the second task is dropped", userId.c_str());
        return;
    }
    if (m_pendingTasks == nullptr) {
        m_pendingTasks = new std::deque<_CityViewTaskStruct*>();
        m_loadingViews = new std::deque<_DataInfo*>();
        m_notReady = new std::deque<_DataInfo*>();
    }
    if (m_outstanding == 0 || engine::acts::isCut(m_stepScene)) {
        // The step is the visit's that asked: it stops with that visit, and a later visit's first
        // task starts it again, dropping what the earlier one left.
        const std::optional<engine::acts::Running> asker = engine::acts::current();
        m_stepScene = asker ? asker->scene : engine::acts::kNoScene;
        scheduler().schedule([this](float dt) { updateLoadData(dt); }, this, kStepInterval, false, kStepKey);
    }
    // Raised only after the test above, which needs the old count: zero there means no request is
    // under way.
    ++m_outstanding;
    auto* task = new _CityViewTaskStruct();
    task->userId = userId;
    task->resData = res;
    task->target = target;
    if (target != nullptr) target->retain();
    task->callback = std::move(callback);
    m_pendingTasks->push_back(task);
}

void CityViewCreateHelper::finishOne() { --m_outstanding; }

void CityViewCreateHelper::dropTasksOf(const engine::Ref* target) {
    if (m_pendingTasks == nullptr || target == nullptr) return;
    for (auto it = m_pendingTasks->begin(); it != m_pendingTasks->end();) {
        if ((*it)->target != target) {
            ++it;
            continue;
        }
        dropTask(*it);
        it = m_pendingTasks->erase(it);
        finishOne();
    }
    // addCityViewTask creates the three deques together, so the null test on m_pendingTasks covers
    // these two as well.
    for (auto* queue : {m_loadingViews, m_notReady}) {
        for (auto it = queue->begin(); it != queue->end();) {
            _DataInfo* info = *it;
            if (info->task->target != target) {
                ++it;
                continue;
            }
            info->view->release();
            dropTask(info->task);
            delete info;
            it = queue->erase(it);
            finishOne();
        }
    }
    if (m_outstanding <= 0) scheduler().unschedule(kStepKey, this);
}

void CityViewCreateHelper::updateLoadData(float dt) {
    if (m_pendingTasks == nullptr) return;
    // Start one avatar.
    while (!m_pendingTasks->empty()) {
        _CityViewTaskStruct* task = m_pendingTasks->front();
        m_pendingTasks->pop_front();
        // A departed player does not use up the step's one start: the loop goes on to the next
        // task.
        if (!present(task->userId)) {
            dropTask(task);
            finishOne();
            continue;
        }
        CityViewPlayer* view = CityViewPlayer::create();
        if (view == nullptr) {
            engine::log("CityViewCreateHelper: no view for %s; dropped", task->userId.c_str());
            dropTask(task);
            finishOne();
            continue;
        }
        view->createPlayerWithData(task->resData, false);
        // This reference keeps the view alive between steps, until it is handed over or dropped.
        view->retain();
        m_loadingViews->push_back(new _DataInfo{task, view, 0.0f});
        break;
    }
    // Examine one started avatar.
    while (!m_loadingViews->empty()) {
        _DataInfo* info = m_loadingViews->front();
        m_loadingViews->pop_front();
        const CityPlayer* player = CityManager::Instance()->findPlayer(info->task->userId);
        if (player == nullptr) {
            info->view->release();
            dropTask(info->task);
            delete info;
            finishOne();
            continue;
        }
        if (info->view->checkIsFinishLoaded()) {
            _CityViewTaskStruct* task = info->task;
            // The receiver must take its own reference to keep the view, because the queue's is
            // released right after the call. The entry has already left the queue, so a repeat
            // request made inside the callback is not refused as a duplicate. Without a target or
            // callback the loaded view is just released.
            if (task->target != nullptr && task->callback) task->callback(task->userId, player, info->view);
            info->view->release();
            dropTask(task);
            delete info;
            finishOne();
        } else {
            // Only the head is examined, so only its time runs: at 1/30 s a step, a 20 s limit
            // drops it after about 600 examinations, and the next view starts from its own 0.
            info->waited += dt;
            if (info->waited > kLoadTimeLimit) {
                engine::log("CityViewCreateHelper: the avatar of %s did not load in %.0f s; dropped", info->task->userId.c_str(),
                            static_cast<double>(kLoadTimeLimit));
                info->view->release();
                dropTask(info->task);
                delete info;
                finishOne();
            } else {
                m_notReady->push_back(info);
            }
        }
        break;
    }
    // The loop above stops at the first unfinished view, so at most one waits here; returning it
    // to the front keeps the handover in task order.
    while (!m_notReady->empty()) {
        m_loadingViews->push_front(m_notReady->back());
        m_notReady->pop_back();
    }
    if (m_outstanding <= 0) scheduler().unschedule(kStepKey, this);
}
