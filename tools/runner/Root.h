#pragma once

// What a run needs of its resource root, checked before anything starts.
#include <string>
#include <vector>

namespace runner {

// The first few of a list of table names, and how many more.
std::string someTables(const std::vector<std::string>& names);

// A folder with a table folder that is not empty; empty when so, else why not.
std::string rootFolderProblem(const std::string& root);

// The tables of the root loaded (the root set as the resource root): empty when none is
// malformed and, with `wholeList`, none of the list is missing; else why not, naming them.
std::string tablesProblem(const std::string& root, bool wholeList);

}  // namespace runner
