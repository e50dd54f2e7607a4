// Address-server replies through the start scene's parser: anything is either taken (an
// object) or refused, never a crash, and a refused reply changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/scenes/StartScene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > 65536) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    AddressReply reply;
    reply.port = 77;
    const bool taken = StartScene::parseAddressReply(text, reply);
    if (!taken && (!reply.port || *reply.port != 77)) std::abort();
    if (taken) {
        if (reply.ip && reply.ip->size() > size) std::abort();
        StartScene::applyAddressReply(reply);
    }
    return 0;
}
