// Lists, packets, memory and log callbacks, the clock and the CRC-32.

#include <time.h>

#include <cstdlib>
#include <cstring>

#include "net/enet/EnetWire.h"

// ---------------------------------------------------------------------------------------------
// Lists

void enet_list_clear(ENetList* list) { list->sentinel.next = list->sentinel.previous = &list->sentinel; }

// Inserts before position, so enet_list_end appends and enet_list_begin prepends. data must point
// at the node itself, and that node must not be in a list already. position->previous is read
// before it is overwritten, or the old neighbour would be lost.
ENetListIterator enet_list_insert(ENetListIterator position, void* data) {
    ENetListIterator result = static_cast<ENetListIterator>(data);
    result->previous = position->previous;
    result->next = position;
    result->previous->next = result;
    position->previous = result;
    return result;
}

// Frees nothing and leaves the node's own links as they were. A loop that removes or frees
// elements should fetch the next one first.
void* enet_list_remove(ENetListIterator position) {
    position->previous->next = position->next;
    position->next->previous = position->previous;
    return position;
}

// Moves the chain from dataFirst to dataLast, from the same list or another, in constant time.
// position must not lie inside the chain.
ENetListIterator enet_list_move(ENetListIterator position, void* dataFirst, void* dataLast) {
    ENetListIterator first = static_cast<ENetListIterator>(dataFirst);
    ENetListIterator last = static_cast<ENetListIterator>(dataLast);
    first->previous->next = last->next;
    last->next->previous = first->previous;
    // Read after the gap is closed: if position directly follows the chain, its previous link has
    // just changed, and the move then ends with the order unchanged.
    first->previous = position->previous;
    last->next = position;
    first->previous->next = first;
    position->previous = last;
    return first;
}

// Walks the whole list, so use enet_list_empty when the question is just whether there is anything
// in it.
size_t enet_list_size(ENetList* list) {
    size_t size = 0;
    for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it))
        ++size;
    return size;
}

// ---------------------------------------------------------------------------------------------
// Memory and log callbacks

namespace {

int defaultLog(const char* text) { return elog(text); }

// Built on first use, so allocation works even from static initialisers elsewhere. Replace malloc
// and free before the first allocation, or older memory would go to the wrong free.
ENetCallbacks& callbacks() {
    static ENetCallbacks c = {std::malloc, std::free, std::abort, defaultLog};
    return c;
}

}  // namespace

int elog(const char*) { return 0; }

int enet_initialize(void) { return 0; }
void enet_deinitialize(void) {}
ENetVersion enet_linked_version(void) { return ENET_VERSION; }

int enet_initialize_with_callbacks(ENetVersion version, const ENetCallbacks* inits) {
    // Version 1.2.5 is 0x010205, below 0x010300, and is refused. Both refusals come before
    // anything is stored, so a failed call changes no callback.
    if (version < ENET_VERSION_CREATE(1, 3, 0)) return -1;
    if (inits->malloc != nullptr || inits->free != nullptr) {
        if (inits->malloc == nullptr || inits->free == nullptr) return -1;
        callbacks().malloc = inits->malloc;
        callbacks().free = inits->free;
    }
    if (inits->no_memory != nullptr) callbacks().no_memory = inits->no_memory;
    if (inits->log != nullptr) callbacks().log = inits->log;
    return enet_initialize();
}

void* enet_malloc(size_t size) {
    void* memory = callbacks().malloc(size);
    if (memory == nullptr) callbacks().no_memory();
    return memory;
}

void enet_free(void* memory) { callbacks().free(memory); }

