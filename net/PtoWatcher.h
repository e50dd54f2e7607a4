#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/ForkHeld.h"
#include "net/Message.h"
#include "net/NetWatcher.h"
#include "net/Octets.h"

namespace zeph::net {

// A watcher speaking length-framed messages: a send queue any thread may fill, frames
// assembled from the socket and decoded into registered messages on the looper thread.
class PtoWatcher : public NetWatcher {
public:
    struct PtoUnit {
        int id;
        pto::Message* message;
    };

    PtoWatcher();
    ~PtoWatcher() override;

    bool handleRead() override;
    int handleWrite() override;
    void handleBroken() override;
    void ping() override;
    void onClosed() override;

    // Takes ownership of one frame and queues it; false when it was refused.
    bool sendUnique(zeph::dataformat::Octets* frame);
    // Queues a frame from any thread. Refused (false) before the watcher has a looper and
    // after the looper closed it.
    bool sendShared(const std::shared_ptr<zeph::dataformat::Octets>& frame);
    // Drops queued frames (at once, under the send lock), buffers and the frame in
    // progress, and closes the socket. Buffers belong to the looper thread: called on another
    // thread while a looper has the watcher, the rest is handed to the looper, which then
    // closes the watcher; without a looper it is done at once.
    void reset();
    void onResetRequest() override;

    // Frames waiting in the queue (not counting the one being written).
    size_t queuedFrames();
    // Those frames themselves, in order, from the `from`th on (what a driver looks at where no
    // looper sends them).
    std::vector<std::shared_ptr<zeph::dataformat::Octets>> queuedFramesFrom(size_t from);

    int frameLength = -1;

protected:
    // Receives each decoded message; the callee owns it. Looper thread. Called by the watcher
    // itself only, on what it read off its socket: a message handed in from outside would reach
    // the stores as the server's word.
    virtual void processProtocol(const PtoUnit& unit) = 0;
    // The body of a frame whose id has no registered class; valid during the call only.
    virtual void handleUnknownProtocol(int id, unsigned char* body, int length);
    // Ends the connection for a reason: logged, kept as the close reason, then handleBroken.
    void breakConnection(const char* reason);

private:
    void resetNow();
    // Reads until want bytes are unread in readBuffer; 1 done, 0 wait, -1 broken.
    int fill(int want);
    // Writes writeBuffer; false when the connection broke.
    bool flush(int& written);

    std::mutex sendMutex_;
    engine::forkheld::Joined sendHeld_{sendMutex_, engine::forkheld::kSendQueue};
    zeph::dataformat::Octets writeBuffer_;
    std::deque<std::shared_ptr<zeph::dataformat::Octets>> sendQueue_;
};

}  // namespace zeph::net
