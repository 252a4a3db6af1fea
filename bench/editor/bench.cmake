# Mapwright: start-up to the grid window shown (a whole-run timer), and Save
# of a full grid (Google Benchmark).
pelgrove_bench(bench_editor_startup ${CMAKE_CURRENT_LIST_DIR}/bench_editor_startup.cpp)
target_link_libraries(bench_editor_startup PRIVATE mapwright Qt6::Test)

pelgrove_bench(bench_editor_save ${CMAKE_CURRENT_LIST_DIR}/bench_editor_save.cpp)
target_link_libraries(bench_editor_save PRIVATE mapwright benchmark::benchmark)

if(TARGET mapwright_resources)
  target_link_libraries(bench_editor_startup PRIVATE mapwright_resources)
  target_link_libraries(bench_editor_save PRIVATE mapwright_resources)
endif()
