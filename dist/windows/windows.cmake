# The Windows build's own parts, included by CMakeLists.txt when it builds
# for Windows (cross-built with dist/windows/toolchain-x86_64-w64-mingw32.cmake;
# windows.sh at the top does it all): skarn.exe's resources and the zip and
# installer made of it.

set(SKARN_PUBLISHER "The Skarnovellarium developers")
set(SKARN_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(SKARN_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)

# The icon (the generator's, skarn.ico), the version information and the
# manifest, compiled in by windres. A window program: no console opens.
configure_file(${CMAKE_CURRENT_LIST_DIR}/skarn.exe.manifest.in ${SKARN_WINDOWS_DIR}/skarn.exe.manifest @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/skarn.rc.in ${SKARN_WINDOWS_DIR}/skarn.rc @ONLY)
target_sources(skarn PRIVATE ${SKARN_WINDOWS_DIR}/skarn.rc)
set_source_files_properties(${SKARN_WINDOWS_DIR}/skarn.rc PROPERTIES
  OBJECT_DEPENDS "${SKARN_ICON_DIR}/skarn.ico;${SKARN_WINDOWS_DIR}/skarn.exe.manifest")
# Stripped: the players' executable carries no debug information (nor,
# with it, anything of the build folders).
target_link_options(skarn PRIVATE -mwindows -s)
set_target_properties(skarn PROPERTIES OUTPUT_NAME skarn)

# The zip and the installer (dist/windows/package.sh), in the build folder's
# top, when zip and makensis are there.
find_program(SKARN_ZIP_PROGRAM zip)
find_program(SKARN_MAKENSIS makensis)
if(SKARN_ZIP_PROGRAM AND SKARN_MAKENSIS)
  set(SKARN_WINDOWS_PACKAGES_DEFAULT ON)
else()
  set(SKARN_WINDOWS_PACKAGES_DEFAULT OFF)
endif()
option(SKARN_WINDOWS_PACKAGES "Make the Windows zip and installer (needs zip and makensis)"
  ${SKARN_WINDOWS_PACKAGES_DEFAULT})
if(SKARN_WINDOWS_PACKAGES)
  # The script itself skips the work when nothing changed (it also takes the
  # last commit's time, which no file dependency sees), so it runs every build.
  add_custom_target(skarn_packages ALL
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
      ${PROJECT_VERSION} ${SKARN_PUBLISHER} $<TARGET_FILE:skarn> ${SKARN_RUN_DIR}
      ${SKARN_ICON_DIR}/skarn.ico
    VERBATIM)
  add_dependencies(skarn_packages skarn skarn_data skarn_icons)
endif()
