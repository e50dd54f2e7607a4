#pragma once

// tresk_headless --monkey [RESOURCE_ROOT] [--seed N] [--steps N] [--known-faults FILE]
// [--trace FILE] [--fresh-copies fail|count|off]: the seeded monkey of the test kit over the whole app; argv[1] is "--monkey".
// The exit status: 0 clean, 1 the lobby not reached, a root that cannot hold the app or a trace
// that could not be written, 2 a refused argument; a fault ends the process with its own report.
int runMonkeyMode(int argc, char** argv);
