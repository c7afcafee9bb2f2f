/*
 * Moves the play field through four looks, all picked by the shared index idBG. LoadData puts the
 * first look in place at once, while ConvertBG steps to the next, wrapping after the fourth, and
 * fades it in. Both pass the stage's tile pictures on through giveTiles.
 */
#include "menu/theme_manager.h"

#include "chart/tile_layout.h"
#include "menu/particle_group.h"
#include "platform/render/graphic_channels.h"
#include "platform/render/image.h"

namespace keyrain {

namespace {
// The index must be 0 to 3; LoadData and ConvertBG keep idBG in that range.
template <class T>
T& At(std::array<T, 4>& a, std::int32_t i) {
    return a[static_cast<std::size_t>(i)];
}
}  // namespace

void ThemeManager::GiveTilesStage(std::int32_t stage) {
    if (giveTiles)
        giveTiles(At(lstNote, stage), At(lstNoteLong, stage), At(lstNoteTap, stage),
                  At(lstNoteDouble, stage));
}

void ThemeManager::LoadData() {
    // Must come before idBG is reset, since idBG tells which effect is playing.
    if (ParticleGroup* current = At(lstParBG, idBG)) current->Stop();
    idBG = 0;
    imgBG->SetSprite(lstBG[0]);
    imgBehind->SetSprite(lstBG[0]);
    if (lstParBG[0]) lstParBG[0]->Play();
    GiveTilesStage(0);
    ButtonStart->SetActive(true);
    // The button is sized, placed and given its picture on the first load only; later loads just
    // show it again.
    if (!isLoad) {
        isLoad = true;
        if (tapLine) {
            const TapLine line = tapLine();
            ButtonStart->transform().SetSize({kLaneWidth, static_cast<float>(line.sizeNode)});
            ButtonStart->transform().SetLocalY(static_cast<float>(line.yPosTap));
        }
        if (auto* image = ButtonStart->GetComponent<platform::Image>())
            image->SetSprite(At(lstNote, idBG));
    }
}

void ThemeManager::ConvertBG() {
    const std::int32_t prev = idBG;
    idBG = idBG == 3 ? 0 : idBG + 1;
    imgBehind->SetSprite(At(lstBG, idBG));
    if (ParticleGroup* next = At(lstParBG, idBG)) next->Play();
    if (ParticleGroup* old = At(lstParBG, prev)) old->Fade();

    auto& tweens = world().system<platform::Tweens>();
    platform::Image* bg = imgBG;
    // Picked now rather than when the fade ends a second later, as idBG may have moved on by then.
    const platform::Sprite* incoming = At(lstBG, idBG);
    tweens.To(imgBehind->gameObject(), platform::graphic_channel::Alpha(*imgBehind), 1.f, 1.f)
        .From(0.f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([bg, incoming] { bg->SetSprite(incoming); });
    GiveTilesStage(idBG);

    if (!imgTranslateBG) return;
    platform::Transform* ring = TranslateBG;
    tweens.Scale(imgTranslateBG->gameObject(), 10.f, 0.75f)
        .From(0.f)
        .SetEase(platform::Ease::Linear)
        .OnComplete([ring] { ring->SetLocalScale(0); });
    imgTranslateBG->SetColor(At(lstColorMap, idBG));
    tweens
        .To(imgTranslateBG->gameObject(), platform::graphic_channel::Alpha(*imgTranslateBG), 1.f,
            0.75f)
        .From(0.5f)
        .SetEase(platform::Ease::Linear);
}

void ThemeManager::ButtonStart_Click() {
    ButtonStart->SetActive(false);
    if (onStart) onStart();
}

}  // namespace keyrain
