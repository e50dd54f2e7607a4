#pragma once

// The mushroom god window's requests: the mix preview, the mix, its keep or discard (whose
// replies the window takes from the logic connection itself; they name nothing, so the oldest of
// each kind out takes its reply) and a slot's load or unload (the store's slot event names the
// slot).

#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/Ask.h"

namespace mushroomgod {

template <class M>
ui::common::AskKind<M>& replyAsk(const char* what) {
    static ui::common::AskKind<M> kind(what, typename ui::common::AskKind<M>::FromMessage{},
                                       [](const M&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}
inline ui::common::AskKind<pto::logic::SMushroomGodComponentMixPreview>& previewAsk() {
    return replyAsk<pto::logic::SMushroomGodComponentMixPreview>("the mix preview");
}
inline ui::common::AskKind<pto::logic::SMushroomGodComponentMixResult>& mixAsk() {
    return replyAsk<pto::logic::SMushroomGodComponentMixResult>("the mix");
}
inline ui::common::AskKind<pto::logic::SMushroomGodComponentMixMakesure>& makesureAsk() {
    return replyAsk<pto::logic::SMushroomGodComponentMixMakesure>("the mix's keep or discard");
}
inline ui::common::AskKind<Int4Args>& slotAsk() {
    static ui::common::AskKind<Int4Args> kind("a slot's load or unload", &LogicEventSystem::MushRoomGodSlotChange,
                                              [](const Int4Args& a) { return std::optional(ui::common::Answers::of(a.value1)); });
    return kind;
}

}  // namespace mushroomgod
