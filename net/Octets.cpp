/*
 * Keeps the unread bytes as the window from offset_ to tail_ of one owned heap array. Appends
 * first go through ensureFreeSpace, which either slides that window to the front or moves it to a
 * larger array, so pointers and offsets taken earlier may go stale. Reading only advances offset_;
 * the space is reclaimed later.
 */
#include "net/Octets.h"

#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "engine/base/EncodingException.h"
#include "net/Encoding.h"

namespace zeph::dataformat {

Octets::Octets() : Octets(kDefaultCapacity) {}

Octets::Octets(int capacity) {
    if (capacity < 0) throw std::bad_alloc();
    // At least one byte is allocated, so data_ is non-null even at capacity 0; only a moved-from
    // buffer holds null.
    data_ = new unsigned char[capacity > 0 ? capacity : 1];
    capacity_ = capacity;
}

Octets::Octets(const Octets& other) {
    int count = other.getCount();
    // Only the unread bytes are copied, so the copy starts at offset 0 with no spare room.
    data_ = new unsigned char[count > 0 ? count : 1];
    if (count > 0) std::memcpy(data_, other.data_ + other.offset_, count);
    capacity_ = count;
    tail_ = count;
}

Octets::Octets(Octets&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      offset_(std::exchange(other.offset_, 0)),
      tail_(std::exchange(other.tail_, 0)) {}

Octets& Octets::operator=(const Octets& other) {
    if (this != &other) {
        // The copy is made before anything is released: if its allocation throws, this buffer
        // keeps its contents.
        Octets copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Octets& Octets::operator=(Octets&& other) noexcept {
    if (this != &other) {
        delete[] data_;
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        offset_ = std::exchange(other.offset_, 0);
        tail_ = std::exchange(other.tail_, 0);
    }
    return *this;
}

Octets::~Octets() {
    delete[] data_;
    data_ = nullptr;
    capacity_ = offset_ = tail_ = 0;
}

// Growing by half keeps repeated appends cheap, and the + 1 lets capacity 0 grow. From 32 with
// need 33 the result is 49; with need 100 it is 100.
int Octets::grownCapacity(int capacity, int need) {
    // Computed wide so that a huge buffer cannot overflow into a small allocation.
    long long grown = static_cast<long long>(capacity) * 3 / 2 + 1;
    if (grown > INT_MAX) grown = INT_MAX;
    return need > grown ? need : static_cast<int>(grown);
}

// newCapacity must be at least the unread count, since all unread bytes are copied. The old array
// is freed only after the copy.
void Octets::reallocate(int newCapacity) {
    int count = getCount();
    unsigned char* fresh = new unsigned char[newCapacity > 0 ? newCapacity : 1];
    if (count > 0) std::memcpy(fresh, data_ + offset_, count);
    delete[] data_;
    data_ = fresh;
    capacity_ = newCapacity;
    offset_ = 0;
    tail_ = count;
}

void Octets::moveToFront() {
    int count = getCount();
    if (count > 0) std::memmove(data_, data_ + offset_, count);
    offset_ = 0;
    tail_ = count;
}

void Octets::ensureFreeSpace(int n) {
    long long need = static_cast<long long>(getCount()) + n;
    if (need > INT_MAX) throw std::bad_alloc();
    if (capacity_ < need) {
        reallocate(grownCapacity(capacity_, static_cast<int>(need)));
    } else if (capacity_ - tail_ < n) {
        // The total fits but the tail room does not. With capacity 32, offset 20, tail 30 and n 5,
        // 10 unread bytes move to the front, leaving 22 free.
        moveToFront();
    }
}

void Octets::ensureCapacity(int n) {
    if (capacity_ < n) {
        reallocate(grownCapacity(capacity_, n));
    } else if (n - getCount() > capacity_ - tail_) {
        moveToFront();
    }
}

void Octets::ensureRead(int n) const {
    if (n < 0 || getCount() < n) throw EncodingException();
}

void Octets::compact() {
    if (offset_ != 0) moveToFront();
}

void Octets::trimToSize() {
    if (capacity_ != getCount()) reallocate(getCount());
}

bool Octets::add(unsigned char b) {
    ensureFreeSpace(1);
    data_[tail_++] = b;
    return true;
}

bool Octets::add(unsigned char b, int n) {
    ensureFreeSpace(n > 0 ? n : 0);
    if (n > 0) {
        std::memset(data_ + tail_, b, n);
        tail_ += n;
    }
    return true;
}

// data must not point into this buffer, because making room may free or shift the array before the
// copy.
void Octets::add(const unsigned char* data, int offset, int length) {
    if (length <= 0) return;
    ensureFreeSpace(length);
    std::memcpy(data_ + tail_, data + offset, length);
    tail_ += length;
}

void Octets::add(const Octets& other) {
    if (&other == this) {
        // Appending to itself needs a separate source, since making room can move the bytes and
        // change offset_.
        Octets copy(other);
        add(copy);
        return;
    }
    add(other.data_, other.offset_, other.getCount());
}

void Octets::addSkip(int n) {
    if (n <= 0) return;
    ensureFreeSpace(n);
    // The skipped bytes are not initialised here.
    tail_ += n;
}

void Octets::marshal(Octets* dst) {
    int count = getCount();
    Encoding::packInt(count, dst);
    dst->add(data_, offset_, count);
}

void Octets::unmarshal(Octets* src) {
    int n = Encoding::unpackInt(src);
    // A negative or oversized length is hostile input, never a size to allocate.
    if (n < 0 || src->getCount() < n) throw EncodingException();
    // Runs only after the length is checked against what src holds, so a false length allocates
    // nothing.
    ensureCapacity(n);
    // memmove: src may be this very buffer.
    if (n > 0) std::memmove(data_, src->getRawData() + src->getOffset(), n);
    offset_ = 0;
    tail_ = n;
    src->remove(n);
}

}  // namespace zeph::dataformat
