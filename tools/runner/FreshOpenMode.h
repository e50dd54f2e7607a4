#pragma once

// tresk_headless --fresh-open [RESOURCE_ROOT] [--seed N] [--class NAME]... [--group TEXT]...
// [--draws-only] [--list]: the fresh-open check of the test kit over the app's window classes
// (each, or those named), each on a launch of its own; argv[1] is "--fresh-open". Every
// difference is printed with the counts. The exit status: 0 every class run and no difference,
// 1 a difference, a class that could not be run or the lobby not reached, 2 a refused argument.
int runFreshOpenMode(int argc, char** argv);
