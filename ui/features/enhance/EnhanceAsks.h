#pragma once

// The enhance windows' shared request: an operation on a holy pet's site (its upgrade, the
// accessory pet switched), answered by the card store's result event, which names the cards it
// changed: the oldest operation out on one of them takes it.

#include <vector>

#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/Ask.h"

namespace enhancewindows {

inline ui::common::AskKind<PointEventArgs>& siteOperationAsk() {
    static ui::common::AskKind<PointEventArgs> kind(
        "a holy pet site's operation", &LogicEventSystem::HolyPetSync,
        [](const PointEventArgs& a) -> std::optional<ui::common::Answers> {
            const auto* m = static_cast<const pto::logic::SOPerateEnhanceResult*>(a.pointer);
            if (m == nullptr) return std::nullopt;
            std::vector<ui::common::AskAbout> cards;
            for (const auto& e : m->enhanceinfo()) cards.emplace_back(static_cast<int64_t>(e.uid()));
            return ui::common::Answers::ofAny(std::move(cards));
        });
    return kind;
}

}  // namespace enhancewindows
