# Finds the libraries that the parts being built need. The engine's sources
# use cereal and Eigen (header-only, so an installed engine needs nothing). On a fresh
# Debian machine (run as root, and only when MICROAG_INSTALL_MISSING_PACKAGES
# is on, as it is for the top-level project) a missing library is installed
# from Debian's package registry, so that the README's commands work on their
# own; otherwise the message names the package to install.

include(${CMAKE_CURRENT_LIST_DIR}/apt_install.cmake)

# Finds a CMake package, installing its Debian package first when missing.
macro(microag_require package debian_package)
  find_package(${package} ${ARGN} QUIET)
  if(NOT ${package}_FOUND)
    microag_apt_install(${debian_package})
    find_package(${package} ${ARGN} REQUIRED)
  endif()
endmacro()

microag_require(cereal libcereal-dev CONFIG)
# The model of the objectives that screens children for expensive models
# (header-only too).
microag_require(Eigen3 libeigen3-dev 3.3 CONFIG)

if(MICROAG_BUILD_PROGRAMS)
  microag_require(CLI11 libcli11-dev CONFIG)
  # microag's JSON results and --config; microag-assess's JSON files.
  microag_require(nlohmann_json nlohmann-json3-dev 3 CONFIG)

  # gnuplot draws microag-assess's pictures. Only a picture needs it, at run
  # time, so when it is missing and cannot be installed it is only named.
  find_program(GNUPLOT gnuplot)
  if(NOT GNUPLOT)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_program(APT_GET apt-get)
    if(MICROAG_INSTALL_MISSING_PACKAGES AND APT_GET AND uid STREQUAL "0")
      microag_apt_install(gnuplot-nox)
    else()
      message(STATUS "gnuplot is missing: microag-assess --plot needs it "
                     "('sudo apt-get install gnuplot-nox')")
    endif()
  endif()
endif()

if(MICROAG_BUILD_TESTS)
  microag_require(GTest libgtest-dev)
endif()

if(MICROAG_BUILD_BENCHMARKS)
  microag_require(benchmark libbenchmark-dev)
endif()
