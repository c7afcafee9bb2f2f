# CPack runs this on the staged files before it packs them. For the .deb: the programs move to
# games/ (lintian wants a package of the games section to keep them there; the game still
# finds its content as ../share/keyrain), and the DejaVu fonts become links into fonts-dejavu-core,
# which the package depends on, rather than copies of its files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(RENAME "${root}/${CPACK_KEYRAIN_BINDIR}" "${root}/games")
file(GLOB fonts "${root}/${CPACK_KEYRAIN_FONTS}/*.ttf")
foreach(font IN LISTS fonts)
  get_filename_component(name "${font}" NAME)
  set(system "/usr/share/fonts/truetype/dejavu/${name}")
  if(NOT EXISTS "${system}")
    message(FATAL_ERROR "${system} is not on this machine: install fonts-dejavu-core")
  endif()
  file(REMOVE "${font}")
  file(RELATIVE_PATH link "${root}/${CPACK_KEYRAIN_FONTS}" "${root}/share/fonts/truetype/dejavu/${name}")
  file(CREATE_LINK "${link}" "${font}" SYMBOLIC)
endforeach()
