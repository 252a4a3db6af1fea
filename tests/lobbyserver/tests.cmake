# The lobby server: its parts without sockets (unit tests on
# lobbyserver_core), and the real pelgrove-lobby program, black-box on
# loopback. Plain GoogleTest programs: no Qt.
find_package(Threads REQUIRED)
foreach(stem test_textclean test_lists test_outqueue test_lobby test_shard)
  add_executable(lobbyserver_${stem} ${CMAKE_CURRENT_SOURCE_DIR}/lobbyserver/${stem}.cpp)
  target_link_libraries(lobbyserver_${stem} PRIVATE lobbyserver_core GTest::gtest_main Threads::Threads)
  list(APPEND lobbyserver_tests lobbyserver_${stem})
endforeach()

# The server's path is compiled in; PELGROVE_LOBBY in the environment
# overrides it (to test an installed copy, or another build).
foreach(stem test_server test_hostile test_delivery)
  add_executable(lobbyserver_${stem} ${CMAKE_CURRENT_SOURCE_DIR}/lobbyserver/${stem}.cpp)
  target_link_libraries(lobbyserver_${stem} PRIVATE pelgrove_protocol GTest::gtest_main Threads::Threads)
  target_compile_definitions(lobbyserver_${stem} PRIVATE PELGROVE_LOBBY_PATH="$<TARGET_FILE:pelgrove-lobby>")
  add_dependencies(lobbyserver_${stem} pelgrove-lobby)
  list(APPEND lobbyserver_tests lobbyserver_${stem})
endforeach()

foreach(name ${lobbyserver_tests})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 240 LABELS lobbyserver)
endforeach()
# The server's own tests: the targets that a build for them needs.
add_custom_target(lobbyserver_tests DEPENDS ${lobbyserver_tests})

# pelgrove-lobby installed into a fresh prefix runs from there.
add_test(NAME lobbyserver_runs_installed
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/lobby-install
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/lobbyserver/run_installed.cmake)
set_tests_properties(lobbyserver_runs_installed PROPERTIES TIMEOUT 60 LABELS lobbyserver)
