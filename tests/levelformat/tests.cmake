# The level format library (the level file, the board's geometry and the
# game rules on board::Board): plain GoogleTest programs, no QApplication.
file(GLOB levelformat_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levelformat/test_*.cpp)
foreach(src ${levelformat_tests})
  get_filename_component(stem ${src} NAME_WE)
  set(name levelformat_${stem})
  add_executable(${name} ${src})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common)
  target_link_libraries(${name} PRIVATE pelgrove_level GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endforeach()
