/*
 * Runs the connection to the logic server across two threads. The watcher's callbacks put received
 * frames into m_recvQueue and publish connect results through m_connected and m_netWorkCallBack;
 * UpdateNet takes these up on the main thread and runs handlers, then hearers. Connect begins with
 * Close, and Close waits until the network thread has let go of the watcher before deleting it.
 * Sends may come from other threads and hold m_connectionMutex, so the watcher cannot vanish under
 * them.
 */
#include "session/LogicNet.h"
#include "session/SendRefusals.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "net/PtoHelper.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"

using zeph::net::NetWatcher;
using zeph::net::PtoHelper;
using zeph::net::PtoWatcher;

std::atomic<bool> LogicNet::m_netWorkCallBack{false};
std::mutex LogicNet::s_errorMutex;
std::string LogicNet::m_lastError;

// Copies of an element share its pointers, so just one of them may be released. Nulling the
// pointers makes a second release of the same element harmless.
void LogicNet::PtoData::release() {
    delete message;
    delete[] bytes;
    message = nullptr;
    bytes = nullptr;
}

LogicNet* LogicNet::Instance() {
    // Kept for the life of the process: the network thread may still report on it at exit.
    static LogicNet* s_Net = new LogicNet();
    return s_Net;
}

LogicNet::~LogicNet() { Close(); }

// Returns a copy made under the lock, because a connection callback may replace the string on
// another thread.
std::string LogicNet::lastError() {
    std::lock_guard<std::mutex> lock(s_errorMutex);
    return m_lastError;
}

void LogicNet::setLastError(const std::string& reason) {
    std::lock_guard<std::mutex> lock(s_errorMutex);
    m_lastError = reason;
}

// A success of false stands both for a connect that failed and for a connection that ended;
// UpdateNet tells them apart by m_upAnnounced.
void LogicNet::Connection::onConnectionCallback(bool success) {
    // A late word of a watcher that a newer Connect replaced changes nothing.
    if (m_net->m_current.load() != this) return;
    if (success) {
        pingInterval = kPingIntervalSeconds;
        pingTimeout = kPingTimeoutSeconds;
        // sockaddr_storage has room for either address family. The port sits in a different
        // structure for each and is in network byte order.
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            localPort = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                          : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    } else {
        setLastError(closeReason);
    }
    m_net->m_connected.store(success);
    // Published last: the main thread reads the state once it sees the flag.
    m_netWorkCallBack.store(true);
}

void LogicNet::Connection::processProtocol(const PtoUnit& unit) {
    // Counted after the push, so whoever sees the new count can rely on the frame having been
    // queued.
    m_net->processProtocol(engine::doors::key(), unit);
    framesReceived++;
}

void LogicNet::Connection::handleUnknownProtocol(int id, unsigned char* body, int length) {
    m_net->OnUnknownProtocol(engine::doors::key(), id, body, length);
    framesReceived++;
}

void LogicNet::processProtocol(engine::doors::Key, const PtoWatcher::PtoUnit& unit) {
    PtoData d;
    d.kind = PtoData::kMessage;
    d.id = unit.id;
    // The queued element now owns the message; UpdateNet deletes it after handling, or Close does
    // when it drains the queue.
    d.message = unit.message;
    m_recvQueue.push(d);
}

void LogicNet::OnUnknownProtocol(engine::doors::Key, int id, unsigned char* bytes, int size) {
    PtoData d;
    d.kind = PtoData::kUnknown;
    d.id = id;
    d.size = size > 0 ? size : 0;
    // The extra byte keeps the allocation non-empty: a size of 0 or -3 becomes 0, allocates one
    // byte and copies nothing.
    d.bytes = new unsigned char[static_cast<size_t>(d.size) + 1];
    if (d.size > 0) std::memcpy(d.bytes, bytes, static_cast<size_t>(d.size));
    m_recvQueue.push(d);
}

LogicNet::HearerToken LogicNet::hearAfter(engine::doors::Key, int id, zeph::net::PtoInvoker::Handler hearer) {
    const HearerToken token = m_nextHearer++;
    // The shared pointer makes the list copied in dispatch cheap, and keeps a hearer alive while
    // it runs even if it stops its own hearing. Tokens count up and are not handed out again after
    // a stop.
    m_hearers[id].emplace_back(token, std::make_shared<const zeph::net::PtoInvoker::Handler>(std::move(hearer)));
    return token;
}

void LogicNet::stopHearing(engine::doors::Key, int id, HearerToken token) {
    const auto it = m_hearers.find(id);
    if (it == m_hearers.end()) return;
    std::erase_if(it->second, [token](const auto& h) { return h.first == token; });
    if (it->second.empty()) m_hearers.erase(it);
}

