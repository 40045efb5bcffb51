# The closed-form pressure of study/closed_form.h.
add_executable(study_closed_form_tests ${CMAKE_CURRENT_LIST_DIR}/closed_form_test.cpp)
target_link_libraries(study_closed_form_tests PRIVATE velmora_study GTest::gtest_main velmora_fp_flags velmora_warnings)
gtest_discover_tests(study_closed_form_tests)
