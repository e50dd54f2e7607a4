#include "ui/features/petfight/PetFightAnswer.h"

#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace petfight {

void installPetFightWindows() {
    ui::neighbours::WindowMakers::install(CPetFightingIdle::kClassName,
                                          []() -> engine::Node* { return CPetFightingIdle::create(); });
    installPetFightWindowAnswer();
}

void uninstallPetFightWindows() {
    uninstallPetFightWindowAnswer();
    ui::neighbours::WindowMakers::remove(CPetFightingIdle::kClassName);
}

}  // namespace petfight
