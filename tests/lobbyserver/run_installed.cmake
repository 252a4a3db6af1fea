# Installs the lobbyserver component into PREFIX and runs the installed
# pelgrove-lobby --help.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component lobbyserver --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
execute_process(COMMAND ${PREFIX}/bin/pelgrove-lobby --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "--max-per-address")
  message(FATAL_ERROR "the installed pelgrove-lobby did not run: ${rc}\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
