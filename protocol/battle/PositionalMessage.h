#pragma once

// Runtime of the battle and tunnel packages. Their classes are generated from .proto by
// protocol/codegen; every required integer or bool field is "positional": written first,
// in field-number order, as a bare varint, before the ordinary tagged fields. Unknown
// fields are collected when parsing and never written back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/Message.h"

namespace pto {

class PositionalMessage;

namespace positional {

// Tagged wire types.
enum WireType : uint32_t {
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kStartGroup = 3,
    kEndGroup = 4,
    kFixed32 = 5,
};

constexpr uint32_t makeTag(uint32_t number, WireType type) { return (number << 3) | type; }

inline uint32_t zigZagEncode32(int32_t n) {
    return (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
}
inline int32_t zigZagDecode32(uint32_t n) { return static_cast<int32_t>((n >> 1) ^ (~(n & 1) + 1)); }
inline uint64_t zigZagEncode64(int64_t n) {
    return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
}
inline int64_t zigZagDecode64(uint64_t n) { return static_cast<int64_t>((n >> 1) ^ (~(n & 1) + 1)); }

inline size_t varintSize32(uint32_t v) {
    // 1 + floor(log2(v|1) / 7): bits 0..6 take one byte, every further 7 bits one more.
    int bits = 31 - __builtin_clz(v | 1);
    return static_cast<size_t>((bits * 9 + 73) / 64);
}
inline size_t varintSize64(uint64_t v) {
    int bits = 63 - __builtin_clzll(v | 1);
    return static_cast<size_t>((bits * 9 + 73) / 64);
}
// An int32 on the wire is its sign extension to 64 bits: negative values take 10 bytes.
inline size_t varintSizeInt32(int32_t v) { return v < 0 ? 10 : varintSize32(static_cast<uint32_t>(v)); }

inline uint8_t* writeVarint32(uint32_t v, uint8_t* p) {
    while (v >= 0x80) {
        *p++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<uint8_t>(v);
    return p;
}
inline uint8_t* writeVarint64(uint64_t v, uint8_t* p) {
    while (v >= 0x80) {
        *p++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<uint8_t>(v);
    return p;
}
inline uint8_t* writeVarintInt32(int32_t v, uint8_t* p) {
    return v < 0 ? writeVarint64(static_cast<uint64_t>(static_cast<int64_t>(v)), p)
                 : writeVarint32(static_cast<uint32_t>(v), p);
}
inline uint8_t* writeFixed32(uint32_t v, uint8_t* p) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
    return p;
}
inline uint8_t* writeFixed64(uint64_t v, uint8_t* p) {
    for (int i = 0; i < 8; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
    return p;
}
inline uint8_t* writeBytes(const std::string& s, uint8_t* p) {
    p = writeVarint32(static_cast<uint32_t>(s.size()), p);
    if (!s.empty()) {
        __builtin_memcpy(p, s.data(), s.size());
        p += s.size();
    }
    return p;
}
inline size_t bytesSize(const std::string& s) {
    return varintSize32(static_cast<uint32_t>(s.size())) + s.size();
}

// Bounded reader over one message body. Every read checks what is left; a failed read
// leaves the reader where it was.
class Reader {
public:
    Reader(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}

    bool atEnd() const { return p_ == end_; }
    const uint8_t* pos() const { return p_; }
    const uint8_t* end() const { return end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }

    // A varint of at most 10 bytes; bits above 64 are dropped.
    bool readVarint64(uint64_t* out) {
        if (p_ < end_ && *p_ < 0x80) {
            *out = *p_++;
            return true;
        }
        return readVarint64Slow(out);
    }
    // The same read, keeping the low 32 bits.
    bool readVarint32(uint32_t* out) {
        if (p_ < end_ && *p_ < 0x80) {
            *out = *p_++;
            return true;
        }
        uint64_t v;
        if (!readVarint64Slow(&v)) return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }
    bool readFixed32(uint32_t* out);
    bool readFixed64(uint64_t* out);
    // A varint length followed by that many bytes, all within the body.
    bool readLength(size_t* out) {
        uint32_t n;
        const uint8_t* start = p_;
        if (!readVarint32(&n)) return false;
        if (n > left()) {
            p_ = start;
            return false;
        }
        *out = n;
        return true;
    }
    bool readString(std::string* out) {
        size_t n;
        if (!readLength(&n)) return false;
        out->assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }
    void advance(size_t n) { p_ += n; }

    // Skips the field whose tag was just read, appending the tag and its raw bytes to
    // `unknown`. Fails on a malformed value, an unknown wire type or a stray end-group.
    bool skipField(uint32_t tag, const uint8_t* tagStart, std::string* unknown);

private:
    bool readVarint64Slow(uint64_t* out);
    bool skipValue(uint32_t tag, int depth);

    const uint8_t* p_;
    const uint8_t* end_;
};

// Element containers shaped like the stock runtime's repeated fields.
template <typename T>
class RepeatedField {
public:
    int size() const { return static_cast<int>(v_.size()); }
    bool empty() const { return v_.empty(); }
    typename std::vector<T>::const_reference Get(int i) const { return v_[static_cast<size_t>(i)]; }
    typename std::vector<T>::const_reference operator[](int i) const { return v_[static_cast<size_t>(i)]; }
    T* Mutable(int i) { return &v_[static_cast<size_t>(i)]; }
    void Set(int i, T value) { v_[static_cast<size_t>(i)] = value; }
    void Add(T value) { v_.push_back(value); }
    void Clear() { v_.clear(); }
    void Reserve(int n) { v_.reserve(static_cast<size_t>(n)); }
    void MergeFrom(const RepeatedField& other) { v_.insert(v_.end(), other.v_.begin(), other.v_.end()); }
    void Swap(RepeatedField* other) { v_.swap(other->v_); }
    typename std::vector<T>::const_iterator begin() const { return v_.begin(); }
    typename std::vector<T>::const_iterator end() const { return v_.end(); }
    typename std::vector<T>::iterator begin() { return v_.begin(); }
    typename std::vector<T>::iterator end() { return v_.end(); }

private:
    std::vector<T> v_;
};

// Cleared elements stay allocated and are reused by the next Add(), as in the stock
// runtime: a message parsed again and again allocates only once.
template <typename T>
class RepeatedPtrField {
public:
    template <typename Ptr, typename Ref>
    class Iter {
    public:
        explicit Iter(Ptr it) : it_(it) {}
        Ref operator*() const { return **it_; }
        auto operator->() const { return it_->get(); }
        Iter& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const Iter& o) const { return it_ == o.it_; }
        bool operator!=(const Iter& o) const { return it_ != o.it_; }

    private:
        Ptr it_;
    };
    using const_iterator = Iter<typename std::vector<std::unique_ptr<T>>::const_iterator, const T&>;
    using iterator = Iter<typename std::vector<std::unique_ptr<T>>::iterator, T&>;

    RepeatedPtrField() = default;
    RepeatedPtrField(const RepeatedPtrField& other) { MergeFrom(other); }
    RepeatedPtrField& operator=(const RepeatedPtrField& other) {
        if (this != &other) {
            Clear();
            MergeFrom(other);
        }
        return *this;
    }

    int size() const { return static_cast<int>(size_); }
    bool empty() const { return size_ == 0; }
    const T& Get(int i) const { return *v_[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return *v_[static_cast<size_t>(i)]; }
    T* Mutable(int i) { return v_[static_cast<size_t>(i)].get(); }
    T* Add() {
        if (size_ < v_.size()) return v_[size_++].get();
        v_.push_back(std::make_unique<T>());
        ++size_;
        return v_.back().get();
    }
    void AddAllocated(T* value) {
        if (size_ < v_.size()) {
            v_.push_back(std::move(v_[size_]));
            v_[size_].reset(value);
        } else {
            v_.emplace_back(value);
        }
        ++size_;
    }
    T* ReleaseLast() {
        --size_;
        T* last = v_[size_].release();
        v_.erase(v_.begin() + static_cast<std::ptrdiff_t>(size_));
        return last;
    }
    void Clear() {
        for (size_t i = 0; i < size_; ++i) v_[i]->Clear();
        size_ = 0;
    }
    void Reserve(int n) { v_.reserve(static_cast<size_t>(n)); }
    void MergeFrom(const RepeatedPtrField& other) {
        for (size_t i = 0; i < other.size_; ++i) Add()->MergeFrom(*other.v_[i]);
    }
    void Swap(RepeatedPtrField* other) {
        v_.swap(other->v_);
        std::swap(size_, other->size_);
    }
    const_iterator begin() const { return const_iterator(v_.begin()); }
    const_iterator end() const { return const_iterator(v_.begin() + static_cast<std::ptrdiff_t>(size_)); }
    iterator begin() { return iterator(v_.begin()); }
    iterator end() { return iterator(v_.begin() + static_cast<std::ptrdiff_t>(size_)); }

private:
    std::vector<std::unique_ptr<T>> v_;
    size_t size_ = 0;  // live elements; the rest of v_ are cleared spares
};

// Stock (tagged-encoding) messages embedded in a positional one go through the stock API.
bool mergeStockMessage(google::protobuf::MessageLite* msg, const uint8_t* data, size_t size);
size_t stockMessageSize(const google::protobuf::MessageLite& msg);
int stockCachedSize(const google::protobuf::MessageLite& msg);
uint8_t* writeStockMessage(const google::protobuf::MessageLite& msg, uint8_t* p);

// A merge of a message into itself is a programming error: stops the process.
[[noreturn]] void failSelfMerge();

// Merging a message of another class through the base interface stops the process too.
void checkSameType(const PositionalMessage& from, const PositionalMessage& to);

}  // namespace positional

// Base of every generated battle and tunnel class. Its entry points carry the stock
// runtime's names so that code using a battle message reads like code using any other.
class PositionalMessage : public Message {
public:
    PositionalMessage() = default;
    ~PositionalMessage() override = default;

    std::string GetTypeName() const override = 0;
    PositionalMessage* New() const override = 0;
    void Clear() override = 0;
    bool IsInitialized() const override = 0;
    std::string InitializationErrorString() const;
    virtual void CheckTypeAndMergeFrom(const PositionalMessage& other) = 0;
    bool CopyMessage(const Message& from) override;

    // Size of the encoding (the positional prefix included); also stored as the cached
    // size, which the next serialisation of this message relies on.
    size_t ByteSizeLong() const override = 0;
    int ByteSize() const { return static_cast<int>(ByteSizeLong()); }
    int GetCachedSize() const { return cached_size_; }
    void SetCachedSize(int size) const { cached_size_ = size; }
    // Writes exactly GetCachedSize() bytes at `target`; returns the end of them.
    uint8_t* SerializeWithCachedSizesToArray(uint8_t* target) const override = 0;

    // Parses one whole body into this message without clearing it first. A zero or
    // end-group tag inside the body fails it: a body must be consumed to its end.
    virtual bool MergePartialFromReader(positional::Reader& in) = 0;

    // Clear, parse the whole input; complete parses also demand IsInitialized().
    bool ParseFromArray(const void* data, int size) override;
    bool ParsePartialFromArray(const void* data, int size) override;
    bool ParseFromString(const std::string& data) {
        return ParseFromArray(data.data(), static_cast<int>(data.size()));
    }
    bool ParsePartialFromString(const std::string& data) {
        return ParsePartialFromArray(data.data(), static_cast<int>(data.size()));
    }
    bool MergeFromArray(const void* data, int size);

    // Encoding never fails on content: a message missing required fields is written
    // with what it holds (the receiver checks). Fails only on a buffer too small.
    bool SerializeToArray(void* data, int size) const;
    bool SerializePartialToArray(void* data, int size) const { return SerializeToArray(data, size); }
    bool SerializeToString(std::string* out) const;
    bool SerializePartialToString(std::string* out) const { return SerializeToString(out); }
    bool AppendToString(std::string* out) const;
    std::string SerializeAsString() const;

    // Raw bytes of the fields the parser skipped; kept, merged and swapped, never written.
    const std::string& unknown_fields() const { return unknown_fields_; }
    std::string* mutable_unknown_fields() { return &unknown_fields_; }

protected:
    mutable int cached_size_ = 0;
    std::string unknown_fields_;
};

}  // namespace pto
