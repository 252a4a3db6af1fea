# The level format and the game rules: plain GoogleTest programs, no
# QApplication. The rules (test_rules) run on the board model alone, with
# their levels in memory; the level files and the program folder's levels
# are read through the framework's folders.
pelgrove_plain_tests(levelformat pelgrove_board_model)
target_link_libraries(levelformat_test_levelfile PRIVATE pelgrove_level)
target_link_libraries(levelformat_test_folderlevels PRIVATE pelgrove_level)
