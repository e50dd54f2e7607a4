#include "net/PtoWatcher.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/base/EncodingException.h"
#include "engine/base/Log.h"
#include "net/Encoding.h"
#include "net/NetLooper.h"
#include "net/ProtocolMap.h"
#include "net/PtoHelper.h"
#include "net/SysTime.h"

namespace zeph::net {

using zeph::dataformat::Encoding;
using zeph::dataformat::EncodingException;
using zeph::dataformat::Octets;

namespace {
constexpr int kPongLength = -1;  // 0xFFFFFFFF
constexpr int kReadChunk = 64 * 1024;
constexpr int kWriteBatch = 64 * 1024;
}  // namespace

PtoWatcher::PtoWatcher() = default;

PtoWatcher::~PtoWatcher() {
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        sendQueue_.clear();
    }
    closeSocket();
}

void PtoWatcher::handleUnknownProtocol(int, unsigned char*, int) {}

void PtoWatcher::breakConnection(const char* reason) {
    engine::log("PtoWatcher: connection broken: %s", reason);
    setCloseReason(reason);
    handleBroken();
}

void PtoWatcher::handleBroken() {
    frameLength = -1;
    readBuffer.clear();
    writeBuffer_.clear();
    closeSocket();
}

void PtoWatcher::reset() {
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        sendQueue_.clear();
    }
    NetLooper* l = looper;
    if (l != nullptr && !l->inLoopThread() && l->requestReset(this)) return;
    resetNow();
}

void PtoWatcher::onResetRequest() { resetNow(); }

void PtoWatcher::resetNow() {
    frameLength = -1;
    readBuffer.clear();
    writeBuffer_.clear();
    closeSocket();
}

void PtoWatcher::onClosed() {
    // A frame cut off by the close, half read or half written, would corrupt the stream of
    // the next connection; frames still queued were meant for the one that ended.
    reset();
}

int PtoWatcher::fill(int want) {
    int missing = want - readBuffer.getCount();
    while (missing > 0) {
        // Room in steps, so that an announced length costs memory only as its bytes arrive;
        // never more than is missing, so readBuffer holds no byte of the next frame.
        int chunk = missing < kReadChunk ? missing : kReadChunk;
        readBuffer.ensureFreeSpace(chunk);
        ssize_t got =
            ::recv(sock, readBuffer.getRawData() + readBuffer.getTail(), static_cast<size_t>(chunk), 0);
        if (got == 0) {
            breakConnection("peer_closed");
            return -1;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            breakConnection("socket_read_error");
            return -1;
        }
        readBuffer.addSkip(static_cast<int>(got));
        missing -= static_cast<int>(got);
    }
    return 1;
}

bool PtoWatcher::handleRead() {
    if (sock < 0) return false;
    if (frameLength == -1) {
        if (fill(4) != 1) return false;
        frameLength = Encoding::unpackProtocolSize(&readBuffer);
        readBuffer.clear();
        if (frameLength == 0) {
            // A ping from the peer: nothing to dispatch, nothing to answer.
            frameLength = -1;
            return true;
        }
        if (frameLength == kPongLength) {
            lastPongTime = sysTime();
            return true;
        }
        if (frameLength < 0) {
            breakConnection("invalid_frame_length");
            return false;
        }
        if (frameLength > PtoHelper::kMaxFrameLength) {
            engine::log("PtoWatcher: frame of %d bytes exceeds the limit of %d", frameLength,
                        PtoHelper::kMaxFrameLength);
            breakConnection("frame_too_long");
            return false;
        }
    }
    if (fill(frameLength) != 1) return false;

    int id;
    try {
        id = Encoding::_unpackInt(&readBuffer);
    } catch (const EncodingException&) {
        breakConnection("invalid_frame_id");
        return false;
    }
    int bodyLength = readBuffer.getCount();
    unsigned char* body = readBuffer.getRawData() + readBuffer.getOffset();

    pto::Message* message = ProtocolMap::createProtocol(id);
    if (message == nullptr) {
        handleUnknownProtocol(id, body, bodyLength);
        frameLength = -1;
        readBuffer.clear();
        return true;
    }
    // Parsed partially and then checked, so that a missing required field is logged here
    // like any other bad body.
    if (!message->ParsePartialFromArray(body, bodyLength) || !message->IsInitialized()) {
        engine::log("PtoWatcher: message %d of %d bytes does not parse", id, bodyLength);
        readBuffer.clear();
        delete message;
        breakConnection("message_parse_failed");
        return false;
    }
    frameLength = -1;
    readBuffer.clear();
    processProtocol(PtoUnit{id, message});
    return true;
}

