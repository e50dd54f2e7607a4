#include "ui/features/petfight/PetFightAnswer.h"

#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace petfight {

void installPetFightWindows() {
    ui::neighbours::WindowMakers::install<CPetFightingIdle>([]() -> engine::Node* { return CPetFightingIdle::create(); });
    ui::neighbours::WindowMakers::install<CPetFightingNewArrayed>([]() -> engine::Node* { return CPetFightingNewArrayed::create(); });
    installPetFightWindowAnswer();
}

void uninstallPetFightWindows() {
    ui::neighbours::WindowMakers::remove(CPetFightingIdle::kClassName);
    ui::neighbours::WindowMakers::remove(CPetFightingNewArrayed::kClassName);
    uninstallPetFightWindowAnswer();
}

}  // namespace petfight
