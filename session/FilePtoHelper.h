#pragma once

#include <string>
#include <type_traits>

#include "net/Message.h"
#include "net/Octets.h"
#include "net/ProtocolMap.h"

// Files that hold exactly one message, framed as on the logic connection: a 4-byte
// big-endian length of what follows, the id as the transport's prefix-length integer, the
// body. The id says which class the file holds; bytes after the record are ignored.
class FilePtoHelper {
public:
    // Writes the record under a temporary name and renames it over path, so a failed write
    // keeps the old file. The caller keeps the message. False for null or on any failure.
    template <class T>
    static bool WritePtoToFile(const char* path, const T* message) {
        if (message == nullptr || path == nullptr) return false;
        if constexpr (std::is_base_of_v<pto::Message, T>) {
            return writeRecord(path, zeph::net::ProtocolMap::getProtocolTypeId(*message), *message);
        } else {
            auto view = pto::StockMessage<T>::borrow(*message);
            return writeRecord(path, zeph::net::ProtocolMap::idOf<T>(), view);
        }
    }

    // A new T owned by the caller, or null (missing file, bad record, another class, a body
    // that does not parse). Required fields left unset are accepted: older files lack some.
    template <class T>
    static T* ReadPtoFromFile(const char* path) {
        pto::Message* m = readFile(path, pto::classKeyOf<T>());
        if (m == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<pto::Message, T>) {
            return static_cast<T*>(m);
        } else {
            auto* adapter = static_cast<pto::StockMessage<T>*>(m);
            T* out = adapter->release();
            delete adapter;
            return out;
        }
    }

    // The record at the start of data: its id and body length; afterwards buffer's unread
    // bytes begin with the body. False when data is too short or the id does not decode.
    static bool ReadOctets(const std::string& data, zeph::dataformat::Octets& buffer, int& id, int& bodyLength);
    // The message of whatever registered class the record holds, owned by the caller; null
    // for a bad record, an unknown id or a body that does not parse.
    static pto::Message* ReadPtoFromFile(const std::string& data);

private:
    static bool writeRecord(const char* path, int id, const pto::Message& message);
    static pto::Message* readFile(const char* path, const void* classKey);
    static pto::Message* readRecord(const std::string& data, const void* classKey, const char* source);
};
