# Mapwright's tests: its start-up and windows, editing, Save and the level
# file, and the property records it lays its grid out with. Golden level
# files lie in editor/data.
set(editor_libs mapwright)
if(TARGET mapwright_resources)
  list(APPEND editor_libs mapwright_resources)
endif()
pelgrove_tests(editor ${editor_libs})
target_compile_definitions(editor_test_save PRIVATE
  MAPWRIGHT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/editor/data")

# A level that Mapwright saves, read back by the game's level reader. The
# reader is a small library apart from the game; Mapwright never links it.
if(TARGET pelgrove_level)
  add_executable(editor_roundtrip_levelreader ${CMAKE_CURRENT_SOURCE_DIR}/editor/roundtrip_levelreader.cpp)
  set_target_properties(editor_roundtrip_levelreader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(editor_roundtrip_levelreader PRIVATE test_main ${editor_libs} pelgrove_level)
  add_test(NAME editor_roundtrip_levelreader COMMAND editor_roundtrip_levelreader)
  set_tests_properties(editor_roundtrip_levelreader PROPERTIES TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PELGROVE_PROGRAM_DIR=${PELGROVE_PROGRAM_DIR}")
endif()
