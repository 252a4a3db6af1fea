# The command-frame codec, and the replay of the frame reader's fuzz corpus.
pelgrove_plain_tests(protocol pelgrove_protocol)
pelgrove_fuzz_replay(frame_reader protocol)
