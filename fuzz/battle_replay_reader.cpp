// The replay reader: a file of the input (or, for inputs starting with an odd byte, a good head,
// with or without the mark of an end record, followed by the rest as records) is opened and read
// to its end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "battle/battle.pb.h"
#include "fuzz/FuzzSupport.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"

namespace {

const std::string& dir() {
    static const std::string d = [] {
        fuzzsupport::quietLogs();
        google::protobuf::SetLogHandler(nullptr);
        pto::PtoRegistry::initRegistry();
        return fuzzsupport::scratchDir("replays") + "/";
    }();
    return d;
}

const std::string& path() {
    static const std::string p = dir() + "input.replay";
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = path();
    ReplaySystem* replay = ReplaySystem::getInstance();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0 && (data[0] & 1)) {
        ReplaySystem::FileHead head;
        // Both heads: one that announces an end record, and one that does not.
        head.version = (data[0] & 2) ? ReplaySystem::kVersionWithEnd : ReplaySystem::kVersion;
        std::memcpy(head.clientVersion, "fuzz", 4);
        std::fwrite(&head, sizeof head, 1, f);
        std::fwrite(data + 1, 1, size - 1, f);
    } else if (size > 0) {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    static bool initialised = false;
    if (!initialised) {
        replay->Init(dir(), "fuzz", "fuzzer");
        initialised = true;
    }
    if (replay->StartReplay(file.c_str())) {
        for (size_t i = 0; i <= size; ++i) {
            auto* frame = replay->GetFrame();
            if (frame == nullptr) break;
            delete frame;
        }
        replay->EndRecordOrRelay(true);
    }
    return 0;
}
