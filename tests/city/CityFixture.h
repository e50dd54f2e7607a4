/*
 * Gives the city tests a common ground: a bus with scene and hero records behind it, a delegate
 * whose facing and animation a test sets by hand, and two observers that turn calls into data to
 * compare. One observer replaces the assertion sink and the other subscribes to the bus. Both work
 * through callbacks that hold their address, so they must stay in place while they are in use.
 */
#pragma once

// What the city tests share: a counting stand-in for the assertion sink, the records a visit
// reads, and a recorder of the city bus.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/CityUtils/CityAssert.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/Manager/CitySceneManager.h"
#include "GameCity/Model/CityEntity.h"
#include "tests/city/CityRecords.h"

namespace citytest {

// Counts city assertions by function name while it lives.
class AssertCounter {
public:
    AssertCounter() {
        // The sink that was there is kept and put back by the destructor, so counters may be
        // nested as long as they end in reverse order. While this one lives, the earlier sink is
        // not called. Copying is barred because the sink points at this object, and a copy would
        // restore the old sink a second time.
        previous_ = CityUtils::setAssertSink([this](const char*, const char* function, int) { functions.push_back(function); });
    }
    ~AssertCounter() { CityUtils::setAssertSink(previous_); }
    AssertCounter(const AssertCounter&) = delete;
    AssertCounter& operator=(const AssertCounter&) = delete;

    int count(const std::string& function) const {
        int n = 0;
        for (const auto& f : functions) n += f == function ? 1 : 0;
        return n;
    }
    std::vector<std::string> functions;

private:
    CityUtils::AssertSink previous_;
};

// A delegate that shows a chosen facing and animation.
struct FacingStub : CityEntityDelegate {
    float face = 0;
    int anim = 21;
    float getFaceDir(CityBodyType) override { return face; }
    const config::resource::HeroResourceConfig* getBodyResConfig() override { return nullptr; }
    const std::string& getBodyPath(CityBodyType) override { return none; }
    const std::string& getWeaponPath(int) override { return none; }
    int getAnimDirCount() override { return 8; }
    int getAnimation(CityBodyType) override { return anim; }
    float getBodyScale() override { return 100; }
    void setBodyScale(int) override {}
    bool getHasShade() override { return false; }
    int getShadeOffset() override { return 0; }
    int getShadeSize() override { return 0; }
    // The path getters return references, so the empty string has to live as long as the stub.
    std::string none;
};

// Every city event as a line, in order of firing.
class BusRecorder : public ICityEventHandler {
public:
    // Each cast relies on the set firing its own argument type; nothing checks it at run time. An
    // enter or leave without a player gets " none" after the user id.
    explicit BusRecorder(CityEventSystem& bus) {
        bus.CityEnterPlayer.RegisterCallback(this, [this](const CityEventArgs& a) {
            const auto& e = static_cast<const CityEnterPlayerArgs&>(a);
            lines.push_back("enter " + e.userId + (e.player ? "" : " none"));
            return true;
        });
        bus.CityLeavePlayer.RegisterCallback(this, [this](const CityEventArgs& a) {
            const auto& e = static_cast<const CityLeavePlayerArgs&>(a);
            lines.push_back("leave " + e.userId + (e.player ? "" : " none"));
            return true;
        });
        bus.CitySendCityMove.RegisterCallback(this, [this](const CityEventArgs& a) {
            const auto& e = static_cast<const CitySendCityMoveArgs&>(a);
            // The arguments arrive by reference, so they are copied here for tests that look at
            // their fields after the fire.
            moves.push_back(e);
            lines.push_back("move");
            return true;
        });
        bus.CitySendCityStop.RegisterCallback(this, [this](const CityEventArgs& a) {
            stops.push_back(static_cast<const CitySendCityStopArgs&>(a));
            lines.push_back("stop");
            return true;
        });
        bus.CitySendPlayAction.RegisterCallback(this, [this](const CityEventArgs& a) {
            const auto& e = static_cast<const CitySendPlayActionArgs&>(a);
            lines.push_back("action " + std::to_string(e.actionId));
            return true;
        });
    }
    std::vector<std::string> lines;
    std::vector<CitySendCityMoveArgs> moves;
    std::vector<CitySendCityStopArgs> stops;
};

// A city bus, the records and fresh scene bounds; everything goes at the end.
class CityTest : public ::testing::Test {
protected:
    // The records have to be added before InitCityScene, which sets up the scene by its id.
    void SetUp() override {
        bus = std::make_unique<CityEventSystem>();
        addCityScene();
        addCityHero();
        CitySceneManager::Instance()->InitCityScene(CityManager::kCitySceneId);
    }
    void TearDown() override {
        // The manager goes while the bus is still there, and the records are released last, after
        // both.
        CityManager::destroyInstance();
        bus.reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    std::unique_ptr<CityEventSystem> bus;
};

}  // namespace citytest
