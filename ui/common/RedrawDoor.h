#pragma once

// The redraw door: the one way a window hears that what it draws changed.
//
// A window names its one draw function and the event sets of what it draws. Its opening calls
// open(), which draws; from then on every event of those sets draws again, whole. The draw reads
// the stores by the ids the window holds (never a pointer into a store, never a copy handed over)
// and sets what the window shows; it runs as a redraw (engine/base/Acts.h), where every act is
// refused and fails the tests and the monkey: it never sends, opens, closes or hides a window,
// shows a box, switches the scene, clears an input or ends a wait. What the window does because
// an answer is the one to its own request is its ask's reaction (ui/common/Ask.h); what the
// server tells unasked reaches it through a notice door (ui/common/NoticeDoor.h). A window of a
// scene being left draws nothing more, nor does a window closed that something still holds; one
// taken off and put back draws on its return what it missed while off.
//
//   class CPetGrowUpTask : public engine::Layer {
//       int taskId = 0;                          // an id, looked up at each draw
//       ui::common::RedrawDoor m_redraw{this, [this] { drawTask(); }, {&LogicEventSystem::TaskInfoUpdate}};
//       bool initLayer(int task) {
//           ...build the layout, bind the presses, taskId = task...
//           m_redraw.open();
//           return true;
//       }
//       void drawTask();                         // reads the task store by taskId; never acts
//   };
//
// A press that changes what the window shows (a tab, a page) keeps its own state and calls
// redraw(), so the draw stays the one function. (Not named draw(): that is every node's render.)
//
// Main thread only, as the bus is.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/ReturnWatch.h"
#include "events/LogicEventSet.h"
#include "ui/common/EventSource.h"

namespace engine {
class Node;
}

namespace ui::common {

class RedrawDoor {
public:
    // `window` is the window the door is a member of; `draw` its one draw function.
    RedrawDoor(engine::Node* window, std::function<void()> draw, std::initializer_list<EventSource> sources);
    RedrawDoor(const RedrawDoor&) = delete;
    RedrawDoor& operator=(const RedrawDoor&) = delete;

    // The window's opening: draws, and joins the sets, so each of their events draws again.
    // Opening again joins a bus made since (a test's) and draws.
    void open();
    // Draws now, as an event would: after the window changed what it shows (a tab, a page).
    void redraw();
    bool isOpen() const { return m_open; }

private:
    void draw();
    void returned();

    engine::Node* m_window;
    std::function<void()> m_draw;
    std::vector<EventSource> m_sources;
    // Leaves every set with the door.
    ILogicEventHandler m_listener;
    bool m_open = false;
    // A draw due while the window was off its scene, made when it comes back.
    bool m_missed = false;
    engine::ReturnWatch m_return{m_window, [this] { returned(); }};
};

}  // namespace ui::common
