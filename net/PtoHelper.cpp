#include "net/PtoHelper.h"

#include "engine/base/Log.h"
#include "net/Encoding.h"

namespace zeph::net {

using zeph::dataformat::Encoding;
using zeph::dataformat::Octets;

namespace {

// The body size, or -1 when the frame would exceed the cap (the peer would refuse it).
template <class M>
int bodySize(int id, const M& msg) {
    size_t size = msg.ByteSizeLong();
    if (size > static_cast<size_t>(PtoHelper::kMaxFrameLength - 5)) {
        engine::log("PtoHelper: message %d of %zu bytes exceeds the frame limit", id, size);
        return -1;
    }
    return static_cast<int>(size);
}

template <class M>
void writeFrame(int id, int size, const M& msg, Octets* out) {
    // One reservation for the whole frame (the longest id included), then every byte is
    // written in place: the length is known up front, so no placeholder is patched later.
    out->ensureFreeSpace(size + 9);
    int idSize = Encoding::intSize(id);
    int at = out->getTail();
    out->addSkip(4 + idSize + size);
    unsigned char* p = out->getRawData() + at;
    uint32_t length = static_cast<uint32_t>(idSize + size);
    p[0] = static_cast<unsigned char>(length >> 24);
    p[1] = static_cast<unsigned char>(length >> 16);
    p[2] = static_cast<unsigned char>(length >> 8);
    p[3] = static_cast<unsigned char>(length);
    Encoding::writeInt(p + 4, id);
    // The sizes ByteSizeLong cached; the sending side does not check required fields (the
    // receiver does).
    msg.SerializeWithCachedSizesToArray(p + 4 + idSize);
}

template <class M>
bool appendFrame(int id, const M& msg, Octets* out) {
    if (id < 0 || out == nullptr) return false;
    int size = bodySize(id, msg);
    if (size < 0) return false;
    writeFrame(id, size, msg, out);
    return true;
}

template <class M>
Octets* newFrame(int id, const M& msg) {
    if (id < 0) return nullptr;
    int size = bodySize(id, msg);
    if (size < 0) return nullptr;
    auto* out = new Octets(size + 9);
    writeFrame(id, size, msg, out);
    return out;
}

}  // namespace

bool PtoHelper::toOctets(int id, const pto::Message& msg, Octets* out) { return appendFrame(id, msg, out); }

Octets* PtoHelper::toOctets(int id, const pto::Message& msg) { return newFrame(id, msg); }

bool PtoHelper::toOctets(int id, const google::protobuf::MessageLite& msg, Octets* out) {
    return appendFrame(id, msg, out);
}

Octets* PtoHelper::toOctets(int id, const google::protobuf::MessageLite& msg) { return newFrame(id, msg); }

}  // namespace zeph::net
