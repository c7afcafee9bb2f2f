# Installing the game the way Linux games are laid out, and packing that as a .deb and a .tar.gz:
#   bin/keyrain, bin/keyrain-midi2chart     the game and the chart converter (the .deb: games/)
#   share/keyrain/                          the content (build/assets/), screenshots/ beside it
#   share/applications/, share/metainfo/, share/icons/hicolor/<N>x<N>/apps/
#   share/man/man6/keyrain.6.gz, share/man/man1/keyrain-midi2chart.1.gz
#   share/doc/keyrain/copyright, changelog.gz
# The game finds its content from bin/ as ../share/keyrain (platform/device/content_folder.h).
include(GNUInstallDirs)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/keyrain)

set(KEYRAIN_APP_ID io.keyrain.Keyrain)
set(KEYRAIN_HOMEPAGE "https://keyrain.example/" CACHE STRING "The game's home page")
set(KEYRAIN_SCREENSHOT_BASE_URL "https://keyrain.example/screenshots/" CACHE STRING
    "Where the metainfo says the screenshots are published (ends with /); the package ships them in share/keyrain/screenshots/")
set(KEYRAIN_RELEASE_DATE "2027-01-04" CACHE STRING "The release date of this version, for the metainfo")
set(KEYRAIN_MAINTAINER "The Keyrain developers <dev@keyrain.example>" CACHE STRING "The packages' maintainer")

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

# Lintian's hardening checks: read-only relocations, bound at start.
foreach(program keyrain keyrain-midi2chart)
  target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
endforeach()

install(TARGETS keyrain keyrain-midi2chart RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog, compressed as Debian wants them (no name or time stamp).
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(page keyrain.6 keyrain-midi2chart.1)
  configure_file(${packaging}/${page} ${staged}/${page} @ONLY)
  add_custom_command(OUTPUT ${staged}/${page}.gz
    COMMAND ${GZIP} -9nkf ${staged}/${page}
    DEPENDS ${staged}/${page} VERBATIM)
  list(APPEND compressed ${staged}/${page}.gz)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${staged}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
configure_file(${packaging}/changelog ${staged}/changelog @ONLY)
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND ${GZIP} -9nkf ${staged}/changelog
  DEPENDS ${staged}/changelog VERBATIM)
list(APPEND compressed ${staged}/changelog.gz)
add_custom_target(keyrain_packaging ALL DEPENDS ${compressed})
install(FILES ${staged}/changelog.gz ${packaging}/copyright DESTINATION ${doc_dir})

install(FILES ${packaging}/${KEYRAIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging}/${KEYRAIN_APP_ID}.metainfo.xml.in ${staged}/${KEYRAIN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${KEYRAIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(KEYRAIN_CONTENT)
  # The asset folder is also the assets/ subdirectory's build folder: leave out CMake's files.
  install(DIRECTORY ${KEYRAIN_BUILD_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/keyrain
    PATTERN CMakeFiles EXCLUDE PATTERN cmake_install.cmake EXCLUDE PATTERN *.stamp EXCLUDE)
  foreach(size 16 32 48 64 128 256 512)
    install(FILES ${KEYRAIN_APP_ICON_DIR}/${size}x${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${KEYRAIN_APP_ID}.png)
  endforeach()
  # The metainfo's screenshots, taken by the headless game when it is installed, so a build
  # does not retake them each time the game links.
  install(CODE "
    set(shots \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/keyrain/screenshots\")
    set(data \"${CMAKE_BINARY_DIR}/screenshot-data\")
    file(REMOVE_RECURSE \"\${data}\")
    file(MAKE_DIRECTORY \"\${shots}\")
    foreach(shot \"menu;8\" \"play;--song;0;--autoplay;12\")
      list(POP_FRONT shot name)
      list(POP_BACK shot at)
      message(STATUS \"Screenshot: \${shots}/\${name}.png\")
      execute_process(COMMAND \"$<TARGET_FILE:keyrain>\" --headless --size 720x1280 \${shot}
          --shot \"\${shots}/\${name}.png\" --shot-at \${at} --data-dir \"\${data}\"
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"the \${name} screenshot failed\")
      endif()
    endforeach()
    file(REMOVE_RECURSE \"\${data}\")")
endif()

set(CPACK_PACKAGE_NAME keyrain)
set(CPACK_PACKAGE_VENDOR "The Keyrain developers")
set(CPACK_PACKAGE_CONTACT "${KEYRAIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait piano-tile rhythm game")
# Lines of the extended description as the .deb shows them (lintian wants them under 80).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Songs fall as piano tiles in four lanes of a portrait play field. Tap single"
  "tiles, both tiles of a double, and hold long tiles; every tap plays the"
  "melody's notes. Perfect taps build a combo, tiles that pass earn three stars,"
  "and a missed tile stops the column and offers a continue. Play with the mouse"
  "or the keyboard.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KEYRAIN_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "keyrain-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KEYRAIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The house advert's downloads open libcurl when first needed (the game plays without it), so
# the shared-library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, ca-certificates")
# The .deb as Debian lays games out: the game in /usr/games, the fonts from fonts-dejavu-core.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianLayout.cmake)
set(CPACK_KEYRAIN_FONTS ${CMAKE_INSTALL_DATADIR}/keyrain/Fonts)
set(CPACK_KEYRAIN_BINDIR ${CMAKE_INSTALL_BINDIR})
include(CPack)
