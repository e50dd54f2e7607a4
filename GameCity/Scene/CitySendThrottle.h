#pragma once

// The own player's outgoing city messages: one move or stop waits in a slot and goes out at
// most once per interval (strictly more than the interval apart on the throttle's own clock);
// an action flushes whatever waits and goes out at once. The scene drives it every frame and
// gives it the sender; nothing here knows of a scene or a connection.

#include <functional>
#include <memory>

namespace google::protobuf {
class MessageLite;
}

enum city_pto_type { CityPto_None = 0, CityPto_Move = 1, CityPto_Stop = 2, CityPto_Action = 3 };

class CitySendThrottle {
public:
    static constexpr float kSendInterval = 0.1f;

    // Takes the message; what it does when the connection refuses is its own affair.
    using Sender = std::function<void(city_pto_type type, std::unique_ptr<google::protobuf::MessageLite> message)>;

    explicit CitySendThrottle(Sender sender);
    ~CitySendThrottle();
    CitySendThrottle(const CitySendThrottle&) = delete;
    CitySendThrottle& operator=(const CitySendThrottle&) = delete;

    // A move or stop replaces what waits (deleted unsent); an action goes out at once after
    // whatever waited.
    void setNewPtoBuffer(std::unique_ptr<google::protobuf::MessageLite> message, city_pto_type type);
    // The per-frame send check.
    void trySendProtoBuffer(float dt);
    // Drops the waiting message unsent and starts the clocks again.
    void clear();

    city_pto_type pendingType() const { return m_pendingType; }
    const google::protobuf::MessageLite* pendingMsg() const { return m_pendingMsg.get(); }
    float sendClock() const { return m_sendClock; }
    float lastSendTime() const { return m_lastSendTime; }
    float sendInterval() const { return m_sendInterval; }

private:
    Sender m_sender;
    city_pto_type m_pendingType = CityPto_None;
    std::unique_ptr<google::protobuf::MessageLite> m_pendingMsg;
    float m_lastSendTime = 0.0f;
    float m_sendClock = 0.0f;
    float m_sendInterval = kSendInterval;
};
