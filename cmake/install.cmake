# `cmake --install` puts the public headers (include/microag/), the
# libraries and a CMake package under the prefix:
#   find_package(microag CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE microag::microag)   # <microag/microag.hpp>
# (microag::microag brings them all; alone, microag::engine is the engine,
# microag::problems the catalogue, microag::indicators the quality indicators
# and microag::reference_fronts the catalogue's reference fronts)
# The programs are installed too when they are built.
include(CMakePackageConfigHelpers)

set(MICROAG_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/microag)

install(TARGETS microag_engine microag_problems microag_indicators microag_reference_fronts
                microag_api microag_floating_point
        EXPORT microagTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/microag DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT microagTargets NAMESPACE microag:: DESTINATION ${MICROAG_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/microag-config.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/microag-config.cmake
                              INSTALL_DESTINATION ${MICROAG_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/microag-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/microag-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/microag-config-version.cmake
        DESTINATION ${MICROAG_CMAKE_DIR})

if(MICROAG_BUILD_PROGRAMS)
  install(TARGETS truss2 microag microag-assess RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
