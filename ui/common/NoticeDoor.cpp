#include "ui/common/NoticeDoor.h"

#include <memory>
#include <utility>

#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "protocol/MessageAnswers.h"
#include "net/ProtocolMap.h"
#include "net/Message.h"

namespace ui::common {

namespace {
std::string nameOfNoticeWindow(const void* window) { return static_cast<const engine::Node*>(window)->windowName(); }
}  // namespace

NoticeDoor::~NoticeDoor() {
    for (data::LogicLink::Registration& r : m_messages) data::LogicLink::off(r);
}

void NoticeDoor::onEvent(EventSource source, std::function<void(const LogicEventArgs&)> react) {
    LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton;
    LogicEventSet* set = system != nullptr ? source.in(*system) : nullptr;
    if (set == nullptr) return;
    set->RegisterCallback(&m_listener, [this, react = std::move(react)](const LogicEventArgs& args) {
        hear([&] { react(args); });
        return true;
    });
}

namespace {
std::string nameOfMessage(int id) {
    const std::unique_ptr<pto::Message> made(zeph::net::ProtocolMap::createProtocol(id));
    return made != nullptr ? made->GetTypeName() : "message " + std::to_string(id);
}
}  // namespace

bool NoticeDoor::isNotice(int messageId) const {
    if (pto::isNotice(messageId)) return true;
    std::string requests;
    for (int request : pto::requestsAnsweredBy(messageId)) {
        if (!requests.empty()) requests += ", ";
        requests += nameOfMessage(request);
    }
    const std::string name = nameOfMessage(messageId);
    engine::acts::misuse("acts: a notice door of " + m_window->windowName() + " for " + name +
                         (requests.empty() ? std::string(", which is no server message") : ", which answers " + requests) +
                         ": an answer reaches its asker's ask");
    return false;
}

void NoticeDoor::hear(const std::function<void()>& react) {
    if (m_window->isInCutScene()) return;
    const engine::acts::Scope notice(engine::acts::Context::Notice, m_window, &nameOfNoticeWindow);
    react();
}

}  // namespace ui::common
