# The browser build: the game as WebAssembly with its page, into ${CMAKE_BINARY_DIR}/site, one
# folder of static files with index.html at its top. The content is the desktop build's
# (KEYRAIN_WEB_ASSETS: its tools render it on the build machine), packed into one file the page
# fetches with a progress bar.
set(KEYRAIN_WEB_ASSETS ${CMAKE_SOURCE_DIR}/build/assets CACHE PATH
    "The rendered content the page carries (a desktop build's assets folder)")
if(NOT EXISTS ${KEYRAIN_WEB_ASSETS}/Data)
  message(FATAL_ERROR "KEYRAIN_WEB_ASSETS (${KEYRAIN_WEB_ASSETS}) holds no content: "
                      "build the desktop's keyrain_assets first (scripts/web does)")
endif()
set(site ${CMAKE_BINARY_DIR}/site)
set(copied)

# The content as the page carries it: sounds as Ogg Vorbis (a tenth of their WAV size, for a
# small first download), everything else as it is; the build's own bookkeeping left out.
find_program(KEYRAIN_OGGENC oggenc)
if(NOT KEYRAIN_OGGENC)
  message(FATAL_ERROR "oggenc is missing: run scripts/setup")
endif()
set(content ${CMAKE_BINARY_DIR}/content)
file(GLOB_RECURSE asset_files RELATIVE ${KEYRAIN_WEB_ASSETS} CONFIGURE_DEPENDS ${KEYRAIN_WEB_ASSETS}/*)
list(FILTER asset_files EXCLUDE REGEX "(^|/)CMakeFiles/|\\.cmake$|\\.stamp$")
set(content_files)
foreach(rel IN LISTS asset_files)
  set(from ${KEYRAIN_WEB_ASSETS}/${rel})
  if(rel MATCHES "\\.wav$")
    string(REGEX REPLACE "\\.wav$" ".ogg" to ${content}/${rel})
    get_filename_component(dir ${to} DIRECTORY)
    add_custom_command(OUTPUT ${to}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${KEYRAIN_OGGENC} --quiet --quality 4 --output ${to} ${from}
      DEPENDS ${from} COMMENT "Ogg ${rel}" VERBATIM)
  else()
    set(to ${content}/${rel})
    add_custom_command(OUTPUT ${to} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${to}
      DEPENDS ${from} VERBATIM)
  endif()
  list(APPEND content_files ${to})
endforeach()
add_custom_target(keyrain_web_content DEPENDS ${content_files})
add_dependencies(keyrain keyrain_web_content)

set_target_properties(keyrain PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
target_link_options(keyrain PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sINVOKE_RUN=0
  "SHELL:--preload-file ${content}@/assets")
# The content is packed at link time: a changed file relinks.
set_property(TARGET keyrain APPEND PROPERTY LINK_DEPENDS ${content_files})

# The home-screen icons, drawn by the desktop build's art tool from the game's own logo.
set(KEYRAIN_WEB_ICONS ${CMAKE_SOURCE_DIR}/build/app-icons CACHE PATH
    "The app icons the page's manifest names (a desktop build's app-icons folder)")
foreach(size 128 256 512)
  if(NOT EXISTS ${KEYRAIN_WEB_ICONS}/${size}x${size}.png)
    message(FATAL_ERROR "no ${KEYRAIN_WEB_ICONS}/${size}x${size}.png: build the desktop's "
                        "keyrain_app_icons first (scripts/web does)")
  endif()
  add_custom_command(OUTPUT ${site}/icons/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KEYRAIN_WEB_ICONS}/${size}x${size}.png
            ${site}/icons/icon-${size}.png
    DEPENDS ${KEYRAIN_WEB_ICONS}/${size}x${size}.png VERBATIM)
  list(APPEND copied ${site}/icons/icon-${size}.png)
endforeach()

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
foreach(file IN LISTS page_files)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${site}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${site}/${name} DEPENDS ${file} VERBATIM)
  list(APPEND copied ${site}/${name})
endforeach()
add_custom_target(keyrain_page ALL DEPENDS ${copied})