void LogicNet::dispatch(engine::doors::Key key, const PtoWatcher::PtoUnit& unit, PtoWatcher* watcher) {
    // Restores the outer id on every way out, exceptions included. With message 30 dispatched from
    // inside the handler of 12, m_dispatching reads 30, then 12 again, and -1 once the outer
    // dispatch ends.
    struct Running {
        int& at;
        int was;
        ~Running() { at = was; }
    } running{m_dispatching, std::exchange(m_dispatching, unit.id)};
    m_invoker.invokeProtocolHandler(key, unit, watcher);
    // Looked up after the handler has run, so a hearer that the handler adds still gets this
    // message. One added by another hearer is not in the copy and waits for the next message.
    const auto it = m_hearers.find(unit.id);
    if (it == m_hearers.end()) return;
    // Walked on a copy: a hearer may stop hearing, its own or another's, while it runs.
    const auto hearers = it->second;
    for (const auto& [token, hearer] : hearers) {
        // Searched anew for each hearer, since the one before may have changed the map. If A stops
        // B, B is still in the copy but no longer in the map, and is skipped.
        const auto now = m_hearers.find(unit.id);
        if (now == m_hearers.end() ||
            std::none_of(now->second.begin(), now->second.end(), [t = token](const auto& h) { return h.first == t; }))
            continue;
        if (*hearer) (*hearer)(unit.message, watcher);
    }
}

void LogicNet::invokeProtocolHandler(engine::doors::Key key, const PtoWatcher::PtoUnit& unit) {
    // Its store's handling; the store's doors push their own contexts in it.
    const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling,
                                       unit.message != nullptr ? unit.message->GetTypeName() : std::to_string(unit.id));
    // An exception ends here, so UpdateNet goes on to release the message. When the handler on the
    // table throws, the hearers do not get that message.
    try {
        dispatch(key, unit, m_connection);
    } catch (const std::exception& e) {
        engine::log("LogicNet: handler of message %d threw: %s", unit.id, e.what());
    } catch (...) {
        engine::log("LogicNet: handler of message %d threw", unit.id);
    }
}

bool LogicNet::Connect(const char* host, int port) {
    Close();
    auto* c = new Connection(this);
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        m_connection = c;
    }
    // Set before anything below can report a result; onConnectionCallback drops the word of a
    // watcher that is not the current one.
    m_current.store(c);

    sockaddr_storage addr{};
    size_t length = 0;
    if (host == nullptr || NetWatcher::resolve(host, addr, length) != 0) {
        engine::log("LogicNet: cannot resolve the logic server's address \"%s\"", host ? host : "");
        // The reason must be set before dispose, because the failure callback copies it into the
        // last error.
        c->setCloseReason("resolve_failed");
        c->dispose();  // no looper yet: the failure is reported at once
        return m_connected.load();
    }
    c->createSocket(addr.ss_family == AF_INET6);
    if (c->sock < 0) {
        engine::log("LogicNet: cannot create a socket");
        c->setCloseReason("socket_create_failed");
        c->dispose();
        return m_connected.load();
    }
    // A non-blocking socket lets the connect continue in the looper instead of holding up the
    // caller.
    zeph::net::NetLooper::makeNonBlocking(c->sock, true);
    NetEngine::_looper.connect(c, port, &addr, length);
    return m_connected.load();
}

