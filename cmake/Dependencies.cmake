# All dependencies are Debian packages installed by scripts/setup.
if(KEYRAIN_WEB)
  # The browser build stands on emscripten's own libraries and the browser; of the machine's
  # packages it takes only header libraries, through a folder of their own (the whole of
  # /usr/include would bring the machine's C library in).
  set(host_headers ${CMAKE_BINARY_DIR}/host-include)
  file(MAKE_DIRECTORY ${host_headers})
  foreach(dir nlohmann stb)
    if(NOT EXISTS /usr/include/${dir})
      message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
  endforeach()
  add_library(keyrain_engine_deps INTERFACE)
  add_library(keyrain::engine_deps ALIAS keyrain_engine_deps)
  target_include_directories(keyrain_engine_deps SYSTEM INTERFACE ${host_headers})
  add_library(keyrain_backend_deps INTERFACE)
  add_library(keyrain::backend_deps ALIAS keyrain_backend_deps)
  return()
endif()

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)

# The engine (src/platform/ but its backend folder) needs only these...
add_library(keyrain_engine_deps INTERFACE)
add_library(keyrain::engine_deps ALIAS keyrain_engine_deps)
target_link_libraries(keyrain_engine_deps INTERFACE nlohmann_json::nlohmann_json Threads::Threads)

# ...and the desktop backend (src/platform/sdl/) brings in the rest.
add_library(keyrain_backend_deps INTERFACE)
add_library(keyrain::backend_deps ALIAS keyrain_backend_deps)
# libcurl only by its header: the backend opens it at the first request (curl_library.h).
target_link_libraries(keyrain_backend_deps INTERFACE
  SDL2::SDL2 SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image
  SQLite::SQLite3 ${CMAKE_DL_LIBS})
target_include_directories(keyrain_backend_deps INTERFACE ${CURL_INCLUDE_DIRS})

if(KEYRAIN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KEYRAIN_BENCH)
  find_package(benchmark REQUIRED)
endif()
