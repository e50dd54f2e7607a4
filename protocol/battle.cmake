# The positional packages (battle, tunnel): their classes come from our own protoc plugin,
# built here as a host tool and run at build time on protocol/battle/*.proto and
# protocol/tunnel/*.proto. Messages they import from stock packages stay stock classes.

find_package(Protobuf REQUIRED)

# The plugin is no part of the library: keep its sources out of tresk_protocol's glob.
get_target_property(_tresk_protocol_srcs tresk_protocol SOURCES)
list(FILTER _tresk_protocol_srcs EXCLUDE REGEX "/protocol/codegen/")
set_property(TARGET tresk_protocol PROPERTY SOURCES ${_tresk_protocol_srcs})

add_executable(tresk_positional_codegen "${CMAKE_CURRENT_SOURCE_DIR}/codegen/Generator.cpp")
target_link_libraries(tresk_positional_codegen PRIVATE protobuf::libprotoc protobuf::libprotobuf)
target_compile_options(tresk_positional_codegen PRIVATE ${TRESK_WARNINGS})
# A host tool runs during the build: no sanitizer or fuzzer instrumentation.
foreach(prop COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(_opts tresk_positional_codegen ${prop})
  if(_opts)
    list(FILTER _opts EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
    set_property(TARGET tresk_positional_codegen PROPERTY ${prop} ${_opts})
  endif()
endforeach()

file(GLOB _positional_protos CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
  "${CMAKE_CURRENT_SOURCE_DIR}/battle/*.proto" "${CMAKE_CURRENT_SOURCE_DIR}/tunnel/*.proto")
set(_positional_out "${CMAKE_CURRENT_BINARY_DIR}/positional")
set(_positional_srcs "")
set(_positional_deps "")
foreach(p IN LISTS _positional_protos)
  string(REGEX REPLACE "\\.proto$" "" stem "${p}")
  list(APPEND _positional_srcs "${_positional_out}/${stem}.pb.cc" "${_positional_out}/${stem}.pb.h")
  list(APPEND _positional_deps "${CMAKE_CURRENT_SOURCE_DIR}/${p}")
endforeach()
# The stock schemas they import are read by protoc too.
file(GLOB _stock_protos CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/*.proto")
list(APPEND _positional_deps ${_stock_protos})

if(_positional_protos)
  # One run for all of them: a message is positional when its file is part of the run.
  add_custom_command(OUTPUT ${_positional_srcs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_positional_out}"
    COMMAND protobuf::protoc "--plugin=protoc-gen-tresk=$<TARGET_FILE:tresk_positional_codegen>"
            "--tresk_out=${_positional_out}" -I "${CMAKE_CURRENT_SOURCE_DIR}" ${_positional_protos}
    DEPENDS ${_positional_deps} tresk_positional_codegen
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    COMMENT "Generating the positional battle and tunnel classes"
    VERBATIM)
  target_sources(tresk_protocol PRIVATE ${_positional_srcs})
endif()
target_include_directories(tresk_protocol PUBLIC "${_positional_out}")
