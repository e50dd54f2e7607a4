#pragma once

// The loader's warnings of one bootstrap, folded: of each kind in one table only the first few
// are logged, the rest counted and said in one line when the second pass ends. A table of junk
// would otherwise log a line for each of its records.
#include <string>

namespace zeph::xconf {

constexpr int kWarningsShownPerKind = 5;

// Counts one warning of this kind (a plural noun, "malformed records") in this table: true while
// it is among the first kWarningsShownPerKind, which the caller logs.
bool shownWarning(const std::string& table, const char* kind);

// Says for each kind and table how many more were not shown, and starts counting afresh.
void flushWarnings();

}  // namespace zeph::xconf
