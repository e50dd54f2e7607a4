#pragma once

// A marker for the enhance screens' tests: once this card info request (for a card no screen asks
// about) has reached the loopback server, everything a screen sent before it has too.

#include "data/LogicLink.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"

namespace enhanceprobe {

// Sends one more probe for `card` and waits for the server to hold `++probes` of them.
inline bool flush(tresk::testsupport::ScreenTestHarness& harness, int& probes, int32_t card) {
    pto::logic::CGetEnhanceInfo probe;
    probe.set_uid(card);
    // The marker is the test's own word, sent as a press of no scene sends one.
    const engine::acts::Scope marker = engine::acts::Scope::launch(engine::doors::key(), "the sent-order marker");
    if (!data::LogicLink::send(probe)) return false;
    ++probes;
    const int id = data::LogicLink::idOf<pto::logic::CGetEnhanceInfo>();
    return tresk::testsupport::LoopbackTcpServer::waitUntil([&] {
        int seen = 0;
        for (const auto& f : harness.sentFrames(id)) {
            pto::logic::CGetEnhanceInfo m;
            seen += m.ParseFromString(f.body) && m.uid() == card;
        }
        return seen >= probes;
    });
}

// Whether the tip the player reads now says `text`; the tip is taken off either way, so the next
// check sees only the tips shown after it.
inline bool tookTip(const std::string& text) {
    const bool shown = tresk::testsupport::shownTip() == text;
    MessageTip::deinit();
    return shown;
}

}  // namespace enhanceprobe
