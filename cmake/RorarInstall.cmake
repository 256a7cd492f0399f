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

# The pkg-config file names its folders from where it is found
# (${pcfiledir}), so that it is right for the prefix given at install time
# (cmake --install --prefix, DESTDIR) and after the installed tree is moved;
# a folder given as an absolute path stays as given, and so does the prefix
# /usr of a distribution's package, whose files never move.
set(RORAR_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${RORAR_PC_DIR}" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(RORAR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH up /prefix/${RORAR_PC_DIR} /prefix)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(RORAR_PC_PREFIX "\${pcfiledir}/${up}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(RORAR_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(RORAR_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/rorar_udi.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/rorar_udi.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/rorar_udi.pc
  DESTINATION ${RORAR_PC_DIR})

# The licence and the documents a user reads, in the layout of the sources,
# so that every relative link among them, and the documents that the manual
# page and pictool's help name (docs/archives.md), are found there.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/BENCHMARKS.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB RORAR_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md
  ${PROJECT_SOURCE_DIR}/docs/*.png ${PROJECT_SOURCE_DIR}/docs/*.ipynb)
install(FILES ${RORAR_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/web/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/web)
install(FILES ${PROJECT_SOURCE_DIR}/web/npm/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/web/npm)
install(FILES ${PROJECT_SOURCE_DIR}/examples/c_host.c
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
