#pragma once

// What an argument of a window's opening holds, told where the opening is installed:
//
//   WindowMakers::installOpening<CPetFightingTaskView, kind::MapNumber, kind::Difficulty>(
//       [](int map, int difficulty) { ... });
//
// The window still takes the plain int or text, and its callers still pass one; the kind says
// which id or number it is, so that whoever opens the window without its opener (the monkey, the
// fresh-open check) finds a value of that kind where the app finds one, by the kind alone. A
// kind names the plain type it tags, and the installation refuses one on another type.
// `kind::Plain` leaves an argument as its type says (a flag).

#include <cstdint>
#include <string>

namespace ui::neighbours::kind {

template <class Of>
struct Kind {
    using Type = Of;
};

// An argument of no kind of its own: drawn as its type is.
struct Plain {};

// A pet team, of the team screen's four.
struct PetTeam : Kind<int> {};
// A pet stage map's difficulty, its number, and a cell of its stages.
struct Difficulty : Kind<int> {};
struct MapNumber : Kind<int> {};
struct StageCell : Kind<int> {};
// A record of a pet the player owns, by the uid the card store keeps it under.
struct PetRecord : Kind<int> {};
// A pet card by its table id (a pet the player owns, or one of the card table's).
struct PetCard : Kind<int> {};
// A holy-pet site of a pet, and a site's level.
struct HolySite : Kind<int> {};
struct SiteLevel : Kind<int> {};
// A record id of the tables the window reads (a stage, an item, an activity).
struct TableRecord : Kind<int> {};
// A number as a server sends one (a level, a count, seconds).
struct ServerNumber : Kind<int> {};
// A count wanted of something, -1 for none.
struct WantedCount : Kind<int> {};
// A flag carried as an int, 0 or 1.
struct OnOff : Kind<int> {};
// A tab of a window, from 0; a chat tab, -1 for the one shown last.
struct WindowTab : Kind<int> {};
struct ChatTab : Kind<int> {};
// A popup's place in a row of popups shown one after another, from 1.
struct PopupIndex : Kind<int> {};
// What the lobby's news strip shows: new fans (1), new messages (2).
struct NewsKinds : Kind<int> {};
// A mushroom-god component by its uid.
struct MushComponent : Kind<int> {};
// The number of a pet battle, and of a sweep reply, the pet store took.
struct PetBattleSerial : Kind<uint32_t> {};
struct PetSweepSerial : Kind<uint32_t> {};
// A player by user id: any player, a workshop creator ("" the own player), the player whose
// mushroom god the store took an answer about, the player a priced praise was about.
struct PlayerId : Kind<std::string> {};
struct CreatorId : Kind<std::string> {};
struct MushGodPlayer : Kind<std::string> {};
struct PraisedPlayer : Kind<std::string> {};

}  // namespace ui::neighbours::kind
