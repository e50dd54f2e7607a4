/*
 * Holds one outgoing message and a clock that only trySendProtoBuffer advances; setNewPtoBuffer
 * fills the slot, and the per-frame check empties it into the sender. A move or stop leaves the
 * clock alone, so a steady stream of replacements cannot put the next send off.
 */
#include "GameCity/Scene/CitySendThrottle.h"

#include <google/protobuf/message_lite.h>

#include <utility>

CitySendThrottle::CitySendThrottle(Sender sender) : m_sender(std::move(sender)) {}

CitySendThrottle::~CitySendThrottle() = default;

void CitySendThrottle::setNewPtoBuffer(std::unique_ptr<google::protobuf::MessageLite> message, city_pto_type type) {
    if (type == CityPto_Action) {
        // Whatever waits goes first, then the action, both in this frame.
        m_lastSendTime = 0.0f;
        m_sendClock = 0.0f;
        // From zeroed clocks a step of 0.2 exceeds the 0.1 interval, so this check cannot hold a
        // message back.
        trySendProtoBuffer(2.0f * m_sendInterval);
        m_lastSendTime = 0.0f;
        m_sendClock = 0.0f;
        m_pendingMsg = std::move(message);
        m_pendingType = m_pendingMsg ? CityPto_Action : CityPto_None;
        trySendProtoBuffer(2.0f * m_sendInterval);
        return;
    }
    m_pendingMsg = std::move(message);
    m_pendingType = m_pendingMsg ? type : CityPto_None;
}

void CitySendThrottle::trySendProtoBuffer(float dt) {
    m_sendClock += dt;
    if (!m_pendingMsg || m_sendClock - m_lastSendTime <= m_sendInterval) return;
    m_lastSendTime = m_sendClock;
    const city_pto_type type = m_pendingType;
    // The slot is emptied before the sender runs, so a message queued from inside that call is
    // kept.
    m_pendingType = CityPto_None;
    auto message = std::move(m_pendingMsg);
    if (m_sender) m_sender(type, std::move(message));
}

void CitySendThrottle::clear() {
    m_pendingMsg.reset();
    m_pendingType = CityPto_None;
    m_lastSendTime = 0.0f;
    m_sendClock = 0.0f;
}
