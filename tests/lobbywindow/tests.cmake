# The lobby windows: against a scripted lobby server, and end to end against
# the real pelgrove-lobby (its path compiled in).
pelgrove_tests(lobbywindow pelgrove_lobby ${resource_libs})
foreach(name lobbywindow_test_endtoend)
  if(TARGET ${name})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
    target_compile_definitions(${name} PRIVATE PELGROVE_LOBBY_PATH="$<TARGET_FILE:pelgrove-lobby>")
    add_dependencies(${name} pelgrove-lobby)
  endif()
endforeach()
