#include "net/PtoHelper.h"

#include "engine/base/Log.h"
#include "net/Encoding.h"

namespace zeph::net {

using zeph::dataformat::Encoding;
using zeph::dataformat::Octets;

namespace {

// The body size, or -1 when the frame would exceed the cap (the peer would refuse it).
int bodySize(int id, const google::protobuf::MessageLite& msg) {
    size_t size = msg.ByteSizeLong();
    if (size > static_cast<size_t>(PtoHelper::kMaxFrameLength - 5)) {
        engine::log("PtoHelper: message %d of %zu bytes exceeds the frame limit", id, size);
        return -1;
    }
    return static_cast<int>(size);
}

void writeFrame(int id, int size, const google::protobuf::MessageLite& msg, Octets* out) {
    out->ensureFreeSpace(size + 9);
    out->add(0, 4);
    Encoding::_packInt(id, out);
    // Serialized in place with the sizes ByteSizeLong cached; the sending side does not
    // check required fields (the receiver does).
    int at = out->getTail();
    out->addSkip(size);
    msg.SerializeWithCachedSizesToArray(out->getRawData() + at);
    Encoding::insertProtocolSize(out->getCount() - 4, out, 0);
}

}  // namespace

bool PtoHelper::toOctets(int id, const google::protobuf::MessageLite& msg, Octets* out) {
    if (id < 0 || out == nullptr) return false;
    int size = bodySize(id, msg);
    if (size < 0) return false;
    writeFrame(id, size, msg, out);
    return true;
}

Octets* PtoHelper::toOctets(int id, const google::protobuf::MessageLite& msg) {
    if (id < 0) return nullptr;
    int size = bodySize(id, msg);
    if (size < 0) return nullptr;
    auto* out = new Octets(size + 9);
    writeFrame(id, size, msg, out);
    return out;
}

}  // namespace zeph::net
