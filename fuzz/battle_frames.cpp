// Decodes arbitrary bytes as battle packets (one id byte, then the body) and as the frame
// messages themselves. Whatever parses must size and write itself consistently, and its
// encoding must parse back to the same encoding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/battle.pb.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"

namespace {

void check(pto::PositionalMessage& msg, const uint8_t* data, size_t size) {
    if (!msg.ParsePartialFromArray(data, static_cast<int>(size))) return;
    msg.IsInitialized();
    const std::string once = msg.SerializeAsString();
    if (static_cast<size_t>(msg.GetCachedSize()) != once.size()) __builtin_trap();
    std::unique_ptr<pto::PositionalMessage> again(msg.New());
    if (!again->ParsePartialFromString(once)) __builtin_trap();
    if (again->SerializeAsString() != once) __builtin_trap();
    if (!again->unknown_fields().empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        pto::PtoRegistry::initRegistry();
        return true;
    }();
    (void)registered;
    if (size == 0 || size > (1 << 20)) return 0;

    // The id table holds stock classes too; a battle packet's id names a positional one.
    std::unique_ptr<pto::Message> packet(zeph::net::ProtocolMap::createProtocol(data[0]));
    if (auto* positional = dynamic_cast<pto::PositionalMessage*>(packet.get())) check(*positional, data + 1, size - 1);

    pto::battle::SFrameMessage frames;
    check(frames, data, size);
    pto::battle::SFrameUpdate_Impl batch;
    check(batch, data, size);
    pto::battle::COperateMessage operate;
    check(operate, data, size);
    pto::battle::SFrameUpdate__AddHero hero;
    check(hero, data, size);
    return 0;
}
