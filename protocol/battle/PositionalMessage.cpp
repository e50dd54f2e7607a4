/*
 * Holds the out-of-line part of the positional runtime: bounded reading of wire values, skipping
 * of unknown fields, bridges to protobuf's lite messages, and the parse and serialise entry points
 * the message classes share. Parsing wraps the bytes in a Reader, hands it to the class's
 * MergePartialFromReader() and succeeds only if the input is consumed to its last byte. Writing
 * takes two steps in fixed order: ByteSizeLong() stores the cached sizes, then
 * SerializeWithCachedSizesToArray() relies on them.
 */
#include "protocol/battle/PositionalMessage.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message_lite.h>

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/base/Log.h"

namespace pto {
namespace positional {

namespace {
// Groups nest; a hostile body must not recurse without bound.
constexpr int kMaxGroupDepth = 64;
}  // namespace

// Advances a copy of p_ and stores it back only on success, so a truncated varint leaves the
// reader in place. Each byte adds seven bits, lowest group first: AC 02 gives 0x2C | (2 << 7) =
// 300. The tenth byte is shifted by 63, so only its lowest bit counts.
bool Reader::readVarint64Slow(uint64_t* out) {
    uint64_t v = 0;
    const uint8_t* p = p_;
    for (int i = 0; i < 10; ++i) {
        if (p == end_) return false;
        uint8_t b = *p++;
        v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (b < 0x80) {
            p_ = p;
            *out = v;
            return true;
        }
    }
    return false;  // longer than 10 bytes
}

// Shifts assemble the bytes in little-endian order whatever the host's byte order or the data's
// alignment: 01 02 00 00 gives 513.
bool Reader::readFixed32(uint32_t* out) {
    if (left() < 4) return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    *out = v;
    return true;
}

bool Reader::readFixed64(uint64_t* out) {
    if (left() < 8) return false;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p_[i]) << (8 * i);
    p_ += 8;
    *out = v;
    return true;
}

// The tag is already read; its low three bits choose how the value is skipped. Tag 0x1A is (3 <<
// 3) | 2, so a length and that many bytes are passed over.
bool Reader::skipValue(uint32_t tag, int depth) {
    switch (tag & 7) {
        case kVarint: {
            uint64_t v;
            return readVarint64(&v);
        }
        case kFixed64:
            if (left() < 8) return false;
            p_ += 8;
            return true;
        case kLengthDelimited: {
            size_t n;
            if (!readLength(&n)) return false;
            p_ += n;
            return true;
        }
        case kStartGroup: {
            // The outermost group has depth 0, so 64 nested groups are accepted and the 65th
            // fails.
            if (depth >= kMaxGroupDepth) return false;
            for (;;) {
                uint32_t inner;
                if (!readVarint32(&inner) || (inner >> 3) == 0) return false;
                // A group closes only with its own field number: one opened by 0x0B (field 1)
                // needs 0x0C.
                if ((inner & 7) == kEndGroup) return (inner >> 3) == (tag >> 3);
                if (!skipValue(inner, depth + 1)) return false;
            }
        }
        case kFixed32:
            if (left() < 4) return false;
            p_ += 4;
            return true;
        default:
            return false;
    }
}

bool Reader::skipField(uint32_t tag, const uint8_t* tagStart, std::string* unknown) {
    // Field number 0 is no field; an end-group tag outside a group ends nothing.
    if ((tag >> 3) == 0 || (tag & 7) == kEndGroup) return false;
    if (!skipValue(tag, 0)) return false;
    // `tagStart` must point at the tag's first byte in the same buffer. Appending comes after the
    // skip succeeds, so a malformed field adds nothing to `unknown`.
    unknown->append(reinterpret_cast<const char*>(tagStart), static_cast<size_t>(p_ - tagStart));
    return true;
}

bool mergeStockMessage(google::protobuf::MessageLite* msg, const uint8_t* data, size_t size) {
    google::protobuf::io::CodedInputStream in(data, static_cast<int>(size));
    // The merge can also return true on stopping at an end-group tag; ConsumedEntireMessage()
    // rejects that.
    return msg->MergePartialFromCodedStream(&in) && in.ConsumedEntireMessage();
}

size_t stockMessageSize(const google::protobuf::MessageLite& msg) { return msg.ByteSizeLong(); }

int stockCachedSize(const google::protobuf::MessageLite& msg) { return msg.GetCachedSize(); }

// Needs the sizes cached by stockMessageSize() on the same message, unchanged since.
uint8_t* writeStockMessage(const google::protobuf::MessageLite& msg, uint8_t* p) {
    return msg.SerializeWithCachedSizesToArray(p);
}

void checkSameType(const PositionalMessage& from, const PositionalMessage& to) {
    if (typeid(from) == typeid(to)) return;
    engine::log("CHECK failed: merging a %s into a %s", from.GetTypeName().c_str(), to.GetTypeName().c_str());
    std::abort();
}

void failSelfMerge() {
    engine::log("CHECK failed: (&from) != (this): ");
    std::abort();
}

}  // namespace positional

