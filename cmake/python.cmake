# Finds what the Python module needs: an interpreter with its headers and
# NumPy, and pybind11 (Debian: python3-dev, python3-numpy, pybind11-dev); its
# tests also need pytest, Dask distributed and venv (python3-pytest,
# python3-distributed, python3-venv).
#
# MICROAG_BUILD_PYTHON is AUTO (build it when all that is found; the default
# for the top-level project), ON (required: a missing part is an error) or OFF.
# With MICROAG_INSTALL_MISSING_PACKAGES, AUTO and ON install what is missing
# from Debian's packages first.
#
# The interpreter: Python3_EXECUTABLE when given; otherwise the first python3
# on PATH, then /usr/bin/python3, that has everything. The first python3 on
# PATH is often a pyenv or conda interpreter without Debian's packages, which
# CMake's own search would take. Every probe runs before FindPython and
# pybind11 are asked, because both cache what they find: a search made before
# the packages are installed would be kept after.

if(PROJECT_IS_TOP_LEVEL)
  set(microag_python_default AUTO)
else()
  set(microag_python_default OFF)
endif()
set(MICROAG_BUILD_PYTHON ${microag_python_default} CACHE STRING
    "Build the Python module microag: ON, OFF or AUTO (when its dependencies are found)")
set_property(CACHE MICROAG_BUILD_PYTHON PROPERTY STRINGS AUTO ON OFF)

# The Debian packages that `interpreter` lacks for the module (and its tests).
function(microag_python_missing interpreter result)
  set(missing)
  set(modules numpy:python3-numpy)
  if(MICROAG_BUILD_TESTS)
    list(APPEND modules pytest:python3-pytest distributed:python3-distributed ensurepip:python3-venv)
  endif()
  foreach(module_package IN LISTS modules)
    string(REPLACE ":" ";" pair ${module_package})
    list(GET pair 0 module)
    list(GET pair 1 package)
    execute_process(COMMAND "${interpreter}" -c "import ${module}"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed EQUAL 0)
      list(APPEND missing ${package})
    endif()
  endforeach()
  execute_process(
    COMMAND "${interpreter}" -c "import sysconfig; print(sysconfig.get_paths()['include'])"
    OUTPUT_VARIABLE include_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed
    ERROR_QUIET)
  if(failed OR NOT EXISTS "${include_dir}/Python.h")
    list(APPEND missing python3-dev)
  endif()
  set(${result} ${missing} PARENT_SCOPE)
endfunction()

# Sets `interpreter` to the first candidate that lacks nothing, else to the
# first one; `missing` to what it lacks, pybind11's package included.
function(microag_python_choose interpreter missing)
  if(Python3_EXECUTABLE)
    set(candidates "${Python3_EXECUTABLE}")
  else()
    set(candidates)
    string(REPLACE ":" ";" path_dirs "$ENV{PATH}")
    foreach(dir IN LISTS path_dirs)
      if(EXISTS "${dir}/python3")
        list(APPEND candidates "${dir}/python3")
      endif()
    endforeach()
    list(APPEND candidates /usr/bin/python3)
  endif()
  set(chosen)
  foreach(candidate IN LISTS candidates)
    microag_python_missing("${candidate}" lacks)
    if(NOT chosen OR NOT lacks)
      set(chosen "${candidate}")
      set(chosen_lacks ${lacks})
    endif()
    if(NOT lacks)
      break()
    endif()
  endforeach()
  if(NOT chosen)
    set(chosen_lacks python3-dev python3-numpy)
  endif()
  find_file(pybind11_config pybind11Config.cmake PATH_SUFFIXES lib/cmake/pybind11
            share/cmake/pybind11 NO_CACHE)
  if(NOT pybind11_config)
    list(APPEND chosen_lacks pybind11-dev)
  endif()
  set(${interpreter} "${chosen}" PARENT_SCOPE)
  set(${missing} ${chosen_lacks} PARENT_SCOPE)
endfunction()

set(MICROAG_PYTHON_FOUND FALSE)
set(MICROAG_PYTHON_MISSING)
if(NOT MICROAG_BUILD_PYTHON STREQUAL "OFF")
  microag_python_choose(interpreter missing)
  if(missing AND MICROAG_INSTALL_MISSING_PACKAGES)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_program(APT_GET apt-get)
    if(APT_GET AND uid STREQUAL "0")
      microag_apt_install(${missing})
      microag_python_choose(interpreter missing)
    endif()
  endif()
  if(missing)
    list(JOIN missing " " missing_text)
    if(MICROAG_BUILD_PYTHON STREQUAL "ON")
      # Debian's packages serve Debian's own interpreter, and the venvs made
      # from it with --system-site-packages.
      if(NOT interpreter STREQUAL "/usr/bin/python3")
        string(CONCAT other " (they serve /usr/bin/python3: for ${interpreter}, install NumPy "
                            "there, or use a venv made by '/usr/bin/python3 -m venv "
                            "--system-site-packages')")
      endif()
      message(FATAL_ERROR "The Python module for ${interpreter} needs the Debian packages "
                          "${missing_text}${other}: install them with 'sudo apt-get install "
                          "${missing_text}', or name the interpreter with "
                          "-DPython3_EXECUTABLE=..., and configure again.")
    endif()
    set(MICROAG_PYTHON_MISSING "${missing_text}")
    message(STATUS "Python module: not built (missing ${missing_text})")
  else()
    set(Python3_EXECUTABLE "${interpreter}" CACHE FILEPATH "The Python interpreter of the module")
    find_package(Python3 COMPONENTS Interpreter Development.Module NumPy REQUIRED)
    find_package(pybind11 2.6 CONFIG REQUIRED)
    set(MICROAG_PYTHON_FOUND TRUE)
    message(STATUS "Python module: built for ${Python3_EXECUTABLE}")
  endif()
endif()
