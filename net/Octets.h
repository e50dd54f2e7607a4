#pragma once

#include <cstdint>

#include "net/Marshal.h"

namespace zeph::dataformat {

// Growable byte buffer: bytes are appended at the tail and consumed from the read offset.
// Invariant: 0 <= offset <= tail <= capacity. Not shared between threads.
class Octets : public Marshal {
public:
    static constexpr int kDefaultCapacity = 32;

    Octets();
    explicit Octets(int capacity);
    Octets(const Octets& other);
    Octets(Octets&& other) noexcept;
    Octets& operator=(const Octets& other);
    Octets& operator=(Octets&& other) noexcept;
    ~Octets() override;

    unsigned char* getRawData() { return data_; }
    const unsigned char* getRawData() const { return data_; }
    int getOffset() const { return offset_; }
    int getTail() const { return tail_; }
    int getCapacity() const { return capacity_; }
    int getCount() const { return tail_ - offset_; }
    bool isEmpty() const { return offset_ == tail_; }

    // The unread byte i; callers check the range first (ensureRead).
    unsigned char operator[](int i) const { return data_[offset_ + i]; }
    // Consumes n bytes; callers check the range first.
    void remove(int n) { offset_ += n; }
    void clear() { offset_ = tail_ = 0; }

    // Makes room for n more bytes after the unread ones: compacts when that suffices,
    // otherwise grows to max(count + n, capacity * 3 / 2 + 1).
    void ensureFreeSpace(int n);
    // Makes room for n bytes in all, counting the unread ones.
    void ensureCapacity(int n);
    // Throws EncodingException when fewer than n bytes are unread.
    void ensureRead(int n) const;
    void compact();
    void trimToSize();

    bool add(unsigned char b);
    bool add(unsigned char b, int n);
    void add(const unsigned char* data, int offset, int length);
    void add(const Octets& other);
    // Reserves n bytes at the tail and advances it; the caller fills them in place.
    void addSkip(int n);

    // Writes the unread count (zigzag varint) and the unread bytes to dst.
    void marshal(Octets* dst) override;
    // Replaces the contents with a length-prefixed block read from src.
    void unmarshal(Octets* src) override;

private:
    void reallocate(int newCapacity);
    void moveToFront();
    static int grownCapacity(int capacity, int need);

    unsigned char* data_ = nullptr;
    int capacity_ = 0;
    int offset_ = 0;
    int tail_ = 0;
};

}  // namespace zeph::dataformat
