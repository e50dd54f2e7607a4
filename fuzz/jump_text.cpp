// The screen-jump dispatcher against hostile text: the input is a combined "type;parameters"
// text (as bulletin pictures and task records carry it), split, then dispatched into a fixture
// lobby whose feature windows are doubles that only count the calls. Every type also runs
// against the raw input as its parameter, and the close code with a node of its own; each jump
// is a press in the lobby, as the player's on what carries it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "fuzz/LobbyFuzzStage.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

struct CountingFeatures : ui::neighbours::LobbyFeatureCalls {
    int calls = 0;
    void openNewStore(int, int, int, bool) override { ++calls; }
    void openEnhancePanel(int, int, int, int) override { ++calls; }
    bool initPanel(const char*, engine::Node*, int) override {
        ++calls;
        return true;
    }
};

CountingFeatures g_features;

void setUp() {
    fuzzsupport::lobbyStage();
    ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&g_features);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    MainScene* lobby = fuzzsupport::enteredLobby();
    if (lobby == nullptr) return 0;
    // Each jump is the player's press on what carries it (a bulletin's picture, a task's row) in
    // the lobby.
    const auto press = [lobby](auto&& f) { tresk::testsupport::asPressOf(lobby, f); };
    const std::string text(reinterpret_cast<const char*>(data), size);
    const JumpTypeAndParas split = GuiJumpManager::transformJumpTypeAndParas(text);
    if (split.type != 0 && split.type != 999999)
        press([&split] { GuiJumpManager::jumpUIByType(split.type, split.paras, nullptr); });
    // The parameter readers of every code that reads one.
    for (int code : {2200, 2301, 3000, 10000, 11000, 15100, 15200, 15600, 15900})
        press([code, &text] { GuiJumpManager::jumpUIByType(code, text, nullptr); });
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    engine::RefPtr<engine::Node> node(engine::Node::create());
    parent->addChild(node.get());
    press([&text, &node] { GuiJumpManager::jumpUIByType(50000, text, node.get()); });
    if (node->getParent() != nullptr) __builtin_trap();
    press([&text, &parent] { GuiJumpManager::jumpWebViewByUrl(text, parent.get()); });
    engine::Director::getInstance().mainLoop(0.f);
    return 0;
}
