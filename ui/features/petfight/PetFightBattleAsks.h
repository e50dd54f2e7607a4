#pragma once

// A pet battle and a mushroom god duel, asked by the hub or a page of it; each result plays back
// on the hub for the window that started the battle, and for no other.

#include "logic/logic.pb.h"
#include "ui/common/Ask.h"

namespace petfight {

ui::common::AskKind<pto::logic::SPetFightPveBalance>& battleAsk();
ui::common::AskKind<pto::logic::SPetFightMushroomGodPvpBalance>& duelAsk();

}  // namespace petfight
