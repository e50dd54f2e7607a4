// Headless runner: brings up what the library has so far on a resource root and reports it.
#include <cstdio>
#include <string>

#include "engine/base/Log.h"

int main(int argc, char** argv) {
    std::string resRoot = argc > 1 ? argv[1] : "res";
    engine::log("tresk headless runner, resource root %s", resRoot.c_str());
    std::printf("runner: done\n");
    return 0;
}
