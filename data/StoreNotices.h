#pragma once

// What a store tells the windows, unasked: "the player levelled up", "a card popup is due". A
// store posts a plain record of the ids and values the window needs; it opens nothing itself.
// Window-side code hears it only through its notice door (ui/common/NoticeDoor.h), which opens
// the window as a notice. One channel per record type, apart from the logic event bus.
//
//   struct LevelUpNotice { int newLevel = 0; int levelsGained = 0; };
//   if (!data::StoreNotices<LevelUpNotice>::post(engine::doors::key(), {12, 1})) keepForLater();   // nobody showed it
//
// A hearer answers whether it showed the notice; post answers whether one did, so a store keeps
// what no one took (a settlement while no lobby listens). Only the stores post (the door key's
// holders). A record may hold references into the message it comes from: it lives only while it
// is posted. Main thread only.

#include "util/Notices.h"

namespace data {

template <class T>
using StoreNotices = korvo_util::Notices<T>;

}  // namespace data
