# Compiles tests/net/proto/*.proto into tresk_net_testproto and links it into the transport's
# test, benchmark and fuzz programs once they exist (they are made after the layers).
set(TCP_TEST_PROTO_DIR "${CMAKE_CURRENT_LIST_DIR}/proto")
set(TCP_TEST_GEN_DIR "${CMAKE_BINARY_DIR}/tests_net_proto")
file(GLOB tcp_test_protos CONFIGURE_DEPENDS "${TCP_TEST_PROTO_DIR}/*.proto")
set(tcp_test_sources "")
foreach(proto IN LISTS tcp_test_protos)
  get_filename_component(stem "${proto}" NAME_WE)
  set(cc "${TCP_TEST_GEN_DIR}/${stem}.pb.cc")
  add_custom_command(
    OUTPUT "${cc}" "${TCP_TEST_GEN_DIR}/${stem}.pb.h"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TCP_TEST_GEN_DIR}"
    COMMAND protobuf::protoc -I "${TCP_TEST_PROTO_DIR}" --cpp_out "${TCP_TEST_GEN_DIR}" "${proto}"
    DEPENDS "${proto}" protobuf::protoc
    COMMENT "protoc ${stem}.proto (tests)"
    VERBATIM)
  list(APPEND tcp_test_sources "${cc}")
endforeach()
add_library(tresk_net_testproto STATIC ${tcp_test_sources})
target_include_directories(tresk_net_testproto SYSTEM PUBLIC "${TCP_TEST_GEN_DIR}")
target_link_libraries(tresk_net_testproto PUBLIC protobuf::libprotobuf-lite)
set_source_files_properties(${tcp_test_sources} PROPERTIES COMPILE_OPTIONS "-w")

function(tresk_net_link_testproto)
  foreach(t test_net bench_net_framing fuzz_net_frame_reader)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE tresk_net_testproto)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL tresk_net_link_testproto)
