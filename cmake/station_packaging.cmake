# The packages, both carrying the project's version: on Linux a Debian package made with CPack
# (`cpack -G DEB` in a Release build, see scripts/package), its dependencies worked out from the
# binaries by dpkg-shlibdeps; in the Windows cross-build a zip of the installed folder, made by
# every build so that its tests run the programs from the unpacked zip.
set(CPACK_PACKAGE_NAME fast-production-test)
set(CPACK_PACKAGE_VENDOR "Velmar-PX")
# All four parts: CPack would take three.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Production test station for USB digital-I/O boards")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tests a board under test against a reference board joined to it pin for pin:\n"
  "port configuration, stream open and close, a register-level pattern exchange\n"
  "with stuck-bit analysis, clocked fast streaming and a FIFO size measurement.\n"
  "With a simulated bench for training, and run records in SQLite forwarded to a\n"
  "PostgreSQL records server.")
set(CPACK_PACKAGE_CONTACT "${STATION_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STATION_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders 0755 and files as installed, whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(STATION_ZIP_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64)
  set(STATION_ZIP ${CMAKE_BINARY_DIR}/packages/${STATION_ZIP_NAME}.zip)
  set(station_zip_stage ${CMAKE_BINARY_DIR}/packages/zip-stage)
  file(GLOB station_zip_benches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.json)
  # The zip is the installed folder, stripped, under one folder named for the version.
  add_custom_command(OUTPUT ${STATION_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${station_zip_stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --strip
      --prefix ${station_zip_stage}/${STATION_ZIP_NAME}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${STATION_ZIP}
    COMMAND ${CMAKE_COMMAND} -E chdir ${station_zip_stage}
      ${CMAKE_COMMAND} -E tar cf ${STATION_ZIP} --format=zip ${STATION_ZIP_NAME}
    DEPENDS ${station_installed_programs} tervex_sim ${PROJECT_SOURCE_DIR}/README.md
      ${PROJECT_SOURCE_DIR}/packaging/TERVEX-DLL.txt ${station_zip_benches}
    COMMENT "The Windows zip")
  add_custom_target(station_windows_zip ALL DEPENDS ${STATION_ZIP})
endif()