// When this returns, the watcher is closed and Close may delete it. Without a looper it is
// disposed here; with one, dispose is asked for and the loop waits in steps of a millisecond until
// the network thread has done it.
void LogicNet::closeConnection(Connection* c) {
    if (c->disposed.load()) return;
    if (c->looper.load() == nullptr) {
        c->dispose();
        return;
    }
    c->dispose();
    // The network thread closes it; if that thread is not running (or stops meanwhile),
    // nothing would, so the watcher is closed here.
    while (!c->disposed.load()) {
        if (NetEngine::_status.load() == NetEngine::kStopped) {
            NetEngine::_looper.closeNow(c);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LogicNet::announceLoss() {
    if (!m_upAnnounced) return;
    // Cleared before the event fires, so a listener that leads back here does not announce the
    // same loss twice.
    m_upAnnounced = false;
    if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) {
        events->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    }
}

void LogicNet::Close() {
    Connection* c = m_connection;
    if (c != nullptr) {
        // The network thread reports a loss before it lets the watcher go: a connection whose
        // loss was handled already but not yet released ends as a released one would.
        if (!c->downHeard) {
            setLastError("client_close_the_network");
            if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) {
                events->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
            }
        }
        // The loss has been told by now; a flag left set would make the next UpdateNet fire the
        // closed event again.
        m_upAnnounced = false;
        c->pingTimeout = 1;
        c->pingInterval = -1;
        closeConnection(c);
        {
            // A send in progress finishes before the pointer is cleared, and a later one finds
            // null. The lock is not held during closeConnection, which waits on the network
            // thread.
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            m_connection = nullptr;
        }
        // Cleared only after the wait, so that a report made during closing still counts as coming
        // from the current watcher.
        m_current.store(nullptr);
        delete c;
    }
    // Drained once the watcher is gone and can queue no more. This happens without a connection
    // too, so leftovers of an earlier one never reach the handlers.
    m_recvQueue.drain([](PtoData& d) { d.release(); });
}

void LogicNet::UpdateNet() {
    Connection* c = m_connection;
    // The network thread has released this watcher, so nothing but the main thread holds on to it
    // and it can be deleted without a wait.
    if (c != nullptr && c->disposed.load()) {
        {
            const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling, "the logic connection's loss");
            announceLoss();
        }
        {
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            m_connection = nullptr;
        }
        m_current.store(nullptr);
        delete c;
    }
    // The flag is taken before m_connected is read: a result that arrives in between raises it
    // again and is handled by a later call. The plain load spares the exchange on the many frames
    // without news.
    if (m_netWorkCallBack.load() && m_netWorkCallBack.exchange(false)) {
        const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling, "the logic connection's result");
        LogicNetConnectCallBackArg args;
        args.state = m_connected.load() ? 1 : 0;
        if (args.state == 0) {
            // Does nothing if the released watcher above has already led to the announcement in
            // this same call.
            announceLoss();
            if (m_connection != nullptr) m_connection->downHeard = true;
        }
        // Set after announceLoss, which needs the old value to know whether there was a connection
        // to lose.
        m_upAnnounced = args.state == 1;
        if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) {
            events->LogicNetConnectResult.FireEvent(engine::doors::key(), args, true);
        }
        // Messages wait for the next call, so listeners learn of the connection before its first
        // message is handled.
        return;
    }
    PtoData d;
    if (!m_recvQueue.tryPop(d)) return;
    // A frame of unknown kind is taken off the queue and freed without running a handler.
    if (d.kind == PtoData::kMessage) invokeProtocolHandler(engine::doors::key(), {d.id, d.message});
    // The message is deleted here, so handlers and hearers must not keep its pointer.
    d.release();
}

LogicNet::Connection* LogicNet::GetValidConnection() {
    Connection* c = m_connection;
    return c != nullptr && c->isValid() ? c : nullptr;
}

bool LogicNet::isUp() { return m_connected.load() && GetValidConnection() != nullptr; }

namespace {
std::atomic<uint64_t> logicSendsRefusedCount{0};
std::atomic<uint64_t> backgroundSendsRefusedCount{0};
std::atomic<uint64_t> backgroundSendsTakenCount{0};
// Nesting depth of BackgroundSends objects on this thread. Two nested ones make 2; when the inner
// one ends, 1 remains and sends still count as background.
thread_local int backgroundSends = 0;
}  // namespace

uint64_t logicSendsRefused() { return logicSendsRefusedCount.load(); }
uint64_t logicBackgroundSendsRefused() { return backgroundSendsRefusedCount.load(); }
uint64_t logicBackgroundSendsTaken() { return backgroundSendsTakenCount.load(); }
BackgroundSends::BackgroundSends() { ++backgroundSends; }
BackgroundSends::~BackgroundSends() { --backgroundSends; }

// The replay, id and permission checks come before the lock and leave the refusal counters alone;
// only a missing or unready connection is counted.
bool LogicNet::sendMessage(int id, const pto::Message& message) {
    if (ReplaySystem::getInstance()->isPlaying()) return false;
    if (id < 0) {
        engine::log("LogicNet: %s has no message id, not sent", message.GetTypeName().c_str());
        return false;
    }
    if (!engine::acts::allow(engine::acts::Act::Send, message.GetTypeName())) return false;
    // Held until the frame is queued, so Close cannot delete the watcher in the middle of
    // sendUnique.
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    Connection* c = m_connection;
    // An open descriptor of our own watcher: the pending-error query of isValid() answers the
    // same for it and costs a system call on every send.
    if (c == nullptr || !m_connected.load() || c->sock.load() < 0 || !c->sendUnique(PtoHelper::toOctets(id, message))) {
        // A refused background send is only counted, while any other is also reported through
        // connectionRefused.
        if (backgroundSends > 0) {
            backgroundSendsRefusedCount++;
        } else {
            logicSendsRefusedCount++;
            engine::acts::connectionRefused(message.GetTypeName());
        }
        return false;
    }
    c->framesSent++;
    if (backgroundSends > 0) backgroundSendsTakenCount++;
    return true;
}

// Without a connection the defaults come back: not up, and zeros. The counts belong to the
// watcher, so they start from 0 with each Connect.
LogicNet::Traffic LogicNet::traffic() {
    Traffic t;
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    const Connection* c = m_connection;
    if (c == nullptr) return t;
    t.up = m_connected.load() && !c->disposed.load();
    t.localPort = c->localPort.load();
    t.sent = c->framesSent.load();
    t.received = c->framesReceived.load();
    return t;
}
