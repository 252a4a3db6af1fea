# The lobby window: the server's lists into its two list boxes, and a chat
# line appended to a full transcript (Google Benchmark, offscreen).
pelgrove_bench(bench_lobbywindow ${CMAKE_CURRENT_LIST_DIR}/bench_lobbywindow.cpp)
target_link_libraries(bench_lobbywindow PRIVATE pelgrove_game pelgrove_resources benchmark::benchmark)

# The lobby window under the streams of a hostile or busy server, a whole run
# each: how long the event loop is kept from an event, and when the last
# frame is shown.
pelgrove_bench(bench_lobbystreams ${CMAKE_CURRENT_LIST_DIR}/bench_lobbystreams.cpp)
target_link_libraries(bench_lobbystreams PRIVATE pelgrove_game pelgrove_resources pelgrove_protocol)
