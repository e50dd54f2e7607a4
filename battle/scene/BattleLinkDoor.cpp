/*
 * Registers handlers under the shared door key and notes each by id, token and a weak pointer to
 * what the table then held, so that closing can compare identity before it unregisters anything.
 */
#include "battle/scene/BattleLinkDoor.h"

#include <utility>

#include "engine/base/DoorKeyRing.h"
#include "session/BattleNet.h"

void BattleLinkDoor::on(int id, zeph::net::PtoInvoker::Handler handler) {
    BattleNet* net = BattleNet::Instance();
    if (net == nullptr || id < 0) return;
    zeph::net::PtoInvoker& table = net->m_invoker;
    const zeph::net::PtoInvoker::Token token = table.registerHandler(engine::doors::key(), id, std::move(handler));
    if (token != 0) m_handlers.push_back({id, token, table.current(engine::doors::key(), id).handler});
}

void BattleLinkDoor::close() {
    if (BattleNet* net = BattleNet::Instance()) {
        zeph::net::PtoInvoker& table = net->m_invoker;
        for (const Own& own : m_handlers) {
            const std::shared_ptr<const zeph::net::PtoInvoker::Handler> mine = own.handler.lock();
            // An expired pointer locks to null and is skipped; a handler replaced since then
            // compares unequal and stays.
            if (mine != nullptr && table.current(engine::doors::key(), own.id).handler == mine)
                table.unregisterHandler(engine::doors::key(), own.id, own.token);
        }
    }
    m_handlers.clear();
}
