# Direct play: a key press on one machine to the other machine's redrawn cell
# over loopback, beside the round trip of a bare socket pair (a whole-run
# timer on two processes), and the other machine's messages applied per
# second (Google Benchmark).
pelgrove_bench(bench_directplay_latency ${CMAKE_CURRENT_LIST_DIR}/bench_latency.cpp)
target_link_libraries(bench_directplay_latency PRIVATE pelgrove_game pelgrove_resources Qt6::Network Qt6::Test)

pelgrove_bench(bench_directplay_apply ${CMAKE_CURRENT_LIST_DIR}/bench_apply.cpp)
target_link_libraries(bench_directplay_apply PRIVATE pelgrove_game pelgrove_resources benchmark::benchmark)
