# The lobby windows: against a scripted lobby server, and end to end against
# the real pelgrove-lobby (its path compiled in).
pelgrove_tests(lobbywindow pelgrove_lobby ${resource_libs})
target_include_directories(lobbywindow_test_endtoend PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(lobbywindow_test_endtoend PRIVATE PELGROVE_LOBBY_PATH="$<TARGET_FILE:pelgrove-lobby>")
add_dependencies(lobbywindow_test_endtoend pelgrove-lobby)
