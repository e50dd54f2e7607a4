# Helpers shared by every folder's CMakeLists.txt.

set_property(GLOBAL PROPERTY TRESK_LAYERS "")

# Sources compiled alone even in unity builds (paths from the project root): a file-local name
# that clashes with a neighbour's in its batch is renamed after its file instead; this list is for
# what renaming does not mend, each with its reason.
set(TRESK_UNITY_ALONE
  # Replaces the global allocation functions: inlined into its batch neighbours, gcc reports their
  # new and delete as mismatched, depending on what else the batch holds.
  tests/data/ClockAllocationTest.cpp
)

# tresk_write_if_changed(<path> <content>): rewrites a generated file only when its text changes,
# so a new configure does not recompile what it includes.
function(tresk_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# tresk_unity(<target> <sources...>): batches the target's sources when TRESK_UNITY is on. The
# batches are our own files in the build tree that include each source by its path from the
# project root (found through the root's include path), so their text, and with it the compiler
# cache's key, is the same in every checkout. CMake's own batches include absolute paths.
# The batching waits for the end of the folder's CMakeLists.txt, so it sees the per-file options
# set after the target: a file with options of its own compiles alone, as in CMake's batches.
function(tresk_unity target)
  if(NOT TRESK_UNITY)
    return()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY TRESK_UNITY_SOURCES ${ARGN})
  get_property(queued TARGET ${target} PROPERTY TRESK_UNITY_QUEUED)
  if(NOT queued)
    set_property(TARGET ${target} PROPERTY TRESK_UNITY_QUEUED ON)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tresk_unity_batches [[${target}]])")
  endif()
endfunction()

# Writes the batch being filled (a batch of one is just that file, compiled as it is).
macro(tresk_unity_flush)
  list(LENGTH batch count)
  if(count GREATER 1)
    set(text "// Generated: one unity batch of ${target}.\n")
    foreach(b IN LISTS batch)
      file(RELATIVE_PATH r "${PROJECT_SOURCE_DIR}" "${b}")
      string(APPEND text "#include \"${r}\"\n")
    endforeach()
    set(f "${dir}/batch_${index}.cpp")
    tresk_write_if_changed("${f}" "${text}")
    list(APPEND files "${f}")
    list(APPEND batched ${batch})
    math(EXPR index "${index} + 1")
  endif()
  set(batch "")
endmacro()

function(tresk_unity_batches target)
  get_property(srcs TARGET ${target} PROPERTY TRESK_UNITY_SOURCES)
  # Only what the target still builds (a folder may take a file back out after the target).
  get_property(still TARGET ${target} PROPERTY SOURCES)
  set(kept "")
  foreach(src IN LISTS srcs)
    if(src IN_LIST still)
      list(APPEND kept "${src}")
    endif()
  endforeach()
  set(srcs ${kept})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  set(batched "")
  set(batch "")
  set(index 0)
  set(files "")
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src}")
    string(FIND "${src}" "${PROJECT_BINARY_DIR}/" in_build)
    get_filename_component(ext "${src}" LAST_EXT)
    set(own OFF)
    foreach(p COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(v "${src}" ${p})
      if(v)
        set(own ON)
      endif()
    endforeach()
    if(ext MATCHES "^\\.(cpp|cc)$" AND NOT own AND in_build EQUAL -1 AND NOT rel MATCHES "^\\.\\./"
       AND NOT rel IN_LIST TRESK_UNITY_ALONE)
      list(APPEND batch "${src}")
      list(LENGTH batch n)
      if(n EQUAL TRESK_UNITY_BATCH)
        tresk_unity_flush()
      endif()
    endif()
  endforeach()
  tresk_unity_flush()
  if(batched)
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${files})
  endif()
endfunction()

# tresk_holds_door_key(<target>...): the target's sources may take the door key
# (engine/base/DoorKeyRing.h): the layers that own the answers (the stores, session/, the battle's
# match, the host layer), and the tests, tools and benchmarks that stand in for them.
function(tresk_holds_door_key)
  foreach(t IN LISTS ARGN)
    target_compile_definitions(${t} PRIVATE TRESK_HOLDS_DOOR_KEY)
  endforeach()
endfunction()

# tresk_door_sources(<file>...): the doors' own sources in a window-side target (ui/common's, the
# battle scene's) take the key, and nothing else of the target does. Called in the folder that
# makes the target; each such file compiles alone, outside the unity batches.
function(tresk_door_sources)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_DEFINITIONS TRESK_HOLDS_DOOR_KEY)
endfunction()

