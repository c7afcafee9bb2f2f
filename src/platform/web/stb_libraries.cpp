// The one home of the image, font and Ogg libraries' code (single-file libraries from the
// build machine's packages): compiled here once, without our warnings, which they were not
// written for. Pictures are PNG only, so no other decoder is reachable from outside data.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>
#pragma clang diagnostic pop
