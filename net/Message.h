#pragma once

// The one message interface of the connections. Two kinds of classes travel: the stock
// classes that protoc generates (protobuf-lite) and the positional battle and tunnel
// classes of our own generator. Both are seen through pto::Message, so that the id table,
// the frame reader, the handler tables and the file records handle either kind alike.
//
// A class is known by its key: the address of its default instance. Ids are keyed by it,
// and message_cast<T> compares it before it casts.

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace pto {

class Message {
public:
    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    virtual ~Message() = default;

    virtual std::string GetTypeName() const = 0;
    // A new empty message of the same class, owned by the caller.
    virtual Message* New() const = 0;
    virtual void Clear() = 0;
    virtual bool IsInitialized() const = 0;
    // Size of the encoding; also cached for the next SerializeWithCachedSizesToArray.
    virtual size_t ByteSizeLong() const = 0;
    // Writes the cached size's bytes at target; returns the end of them.
    virtual uint8_t* SerializeWithCachedSizesToArray(uint8_t* target) const = 0;
    // Clear, then parse the whole input; the full parse also demands IsInitialized().
    virtual bool ParseFromArray(const void* data, int size) = 0;
    virtual bool ParsePartialFromArray(const void* data, int size) = 0;
    // Replaces this message's content by a copy of from's; false (nothing changed) when
    // from is of another class.
    virtual bool CopyMessage(const Message& from) = 0;
    // The class identity: the address of the class's default instance.
    virtual const void* classKey() const = 0;

    // The encoding as bytes; missing required fields are written as they stand.
    std::string SerializePartialAsString() const {
        std::string out;
        size_t n = ByteSizeLong();
        out.resize(n);
        if (n > 0) SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(out.data()));
        return out;
    }
};

// What every StockMessage<T> has in common: the protoc message it stands for.
class StockMessageBase : public Message {
public:
    virtual google::protobuf::MessageLite& lite() = 0;
    virtual const google::protobuf::MessageLite& lite() const = 0;

    std::string GetTypeName() const override { return lite().GetTypeName(); }
    void Clear() override { lite().Clear(); }
    bool IsInitialized() const override { return lite().IsInitialized(); }
    size_t ByteSizeLong() const override { return lite().ByteSizeLong(); }
    uint8_t* SerializeWithCachedSizesToArray(uint8_t* target) const override {
        return lite().SerializeWithCachedSizesToArray(target);
    }
    bool ParseFromArray(const void* data, int size) override { return lite().ParseFromArray(data, size); }
    bool ParsePartialFromArray(const void* data, int size) override {
        return lite().ParsePartialFromArray(data, size);
    }
    bool CopyMessage(const Message& from) override {
        if (from.classKey() != classKey()) return false;
        if (&from == this) return true;
        lite().Clear();
        lite().CheckTypeAndMergeFrom(static_cast<const StockMessageBase&>(from).lite());
        return true;
    }
};

// Adapts a protoc class: owns a new T, adopts a T* (and deletes it), or borrows a T that
// stays its owner's (borrow(): the view must not outlive it).
template <class T>
class StockMessage final : public StockMessageBase {
    static_assert(std::is_base_of_v<google::protobuf::MessageLite, T>, "a protoc message class");

public:
    StockMessage() : msg_(new T()), owned_(true) {}
    // Takes ownership of msg; null makes an empty message of its own.
    explicit StockMessage(T* msg) : msg_(msg != nullptr ? msg : new T()), owned_(true) {}
    ~StockMessage() override {
        if (owned_) delete msg_;
    }

    static StockMessage borrow(const T& msg) { return StockMessage(const_cast<T*>(&msg), false); }

    T* get() { return msg_; }
    const T* get() const { return msg_; }
    T* operator->() { return msg_; }
    const T* operator->() const { return msg_; }
    T& operator*() { return *msg_; }
    const T& operator*() const { return *msg_; }
    // Hands the message over to the caller; this adapter is left with a new empty one.
    T* release() {
        T* out = msg_;
        if (!owned_) out = new T(*msg_);
        msg_ = new T();
        owned_ = true;
        return out;
    }

    google::protobuf::MessageLite& lite() override { return *msg_; }
    const google::protobuf::MessageLite& lite() const override { return *msg_; }
    Message* New() const override { return new StockMessage<T>(); }
    const void* classKey() const override { return &T::default_instance(); }

    StockMessage(StockMessage&& other) noexcept : msg_(other.msg_), owned_(other.owned_) {
        other.msg_ = nullptr;
        other.owned_ = false;
    }

private:
    StockMessage(T* msg, bool owned) : msg_(msg), owned_(owned) {}

    T* msg_;
    bool owned_;
};

template <class T>
inline const void* classKeyOf() {
    return &T::default_instance();
}

// The message as a T, or null when it is of another class (or null).
template <class T>
T* message_cast(Message* m) {
    if (m == nullptr || m->classKey() != classKeyOf<T>()) return nullptr;
    if constexpr (std::is_base_of_v<Message, T>) {
        return static_cast<T*>(m);
    } else {
        return static_cast<T*>(&static_cast<StockMessageBase*>(m)->lite());
    }
}

template <class T>
const T* message_cast(const Message* m) {
    return message_cast<T>(const_cast<Message*>(m));
}

}  // namespace pto
