// The monkey with the input's bytes choosing its steps instead of a seed: the app launched once
// into the lobby, then each input from the lobby (open, tap, close, server messages, time,
// drops and relogins in the order the bytes say, at most 200 steps). A fault ends the process
// with its steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "testkit/Monkey.h"

namespace {
tresk::testkit::Monkey* g_monkey = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tresk::testkit::Monkey* monkey = [] {
        tresk::testkit::Monkey::Options o;
        o.resRoot = TRESK_SOURCE_DIR + "/res";
        o.protocolRoot = TRESK_SOURCE_DIR + "/protocol";
        o.progressEvery = 0;
        o.lobbyEvery = 0;
        auto* m = new tresk::testkit::Monkey(o);
        if (!m->launch()) std::abort();
        // Torn down at exit before the statics the launch made, so no server thread is left
        // joinable when they go.
        g_monkey = m;
        std::atexit([] { delete g_monkey; });
        return m;
    }();
    monkey->backToLobby();
    monkey->chooseFrom(data, size < 4096 ? size : 4096);
    for (int i = 0; i < 200 && monkey->step(); ++i) {
    }
    return 0;
}
