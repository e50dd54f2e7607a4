#pragma once

// What a run needs of its resource root, checked before anything starts.
#include <string>
#include <vector>

struct ConfigLoadReport;

namespace runner {

// The first few of a list of table names, and how many more.
std::string someTables(const std::vector<std::string>& names);

// A folder with a table folder that can be read and is not empty; empty when so, else why not.
std::string rootFolderProblem(const std::string& root);

// The tables the loader found no file for that are there all the same and cannot be read (a
// file without read permission, a folder of the name), each with the system's reason: the
// loader takes them for missing.
std::vector<std::string> unreadableTables(const std::string& root, const ConfigLoadReport& report);
// Those tables named as the error they are; empty when there are none.
std::string unreadableProblem(const std::string& root, const std::vector<std::string>& unreadable);

// The tables refused as larger than a table may be, named with the bound; empty when none was.
std::string oversizedProblem(const std::string& root, const ConfigLoadReport& report);

// The tables of the root loaded (the root set as the resource root): empty when none is
// malformed, too large or cannot be read and, with `wholeList`, none of the list is missing;
// else why not, naming them. The launch after it finds them loaded and loads none again.
std::string tablesProblem(const std::string& root, bool wholeList);

// An ini file of the root (`IniConfig.ini`): empty when it is a file that can be read, else why
// not.
std::string iniProblem(const std::string& root, const std::string& name);

}  // namespace runner