bool PtoWatcher::flush(int& written) {
    while (!writeBuffer_.isEmpty()) {
        ssize_t n = ::send(sock, writeBuffer_.getRawData() + writeBuffer_.getOffset(),
                           static_cast<size_t>(writeBuffer_.getCount()), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return true;
            breakConnection("socket_write_error");
            return false;
        }
        writeBuffer_.remove(static_cast<int>(n));
        written += static_cast<int>(n);
    }
    writeBuffer_.clear();
    return true;
}

int PtoWatcher::handleWrite() {
    if (sock < 0) return 0;
    int written = 0;
    if (!flush(written) || !writeBuffer_.isEmpty()) return written;
    std::vector<std::shared_ptr<Octets>> frames;
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        if (sendQueue_.empty()) {
            // Lock order: send mutex, then the looper's.
            if (NetLooper* l = looper) l->registerWatcher(this, NetLooper::kRead);
        } else {
            // Whole frames up to a batch size: one lock and one write for a burst of sends.
            int bytes = 0;
            while (!sendQueue_.empty() && bytes < kWriteBatch) {
                bytes += sendQueue_.front()->getCount();
                frames.push_back(std::move(sendQueue_.front()));
                sendQueue_.pop_front();
            }
        }
    }
    if (!frames.empty()) {
        for (const auto& f : frames) writeBuffer_.add(*f);
        frames.clear();
        flush(written);
    }
    return written;
}

void PtoWatcher::ping() {
    auto frame = std::make_shared<Octets>(4);
    frame->add(0, 4);
    sendShared(frame);
}

bool PtoWatcher::sendUnique(Octets* frame) {
    if (frame == nullptr) return false;
    return sendShared(std::shared_ptr<Octets>(frame));
}

bool PtoWatcher::sendShared(const std::shared_ptr<Octets>& frame) {
    if (!frame) return false;
    std::lock_guard<std::mutex> lock(sendMutex_);
    NetLooper* l = looper;
    if (l == nullptr) return false;  // never registered: nowhere to send
    if (isClosed()) {
        engine::log("PtoWatcher: send refused, the connection is closed");
        return false;
    }
    const bool wasEmpty = sendQueue_.empty();
    sendQueue_.push_back(frame);
    // Frames already waiting mean the write interest is in place: the looper drops it only
    // when it finds the queue empty under this mutex. So only the first frame registers.
    // registerWatcher refuses a watcher the looper has closed meanwhile, and a close still to
    // come drops this request with the others: a closed watcher is never touched again.
    if (wasEmpty) l->registerWatcher(this, NetLooper::kRead | NetLooper::kWrite);
    return true;
}

size_t PtoWatcher::queuedFrames() {
    std::lock_guard<std::mutex> lock(sendMutex_);
    return sendQueue_.size();
}

std::vector<std::shared_ptr<zeph::dataformat::Octets>> PtoWatcher::queuedFramesFrom(size_t from) {
    std::lock_guard<std::mutex> lock(sendMutex_);
    if (from >= sendQueue_.size()) return {};
    return {sendQueue_.begin() + static_cast<std::ptrdiff_t>(from), sendQueue_.end()};
}

}  // namespace zeph::net
