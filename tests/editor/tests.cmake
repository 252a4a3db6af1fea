# Mapwright's tests: its start-up and windows, the grid model, editing, Save,
# the round trip through the game's level reader, and the property records it
# lays its grid out with. Golden level files lie in editor/data.
pelgrove_tests(editor mapwright mapwright_resources)
foreach(t editor_test_save editor_test_palettes)
  target_compile_definitions(${t} PRIVATE MAPWRIGHT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/editor/data")
endforeach()
