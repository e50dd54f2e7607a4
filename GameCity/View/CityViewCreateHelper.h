#pragma once

// The load queue of other players' avatars: at most one view started per step (1/30 s), one
// started view examined per step, finished views handed over in the order their tasks were
// added, players who left dropped at either stage. A head view that never reports loaded is
// dropped after kLoadTimeLimit so it cannot hold back every later avatar.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "GameCity/Model/CityEntity.h"
#include "engine/Ref.h"

class CityPlayer;
class CityViewPlayer;

class CityViewCreateHelper : public engine::Ref {
public:
    static constexpr float kStepInterval = 1.0f / 30.0f;
    static constexpr const char* kStepKey = "CityViewCreateHelper::updateLoadData";
    // Seconds a started view may stay unfinished at the head of the queue.
    static inline float kLoadTimeLimit = 20.0f;

    using Callback = std::function<void(const std::string& userId, const CityPlayer* player, CityViewPlayer* view)>;

    struct _CityViewTaskStruct {
        std::string userId;
        CityEntityResData resData;
        engine::Ref* target = nullptr;  // one reference held
        Callback callback;
    };
    struct _DataInfo {
        _CityViewTaskStruct* task = nullptr;
        CityViewPlayer* view = nullptr;  // one reference held
        float waited = 0.0f;
    };

    static CityViewCreateHelper* getInstance();
    // Destroys the instance (tests and shutdown): the next getInstance makes a fresh one.
    static void destroyInstance();

    // One task per user and target: a second one while the first is queued or loading is
    // dropped with a log line (its view would be a duplicate).
    void addCityViewTask(const std::string& userId, const CityEntityResData& res, engine::Ref* target, Callback callback);
    // A task for that user and target is queued or loading.
    bool hasTask(const std::string& userId, const engine::Ref* target) const;
    // The member-function form: `callback` of `target`.
    template <class T>
    void addCityViewTask(const std::string& userId, const CityEntityResData& res, T* target,
                         void (T::*callback)(const std::string&, const CityPlayer*, CityViewPlayer*)) {
        Callback call;
        if (target != nullptr && callback != nullptr) {
            call = [target, callback](const std::string& id, const CityPlayer* p, CityViewPlayer* v) { (target->*callback)(id, p, v); };
        }
        addCityViewTask(userId, res, static_cast<engine::Ref*>(target), std::move(call));
    }

    void updateLoadData(float dt);
    // Drops every task handing over to `target` (a visit's map at its end), loaded or not.
    void dropTasksOf(const engine::Ref* target);

    int outstanding() const { return m_outstanding; }
    bool isScheduled() const;
    size_t pendingCount() const { return m_pendingTasks ? m_pendingTasks->size() : 0; }
    size_t loadingCount() const { return m_loadingViews ? m_loadingViews->size() : 0; }

    ~CityViewCreateHelper() override;

private:
    CityViewCreateHelper() = default;
    static void dropTask(_CityViewTaskStruct* task);
    void finishOne();

    static inline CityViewCreateHelper* m_cityViewCreateHelper = nullptr;

    std::deque<_CityViewTaskStruct*>* m_pendingTasks = nullptr;
    std::deque<_DataInfo*>* m_loadingViews = nullptr;
    std::deque<_DataInfo*>* m_notReady = nullptr;
    int m_outstanding = 0;
    // The scene of the visit whose task started the step (engine::Scene::serial()).
    uint64_t m_stepScene = 0;
};
