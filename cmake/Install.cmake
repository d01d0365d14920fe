# Installing, for `make install` (PREFIX, DESTDIR) and the package of `make package` alike:
#   lib/wrenly/     the programs and the files the window opens from its own directory, which it
#                   finds through /proc/self/exe, so from wherever it is started
#   bin/            links to the programs, relative, so that a DESTDIR tree or an unpacked
#                   package works where it lies
#   share/          the desktop's menu entry, the software centre's metainfo, the icon in the
#                   hicolor theme and the manual pages
# Every install rule of the project is here, between the two steps that keep the record
# `make uninstall` reads (InstallRecord.cmake).
set(WRENLY_PROGRAM_DIR lib/wrenly)
set(install_staging ${PROJECT_BINARY_DIR}/install)

set(programs wrenly-send)
set(man_pages ${PROJECT_SOURCE_DIR}/docs/wrenly-send.1)
if(WRENLY_UI)
  list(PREPEND programs wrenly)
  list(PREPEND man_pages ${PROJECT_SOURCE_DIR}/docs/wrenly.1)
endif()

set(install_dirs bin ${WRENLY_PROGRAM_DIR} share/man/man1 share/doc/wrenly)
if(WRENLY_UI)
  list(APPEND install_dirs share/applications share/metainfo)
  file(GLOB icon_dirs RELATIVE ${PROJECT_SOURCE_DIR}/data/icons
       ${PROJECT_SOURCE_DIR}/data/icons/hicolor/*/apps)
  foreach(dir IN LISTS icon_dirs)
    list(APPEND install_dirs share/icons/${dir})
  endforeach()
endif()

install(CODE "
  set(WRENLY_INSTALL_RECORDS \"${PROJECT_BINARY_DIR}/install-records\")
  set(WRENLY_INSTALL_DIRS \"${install_dirs}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallRecord.cmake\")
  wrenly_install_record_start()")

install(TARGETS ${programs} RUNTIME DESTINATION ${WRENLY_PROGRAM_DIR})
foreach(program IN LISTS programs)
  file(MAKE_DIRECTORY ${install_staging}/bin)
  file(CREATE_LINK ../${WRENLY_PROGRAM_DIR}/${program} ${install_staging}/bin/${program} SYMBOLIC)
  install(FILES ${install_staging}/bin/${program} DESTINATION bin)
endforeach()

# Manual pages are compressed, as man and the package's rules expect; -n keeps the bytes the same
# from build to build.
set(compressed_pages "")
foreach(page IN LISTS man_pages)
  get_filename_component(name ${page} NAME)
  add_custom_command(
    OUTPUT ${install_staging}/man/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${install_staging}/man
    COMMAND gzip -9 -n -c ${page} > ${install_staging}/man/${name}.gz
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}")
  list(APPEND compressed_pages ${install_staging}/man/${name}.gz)
endforeach()
add_custom_target(wrenly_man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION share/man/man1)

# The licence in Debian's machine-readable form and the change log, where Debian's tools and
# users look for them; the change log compressed as the policy asks, -n for the same bytes.
add_custom_command(
  OUTPUT ${install_staging}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${install_staging}/doc
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/doc/changelog > ${install_staging}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/doc/changelog
  COMMENT "Compressing the change log")
add_custom_target(wrenly_changelog ALL DEPENDS ${install_staging}/doc/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/doc/copyright ${install_staging}/doc/changelog.gz
        DESTINATION share/doc/wrenly)

if(WRENLY_UI)
  # The files the window opens from its own directory, and the mark that tells an installed
  # program from one in its build tree: an installed one keeps no user's settings beside itself
  # (kInstalledMarkerName, src/platform/program_path.h).
  get_property(beside_program GLOBAL PROPERTY WRENLY_BESIDE_PROGRAM)
  file(WRITE ${install_staging}/installed
       "This copy of Wrenly is installed for every user of the machine: each keeps the settings\n"
       "file wrenly.ini in ~/.config/wrenly/ (or $XDG_CONFIG_HOME/wrenly/), not here.\n")
  install(FILES ${beside_program} ${install_staging}/installed DESTINATION ${WRENLY_PROGRAM_DIR})

  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION share/icons)

  configure_file(${PROJECT_SOURCE_DIR}/data/wrenly.metainfo.xml.in
                 ${install_staging}/${WRENLY_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${install_staging}/${WRENLY_APP_ID}.metainfo.xml DESTINATION share/metainfo)

  # The menu entry names the program by its full path, which only the install knows (the
  # package's prefix is not the build's), so it is written as it is installed.
  install(CODE "
    set(WRENLY_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/wrenly\")
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(entry \"${install_staging}/\${destination}/${WRENLY_APP_ID}.desktop\")
    configure_file(\"${PROJECT_SOURCE_DIR}/data/wrenly.desktop.in\" \"\${entry}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
         FILES \"\${entry}\")")
endif()

install(CODE "wrenly_install_record_end()")

# `cmake --build <build> --target uninstall` removes what installs to CMAKE_INSTALL_PREFIX (and
# DESTDIR, from the environment) left; `make uninstall PREFIX=...` does the same.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DWRENLY_INSTALL_RECORDS=${PROJECT_BINARY_DIR}/install-records
          -DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing what was installed in ${CMAKE_INSTALL_PREFIX}"
  VERBATIM)
