# The move messages of direct play: writing them, and reading streams of them
# (Google Benchmark).
pelgrove_bench(bench_move ${CMAKE_CURRENT_LIST_DIR}/bench_move.cpp)
target_link_libraries(bench_move PRIVATE pelgrove_move benchmark::benchmark)
