# Pictures: keyrain-art draws every picture into ${KEYRAIN_BUILD_ASSET_DIR}/Art.
# The stamp is renewed whenever the tool (which holds all the drawing) or the font changes.
if(NOT KEYRAIN_CONTENT)
  return()
endif()

set(art_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(art_stamp ${CMAKE_CURRENT_BINARY_DIR}/art.stamp)
add_custom_command(OUTPUT ${art_stamp}
  COMMAND keyrain-art --out ${KEYRAIN_BUILD_ASSET_DIR}/Art --font ${art_font}
  COMMAND ${CMAKE_COMMAND} -E touch ${art_stamp}
  DEPENDS keyrain-art ${art_font}
  COMMENT "Drawing pictures" VERBATIM)
add_custom_target(keyrain_art_content DEPENDS ${art_stamp})
add_dependencies(keyrain_assets keyrain_art_content)

# The desktop icon at every size the icon theme looks up, for installing (cmake/Package.cmake).
set(KEYRAIN_APP_ICON_DIR ${CMAKE_BINARY_DIR}/app-icons CACHE INTERNAL "")
set(app_icons)
foreach(size 16 32 48 64 128 256 512)
  list(APPEND app_icons ${KEYRAIN_APP_ICON_DIR}/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${app_icons}
  COMMAND keyrain-art --app-icons ${KEYRAIN_APP_ICON_DIR}
  DEPENDS keyrain-art
  COMMENT "Drawing the desktop icon" VERBATIM)
add_custom_target(keyrain_app_icons ALL DEPENDS ${app_icons})
