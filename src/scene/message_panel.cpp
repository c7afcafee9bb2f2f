/*
 * Builds the message box: an overlay with a card, a wrapped text and an OK button that calls the
 * box's Close_Click. The text starts empty and the panel hidden.
 */
#include "scene/message_panel.h"

#include "scene/scene_kit.h"
#include "shell/message_box.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::Vec2;

namespace {

// Where the message box's parts sit (canvas units, from the card's centre).
struct MessageLayout {
    Vec2 cardSize{620, 440};
    Vec2 textSize{540, 260}, textPos{0, 50};
    float textFont = 34;
    std::size_t textFits = 180;  // characters at textFont
    // The text spans 180 down to -80 and the button -95 to -185, inside a card that ends at -220.
    Vec2 okSize{260, 90}, okPos{0, -140};
    float okFont = 40;
};
constexpr MessageLayout kLayout;

}  // namespace

MessageBox& BuildMessagePanel(Kit& kit, GameObject& root) {
    GameObject& panel = kit.Overlay("Message", root);
    auto& box = panel.AddComponent<MessageBox>();
    GameObject& card = kit.Rect("Card", panel, kLayout.cardSize);
    kit.Picture(card, "Art/UI/PopupPanel");  // opaque over a busy screen
    GameObject& text = kit.Rect("Text", card, kLayout.textSize, kLayout.textPos);
    box.txtMessage = &kit.Text(text, "", kLayout.textFont, kInk, kFontRegular);
    box.txtMessage->SetOverflow(platform::TextOverflow::Wrap);
    // The box gets the size and the character count as a pair; both depend on textSize.
    box.textFont = kLayout.textFont;
    box.textFits = kLayout.textFits;
    kit.TextButton("Ok", card, kLayout.okSize, kLayout.okPos, "Art/UI/Button", "OK", kLayout.okFont,
                   [&box] { box.Close_Click(); });
    panel.SetActive(false);
    return box;
}

}  // namespace keyrain::scene
