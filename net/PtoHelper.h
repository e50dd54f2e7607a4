#pragma once

#include <google/protobuf/message_lite.h>

#include "net/Message.h"
#include "net/Octets.h"

namespace zeph::net {

// Frames one message: a 4-byte big-endian length of what follows, the id as a raw
// prefix-length varint, then the body.
class PtoHelper {
public:
    // Longest frame (after its length field) either side accepts: far above any real
    // message, low enough that a hostile length cannot make us allocate gigabytes.
    static constexpr int kMaxFrameLength = 16 * 1024 * 1024;

    // Appends the frame to out; a negative id writes nothing. Returns false when nothing
    // was written.
    static bool toOctets(int id, const pto::Message& msg, zeph::dataformat::Octets* out);
    // A new buffer holding the frame, owned by the caller; null for a negative id.
    static zeph::dataformat::Octets* toOctets(int id, const pto::Message& msg);

    // The same for a stock message held as its protoc class.
    static bool toOctets(int id, const google::protobuf::MessageLite& msg, zeph::dataformat::Octets* out);
    static zeph::dataformat::Octets* toOctets(int id, const google::protobuf::MessageLite& msg);
};

}  // namespace zeph::net
