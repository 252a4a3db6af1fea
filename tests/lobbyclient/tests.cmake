# The lobby's frame socket: against a scripted server, and against the real
# pelgrove-lobby (its path compiled in).
pelgrove_tests(lobbyclient lobby_client fw_gui)
target_compile_definitions(lobbyclient_test_framesocket PRIVATE PELGROVE_LOBBY_PATH="$<TARGET_FILE:pelgrove-lobby>")
add_dependencies(lobbyclient_test_framesocket pelgrove-lobby)