std::string PositionalMessage::InitializationErrorString() const {
    return "(cannot determine missing fields for lite message)";
}

bool PositionalMessage::CopyMessage(const Message& from) {
    if (from.classKey() != classKey()) return false;
    // Must come before Clear(), which would wipe the source of a self-copy.
    if (&from == this) return true;
    Clear();
    CheckTypeAndMergeFrom(static_cast<const PositionalMessage&>(from));
    return true;
}

// Nothing is rolled back on failure: fields merged before the error stay. False can also mean that
// the bytes parsed but the message is not fully initialised.
bool PositionalMessage::MergeFromArray(const void* data, int size) {
    if (size < 0 || (size > 0 && data == nullptr)) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    positional::Reader in(p, p + size);
    if (!MergePartialFromReader(in) || !in.atEnd()) return false;
    return IsInitialized();
}

bool PositionalMessage::ParsePartialFromArray(const void* data, int size) {
    // Clearing comes before the argument check, so refused input also leaves the message empty. A
    // null pointer with size 0 is a valid empty body.
    Clear();
    if (size < 0 || (size > 0 && data == nullptr)) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    positional::Reader in(p, p + size);
    return MergePartialFromReader(in) && in.atEnd();
}

bool PositionalMessage::ParseFromArray(const void* data, int size) {
    return ParsePartialFromArray(data, size) && IsInitialized();
}

bool PositionalMessage::SerializeToArray(void* data, int size) const {
    size_t n = ByteSizeLong();
    if (size < 0 || n > static_cast<size_t>(size)) return false;
    uint8_t* end = SerializeWithCachedSizesToArray(static_cast<uint8_t*>(data));
    // The buffer was checked against `n`, so a writer that disagrees with it stops the process.
    if (static_cast<size_t>(end - static_cast<uint8_t*>(data)) != n) {
        engine::log("positional message %s wrote a size other than its cached one", GetTypeName().c_str());
        std::abort();
    }
    return true;
}

bool PositionalMessage::AppendToString(std::string* out) const {
    size_t old = out->size();
    size_t n = ByteSizeLong();
    // Existing content stays in front. The pointer is taken after the resize, which may move the
    // buffer.
    out->resize(old + n);
    auto* start = reinterpret_cast<uint8_t*>(out->data() + old);
    uint8_t* end = SerializeWithCachedSizesToArray(start);
    if (static_cast<size_t>(end - start) != n) {
        engine::log("positional message %s wrote a size other than its cached one", GetTypeName().c_str());
        std::abort();
    }
    return true;
}

bool PositionalMessage::SerializeToString(std::string* out) const {
    out->clear();
    return AppendToString(out);
}

std::string PositionalMessage::SerializeAsString() const {
    std::string out;
    AppendToString(&out);
    return out;
}

}  // namespace pto