int enet_strlog(const char* text) {
    if (callbacks().log != nullptr) callbacks().log(text);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Packets

ENetPacket* enet_packet_create(const void* data, size_t dataLength, enet_uint32 flags) {
    ENetPacket* packet = static_cast<ENetPacket*>(enet_malloc(sizeof(ENetPacket)));
    if (packet == nullptr) return nullptr;
    if (flags & ENET_PACKET_FLAG_NO_ALLOCATE) {
        packet->data = static_cast<enet_uint8*>(const_cast<void*>(data));
    } else if (dataLength == 0) {
        // malloc(0) may return null, which enet_malloc would take for a lack of memory, so an
        // empty packet has no buffer.
        packet->data = nullptr;
    } else {
        packet->data = static_cast<enet_uint8*>(enet_malloc(dataLength));
        if (packet->data == nullptr) {
            enet_free(packet);
            return nullptr;
        }
        if (data != nullptr) std::memcpy(packet->data, data, dataLength);
    }
    packet->referenceCount = 0;
    packet->flags = flags;
    packet->dataLength = dataLength;
    packet->freeCallback = nullptr;
    packet->userData = nullptr;
    return packet;
}

void enet_packet_destroy(ENetPacket* packet) {
    if (packet == nullptr) return;
    if (packet->freeCallback != nullptr) packet->freeCallback(packet);
    if (!(packet->flags & ENET_PACKET_FLAG_NO_ALLOCATE) && packet->data != nullptr) enet_free(packet->data);
    enet_free(packet);
}

// Shrinking changes just the length, and the larger capacity is forgotten: going from 100 to 10
// and then to 50 allocates again and copies 10 bytes. Borrowed data is not reallocated, so the
// caller must make sure that dataLength bytes exist there.
int enet_packet_resize(ENetPacket* packet, size_t dataLength) {
    if (dataLength <= packet->dataLength || (packet->flags & ENET_PACKET_FLAG_NO_ALLOCATE)) {
        packet->dataLength = dataLength;
        return 0;
    }
    enet_uint8* newData = static_cast<enet_uint8*>(enet_malloc(dataLength));
    // The old buffer is still in place here, so a failed resize leaves the packet as it was.
    if (newData == nullptr) return -1;
    if (packet->data != nullptr) {
        std::memcpy(newData, packet->data, packet->dataLength);
        enet_free(packet->data);
    }
    packet->data = newData;
    packet->dataLength = dataLength;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Clock: monotonic, so that time-outs and round trips never jump with the wall clock.

namespace {

ENetTimeSource timeSource = nullptr;
void* timeSourceData = nullptr;
enet_uint32 timeBase = 0;

enet_uint32 rawMilliseconds() {
    if (timeSource != nullptr) return timeSource(timeSourceData);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and then cut, so the result wraps evenly at 2^32 ms, about every 49.7
    // days.
    return enet_uint32(enet_uint64(ts.tv_sec) * 1000u + enet_uint64(ts.tv_nsec) / 1000000u);
}

}  // namespace

enet_uint32 enet_time_get(void) { return rawMilliseconds() - timeBase; }

// Chooses the base so that the clock reads newTimeBase now: at raw time 5000, a value of 1000
// stores 4000, and raw 5500 then reads 1500.
void enet_time_set(enet_uint32 newTimeBase) { timeBase = rawMilliseconds() - newTimeBase; }

// timeBase stays as it was, so the reading can jump when the source changes; call enet_time_set
// afterwards for a known start. The two globals are written without a lock, so no other thread may
// read the clock meanwhile.
void enet_time_set_source(ENetTimeSource source, void* userData) {
    timeSource = source;
    timeSourceData = userData;
}

// ---------------------------------------------------------------------------------------------
// CRC-32 (reflected 0xEDB88320, initial and final value 0xFFFFFFFF)

namespace {

const enet_uint32* crcTable() {
    static const struct Table {
        enet_uint32 t[256];
        Table() {
            for (enet_uint32 i = 0; i < 256; ++i) {
                enet_uint32 c = i;
                // One step for each bit of the index: shift right, and XOR in the polynomial when
                // a 1 drops out.
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
        }
    } table;
    return table.t;
}

}  // namespace

// The running value carries over from one buffer to the next, so a datagram in pieces has the same
// checksum as the same bytes in one block. No bytes at all give 0.
enet_uint32 enet_crc32(const ENetBuffer* buffers, size_t bufferCount) {
    const enet_uint32* table = crcTable();
    enet_uint32 crc = 0xFFFFFFFFu;
    for (size_t b = 0; b < bufferCount; ++b) {
        const enet_uint8* data = static_cast<const enet_uint8*>(buffers[b].data);
        for (size_t i = 0; i < buffers[b].dataLength; ++i) crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    }
    return ~crc;
}
