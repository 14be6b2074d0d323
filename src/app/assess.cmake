# microag-assess: the command line of the assessment of result files
# (src/assess), read through the option rows of microag's (microag_runner).
add_library(microag_assess_line STATIC ${CMAKE_CURRENT_LIST_DIR}/assess_options.cpp)
target_link_libraries(microag_assess_line
  PUBLIC microag_assess microag_runner
  PRIVATE CLI11::CLI11 $<BUILD_INTERFACE:microag_warnings>)
target_compile_definitions(microag_assess_line PRIVATE MICROAG_VERSION="${PROJECT_VERSION}")
add_executable(microag-assess ${CMAKE_CURRENT_LIST_DIR}/assess_main.cpp)
target_link_libraries(microag-assess PRIVATE microag_assess_line microag_warnings)
