// The battle connection's receive path: each input is a run of packets (a length byte, then
// that many bytes, byte 0 the id) fed as the connection's handling of what the peer sent, then
// taken by the battle scene's frame step. The intake state is kept between inputs, as on a long
// battle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "fuzz/FuzzSupport.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "protocol/PtoRegistry.h"

namespace {

struct Presence : session::BattlePresenceLink {
    bool hasBattle() override { return true; }
};

BattleNet* setUp() {
    static BattleNet* net = [] {
        fuzzsupport::quietLogs();
        google::protobuf::SetLogHandler(nullptr);
        pto::PtoRegistry::initRegistry();
        static Presence presence;
        session::BattlePresenceLink::swap(&presence);
        fuzzsupport::runningScene();
        BattleNet::Start();
        BattleNet::Instance()->setHasSendCBattleReady(true);
        return BattleNet::Instance();
    }();
    return net;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BattleNet* net = setUp();
    // The battle connection's intake of the server's packets (its own thread's, in the app) is
    // the handling of what the server sent, frame acknowledgements and all.
    tresk::testsupport::asHandlingOf("the battle connection's packets", [net, data, size] {
        size_t at = 0;
        while (at < size) {
            const size_t length = data[at++];
            const size_t take = length < size - at ? length : size - at;
            net->handlePacket(engine::doors::key(), data + at, take);
            at += take;
        }
    });
    // The battle scene's frame step takes what came in.
    tresk::testsupport::asSceneStep([net] {
        std::vector<BattleNet::Unit> units;
        net->FetchProtocols(units);
        for (auto& u : units) delete u.message;
        net->ProcessNonFrameProtocols();
        for (auto& c : net->takeCommands()) delete c.message;
    });
    return 0;
}
