/*
 * Writes one message as a framed record and turns such a record back into a message object.
 * Reading runs in stages: load the bytes, check the frame and unpack the id, create the registered
 * class for that id, then parse the body into it. A failure at any stage yields null or false, so
 * callers never receive a half-read message.
 */
#include "session/FilePtoHelper.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/EncodingException.h"
#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "net/Encoding.h"
#include "net/PtoHelper.h"

using zeph::dataformat::Encoding;
using zeph::dataformat::EncodingException;
using zeph::dataformat::Octets;

bool FilePtoHelper::writeRecord(const char* path, int id, const pto::Message& message) {
    if (id < 0) {
        engine::log("FilePtoHelper: %s has no message id, not written", message.GetTypeName().c_str());
        return false;
    }
    Octets frame;
    if (!zeph::net::PtoHelper::toOctets(id, message, &frame)) return false;
    // The unread bytes start at the buffer's offset, not necessarily at the start of its storage.
    const unsigned char* begin = frame.getRawData() + frame.getOffset();
    std::vector<uint8_t> bytes(begin, begin + frame.getCount());
    if (!engine::FileOps::writeDataToFile(bytes, path)) {
        engine::log("FilePtoHelper: cannot write %s", path);
        return false;
    }
    return true;
}

bool FilePtoHelper::ReadOctets(const std::string& data, Octets& buffer, int& id, int& bodyLength) {
    buffer.clear();
    if (data.size() < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    // Header bytes 00 00 01 02 give 258, so data must hold at least 262 bytes.
    const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    // In 64 bits: a length near 4 GiB must not wrap around the check.
    if (static_cast<uint64_t>(data.size()) < uint64_t{4} + length) return false;
    // A record needs at least an id, and the length must fit the int that add takes.
    if (length == 0 || length > 0x7FFFFFFFu) return false;
    buffer.add(p + 4, 0, static_cast<int>(length));
    try {
        id = Encoding::_unpackInt(&buffer);
    } catch (const EncodingException&) {
        buffer.clear();
        return false;
    }
    // Unpacking the id consumed its bytes, so the rest is body: length 10 with a 2-byte id leaves
    // 8.
    bodyLength = buffer.getCount();
    return true;
}

pto::Message* FilePtoHelper::readRecord(const std::string& data, const void* classKey, const char* source) {
    Octets buffer;
    int id = -1;
    int bodyLength = 0;
    if (!ReadOctets(data, buffer, id, bodyLength)) {
        engine::log("FilePtoHelper: %s holds no whole record (%zu bytes)", source, data.size());
        return nullptr;
    }
    // The unique_ptr frees the message on every early return; only release() at the end hands it
    // to the caller.
    std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    if (!message) {
        engine::log("FilePtoHelper: %s holds message %d, which is not registered", source, id);
        return nullptr;
    }
    // The typed ReadPtoFromFile casts the result statically to its class, so this check must stay
    // ahead of it. A null key accepts whichever class the id names.
    if (classKey != nullptr && message->classKey() != classKey) {
        engine::log("FilePtoHelper: %s holds a %s, not the class asked for", source, message->GetTypeName().c_str());
        return nullptr;
    }
    if (!message->ParsePartialFromArray(buffer.getRawData() + buffer.getOffset(), bodyLength)) {
        engine::log("FilePtoHelper: the %s in %s does not parse", message->GetTypeName().c_str(), source);
        return nullptr;
    }
    return message.release();
}

pto::Message* FilePtoHelper::readFile(const char* path, const void* classKey) {
    if (path == nullptr) return nullptr;
    std::optional<std::vector<uint8_t>> bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    if (!bytes || bytes->empty()) return nullptr;
    return readRecord(std::string(bytes->begin(), bytes->end()), classKey, path);
}

pto::Message* FilePtoHelper::ReadPtoFromFile(const std::string& data) { return readRecord(data, nullptr, "data"); }
