#pragma once

// The stores' notices the lobby shows (data/WindowNotices.h): level-up, season result, card,
// returning-player gift, mushroom-god component, PvE equipment and items-gained popups, the
// month card, the account binding inside the recharge window, the avatar crop window, the
// activity panel the full list opens, the pre-order gift window, the news strip on a new fan,
// the guild creation window's close on a guild joined, the workshop's same-map conflict box,
// and the recharge page or store a store's box offered. Heard through the lobby's notice door
// while the lobby is on screen: the lobby starts hearing on enter and stops on exit; a notice
// posted with no lobby hearing is not shown, and the store decides what happens to it.

namespace engine {
class Node;
}

namespace lobby {

void hearStoreNotices(engine::Node& lobby);
// Only the hearing of that lobby; nothing when another one hears.
void stopStoreNotices(engine::Node& lobby);

}  // namespace lobby
