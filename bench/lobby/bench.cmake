# The lobby: the command-frame codec (Google Benchmark) and the load client
# of the lobby server (a whole-run timer; not part of ctest: run it by hand
# in a release build, see README).
find_package(Threads REQUIRED)

pelgrove_bench(bench_frame ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp)
target_link_libraries(bench_frame PRIVATE pelgrove_protocol benchmark::benchmark)

pelgrove_bench(lobby_load ${CMAKE_CURRENT_LIST_DIR}/lobby_load.cpp)
target_link_libraries(lobby_load PRIVATE pelgrove_protocol Threads::Threads)
target_compile_definitions(lobby_load PRIVATE PELGROVE_LOBBY_PATH="$<TARGET_FILE:pelgrove-lobby>")
add_dependencies(lobby_load pelgrove-lobby)
