# `cpack -G DEB` (or the `package` target) in a build tree makes drillpath_VERSION_ARCH.deb
# from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drillpath)
set(CPACK_PACKAGE_CONTACT "drillpath maintainers <maintainers@users.noreply.c-seed-4156206e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PCB drill files (Excellon) to G-code drilling programs for LinuxCNC")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
