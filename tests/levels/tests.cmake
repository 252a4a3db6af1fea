# The shipped levels, read from the source tree with the game's own reader.
pelgrove_tests(levels pelgrove_level)
target_compile_definitions(levels_test_shipped_levels PRIVATE
  PELGROVE_LEVELS_SOURCE_DIR="${PROJECT_SOURCE_DIR}/levels")
