#include "ui/common/RedrawDoor.h"

#include <functional>
#include <utility>

#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace ui::common {

namespace {
std::string nameOfDoorWindow(const void* window) { return static_cast<const engine::Node*>(window)->windowName(); }

// The draw as a redraw of its window; a window of a scene being left draws nothing more: it goes
// with its scene.
void drawAsRedraw(engine::Node* window, const std::function<void()>& draw) {
    if (!draw || window->isInCutScene()) return;
    const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, window, &nameOfDoorWindow);
    draw();
}
}  // namespace

RedrawDoor::RedrawDoor(engine::Node* window, std::function<void()> draw, std::initializer_list<EventSource> sources)
    : m_window(window), m_draw(std::move(draw)), m_sources(sources) {}

void RedrawDoor::open() {
    m_open = true;
    m_missed = false;
    if (LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton) {
        for (const EventSource& source : m_sources) {
            LogicEventSet* set = source.in(*system);
            if (set == nullptr || set->IsRegisted(&m_listener)) continue;
            set->RegisterCallback(engine::doors::key(), &m_listener, [this](const LogicEventArgs&) {
                draw();
                return true;
            });
        }
    }
    // The window's own opening draws it, up or not yet (or again before it is put back).
    drawAsRedraw(m_window, m_draw);
}

void RedrawDoor::redraw() {
    if (m_open) draw();
}

void RedrawDoor::returned() {
    if (!m_open || !m_missed) return;
    m_missed = false;
    draw();
}

void RedrawDoor::draw() {
    // A window taken off its scene (closed, still held by a wait or an answer) draws nothing; put
    // back, it draws then. One that left only with a window that holds it still draws, as a part
    // of that window.
    if (m_return.left() && m_window->getParent() == nullptr) {
        m_missed = true;
        return;
    }
    drawAsRedraw(m_window, m_draw);
}

}  // namespace ui::common
