# The bookmarks: the list, the default entry, load, remove and save on real
# files with the store in memory, and the desktop's store where no session
# bus can be reached (test_*.cpp, one program each).
pelgrove_tests(bookmarks lobby_bookmarks)

# The password round trip through the real credential store: a private D-Bus
# session with a fresh, unlocked GNOME Keyring around the test program. The
# program skips its tests when run without it, so a skip here is a failure.
add_executable(bookmarks_keyring_roundtrip ${CMAKE_CURRENT_SOURCE_DIR}/bookmarks/keyring_roundtrip.cpp)
set_target_properties(bookmarks_keyring_roundtrip PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(bookmarks_keyring_roundtrip PRIVATE test_main lobby_bookmarks Qt6::DBus)
add_test(NAME bookmarks_keyring_roundtrip
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/bookmarks/with_keyring.sh $<TARGET_FILE:bookmarks_keyring_roundtrip>)
set_tests_properties(bookmarks_keyring_roundtrip PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
