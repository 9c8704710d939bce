include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ortivel2)

install(TARGETS ortivel2 EXPORT ortivel2)
install(DIRECTORY include/ TYPE INCLUDE)

# Clients see none of our dependencies, so the exported target is all that the package needs.
install(EXPORT ortivel2 FILE ortivel2Config.cmake NAMESPACE ortivel2:: DESTINATION ${package_dir})
write_basic_package_version_file(ortivel2ConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ortivel2ConfigVersion.cmake DESTINATION ${package_dir})

# Its paths are relative to the file itself, which keeps it right under `cmake --install --prefix`.
file(RELATIVE_PATH pkgconfig_to_include ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/ortivel2.pc.in ortivel2.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ortivel2.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
