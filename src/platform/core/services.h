// The device services a world's game code reaches: set up once by the app (or
// a test) before the scene is built; a null member means "not available here"
// and callers skip what they would have done with it.
#pragma once

namespace keyrain::platform {

class Resources;
class SettingsStore;
class Haptics;
class AudioBackend;
class Device;
class SpriteCache;
class TextureCache;
class FontCache;
class Random;
class HttpClient;

struct Services {
    Resources* resources = nullptr;
    SettingsStore* store = nullptr;
    Haptics* haptics = nullptr;
    AudioBackend* audio = nullptr;
    Device* device = nullptr;
    TextureCache* textures = nullptr;
    SpriteCache* sprites = nullptr;
    FontCache* fonts = nullptr;
    Random* random = nullptr;    // the game's random numbers, seeded by the app
    HttpClient* http = nullptr;  // HTTPS GET requests (platform/net/downloads.h uses it)
};

}  // namespace keyrain::platform
