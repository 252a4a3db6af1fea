# Start-up of both programs beside a bare Qt window (bench_startup): the
# window, the probe that the benchmark loads into each program, the driver.
pelgrove_bench(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)

add_library(shown_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/shown_probe.cpp)
target_link_libraries(shown_probe PRIVATE Qt6::Gui)
set_target_properties(shown_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

pelgrove_bench(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_compile_definitions(bench_startup PRIVATE
  STARTUP_BARE_WINDOW="$<TARGET_FILE:bare_window>"
  STARTUP_PROBE="$<TARGET_FILE:shown_probe>"
  STARTUP_PROGRAM_DIR="${PELGROVE_PROGRAM_DIR}")
add_dependencies(bench_startup bare_window shown_probe Pelgrove Mapwright)

# The level music and the event loop (bench_music): New game to the level
# painted, twice, with Music on, and the longest hold of the event loop; the
# probe that presses the buttons inside Pelgrove, the driver.
add_library(music_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/music_probe.cpp)
target_link_libraries(music_probe PRIVATE Qt6::Widgets)
set_target_properties(music_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

pelgrove_bench(bench_music ${CMAKE_CURRENT_LIST_DIR}/bench_music.cpp)
target_compile_definitions(bench_music PRIVATE
  MUSIC_PROBE="$<TARGET_FILE:music_probe>"
  MUSIC_PROGRAM="${PELGROVE_PROGRAM_DIR}/Pelgrove")
add_dependencies(bench_music music_probe Pelgrove)
