#include "ui/features/petegg/PetEggAnswer.h"

#include "ui/features/petegg/PetEggView.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace petegg {

void installPetEggWindows() {
    ui::neighbours::WindowMakers::install<PetEggView>([]() -> engine::Node* { return PetEggView::create(); });
    ui::neighbours::WindowMakers::install<ResultOfPetEggView>([]() -> engine::Node* { return ResultOfPetEggView::create(); });
}

void uninstallPetEggWindows() {
    ui::neighbours::WindowMakers::remove(PetEggView::kClassName);
    ui::neighbours::WindowMakers::remove(ResultOfPetEggView::kClassName);
}

}  // namespace petegg
