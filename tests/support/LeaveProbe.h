#pragma once

// A window made to catch what of its scene still runs once the scene's leave was read. Armed as
// a press of it would, it has due in the next frame: a send from its own timer, a send from a
// timer it started on a target of no node, and the reaction to its web ask, whose answer comes
// in that frame's pump; its redraw door hears the store event a test fires in the leave's frame.
// Whatever of it runs is named in ran(); a send it tries is refused by the act guard, which fails
// the test (tests/support/ActFaults.h).
//
//   EXPECT_THAT(leaveUnderAProbe(scene, [] { leave(); }, [&] { h.step(); }), IsEmpty());

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/InsideAFrame.h"
#include "ui/common/Ask.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testsupport {

class LeaveProbe : public engine::Layer {
public:
    static constexpr const char* kName = "LeaveProbe";

    // A new probe on the holder, opened by its scene's entry as an opener leaves a window (a
    // test's own window, known by its name alone).
    static LeaveProbe* openOn(engine::Node* holder) {
        auto* probe = static_cast<LeaveProbe*>(asSceneEntry([holder] {
            return ui::neighbours::openAsWindow(kName, [] { return engine::createObject<LeaveProbe>(); }, holder);
        }));
        if (probe == nullptr) return nullptr;
        holder->addChild(probe, 50, kName);
        probe->m_door.open();
        return probe;
    }
    // The event the probe's door hears.
    static void storeChanged() { data::fireEvent(&LogicEventSystem::CurrencyUpdate, Int2Args()); }

    ~LeaveProbe() override { engine::Director::getInstance().getScheduler().unscheduleAllForTarget(&m_clock); }

    // As a press of the probe: what it makes due in the next frame.
    void arm() {
        const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, std::string(kName));
        m_armed = true;
        scheduleOnce([this](float) { ranAndSent("its own timer"); }, 0.f, "LeaveProbe::own");
        engine::Director::getInstance().getScheduler().scheduleOnce([this](float) { ranAndSent("a timer it started"); },
                                                                    &m_clock, 0.f, "LeaveProbe::started");
        pageAsk().ask(m_asker, {}, [] { return true; }, [this](const std::string&) { m_ran.push_back("its web answer"); });
        engine::AsyncTasks::getInstance().post([] { pageAsk().answer(ui::common::Answers::nothing(), "the page"); });
    }
    const std::vector<std::string>& ran() const { return m_ran; }

private:
    static ui::common::AskKind<std::string>& pageAsk() {
        static ui::common::AskKind<std::string> kind("the probe's page", ui::common::AskKindBase::Reach::kOldest,
                                                     ui::common::AskKindBase::Channel::kOther);
        return kind;
    }
    void ranAndSent(const char* what) {
        m_ran.push_back(what);
        data::LogicLink::send(pto::logic::CHeroList());
    }
    void redrawn() {
        if (m_armed) m_ran.push_back("its redraw");
    }

    bool m_armed = false;
    int m_clock = 0;
    std::vector<std::string> m_ran;
    ui::common::Asker m_asker{kName, this};
    ui::common::RedrawDoor m_door{this, [this] { redrawn(); }, {&LogicEventSystem::CurrencyUpdate}};
};

// Reads `leave` where the app reads it (runInsideAFrame), in the frame `frame` runs, with a probe
// armed on `scene` and the probe's store event fired right after the leave: what of the probe ran
// (nothing, once the scene is cut). The scene is the cut one when the frame is over.
inline std::vector<std::string> leaveUnderAProbe(engine::Scene* scene, const std::function<void()>& leave,
                                                 const std::function<void()>& frame) {
    const engine::RefPtr<LeaveProbe> probe(LeaveProbe::openOn(scene));
    if (!probe) {
        ADD_FAILURE() << "the probe's opening was refused";
        return {};
    }
    probe->arm();
    EXPECT_EQ(runInsideAFrame(
                  [&leave] {
                      leave();
                      LeaveProbe::storeChanged();
                  },
                  frame),
              1);
    EXPECT_EQ(engine::Director::getInstance().getCutScene(), scene) << "the leave cuts its scene at once";
    return probe->ran();
}

}  // namespace tresk::testsupport
