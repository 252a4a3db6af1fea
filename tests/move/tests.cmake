# The move messages of direct play: plain GoogleTest programs (no Qt, no test_main).
file(GLOB move_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/move/test_*.cpp)
foreach(src ${move_tests})
  get_filename_component(stem ${src} NAME_WE)
  set(name move_${stem})
  add_executable(${name} ${src})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE pelgrove_move GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60 LABELS move)
endforeach()

# The fuzz corpus of the move reader, replayed through the fuzz entry point
# (built by every compiler; fuzz/CMakeLists.txt).
if(TARGET fuzz_move_reader_replay)
  add_test(NAME fuzz_move_reader_replay
           COMMAND fuzz_move_reader_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/move_reader)
  set_tests_properties(fuzz_move_reader_replay PROPERTIES TIMEOUT 120 LABELS move)
endif()
