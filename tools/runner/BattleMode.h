#pragma once

// tresk_headless [RESOURCE_ROOT] [--seed N] [--frames N] [--heroes N] [--game-seconds N]
// [--record FILE | --replay FILE]: the event bus, the ini files, the tables, then one scripted
// game to its end. argv[1..] are the options. The exit status: 0 done, 1 a root or a replay that
// cannot hold the battle, 2 a refused argument.
int runBattleMode(int argc, char** argv);
