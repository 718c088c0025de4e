# The package that `cmake --install` writes beside the programs, the
# libraries and their headers, so that another project can say
#
#   find_package(vornal CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE vornal::tree)
#
# The targets are those installed with EXPORT vornalTargets.
include(CMakePackageConfigHelpers)

set(VORNAL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vornal)

install(EXPORT vornalTargets NAMESPACE vornal:: DESTINATION ${VORNAL_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vornalConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vornalConfig.cmake INSTALL_DESTINATION ${VORNAL_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vornalConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vornalConfig.cmake ${PROJECT_BINARY_DIR}/vornalConfigVersion.cmake
  DESTINATION ${VORNAL_PACKAGE_DIR})