# tresk_layer(<name> [DIR <dir>] [EXCLUDE <subdir>...] [DEPS <target>...] [SOURCES <extra>...])
# Builds every .cpp below DIR (default: the calling folder), minus the EXCLUDEd subfolders
# that are layers of their own, into the static library tresk_<name>.
function(tresk_layer name)
  cmake_parse_arguments(L "" "DIR" "EXCLUDE;DEPS;SOURCES" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${L_DIR}/*.cpp" "${L_DIR}/*.cc" "${L_DIR}/*.c")
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${L_DIR}/${ex}/")
  endforeach()
  if(NOT srcs AND NOT L_SOURCES)
    # A layer whose folder has no sources yet still links.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/tresk_${name}_empty.cpp")
    file(WRITE "${stub}" "// no sources yet\n")
    set(srcs "${stub}")
  endif()
  add_library(tresk_${name} STATIC ${srcs} ${L_SOURCES})
  target_include_directories(tresk_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(tresk_${name} PRIVATE ${TRESK_WARNINGS})
  tresk_unity(tresk_${name} ${srcs} ${L_SOURCES})
  if(L_DEPS)
    target_link_libraries(tresk_${name} PUBLIC ${L_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TRESK_LAYERS tresk_${name})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tresk_outside_of [[tresk_${name}]])")
endfunction()

# tresk_outside_of(<target>): the interface target <target>_outside with what <target> links from
# outside the project, made in <target>'s folder (at its end, for a layer), where their imported
# targets are seen. Benchmarks link these beside the product library.
function(tresk_outside_of target)
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  set(outside "")
  foreach(d IN LISTS deps)
    if(d AND NOT d MATCHES "tresk_")
      list(APPEND outside "${d}")
    endif()
  endforeach()
  add_library(${target}_outside INTERFACE)
  target_link_libraries(${target}_outside INTERFACE ${outside})
endfunction()

# The shared library that holds every layer: the layers' objects, plus the layers
# themselves for their outside dependencies.
function(tresk_product_library)
  get_property(layers GLOBAL PROPERTY TRESK_LAYERS)
  set(objs "")
  foreach(l IN LISTS layers)
    list(APPEND objs "$<TARGET_OBJECTS:${l}>")
  endforeach()
  add_library(tresk SHARED ${objs})
  target_link_libraries(tresk PRIVATE ${layers})
  # clang leaves the sanitizer runtimes to the executable, so a sanitized shared library
  # has undefined symbols by design.
  if(NOT TRESK_SANITIZE AND NOT TRESK_FUZZ)
    target_link_options(tresk PRIVATE -Wl,--no-undefined)
  endif()
  # Calls between the library's own functions go straight to them rather than through the PLT;
  # data (every singleton's static) still resolves to one copy for the whole process.
  target_link_options(tresk PRIVATE -Wl,-Bsymbolic-functions)
endfunction()

# The checkout's paths for tests, benchmarks and fuzz targets (testkit/SourceRoot.h): one small
# generated file holds them, so no other compile line or object names the checkout.
function(tresk_use_source_root target)
  if(NOT TARGET tresk_source_root)
    set(f "${PROJECT_BINARY_DIR}/source_root/SourceRoot.cpp")
    tresk_write_if_changed("${f}" "// Generated: where this checkout lies.
#include \"testkit/SourceRoot.h\"

const std::string& tresk::testkit::sourceDir() {
    static const std::string dir = \"${PROJECT_SOURCE_DIR}\";
    return dir;
}
const std::string& tresk::testkit::fixturesDir() {
    static const std::string dir = sourceDir() + \"/tests/fixtures\";
    return dir;
}
")
    add_library(tresk_source_root STATIC "${f}")
    target_include_directories(tresk_source_root PRIVATE "${PROJECT_SOURCE_DIR}")
  endif()
  # Every file sees the macros without an include of its own.
  target_compile_options(${target} PRIVATE -include testkit/SourceRoot.h)
  target_link_libraries(${target} PRIVATE tresk_source_root)
endfunction()

# tresk_test(<name> [DIR <dir>] DEPS <target>...): one test executable from every .cpp of DIR.
function(tresk_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  # Every test executable fails a test in which the act guard refused an act.
  add_executable(test_${name} ${srcs} "${PROJECT_SOURCE_DIR}/tests/support/ActFaults.cpp")
  target_compile_options(test_${name} PRIVATE ${TRESK_WARNINGS} ${TRESK_TEST_CODE_FLAGS})
  tresk_holds_door_key(test_${name})
  # A fixture in an unnamed namespace is a base of its TEST_F classes; in a unity batch GCC takes
  # the included test file for a header and warns, though each test file stands alone.
  if(TRESK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(test_${name} PRIVATE -Wno-subobject-linkage)
  endif()
  tresk_unity(test_${name} ${srcs})
  tresk_use_source_root(test_${name})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The monkey's walks are the seed's however busy the machine is (each hand-over waits out what
  # is in flight), so its tests run beside the others; they are the longest, so they start first
  # (ctest starts the costliest first, and a fresh tree has no times of its own yet).
  set(limit 120)
  set(props "")
  if(name STREQUAL "monkey")
    set(limit 600)
    set(props COST 1000)
  endif()
  # The sanitizers run the walks and the check's worlds several times slower: their bounds grow
  # alike, so a busy machine does not turn a slow pass into a failure.
  if(TRESK_SANITIZE)
    math(EXPR limit "${limit} * 5 / 2")
  endif()
  # Each test a process of its own costs more than most tests do (a sanitized executable's start
  # and exit alone take longer than a test): the executable's tests run in a few shards, each one
  # process that runs its share in order. The monkey's tests, few and long, stay one each, and
  # TRESK_TEST_EACH=ON makes every test its own again (ctest -R by a test's name).
  if(TRESK_TEST_EACH OR name STREQUAL "monkey")
    list(APPEND props TIMEOUT ${limit})
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ${props} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  else()
    # A shard runs a share of the executable's tests one after another: its bound is the tests'.
    math(EXPR limit "${limit} * 5")
    foreach(i RANGE 1 ${TRESK_TEST_SHARDS})
      math(EXPR index "${i} - 1")
      add_test(NAME "${name}/${i}of${TRESK_TEST_SHARDS}" COMMAND test_${name} --gtest_brief=1
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
      set_tests_properties("${name}/${i}of${TRESK_TEST_SHARDS}" PROPERTIES TIMEOUT ${limit}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${TRESK_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  endif()
endfunction()

# tresk_bench(<file.cpp> [DEPS ...]): one Google Benchmark program per file. Benchmarks link the
# product library and the testkit's objects, not every layer again: each program held the whole
# library (up to a third of a gigabyte) and their links were most of the build's link time. The layers' include paths, definitions and
# outside libraries come through tresk_bench_support.
function(tresk_bench src)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  get_filename_component(stem "${src}" NAME_WE)
  if(NOT TARGET tresk_bench_support)
    add_library(tresk_bench_support INTERFACE)
    get_property(layers GLOBAL PROPERTY TRESK_LAYERS)
    foreach(t IN LISTS layers ITEMS tresk_testkit)
      target_include_directories(tresk_bench_support INTERFACE $<TARGET_PROPERTY:${t},INTERFACE_INCLUDE_DIRECTORIES>)
      target_include_directories(tresk_bench_support SYSTEM INTERFACE
        $<TARGET_PROPERTY:${t},INTERFACE_SYSTEM_INCLUDE_DIRECTORIES>)
      target_compile_definitions(tresk_bench_support INTERFACE $<TARGET_PROPERTY:${t},INTERFACE_COMPILE_DEFINITIONS>)
      target_link_libraries(tresk_bench_support INTERFACE ${t}_outside)
    endforeach()
    target_link_libraries(tresk_bench_support INTERFACE tresk)
  endif()
  add_executable(bench_${stem} "${src}" "${PROJECT_SOURCE_DIR}/bench/support/Refusals.cpp" $<TARGET_OBJECTS:tresk_testkit>)
  tresk_holds_door_key(bench_${stem})
  target_compile_options(bench_${stem} PRIVATE ${TRESK_WARNINGS})
  tresk_use_source_root(bench_${stem})
  target_link_libraries(bench_${stem} PRIVATE tresk_bench_support ${B_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# tresk_fuzz(<file.cpp> DEPS ...): one libFuzzer target per file, seeds in fuzz/corpus/<stem>/.
function(tresk_fuzz src)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  get_filename_component(stem "${src}" NAME_WE)
  add_executable(fuzz_${stem} "${src}")
  tresk_holds_door_key(fuzz_${stem})
  target_compile_options(fuzz_${stem} PRIVATE ${TRESK_WARNINGS})
  tresk_use_source_root(fuzz_${stem})
  target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${stem} PRIVATE ${F_DEPS} Threads::Threads)
  add_dependencies(tresk_fuzzers fuzz_${stem})
endfunction()

find_package(Threads REQUIRED)
