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

set_target_properties(keyrain PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
target_link_options(keyrain PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall -sINVOKE_RUN=0
  "SHELL:--preload-file ${KEYRAIN_WEB_ASSETS}@/assets")
# The content is read at link time: a changed file relinks.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${KEYRAIN_WEB_ASSETS}/*)
set_property(TARGET keyrain APPEND PROPERTY LINK_DEPENDS ${web_assets})

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
set(copied)
foreach(file IN LISTS page_files)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${site}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${site}/${name} DEPENDS ${file} VERBATIM)
  list(APPEND copied ${site}/${name})
endforeach()
add_custom_target(keyrain_page ALL DEPENDS ${copied})
