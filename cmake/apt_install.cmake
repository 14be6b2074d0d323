# microag_apt_install, for the configure step (dependencies.cmake) and for
# scripts run with cmake -P (fuzz_compiler.cmake).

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
