# One warning set for all our targets; CI builds with KEYRAIN_WERROR=ON.
function(keyrain_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wimplicit-fallthrough -Wmissing-declarations)
  # GCC 12 at -O3 (Release) warns -Wrestrict inside std::string's own copy wherever a literal is
  # added to a std::string (its bug 105329; GCC 13 fixed it); our code does no overlapping copy.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Wno-restrict>)
  endif()
  if(KEYRAIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# float-cast-overflow is named because GCC's "undefined" leaves it out: a float too large for
# the integer it is cast to is undefined behaviour like any other.
if(KEYRAIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# ThreadSanitizer, for the tests of code that runs on more than one thread (the ad network).
if(KEYRAIN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Everything is instrumented for the fuzzer and sanitized, so every executable links the
# sanitizer runtimes; only the fuzz targets add libFuzzer's main. Undefined behaviour stops the
# run as a memory error does.
if(KEYRAIN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
