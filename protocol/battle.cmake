# The positional packages (battle, tunnel): their classes come from our own protoc plugin,
# built here as a host tool and run at build time on battle/*.proto and tunnel/*.proto.
# Messages they import from stock packages stay stock classes. Included by the protocol
# layer before tresk_protocol exists: the generated files join PTO_GENERATED_SOURCES and
# PTO_GENERATED_HEADERS and land in PTO_GEN_DIR next to the stock ones.

add_executable(tresk_positional_codegen "${CMAKE_CURRENT_SOURCE_DIR}/codegen/Generator.cpp")
target_link_libraries(tresk_positional_codegen PRIVATE protobuf::libprotoc protobuf::libprotobuf)
target_compile_options(tresk_positional_codegen PRIVATE ${TRESK_WARNINGS})
# A host tool that runs during the build: no sanitizer or fuzzer instrumentation.
foreach(prop COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(_opts tresk_positional_codegen ${prop})
  if(_opts)
    list(FILTER _opts EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
    set_property(TARGET tresk_positional_codegen PROPERTY ${prop} ${_opts})
  endif()
endforeach()

# The plugin is no part of the library: once the layer has globbed its sources, take
# the plugin's back out.
function(_tresk_positional_drop_codegen)
  get_target_property(srcs tresk_protocol SOURCES)
  list(FILTER srcs EXCLUDE REGEX "/protocol/codegen/")
  set_property(TARGET tresk_protocol PROPERTY SOURCES ${srcs})
endfunction()
cmake_language(DEFER CALL _tresk_positional_drop_codegen)

file(GLOB _positional_protos CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
  "${CMAKE_CURRENT_SOURCE_DIR}/battle/*.proto" "${CMAKE_CURRENT_SOURCE_DIR}/tunnel/*.proto")
list(SORT _positional_protos)
set(_positional_outputs "")
foreach(p IN LISTS _positional_protos)
  string(REGEX REPLACE "\\.proto$" "" stem "${p}")
  list(APPEND _positional_outputs "${PTO_GEN_DIR}/${stem}.pb.cc" "${PTO_GEN_DIR}/${stem}.pb.h")
  list(APPEND PTO_GENERATED_SOURCES "${PTO_GEN_DIR}/${stem}.pb.cc")
  list(APPEND PTO_GENERATED_HEADERS "${stem}.pb.h")
endforeach()

if(_positional_protos)
  # protoc reads the stock schemas they import as well.
  file(GLOB _all_protos CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/*.proto")
  # One run for all of them: a message is positional when its file is part of the run.
  add_custom_command(
    OUTPUT ${_positional_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PTO_GEN_DIR}"
    COMMAND protobuf::protoc "--plugin=protoc-gen-tresk=$<TARGET_FILE:tresk_positional_codegen>"
            "--tresk_out=${PTO_GEN_DIR}" -I "${CMAKE_CURRENT_SOURCE_DIR}" ${_positional_protos}
    DEPENDS ${_all_protos} tresk_positional_codegen protobuf::protoc
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    COMMENT "positional codegen: battle and tunnel classes"
    VERBATIM)
endif()

# The codec benchmark compares against the stock encoding of the same schema: a copy of
# battle.proto in a package of its own, compiled by the stock protoc into a library that
# only bench_battle_codec links.
if(TRESK_BENCH AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/battle/battle.proto")
  set(_stock_dir "${CMAKE_CURRENT_BINARY_DIR}/bench_stock")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/battle/battle.proto")
  file(READ "${CMAKE_CURRENT_SOURCE_DIR}/battle/battle.proto" _schema)
  string(REPLACE "package pto.battle;" "package benchstock;" _schema "${_schema}")
  string(REPLACE ".pto.battle." ".benchstock." _schema "${_schema}")
  file(CONFIGURE OUTPUT "${_stock_dir}/proto/benchstock/battle_stock.proto" CONTENT "${_schema}" @ONLY)
  add_custom_command(
    OUTPUT "${_stock_dir}/benchstock/battle_stock.pb.cc" "${_stock_dir}/benchstock/battle_stock.pb.h"
    COMMAND protobuf::protoc -I "${_stock_dir}/proto" -I "${CMAKE_CURRENT_SOURCE_DIR}" --cpp_out "${_stock_dir}"
            "${_stock_dir}/proto/benchstock/battle_stock.proto"
    DEPENDS "${_stock_dir}/proto/benchstock/battle_stock.proto" ${_all_protos} protobuf::protoc
    COMMENT "protoc stock copy of the battle schema for the codec benchmark"
    VERBATIM)
  add_library(tresk_bench_battle_stock STATIC EXCLUDE_FROM_ALL "${_stock_dir}/benchstock/battle_stock.pb.cc")
  target_include_directories(tresk_bench_battle_stock SYSTEM PUBLIC "${_stock_dir}" "${PTO_GEN_DIR}")
  # Its room and qquser records live in the protocol layer, which the benchmark has from the
  # product library.
  target_link_libraries(tresk_bench_battle_stock PUBLIC protobuf::libprotobuf-lite)
  add_dependencies(tresk_bench_battle_stock tresk_protocol)
  set_source_files_properties("${_stock_dir}/benchstock/battle_stock.pb.cc" PROPERTIES COMPILE_OPTIONS "-w")
  function(_tresk_link_bench_battle_stock)
    if(TARGET bench_battle_codec)
      target_link_libraries(bench_battle_codec PRIVATE tresk_bench_battle_stock)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _tresk_link_bench_battle_stock)
endif()
