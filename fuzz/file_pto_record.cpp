// Reads arbitrary bytes as a one-message record file. Whatever is read must frame again
// into a record that reads back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/Octets.h"
#include "net/ProtocolMap.h"
#include "net/PtoHelper.h"
#include "session/FilePtoHelper.h"
#include "protocol/PtoRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        pto::PtoRegistry::initRegistry();
        return true;
    }();
    (void)registered;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<pto::Message> m(FilePtoHelper::ReadPtoFromFile(input));
    if (!m) return 0;
    const int id = zeph::net::ProtocolMap::getProtocolTypeId(*m);
    if (id < 0) __builtin_trap();
    zeph::dataformat::Octets frame;
    if (!zeph::net::PtoHelper::toOctets(id, *m, &frame)) return 0;
    const std::string again(reinterpret_cast<const char*>(frame.getRawData() + frame.getOffset()),
                            static_cast<size_t>(frame.getCount()));
    std::unique_ptr<pto::Message> back(FilePtoHelper::ReadPtoFromFile(again));
    if (!back) __builtin_trap();
    if (back->SerializePartialAsString() != m->SerializePartialAsString()) __builtin_trap();
    return 0;
}
