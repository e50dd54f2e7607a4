/*
 * Keeps one handler per message id and tags each registration with a token, so that overlapping
 * owners can remove or restore only their own. Withdrawals that come while an owner is displaced
 * are remembered until putBack consults them.
 */
#include "net/PtoInvoker.h"

#include "engine/base/Log.h"

namespace zeph::net {

PtoInvoker::Token PtoInvoker::set(int id, const Handler& handler) {
    Token token = nextToken_++;
    handlers_[id] = Entry{token, std::make_shared<const Handler>(handler)};
    return token;
}

void PtoInvoker::unregisterHandler(engine::doors::Key, int id) { handlers_.erase(id); }

bool PtoInvoker::unregisterHandler(engine::doors::Key, int id, Token token) {
    auto it = handlers_.find(id);
    if (it == handlers_.end() || it->second.token != token) {
        // Only tokens already issued are noted.
        if (token != 0 && token < nextToken_) withdrawn_.insert(token);
        return false;
    }
    handlers_.erase(it);
    return true;
}

void PtoInvoker::clearHandler(engine::doors::Key) {
    // nextToken_ keeps counting, so a token from before the clear cannot match a later
    // registration.
    handlers_.clear();
    withdrawn_.clear();
}

PtoInvoker::Registered PtoInvoker::current(engine::doors::Key, int id) const {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) return {};
    return {it->second.token, it->second.handler};
}

bool PtoInvoker::putBack(engine::doors::Key, int id, Token own, const Registered& previous) {
    auto it = handlers_.find(id);
    if (it == handlers_.end() || it->second.token != own) return false;
    // If token 1 is displaced by token 2 and its owner then unregisters, 1 is in withdrawn_;
    // putBack with own 2 empties the id instead of reviving it, and erase uses up the mark.
    if (previous.token == 0 || !previous.handler || withdrawn_.erase(previous.token) != 0) {
        handlers_.erase(it);
    } else {
        it->second = Entry{previous.token, previous.handler};
    }
    return true;
}

void PtoInvoker::invokeProtocolHandler(engine::doors::Key, const PtoWatcher::PtoUnit& unit, PtoWatcher* watcher) {
    auto it = handlers_.find(unit.id);
    if (it == handlers_.end()) return;
    // Held for the call: the handler may remove itself from the table while it runs.
    std::shared_ptr<const Handler> handler = it->second.handler;
    // Calling an empty std::function would throw.
    if (!*handler) {
        engine::log("PtoInvoker: empty handler for message %d", unit.id);
        return;
    }
    (*handler)(unit.message, watcher);
}

}  // namespace zeph::net
