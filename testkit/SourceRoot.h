#pragma once
// Where the checkout lies, for the tests, benchmarks and fuzz targets that read res/ and the test
// fixtures. The paths live in one generated file of the build tree, so no other object holds the
// checkout's path and a checkout at another path compiles from the same compiler cache.
#include <string>

namespace tresk::testkit {
const std::string& sourceDir();     // the checkout's root
const std::string& fixturesDir();   // its tests/fixtures
const std::string& headlessPath();  // the runner binary (test_runner only)
}  // namespace tresk::testkit

#define TRESK_SOURCE_DIR (::tresk::testkit::sourceDir())
#define TRESK_FIXTURES (::tresk::testkit::fixturesDir())
#define TRESK_HEADLESS (::tresk::testkit::headlessPath())
