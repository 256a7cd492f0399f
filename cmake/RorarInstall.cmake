# Install rules: the library, its headers, a CMake package and a pkg-config
# file, so that a host project can find_package(rorar_udi) or use pkg-config;
# the licence and the documents.
include(CMakePackageConfigHelpers)

install(TARGETS rorar_udi EXPORT rorar_udiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/common/unix/rorar_udi.h
  ${PROJECT_SOURCE_DIR}/common/unix/vwfile.h
  ${PROJECT_SOURCE_DIR}/common/unix/vwfilter.h
  ${PROJECT_SOURCE_DIR}/common/unix/vwtypes.h
  ${PROJECT_SOURCE_DIR}/common/unix/vwvector.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/rorar_udi)

set(RORAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/rorar_udi)
install(EXPORT rorar_udiTargets NAMESPACE rorar_udi::
  DESTINATION ${RORAR_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/rorar_udiConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/rorar_udiConfig.cmake
  INSTALL_DESTINATION ${RORAR_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/rorar_udiConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/rorar_udiConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/rorar_udiConfigVersion.cmake
  DESTINATION ${RORAR_CMAKE_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/rorar_udi.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/rorar_udi.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/rorar_udi.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The licence and the documents a user reads.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/docs/pictool.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
