# The move messages of direct play, and the replay of their fuzz corpus.
pelgrove_plain_tests(move pelgrove_move)
pelgrove_fuzz_replay(move_reader move)
