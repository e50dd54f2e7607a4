#pragma once

#include <string>
#include <vector>

namespace zeph::xconf {

// The tables (and module files) whose records the last load skipped as malformed, each once, in
// the order met: the bootstrap's report names them.
std::vector<std::string>& malformedTables();
void noteMalformedTable(const std::string& name);

}  // namespace zeph::xconf
