# The lobby server: its text rules (unit tests on lobbyserver_core), and the
# real pelgrove-lobby program, black-box on loopback. Plain GoogleTest
# programs: no Qt.
find_package(Threads REQUIRED)
add_executable(lobbyserver_test_textclean ${CMAKE_CURRENT_SOURCE_DIR}/lobbyserver/test_textclean.cpp)
target_link_libraries(lobbyserver_test_textclean PRIVATE lobbyserver_core GTest::gtest_main)

# The server's path is compiled in; PELGROVE_LOBBY in the environment
# overrides it (to test an installed copy).
add_executable(lobbyserver_test_server ${CMAKE_CURRENT_SOURCE_DIR}/lobbyserver/test_server.cpp)
target_link_libraries(lobbyserver_test_server PRIVATE lobby_protocol GTest::gtest_main Threads::Threads)
target_compile_definitions(lobbyserver_test_server PRIVATE PELGROVE_LOBBY_PATH="$<TARGET_FILE:pelgrove-lobby>")
add_dependencies(lobbyserver_test_server pelgrove-lobby)

foreach(name lobbyserver_test_textclean lobbyserver_test_server)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS lobbyserver)
endforeach()

# pelgrove-lobby installed into a fresh prefix runs from there.
add_test(NAME lobbyserver_runs_installed
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/lobby-install
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/lobbyserver/run_installed.cmake)
set_tests_properties(lobbyserver_runs_installed PROPERTIES TIMEOUT 60 LABELS lobbyserver)
