# Finds what the Python module needs: an interpreter with its headers and
# NumPy, and pybind11 (Debian: python3-dev, python3-numpy, pybind11-dev); its
# tests also need pytest and Dask distributed (python3-pytest,
# python3-distributed).
#
# MICROAG_BUILD_PYTHON is AUTO (build it when all that is found; the default
# for the top-level project), ON (required: a missing part is an error) or OFF.
#
# The interpreter: Python3_EXECUTABLE when given; otherwise the first python3
# that imports NumPy, on PATH and then /usr/bin/python3. The first python3 on
# PATH is often a pyenv or conda interpreter without Debian's packages, which
# CMake's own search would take.

if(PROJECT_IS_TOP_LEVEL)
  set(microag_python_default AUTO)
else()
  set(microag_python_default OFF)
endif()
set(MICROAG_BUILD_PYTHON ${microag_python_default} CACHE STRING
    "Build the Python module microag: ON, OFF or AUTO (when its dependencies are found)")
set_property(CACHE MICROAG_BUILD_PYTHON PROPERTY STRINGS AUTO ON OFF)

function(microag_python_with_numpy result)
  set(candidates)
  string(REPLACE ":" ";" path_dirs "$ENV{PATH}")
  foreach(dir IN LISTS path_dirs)
    if(EXISTS "${dir}/python3")
      list(APPEND candidates "${dir}/python3")
    endif()
  endforeach()
  list(APPEND candidates /usr/bin/python3)
  foreach(candidate IN LISTS candidates)
    execute_process(COMMAND "${candidate}" -c "import numpy"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed EQUAL 0)
      set(${result} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

set(MICROAG_PYTHON_FOUND FALSE)
if(NOT MICROAG_BUILD_PYTHON STREQUAL "OFF")
  set(missing)
  if(NOT Python3_EXECUTABLE)
    microag_python_with_numpy(with_numpy)
    if(with_numpy)
      set(Python3_EXECUTABLE "${with_numpy}" CACHE FILEPATH "The Python interpreter of the module")
    endif()
  endif()
  find_package(Python3 COMPONENTS Interpreter Development.Module NumPy QUIET)
  if(NOT Python3_Interpreter_FOUND OR NOT Python3_NumPy_FOUND)
    list(APPEND missing python3-numpy)
  endif()
  if(NOT Python3_Development.Module_FOUND)
    list(APPEND missing python3-dev)
  endif()
  if(Python3_Interpreter_FOUND)
    find_package(pybind11 2.6 CONFIG QUIET)
  endif()
  if(NOT pybind11_FOUND)
    list(APPEND missing pybind11-dev)
  endif()
  if(Python3_Interpreter_FOUND AND MICROAG_BUILD_TESTS)
    foreach(module_package pytest:python3-pytest distributed:python3-distributed)
      string(REPLACE ":" ";" pair ${module_package})
      list(GET pair 0 module)
      list(GET pair 1 package)
      execute_process(COMMAND "${Python3_EXECUTABLE}" -c "import ${module}"
                      RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
      if(NOT failed EQUAL 0)
        list(APPEND missing ${package})
      endif()
    endforeach()
  endif()

  # Required, the module's packages (and those its tests need) are installed
  # like the project's other dependencies, and looked for again.
  if(missing AND MICROAG_BUILD_PYTHON STREQUAL "ON" AND MICROAG_INSTALL_MISSING_PACKAGES)
    microag_apt_install(${missing})
    unset(Python3_EXECUTABLE CACHE)
    microag_python_with_numpy(with_numpy)
    set(Python3_EXECUTABLE "${with_numpy}" CACHE FILEPATH "The Python interpreter of the module")
    find_package(Python3 COMPONENTS Interpreter Development.Module NumPy REQUIRED)
    find_package(pybind11 2.6 CONFIG REQUIRED)
    set(missing)
  endif()
  if(missing)
    list(JOIN missing " " missing_text)
    if(MICROAG_BUILD_PYTHON STREQUAL "ON")
      message(FATAL_ERROR "The Python module needs the Debian packages ${missing_text}: install "
                          "them with 'sudo apt-get install ${missing_text}', or name the "
                          "interpreter with -DPython3_EXECUTABLE=..., and configure again.")
    endif()
    message(STATUS "Python module: not built (missing ${missing_text})")
  else()
    set(MICROAG_PYTHON_FOUND TRUE)
    message(STATUS "Python module: built for ${Python3_EXECUTABLE}")
  endif()
endif()
