// Tween channels over the drawn components' properties, so every fade, tint
// and fill animation binds them the same way.
#pragma once

#include "platform/core/tween.h"
#include "platform/render/graphic.h"
#include "platform/render/image.h"

namespace keyrain::platform::graphic_channel {

inline Channel Alpha(Graphic& g) {
    return Channel::Bind<&Graphic::alpha, &Graphic::SetAlpha>(g);
}
inline Channel Tint(Graphic& g) {
    return Channel::Bind<&Graphic::color, &Graphic::SetColor>(g);
}
inline Channel FillAmount(Image& image) {
    return Channel::Bind<&Image::fillAmount, &Image::SetFillAmount>(image);
}

}  // namespace keyrain::platform::graphic_channel
