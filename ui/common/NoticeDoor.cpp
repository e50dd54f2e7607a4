#include "ui/common/NoticeDoor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "protocol/MessageAnswers.h"
#include "net/ProtocolMap.h"

namespace ui::common {

namespace {
const engine::Node* t_sandbox = nullptr;

std::string nameOfNoticeWindow(const void* window) { return static_cast<const engine::Node*>(window)->windowName(); }

std::string messageName(int id) {
    const std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    return message != nullptr ? message->GetTypeName() : std::to_string(id);
}

// " A B C": the requests a message answers, by name.
std::string requestNames(const std::vector<int>& requests) {
    std::string names;
    for (const int r : requests) names += " " + messageName(r);
    return names;
}
}  // namespace

NoticeDoor::Sandbox::Sandbox(const engine::Node* holder) : m_before(t_sandbox) { t_sandbox = holder; }

NoticeDoor::Sandbox::~Sandbox() { t_sandbox = m_before; }

bool NoticeDoor::sandboxedOut() const {
    if (t_sandbox == nullptr) return false;
    for (const engine::Node* n = m_window; n != nullptr; n = n->getParent())
        if (n == t_sandbox) return false;
    // The scene the holder sits in hears too: its store boxes show the tips and boxes of what
    // acts in it, as they do for any window of the app.
    for (const engine::Node* n = t_sandbox->getParent(); n != nullptr; n = n->getParent())
        if (n == m_window) return false;
    return true;
}

NoticeDoor::~NoticeDoor() {
    for (data::LogicLink::Registration& r : m_messages) data::LogicLink::off(engine::doors::key(), r);
    for (data::LogicLink::Hearing& h : m_hearings) data::LogicLink::stopHearing(engine::doors::key(), h);
    for (const std::function<void()>& stop : m_stops) stop();
}

void NoticeDoor::close() {
    for (data::LogicLink::Registration& r : m_messages) data::LogicLink::off(engine::doors::key(), r);
    m_messages.clear();
    for (data::LogicLink::Hearing& h : m_hearings) data::LogicLink::stopHearing(engine::doors::key(), h);
    m_hearings.clear();
    for (LogicEventSet* set : std::vector<LogicEventSet*>(m_listener.GetEventSets()))
        if (set != nullptr) set->UnRegisterCallback(engine::doors::key(), &m_listener);
}

bool NoticeDoor::declare(int id, const std::string& message, bool stateAnswer) const {
    if (id < 0) return !stateAnswer;
    const std::vector<int> requests = pto::requestsAnsweredBy(id);
    if (requests.empty() != stateAnswer) return true;
    std::string line = "notice door: " + m_window->windowName() + " hears " + message;
    if (stateAnswer) {
        line += " as an answer that tells the player's state, but no request is answered by it: it is a notice";
    } else {
        line += " as a notice, but it answers" + requestNames(requests) + ": the asker hears its answer through its ask";
    }
    engine::acts::doorFault(line);
    return false;
}

void NoticeDoor::onEvent(EventSource source, std::function<void(const LogicEventArgs&)> react) {
    joinEvent(source, std::move(react), false);
}

void NoticeDoor::onStateEvent(EventSource source, std::function<void(const LogicEventArgs&)> react) {
    joinEvent(source, std::move(react), true);
}

void NoticeDoor::joinEvent(EventSource source, std::function<void(const LogicEventArgs&)> react, bool stateEvent) {
    LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton;
    LogicEventSet* set = system != nullptr ? source.in(*system) : nullptr;
    if (set == nullptr) return;
    // A window's own event (the Ui kind) tells what that window did, not the message handled.
    const bool checked = !stateEvent && source.storeFired();
    set->RegisterCallback(engine::doors::key(), &m_listener,
                          [this, checked, react = std::move(react)](const LogicEventArgs& args) {
                              if (checked) checkEventNotice();
                              hear([&] { react(args); });
                              return true;
                          });
}

void NoticeDoor::checkEventNotice() const {
    const int id = data::LogicLink::dispatching();
    if (id < 0) return;
    const std::vector<int> requests = pto::requestsAnsweredBy(id);
    if (requests.empty()) return;
    engine::acts::doorFault("notice door: " + m_window->windowName() + " hears an event as a notice, fired on " +
                            messageName(id) + ", which answers" + requestNames(requests) +
                            ": the asker hears its answer through its ask, or the door hears a state event");
}

void NoticeDoor::listenOn(int id, zeph::net::PtoInvoker::Handler handler) {
    if (id < 0) {
        engine::log("notice door: %s hears a message with no id; not registered", m_window->windowName().c_str());
        return;
    }
    m_messages.push_back(data::LogicLink::on(engine::doors::key(), id, std::move(handler)));
}

void NoticeDoor::hearOn(int id, zeph::net::PtoInvoker::Handler hearer) {
    if (id < 0) {
        engine::log("notice door: %s hears a message with no id; not heard", m_window->windowName().c_str());
        return;
    }
    m_hearings.push_back(data::LogicLink::hearAfter(engine::doors::key(), id, std::move(hearer)));
}

void NoticeDoor::listenStore(korvo_util::NoticeChannel& channel, std::function<bool(const void*)> react) {
    const uint64_t id = channel.listen(engine::doors::key(), [this, react = std::move(react)](const void* notice) {
        bool shown = false;
        hearPosted([&] { shown = react(notice); });
        return shown;
    });
    m_stops.push_back([&channel, id] { channel.stop(engine::doors::key(), id); });
}

namespace {

const engine::Scene* sceneOf(const engine::Node* window) {
    const engine::Node* top = window;
    while (top->getParent() != nullptr) top = top->getParent();
    return dynamic_cast<const engine::Scene*>(top);
}

}  // namespace

void NoticeDoor::hearPosted(const std::function<void()>& react) {
    // A holder whose scene was left (and is kept, to come back) hears nothing till it is back.
    const engine::Scene* scene = sceneOf(m_window);
    if (scene != nullptr && engine::acts::isCut(scene->serial()) &&
        engine::Director::getInstance().getRunningScene() != scene)
        return;
    const std::optional<engine::acts::Running> now = engine::acts::current();
    // One a leave of the holder's own scene made the store post (a logout's clear) stays the
    // leave's: it may end the scene's waits and take its windows down, and nothing more.
    const bool ownLeave = now && now->kind == engine::acts::Context::Leave && scene != nullptr &&
                          now->scene == scene->serial();
    if (!now || (now->kind != engine::acts::Context::Redraw && !ownLeave)) return hear(react);
    if (!m_window->isInCutScene() && !sandboxedOut()) react();
}

void NoticeDoor::hear(const std::function<void()>& react) {
    if (m_window->isInCutScene() || sandboxedOut()) return;
    // Its scene is being left, though no longer the director's cut one (its exit hooks and the
    // destructors they reach, a window closing with it): a notice of them reaches it no more.
    const engine::Scene* scene = sceneOf(m_window);
    if (scene != nullptr && engine::acts::isCut(scene->serial())) return;
    const engine::acts::Scope notice(engine::doors::key(), engine::acts::Context::Notice, m_window, &nameOfNoticeWindow);
    react();
}

}  // namespace ui::common
