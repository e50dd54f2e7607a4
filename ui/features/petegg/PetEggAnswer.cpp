#include "ui/features/petegg/PetEggAnswer.h"

#include "ui/features/petegg/PetEggView.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace petegg {

void installPetEggWindows() {
    // The egg machine opens whole: it builds itself as it comes.
    ui::neighbours::WindowMakers::installOpening<PetEggView>([]() -> engine::Node* { return PetEggView::create(); });
    ui::neighbours::WindowMakers::install<ResultOfPetEggView>([]() -> engine::Node* { return ResultOfPetEggView::create(); });
    // A sweep's conversions open whole on the pet fight store's number of the reply.
    ui::neighbours::WindowMakers::installOpening<ResultOfPetEggView>([](uint32_t sweepSerial) -> engine::Node* {
        ResultOfPetEggView* result = ResultOfPetEggView::create();
        if (result != nullptr) result->showSweepResult(sweepSerial);
        return result;
    });
}

void uninstallPetEggWindows() {
    ui::neighbours::WindowMakers::remove(PetEggView::kClassName);
    ui::neighbours::WindowMakers::remove(ResultOfPetEggView::kClassName);
}

}  // namespace petegg
