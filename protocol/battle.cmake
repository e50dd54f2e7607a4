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
