# All dependencies are Debian packages installed by scripts/setup.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)

add_library(keyrain_deps INTERFACE)
add_library(keyrain::deps ALIAS keyrain_deps)
target_link_libraries(keyrain_deps INTERFACE
  SDL2::SDL2 SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image
  nlohmann_json::nlohmann_json SQLite::SQLite3 CURL::libcurl Threads::Threads)

if(KEYRAIN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KEYRAIN_BENCH)
  find_package(benchmark REQUIRED)
endif()
