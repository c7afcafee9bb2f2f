// A theme: the play field's look in four stages (background, particle effect,
// tile pictures, ring colour), the stage change as a run advances, and the
// start button on the tap line.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"
#include "platform/core/math.h"

namespace keyrain {

namespace platform {
class Image;
struct Sprite;
}  // namespace platform
class ParticleGroup;

class ThemeManager : public platform::Behaviour, public platform::Singleton<ThemeManager> {
public:
    platform::Transform* TranslateBG = nullptr;
    platform::GameObject* ButtonStart = nullptr;
    platform::Image* imgBG = nullptr;
    platform::Image* imgBehind = nullptr;
    platform::Image* imgTranslateBG = nullptr;  // none: the stage changes without a ring
    std::array<const platform::Sprite*, 4> lstBG{};
    std::array<ParticleGroup*, 4> lstParBG{};
    std::array<const platform::Sprite*, 4> lstNote{};
    std::array<const platform::Sprite*, 4> lstNoteLong{};
    std::array<const platform::Sprite*, 4> lstNoteTap{};
    // Optional: a picture that marks both tiles of a double (none: the normal picture).
    std::array<const platform::Sprite*, 4> lstNoteDouble{};
    std::array<platform::Color, 4> lstColorMap{};
    // The ink of every label drawn on the theme's tile picture (START, the continue count),
    // readable on its face.
    platform::Color inkOnTile = platform::Color::White();
    std::int32_t distanceHand = 0;
    std::int32_t idBG = 0;
    bool isLoad = false;

    // What the theme asks of the play screen it dresses; scene/ binds them as it
    // builds the theme.
    using TilePictures = platform::InplaceFunction<void(
        const platform::Sprite* note, const platform::Sprite* noteLong,
        const platform::Sprite* noteTap, const platform::Sprite* noteDouble)>;
    TilePictures giveTiles;  // to every tile of the column (the double's may be none)
    struct TapLine {
        std::int32_t sizeNode = 0;  // the run's tile height
        std::int32_t yPosTap = 0;   // the tap line's height
    };
    platform::InplaceFunction<TapLine()> tapLine;  // where the start button sits
    platform::InplaceFunction<void()> onStart;     // the start button was pressed: the run starts

    void LoadData();
    void ConvertBG();
    void ButtonStart_Click();

protected:
    void Awake() override { RegisterInstance(); }

private:
    void GiveTilesStage(std::int32_t stage);
};

}  // namespace keyrain
