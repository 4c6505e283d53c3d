# Windows resources of both programs: the icon, version information from the
# project's version, and a manifest that sets the UTF-8 code page.
enable_language(RC)

set(KELVARO_WINDOWS_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging/windows")

function(kelvaro_windows_resources target description)
  set(KELVARO_RC_NAME "${target}")
  set(KELVARO_RC_DESCRIPTION "${description}")
  set(KELVARO_RC_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(KELVARO_RC_ICON "${KELVARO_WINDOWS_PACKAGING_DIR}/kelvaro.ico")
  set(KELVARO_RC_MANIFEST "${PROJECT_BINARY_DIR}/windows/${target}.manifest")
  configure_file("${KELVARO_WINDOWS_PACKAGING_DIR}/kelvaro.manifest.in" "${KELVARO_RC_MANIFEST}" @ONLY)
  configure_file("${KELVARO_WINDOWS_PACKAGING_DIR}/program.rc.in" "${PROJECT_BINARY_DIR}/windows/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${PROJECT_BINARY_DIR}/windows/${target}.rc")
  # windres sees neither file as a dependency of the .rc: name them.
  set_source_files_properties("${PROJECT_BINARY_DIR}/windows/${target}.rc" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${KELVARO_RC_ICON};${KELVARO_RC_MANIFEST}")
endfunction()

# The test programs take the same resources, for the same UTF-8 code page as
# the programs they test.
function(kelvaro_windows_test_resources target)
  kelvaro_windows_resources(${target} "Kelvaro test: ${target}")
endfunction()

kelvaro_windows_resources(kelvaro-convert "Kelvaro: total station export (*.asc) to table, command line")
if(KELVARO_BUILD_APP)
  kelvaro_windows_resources(kelvaro "Kelvaro: total station export (*.asc) to table")
endif()
