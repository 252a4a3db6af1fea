# The level format library (the level file, the board's geometry and the
# game rules on board::Board): plain GoogleTest programs, no QApplication.
pelgrove_plain_tests(levelformat pelgrove_level)
