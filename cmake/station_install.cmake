# What `cmake --install` puts where: the programs, the simulated boards' library, the README and
# the example benches as documentation, and on Linux the window programs' desktop entries and icon
# with what a Debian package must carry. On Windows everything lies in one folder, so that the
# board maker's TERVEX.dll goes beside the programs (the only folder the production program
# searches there). The installed layout adds no folder to the board library's search.
include(GNUInstallDirs)

if(WIN32)
  set(STATION_INSTALL_BINDIR .)
  set(STATION_INSTALL_LIBDIR .)
  set(STATION_INSTALL_DOCDIR .)
else()
  set(STATION_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  # A folder of the package's own, in the multiarch folder where the system has one (Debian's, as
  # GNUInstallDirs gives it for /usr): the library is loaded by name by whoever asks for it, never
  # linked, so it needs no ldconfig, and it must not be mistaken for the board maker's.
  set(station_libdir ${CMAKE_INSTALL_LIBDIR})
  if(CMAKE_LIBRARY_ARCHITECTURE AND station_libdir STREQUAL "lib")
    string(APPEND station_libdir /${CMAKE_LIBRARY_ARCHITECTURE})
  endif()
  set(STATION_INSTALL_LIBDIR ${station_libdir}/fast-production-test)
  set(STATION_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/fast-production-test)
endif()

set(station_installed_programs fast-production-test fast-production-test-sim)
if(STATION_BUILD_RECORDS)
  list(APPEND station_installed_programs fast-production-test-records)
endif()
install(TARGETS ${station_installed_programs} RUNTIME DESTINATION ${STATION_INSTALL_BINDIR})
install(TARGETS tervex_sim
  LIBRARY DESTINATION ${STATION_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${STATION_INSTALL_LIBDIR})

install(FILES README.md DESTINATION ${STATION_INSTALL_DOCDIR})
install(DIRECTORY scenarios/ DESTINATION ${STATION_INSTALL_DOCDIR}/scenarios
  FILES_MATCHING PATTERN "*.json")

if(WIN32)
  install(FILES packaging/TERVEX-DLL.txt DESTINATION .)
else()
  install(FILES packaging/fast-production-test.desktop packaging/fast-production-test-sim.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES packaging/fast-production-test.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
  install(FILES packaging/copyright DESTINATION ${STATION_INSTALL_DOCDIR})
  # Debian wants the changelog compressed, at the highest level and without a time stamp.
  set(station_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  string(TIMESTAMP STATION_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(packaging/changelog.in ${station_changelog} @ONLY)
  add_custom_command(OUTPUT ${station_changelog}.gz
    COMMAND gzip -9nkf ${station_changelog}
    DEPENDS ${station_changelog}
    COMMENT "The package's changelog, compressed")
  add_custom_target(station_changelog ALL DEPENDS ${station_changelog}.gz)
  install(FILES ${station_changelog}.gz DESTINATION ${STATION_INSTALL_DOCDIR})
endif()
