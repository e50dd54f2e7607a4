#pragma once

// tresk_headless --monkey [RESOURCE_ROOT] [--seed N] [--steps N]: the seeded monkey of the test
// kit over the whole app; argv[1] is "--monkey". The exit status: 0 clean, 1 the lobby not
// reached or a root that cannot hold the app, 2 a refused argument; a fault ends the process
// with its own report.
int runMonkeyMode(int argc, char** argv, const char* usage);
