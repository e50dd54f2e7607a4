#include "ui/features/pveworld/PveWorldAnswer.h"

#include "ui/features/pveworld/GetEquipView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PveWorldCalls.h"

namespace pveworld {

namespace {

class PveWorldAnswer : public ui::neighbours::PveWorldCalls {
public:
    bool initGetEquipView(engine::Node* popup, int itemId) override {
        auto* view = dynamic_cast<GetEquipView*>(popup);
        return view != nullptr && view->initLayer(itemId);
    }
};

PveWorldAnswer s_answer;

}  // namespace

void installPveWorldWindows() {
    ui::neighbours::WindowMakers::install<GetEquipView>([]() -> engine::Node* { return GetEquipView::create(); });
    ui::neighbours::Neighbour<ui::neighbours::PveWorldCalls>::install(&s_answer);
}

void uninstallPveWorldWindows() {
    ui::neighbours::WindowMakers::remove(GetEquipView::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::PveWorldCalls>::remove(&s_answer);
}

}  // namespace pveworld
