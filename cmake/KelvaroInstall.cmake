# Installing Kelvaro like a desktop program, and its Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(KELVARO_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(KELVARO_APP_ID "example.kelvaro.kelvaro")

install(TARGETS kelvaro-convert RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

if(KELVARO_BUILD_APP)
  # A window program: no console on Windows, an application bundle on macOS.
  set_target_properties(kelvaro PROPERTIES
    WIN32_EXECUTABLE ON
    MACOSX_BUNDLE ON
    MACOSX_BUNDLE_GUI_IDENTIFIER "${KELVARO_APP_ID}"
    MACOSX_BUNDLE_BUNDLE_NAME "Kelvaro"
    MACOSX_BUNDLE_BUNDLE_VERSION "${PROJECT_VERSION}"
    MACOSX_BUNDLE_SHORT_VERSION_STRING "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
  install(TARGETS kelvaro
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
    BUNDLE DESTINATION .)
endif()

# The freedesktop.org menu entry, icon and software-centre data.
if(UNIX AND NOT APPLE)
  if(KELVARO_BUILD_APP)
    install(FILES "${KELVARO_PACKAGING_DIR}/kelvaro.desktop"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${KELVARO_PACKAGING_DIR}/kelvaro.svg"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    install(FILES "${KELVARO_PACKAGING_DIR}/${KELVARO_APP_ID}.metainfo.xml"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    # The GSI files' type, which the desktop entry claims (shared-mime-info).
    install(FILES "${KELVARO_PACKAGING_DIR}/kelvaro-gsi.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
      RENAME kelvaro.xml)
  endif()
endif()

if(UNIX AND NOT APPLE)
  # The licence, where Debian looks for it (the full text is the system's GPL-3).
  install(FILES "${KELVARO_PACKAGING_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/kelvaro")
endif()

if(UNIX)
  # Manual pages carry the version, and Debian wants them compressed. Made
  # while configuring, so that installing needs nothing built but the programs.
  set(manual_pages kelvaro-convert.1)
  if(KELVARO_BUILD_APP)
    list(APPEND manual_pages kelvaro.1)
  endif()
  find_program(KELVARO_GZIP gzip)
  set(manual_outputs "")
  foreach(page IN LISTS manual_pages)
    set(configured "${PROJECT_BINARY_DIR}/packaging/${page}")
    configure_file("${KELVARO_PACKAGING_DIR}/${page}" "${configured}" @ONLY)
    if(KELVARO_GZIP)
      execute_process(COMMAND "${KELVARO_GZIP}" -9 -n -k -f "${configured}" COMMAND_ERROR_IS_FATAL ANY)
      list(APPEND manual_outputs "${configured}.gz")
    else()
      list(APPEND manual_outputs "${configured}")
    endif()
  endforeach()
  install(FILES ${manual_outputs} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

set(CPACK_PACKAGE_NAME "kelvaro")
set(CPACK_PACKAGE_VENDOR "Kelvaro")
set(CPACK_PACKAGE_CONTACT "Kelvaro developers <kelvaro@kelvaro.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kelvaro.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "total station export (*.asc) to spreadsheet table converter")
# Lines as they stand in the package's control file, each under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kelvaro reads the plain-text measurement export of a total station, an *.asc"
  "file with a point name and eight numbers on every line, puts the records into"
  "fixed-width columns and turns them into a semicolon-separated table that a"
  "spreadsheet opens directly, saved next to the source as <source>.csv."
  ""
  "The package holds the window program, kelvaro, whose texts are Russian, and"
  "kelvaro-convert, the same conversion from the command line.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps (from dpkg-dev) derives the Qt, C++ and C library dependencies
# from the binaries themselves; the platform plugins ship with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Russian translation (qtbase_ru.qm), which the window loads for Qt's own
# texts: the open-file dialog, the path field's menu.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

# The install checks know the Linux file list, and package only a plain build.
if(KELVARO_BUILD_APP AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT KELVARO_SANITIZE)
  foreach(mode IN ITEMS staged package)
    add_test(NAME install_${mode}
      COMMAND sh "${PROJECT_SOURCE_DIR}/scripts/check-install.sh" ${mode} "${PROJECT_BINARY_DIR}")
    set_tests_properties(install_${mode} PROPERTIES LABELS install SKIP_RETURN_CODE 77 TIMEOUT 600)
  endforeach()
endif()
