# microag-assess: the command line of the assessment of result files
# (src/assess).
add_executable(microag-assess ${CMAKE_CURRENT_LIST_DIR}/assess_main.cpp)
target_link_libraries(microag-assess PRIVATE microag_assess)
