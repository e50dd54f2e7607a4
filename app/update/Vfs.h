#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reader of the packed asset archive: a minimal perfect hash of the normalised entry paths
// over a table of entries stored as is or zlib-compressed. Bytes from the file are checked
// before use; a damaged archive finds nothing and a damaged entry is not found.

struct VFsEntry {
    uint32_t nameOffset;  // 0xFFFFFFFF: empty slot
    uint32_t nameLength;
    uint32_t size;
    uint32_t storedSize;
    uint32_t dataFile;
    uint32_t dataOffset;  // relative to the data area in the file
    int64_t fileOffset;   // absolute offset of the stored bytes in the file
    bool usable;          // every field checked against the table and the archive
};

struct _FileBlock {};
int block_seek(_FileBlock& block, int offset);
int block_read(_FileBlock& block, char* buffer, int size, unsigned count);

class VFsInputStream;

class VFs {
public:
    static constexpr size_t kMagicSize = 9;
    static constexpr size_t kHeadSize = 280;
    static constexpr size_t kIndexOffset = kMagicSize + kHeadSize;  // 289
    static constexpr size_t kEntrySize = 24;
    static constexpr size_t kMaxKey = 512;
    static constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

    VFs(const char* path, const char* chainedPath, int offset, int length, const char* fallbackPath,
        int fallbackOffset, int fallbackLength);
    ~VFs();
    VFs(const VFs&) = delete;
    VFs& operator=(const VFs&) = delete;

    int codeVersion() const;
    int resVersion() const;
    // True when the archive opened and its index and table decoded.
    bool isLoaded() const;

    const VFsEntry* find_file_entry(const char* path) const;
    bool file_exists(const char* path) const;
    VFsInputStream* open(const char* path);

private:
    struct Archive;
    struct Slot {
        int fd = -1;
        int64_t length = 0;
        int64_t dataStart = 0;
    };
    void load(const char* path, int offset, int length);
    VFsInputStream* openHere(const char* path);

    std::unique_ptr<Archive> archive_;
    friend class VFsInputStream;
};

class VFsInputStream {
public:
    unsigned size() const;
    unsigned compressed_size() const;
    unsigned tell() const;
    const char* filename() const;
    bool seek(int offset, int whence);
    unsigned read(void* buffer, unsigned n);
    // Pointer to n mapped bytes of a stored entry at the position (which advances); null for
    // a compressed or empty entry or when fewer than n bytes are left. Maps on first use.
    const void* map(unsigned n);
    // Unpacks a compressed entry into memory; false when its data does not decode.
    bool load();
    void close();
    ~VFsInputStream();

private:
    friend class VFs;
    VFsInputStream(const VFsEntry& entry, int fd, std::string name);
    bool compressed() const { return entry_.storedSize < entry_.size; }
    bool readStored(void* buffer, uint64_t offset, size_t n) const;
    const uint8_t* storedBytes();
    bool mapStored();

    VFsEntry entry_;
    int fd_;
    uint32_t pos_ = 0;
    bool loaded_ = false;
    bool loadFailed_ = false;
    std::vector<uint8_t> unpacked_;
    std::vector<uint8_t> stored_;  // stored bytes of a compressed entry while it is unpacked
    bool mapFailed_ = false;
    void* mapAddr_ = nullptr;
    size_t mapLength_ = 0;
    const uint8_t* data_ = nullptr;
    std::string name_;
};
