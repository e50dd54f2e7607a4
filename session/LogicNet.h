#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/Message.h"
#include "net/MsgQueue.h"
#include "net/ProtocolMap.h"
#include "net/PtoInvoker.h"
#include "net/PtoWatcher.h"

// The one connection to the logic server. The network thread queues what it receives; the
// main thread handles one message per frame in UpdateNet. Handlers registered on m_invoker
// stay across reconnects.
class LogicNet {
public:
    // Keep-alive of a connected socket: a ping every interval, closed when no pong has come
    // this long after a ping.
    static constexpr int kPingIntervalSeconds = 8;
    static constexpr int kPingTimeoutSeconds = 7;

    // One received frame waiting for the main thread.
    struct PtoData {
        enum Kind : int { kMessage = 0, kUnknown = 1 };
        int kind = kMessage;
        int id = 0;
        pto::Message* message = nullptr;  // kMessage: owned by the element
        unsigned char* bytes = nullptr;   // kUnknown: a copy of the body, owned by the element
        int size = 0;
        void release();
    };

    class Connection : public zeph::net::PtoWatcher {
    public:
        explicit Connection(LogicNet* owner) : m_net(owner) {}
        void onConnectionCallback(bool success) override;

        LogicNet* m_net;
        // For tests that hand frames over with a scripted server: this connection's local port
        // once connected, the frames queued for sending and those taken off the socket into the
        // receive queue.
        std::atomic<int> localPort{0};
        std::atomic<uint64_t> framesSent{0};
        std::atomic<uint64_t> framesReceived{0};
        // Main thread: its failed or ended result was handled, so its loss is told already
        // and a close of what is left of it tells nothing more.
        bool downHeard = false;

    private:
        void processProtocol(const PtoUnit& unit) override;
        void handleUnknownProtocol(int id, unsigned char* body, int length) override;
    };

    static LogicNet* Instance();

    // Closes, then starts a connect; true only when it completed at once. The outcome of a
    // connect that completes later comes as the connect-result event.
    bool Connect(const char* host, int port);
    // Closes the current connection, if any, and drops every received message.
    void Close();
    // Main thread, once per frame: a pending connect result, else at most one message. A
    // connection that was up and ended on its own fires the closed event first.
    void UpdateNet();

    // Frames and queues a message on the current connection; any thread. Takes the message
    // and deletes it in every case. False when nothing was queued: no connection, not yet
    // (or no longer) connected, a replay playing, or the class has no id. The flag is the
    // battle connection's reliability flag; this connection ignores it.
    template <class T>
    bool SendCmd(T* message, bool flag = true) {
        std::unique_ptr<T> owned(message);
        if (!owned) return false;
        if constexpr (std::is_base_of_v<pto::Message, T>) {
            return sendMessage(zeph::net::ProtocolMap::getProtocolTypeId(*owned), *owned);
        } else {
            auto view = pto::StockMessage<T>::borrow(*owned);
            return sendMessage(zeph::net::ProtocolMap::idOf<T>(), view);
        }
    }

    // The current watcher when its socket is valid, else null. Main thread.
    Connection* GetValidConnection();
    bool isConnected() const { return m_connected.load(); }
    // Connected and the watcher's socket valid.
    bool isUp();
    // A watcher exists that the network thread has not released (a connect or close under way,
    // or a live connection). Main thread.
    bool isBusy() {
        Connection* c = m_connection;
        return c != nullptr && !c->disposed.load();
    }
    void clearHandler(engine::doors::Key key) { m_invoker.clearHandler(key); }

    // The three queue steps, also offered here: queue a message, queue an unknown frame,
    // run the handler of a message. Each takes the key: what goes in reaches the stores as the
    // server's word, so a window could make one up.
    void processProtocol(engine::doors::Key, const zeph::net::PtoWatcher::PtoUnit& unit);
    void OnUnknownProtocol(engine::doors::Key, int id, unsigned char* bytes, int size);
    void invokeProtocolHandler(engine::doors::Key, const zeph::net::PtoWatcher::PtoUnit& unit);
    // The same without the catch (data::LogicLink::dispatch, the tests' hand-over): the handler
    // on the table, then the message's hearers.
    void dispatch(engine::doors::Key, const zeph::net::PtoWatcher::PtoUnit& unit, zeph::net::PtoWatcher* watcher);
    // The id of the message whose handler or hearers run now (the innermost), -1 outside a
    // dispatch: what a store fires there tells of that message. Main thread only.
    int dispatching() const { return m_dispatching; }

    // Hears a message beside the handler on the table, after it, never in its place: the store
    // that handles it keeps handling it (a window's state answer, ui/common/NoticeDoor.h). Only
    // the holders of the door key hear. The token is never 0; main thread only.
    using HearerToken = uint64_t;
    HearerToken hearAfter(engine::doors::Key, int id, zeph::net::PtoInvoker::Handler hearer);
    void stopHearing(engine::doors::Key, int id, HearerToken token);

    // Reason of the last close or failed connect.
    static std::string lastError();
    static void setLastError(const std::string& reason);

    // What tests look at.
    size_t queuedMessages() const { return m_recvQueue.size(); }
    static bool hasPendingResult() { return m_netWorkCallBack.load(); }
    Connection* currentConnection() { return m_current.load(); }
    // The current connection's counts (Connection above), and whether it is up: connected and
    // not released by the network thread. Main thread.
    struct Traffic {
        bool up = false;
        int localPort = 0;
        uint64_t sent = 0, received = 0;
    };
    Traffic traffic();

    zeph::net::PtoInvoker m_invoker;
    int m_dispatching = -1;

    static std::atomic<bool> m_netWorkCallBack;

private:
    LogicNet() = default;
    ~LogicNet();
    bool sendMessage(int id, const pto::Message& message);
    void closeConnection(Connection* c);

    std::atomic<bool> m_connected{false};
    // Main thread: the last connect result handed out said "up" and no close has been fired
    // since. A connection the server or the keep-alive ends fires the closed event too, so the
    // windows that wait on an answer see the loss whichever side closed.
    bool m_upAnnounced = false;
    void announceLoss();
    // Guards m_connection against a send on another thread while Close deletes it.
    std::mutex m_connectionMutex;
    Connection* m_connection = nullptr;
    // The same watcher, for the network thread's "is this still the current one?" check,
    // which must not wait on a Close that waits on the network thread.
    std::atomic<Connection*> m_current{nullptr};
    zeph::collection::MsgQueue<PtoData> m_recvQueue;
    // Main thread: each message's hearers in the order they joined.
    std::map<int, std::vector<std::pair<HearerToken, std::shared_ptr<const zeph::net::PtoInvoker::Handler>>>> m_hearers;
    HearerToken m_nextHearer = 1;

    static std::mutex s_errorMutex;
    static std::string m_lastError;
};
