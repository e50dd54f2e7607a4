#pragma once

// The tips asked for by a text id without a row, and how often, so that each can be named once
// however often it was shown.

#include <map>

namespace texts {

// Counts an id asked for without a text; true the first time.
bool noteMissing(int id);
// Every id counted so far, with its count.
std::map<int, int> missing();
// A tip's text, or " " when the id has no row or an empty one (counted by id, and logged the
// first time).
const char* tipText(int id);
// Counts a tip shown without a text, whatever asked for it (MessageTip counts them all); true
// the first time.
bool noteBlankTip();
// The tips shown without a text so far.
int blankTips();

}  // namespace texts
