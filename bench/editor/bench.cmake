# Mapwright: Save of a full grid (Google Benchmark).
pelgrove_bench(bench_editor_save ${CMAKE_CURRENT_LIST_DIR}/bench_editor_save.cpp)
target_link_libraries(bench_editor_save PRIVATE mapwright benchmark::benchmark)

if(TARGET mapwright_resources)
  target_link_libraries(bench_editor_save PRIVATE mapwright_resources)
endif()
