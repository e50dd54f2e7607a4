/*
 * Gives notice tests a fixed starting state and lets them move server time by hand. SetUp swaps
 * the device clock for ServerClock, names the player "self-1" and only then creates a fresh
 * NoticeMgr; TearDown drops the manager first and afterwards puts back the clock and the tables.
 * The add functions register table records that last until that teardown, so they belong after
 * SetUp.
 */
#pragma once

// What the notice tests share: a server clock the test moves, the scene type, records of the
// tables the notices read, and a decoded notice built in one line.

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "logic/logic.pb.h"
#include "protocol/PtoRegistry.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/MessageTip.h"
#include "data/notice/NoticeMgr.h"
#include "ui/common/GoldenHorn.h"

namespace noticetest {

using pto::logic::SSystemNotice;
using zeph::xconf::TableConfigs;

// All static, because the clock hook takes a plain function that cannot carry a fixture pointer.
struct ServerClock {
    static int read(struct timeval* tv, void*) {
        const int64_t ms = now.load();
        // Splits milliseconds into whole seconds and microseconds: 1700000000250 becomes
        // 1700000000 s and 250000 us.
        tv->tv_sec = static_cast<time_t>(ms / 1000);
        tv->tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
        return 0;
    }
    // Atomic, so the time can be read on another thread while a test moves it.
    static inline std::atomic<int64_t> now{1'700'000'000'000};
};

inline void addText(int id, const std::string& text) {
    auto* r = new config::common::TipsModule();
    // The table key is built from the text id: 12 becomes 120180. Registering under the bare id
    // would give a different key.
    r->Id = id * 10000 + 180;
    r->Text = text;
    TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}
inline void addTemplate(int id, const std::string& text, int count) {
    auto* r = new config::common::NoticeConfig();
    r->Id = id;
    r->Content = text;
    // Stored as given and not compared with the slots in the text, so a test can also make the two
    // disagree.
    r->ParamCount = count;
    TableConfigs::registerConf(config::common::NoticeConfig::runtime_typeid(), r);
}
inline void addHero(int id, const std::string& name) {
    auto* r = new config::hero::HeroSelectConfig();
    r->Id = id;
    r->Name = name;
    TableConfigs::registerConf(config::hero::HeroSelectConfig::runtime_typeid(), r);
}
inline void addStage(int id, const std::string& name, int difficulty) {
    auto* r = new config::petfight::PveStageConfig();
    r->Id = id;
    r->Name = name;
    r->Difficulty = difficulty;
    TableConfigs::registerConf(config::petfight::PveStageConfig::runtime_typeid(), r);
}

// A text notice on a channel.
inline SSystemNotice textNotice(const std::string& text, int type = 1, int reach = 1) {
    SSystemNotice n;
    // The cast lets a test pass a channel as a bare number, including one the enum does not name.
    n.set_noticetype(static_cast<SSystemNotice::NoticeType>(type));
    n.set_noticereach(reach);
    n.set_content(text);
    return n;
}

class NoticeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pto::PtoRegistry::initRegistry();
        // Kept so that TearDown can restore whatever clock was in place before this test.
        previousClock_ = CTimeMgr::setDeviceClock(&ServerClock::read);
        // The clock is static and keeps the time an earlier test moved it to, so it is set back
        // here.
        ServerClock::now = 1'700'000'000'000;
        // Reads the member at each call, so a test changes the scene type by assigning sceneType,
        // with no need to install the source again.
        ui::common::setSceneTypeSource([this] { return sceneType; });
        RoleInfoManager::s_Instance.m_selfInfo.userId = "self-1";
        // Drops a manager that may be left from before, so the next line builds a new one under
        // this test's clock and player.
        NoticeMgr::destroyInstance();
        mgr = NoticeMgr::getInstance();
    }
    void TearDown() override {
        NoticeMgr::destroyInstance();
        ui::common::setGoldenHornSink(nullptr);
        MessageTip::deinit();
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        CTimeMgr::setDeviceClock(previousClock_);
        UiTest::TearDown();
        // Comes after the base teardown, so the records are still there while the scene is being
        // taken down.
        TableConfigs::releaseAllForTesting();
        pto::PtoRegistry::deInit();
    }
    // Moves only the clock value; no frame or timer runs, so a test has to step those itself.
    static void advanceMs(int64_t ms) { ServerClock::now += ms; }
    static int64_t nowMs() { return ServerClock::now.load(); }

    int sceneType = 3;
    NoticeMgr* mgr = nullptr;

private:
    CTimeMgr::DeviceClock previousClock_ = nullptr;
};

}  // namespace noticetest
