# The packages that `cmake --install` writes beside the programs, the
# libraries and their headers, so that another project can say
#
#   find_package(vornal CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE vornal::tree)
#
# (the targets are those installed with EXPORT vornalTargets), or, built
# with make or another tool, `pkg-config --cflags --libs vornal`.
include(CMakePackageConfigHelpers)

set(VORNAL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vornal)

install(EXPORT vornalTargets NAMESPACE vornal:: DESTINATION ${VORNAL_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vornalConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vornalConfig.cmake INSTALL_DESTINATION ${VORNAL_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vornalConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vornalConfig.cmake ${PROJECT_BINARY_DIR}/vornalConfigVersion.cmake
  DESTINATION ${VORNAL_PACKAGE_DIR})

file(RELATIVE_PATH VORNAL_PC_UP "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" VORNAL_PC_UP "${VORNAL_PC_UP}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vornal.pc.in ${PROJECT_BINARY_DIR}/vornal.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vornal.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
