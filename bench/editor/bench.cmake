# Mapwright: Save of a full grid (Google Benchmark).
pelgrove_bench(bench_editor_save ${CMAKE_CURRENT_LIST_DIR}/bench_editor_save.cpp)
target_link_libraries(bench_editor_save PRIVATE mapwright mapwright_resources benchmark::benchmark)
