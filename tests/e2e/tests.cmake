# Two real Pelgrove processes playing one game over loopback: directplay_peer
# is the game steered through its stdin, and the test steers two of them.
add_executable(directplay_peer ${CMAKE_CURRENT_SOURCE_DIR}/e2e/peer.cpp)
target_include_directories(directplay_peer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/board)
target_link_libraries(directplay_peer PRIVATE ${game_libs} Qt6::Test)
set_target_properties(directplay_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

pelgrove_tests(e2e pelgrove_level)
target_compile_definitions(e2e_test_twomachines PRIVATE PELGROVE_PEER="$<TARGET_FILE:directplay_peer>")
add_dependencies(e2e_test_twomachines directplay_peer)
set_tests_properties(e2e_test_twomachines PROPERTIES TIMEOUT 300 LABELS e2e)
