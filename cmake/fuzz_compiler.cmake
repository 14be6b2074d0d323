# The fuzz targets' compiler: clang++, whose -fsanitize=fuzzer is libFuzzer;
# the clang-native preset's too. Run as
# `cmake -DMICROAG_INSTALL_MISSING_PACKAGES=ON -P cmake/fuzz_compiler.cmake`
# before such a build is configured (tests/fuzz/run.sh, .ci/run): when clang++ is
# missing, Debian's clang is installed, as the configure step installs the
# libraries.
include(${CMAKE_CURRENT_LIST_DIR}/apt_install.cmake)
find_program(CLANGXX clang++)
if(NOT CLANGXX)
  microag_apt_install(clang)
endif()
