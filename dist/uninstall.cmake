# Removes an installation made from one build folder: every file listed in
# MANIFEST (install_manifest.txt, which each `cmake --install` rewrites), then
# those of the game's own folders (OWN_DIRS, paths as installed below the
# prefix, such as libexec/skarn) that are left empty. Folders other programs
# share (bin, share/applications, the icon theme) stay. The players' own
# folders with their high scores are never touched.
#
# Run by the uninstall target:  cmake --build build --target uninstall
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing has been installed from this build folder.")
endif()

file(STRINGS "${MANIFEST}" installed)
set(folders)
foreach(path IN LISTS installed)
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(FATAL_ERROR "Cannot remove ${path}")
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()

list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  foreach(own IN LISTS OWN_DIRS)
    string(LENGTH "/${own}" own_length)
    string(LENGTH "${folder}" length)
    if(length LESS own_length)
      continue()
    endif()
    math(EXPR start "${length} - ${own_length}")
    string(SUBSTRING "${folder}" ${start} -1 tail)
    if(NOT tail STREQUAL "/${own}" OR NOT IS_DIRECTORY "${folder}")
      continue()
    endif()
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(NOT left)
      message(STATUS "Removing ${folder}")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endforeach()
endforeach()
