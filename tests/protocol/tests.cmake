# The command-frame codec: plain GoogleTest programs (no Qt, no test_main).
file(GLOB protocol_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/protocol/test_*.cpp)
foreach(src ${protocol_tests})
  get_filename_component(stem ${src} NAME_WE)
  set(name protocol_${stem})
  add_executable(${name} ${src})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE lobby_protocol GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60 LABELS protocol)
endforeach()

# The fuzz corpus of the frame reader, replayed through the fuzz entry point
# (built by every compiler; fuzz/CMakeLists.txt).
if(TARGET fuzz_frame_reader_replay)
  add_test(NAME fuzz_frame_reader_replay
           COMMAND fuzz_frame_reader_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/frame_reader)
  set_tests_properties(fuzz_frame_reader_replay PROPERTIES TIMEOUT 120 LABELS protocol)
endif()
