#pragma once

#include "artkit/shape.h"

// Pictogram shapes, each centred on c and about 2*s across, for icons, medallions and
// particles. Solid shapes only; colour and light are the caller's.
namespace keyrain::art::glyph {

Shape Note(Vec2 c, float s);         // eighth note
Shape BeamedNotes(Vec2 c, float s);  // two notes under one beam
Shape Heart(Vec2 c, float s);
Shape Sparkle(Vec2 c, float s);  // four-point twinkle
Shape Moon(Vec2 c, float s);
Shape Flower(Vec2 c, float s);
Shape Wave(Vec2 c, float s);
Shape Crown(Vec2 c, float s);
Shape Sun(Vec2 c, float s);
Shape Drop(Vec2 c, float s);
Shape Bolt(Vec2 c, float s);
Shape Gem(Vec2 c, float s);
Shape PianoKeys(Vec2 c, float s);
Shape Leaf(Vec2 c, float s);
Shape Snowflake(Vec2 c, float s);
Shape Cloud(Vec2 c, float s);
Shape Planet(Vec2 c, float s);
Shape Headphones(Vec2 c, float s);
Shape Flame(Vec2 c, float s);
Shape Bell(Vec2 c, float s);
Shape Gear(Vec2 c, float s);
Shape Bag(Vec2 c, float s);
Shape Cross(Vec2 c, float s);  // close
Shape House(Vec2 c, float s);
Shape Replay(Vec2 c, float s);
Shape Video(Vec2 c, float s);  // screen with a play triangle
Shape Lock(Vec2 c, float s);
Shape Speaker(Vec2 c, float s);
Shape Vibrate(Vec2 c, float s);
Shape Shield(Vec2 c, float s);  // privacy

}  // namespace keyrain::art::glyph
