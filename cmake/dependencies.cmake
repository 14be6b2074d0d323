# Finds the libraries that the parts being built need. The engine's sources
# use cereal (header-only, so an installed engine needs nothing). On a fresh Debian machine (run as root, and only when
# MICROAG_INSTALL_MISSING_PACKAGES is on, as it is for the top-level project)
# a missing library is installed from Debian's package registry, so that the
# README's commands work on their own.

# Installs the Debian packages given, or stops with a message naming them.
function(microag_apt_install)
  set(packages ${ARGN})
  list(JOIN packages " " package)
  find_program(APT_GET apt-get)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT MICROAG_INSTALL_MISSING_PACKAGES OR NOT APT_GET OR NOT uid STREQUAL "0")
    message(FATAL_ERROR "Missing Debian packages: install them with "
                        "'sudo apt-get install ${package}' and configure again.")
  endif()
  message(STATUS "Installing the Debian packages ${package}")
  execute_process(COMMAND ${APT_GET} update -qq OUTPUT_QUIET)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEBIAN_FRONTEND=noninteractive
            ${APT_GET} install -y -qq ${packages}
    RESULT_VARIABLE install_result OUTPUT_QUIET ERROR_VARIABLE install_errors)
  if(NOT install_result EQUAL 0)
    message(FATAL_ERROR "Could not install the Debian packages ${package}:\n${install_errors}")
  endif()
endfunction()

find_package(cereal CONFIG QUIET)
if(NOT cereal_FOUND)
  microag_apt_install(libcereal-dev)
  find_package(cereal CONFIG REQUIRED)
endif()

if(MICROAG_BUILD_PROGRAMS)
  find_package(CLI11 CONFIG QUIET)
  if(NOT CLI11_FOUND)
    microag_apt_install(libcli11-dev)
    find_package(CLI11 CONFIG REQUIRED)
  endif()
  # The JSON output format and --config of microag.
  find_package(nlohmann_json 3 CONFIG QUIET)
  if(NOT nlohmann_json_FOUND)
    microag_apt_install(nlohmann-json3-dev)
    find_package(nlohmann_json 3 CONFIG REQUIRED)
  endif()
endif()

# JSON: microag-assess reads JSON results and writes JSON reports.
find_package(nlohmann_json 3 CONFIG QUIET)
if(NOT nlohmann_json_FOUND)
  microag_apt_install(nlohmann-json3-dev)
  find_package(nlohmann_json 3 CONFIG REQUIRED)
endif()

# gnuplot draws microag-assess's pictures. Only a picture needs it, at run
# time, so when it is missing and cannot be installed it is only named.
find_program(GNUPLOT gnuplot)
if(NOT GNUPLOT)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(APT_GET apt-get)
  if(APT_GET AND uid STREQUAL "0")
    microag_apt_install(gnuplot-nox)
  else()
    message(STATUS "gnuplot is missing: microag-assess --plot needs it "
                   "('sudo apt-get install gnuplot-nox')")
  endif()
endif()

if(MICROAG_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    microag_apt_install(libgtest-dev)
    find_package(GTest REQUIRED)
  endif()
endif()

if(MICROAG_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    microag_apt_install(libbenchmark-dev)
    find_package(benchmark REQUIRED)
  endif()
endif()
