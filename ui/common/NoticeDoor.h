#pragma once

// The notice door: what the server tells unasked (an invitation, a kick, a push) reaches
// window-side code here. A notice is a message no request of the window answers: the answer to
// a request goes to its ask (ui/common/Ask.h), and a change of what a window draws to its redraw
// door (ui/common/RedrawDoor.h). The reaction runs as a notice (engine/base/Acts.h) of the window
// that holds the door, so it may act: open a window, show a box, close itself, leave the scene.
// A window of a scene being left hears no notice.
//
//   ui::common::NoticeDoor m_notices{this};            // a member: it leaves with the window
//   bool init() override {
//       m_notices.onEvent(&LogicEventSystem::GroupInvite, [this](const LogicEventArgs& a) { showInvite(a); });
//       m_notices.onMessage<pto::room::SMatchStart>([this](const pto::room::SMatchStart& m) { enterBattle(m); });
//       ...
//   }
//
// onMessage takes the message from the logic connection itself: only for a message no store
// handles (the connection holds one handler per message) and no request answers, as the wire's
// table says; onStateAnswer for an answer the server also sends to every player it concerns,
// heard after the store that handles it, never in its place. A door joined against the table is
// a fault (engine/base/Acts.h), so a window cannot take its own request's answer for the server's
// word. onStoreNotice hears a store's notice record (data/StoreNotices.h); a reaction that
// answers bool says whether it showed the notice, one that answers nothing showed it. Main
// thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/LogicLink.h"
#include "data/StoreNotices.h"
#include "events/LogicEventSet.h"
#include "ui/common/EventSource.h"

namespace engine {
class Node;
}

namespace ui::common {

class NoticeDoor {
public:
    explicit NoticeDoor(engine::Node* window) : m_window(window) {}
    ~NoticeDoor();
    NoticeDoor(const NoticeDoor&) = delete;
    NoticeDoor& operator=(const NoticeDoor&) = delete;

    // An event of the logic bus that a store fires for such a message. A store's event fired
    // while it handles a message that answers a request is that answer, which the asker hears
    // through its ask: a fault, heard all the same, as a door joined against the table is.
    void onEvent(EventSource set, std::function<void(const LogicEventArgs&)> react);
    // An event a store fires for a state answer (see onStateAnswer) or for a notice: what it
    // tells holds whoever asked, so it is heard whichever message it was fired on.
    void onStateEvent(EventSource set, std::function<void(const LogicEventArgs&)> react);
    template <class W, class R>
    void onStateEvent(EventSource set, W* window, R (W::*handler)(const LogicEventArgs&)) {
        onStateEvent(set, [window, handler](const LogicEventArgs& a) { (window->*handler)(a); });
    }
    // The same for a handler of the window's own (its result, the bus's, is not used).
    template <class W, class R>
    void onEvent(EventSource set, W* window, R (W::*handler)(const LogicEventArgs&)) {
        onEvent(set, [window, handler](const LogicEventArgs& a) { (window->*handler)(a); });
    }
    // Hears nothing more until the next onEvent or onMessage (a scene that left and may enter
    // again).
    void close();
    // While one is alive, only the doors of windows under `holder` and of the nodes holding it
    // (its scene) hear (none under a null one lifts it): a copy made to compare a window with
    // acts alone, and what its presses and answers tell reaches no window it is compared with.
    // Main thread only.
    class Sandbox {
    public:
        explicit Sandbox(const engine::Node* holder);
        ~Sandbox();
        Sandbox(const Sandbox&) = delete;
        Sandbox& operator=(const Sandbox&) = delete;

    private:
        const engine::Node* m_before;
    };
    // A message of the logic connection that no store handles and no request answers: the wire's
    // table (protocol/MessageAnswers.inc) names it a notice.
    template <class M>
    void onMessage(std::function<void(const M&)> react) {
        declare(data::LogicLink::idOf<M>(), M().GetTypeName(), false);
        listen<M>(std::move(react));
    }
    // A message that answers a request and is also the server's word on the player's state (a
    // match started, the group's map switched, a move in the city, a setting), sent to every
    // player it concerns or after any request of it: heard whoever asked, since what it tells
    // holds whoever did. What only the asker does on its answer belongs to its ask. Heard after
    // the handler on the table, which keeps it; a message no request is answered by is a fault,
    // and not heard.
    template <class M>
    void onStateAnswer(std::function<void(const M&)> react) {
        if (!declare(data::LogicLink::idOf<M>(), M().GetTypeName(), true)) return;
        hearOn(data::LogicLink::idOf<M>(), data::LogicLink::handlerOf<M>(std::function<void(const M&)>(
            [this, react = std::move(react)](const M& message) { hear([&] { react(message); }); })));
    }

    // A store's notice record T.
    template <class T, class React>
    void onStoreNotice(React react) {
        listenStore(data::StoreNotices<T>::channel(), [react = std::move(react)](const void* notice) mutable {
            const T& record = *static_cast<const T*>(notice);
            if constexpr (std::is_same_v<std::invoke_result_t<React&, const T&>, bool>) {
                return static_cast<bool>(react(record));
            } else {
                react(record);
                return true;
            }
        });
    }

private:
    template <class M>
    void listen(std::function<void(const M&)> react) {
        listenOn(data::LogicLink::idOf<M>(), data::LogicLink::handlerOf<M>(std::function<void(const M&)>(
            [this, react = std::move(react)](const M& message) { hear([&] { react(message); }); })));
    }
    // Where the door takes the key (its own file): the templates above, made in the windows'
    // files, name only what they hear.
    void listenOn(int id, zeph::net::PtoInvoker::Handler handler);
    void hearOn(int id, zeph::net::PtoInvoker::Handler hearer);
    void listenStore(korvo_util::NoticeChannel& channel, std::function<bool(const void*)> react);
    // Checks the door against the wire's table: a notice must answer no request, a state answer
    // some request; else a fault. True when it holds (a notice is joined all the same, as
    // written; a state answer that is none is not).
    bool declare(int id, const std::string& message, bool stateAnswer) const;
    void joinEvent(EventSource set, std::function<void(const LogicEventArgs&)> react, bool stateEvent);
    // An event heard as a notice while the message being handled answers a request: a fault.
    void checkEventNotice() const;
    // Runs the reaction as a notice of the window, unless its scene is being left.
    void hear(const std::function<void()>& react);
    // Outside the sandbox that runs, if one does.
    bool sandboxedOut() const;
    // The same for a store's notice, but one a redraw made the store post stays the redraw's,
    // so what its reaction does there is refused.
    void hearPosted(const std::function<void()>& react);

    engine::Node* m_window;
    ILogicEventHandler m_listener;
    std::vector<data::LogicLink::Registration> m_messages;
    std::vector<data::LogicLink::Hearing> m_hearings;
    std::vector<std::function<void()>> m_stops;
};

}  // namespace ui::common
