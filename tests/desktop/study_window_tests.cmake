# The study window's tests (offscreen) and the program that takes its screenshots.
add_executable(velmora_study_window_tests study_window_test.cpp)
set_target_properties(velmora_study_window_tests PROPERTIES AUTOMOC ON)
target_link_libraries(velmora_study_window_tests PRIVATE velmora_desktop Qt6::Charts Qt6::Test velmora_fp_flags
    velmora_warnings)
add_test(NAME study_window_tests COMMAND velmora_study_window_tests)
set_tests_properties(study_window_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)

add_executable(velmora_study_screenshot study_window_screenshot.cpp)
target_link_libraries(velmora_study_screenshot PRIVATE velmora_desktop Qt6::Test velmora_fp_flags velmora_warnings)
