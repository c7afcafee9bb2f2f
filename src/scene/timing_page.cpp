/*
 * Builds the timing card, with the tap test in its upper half and the sound-and-picture test in
 * its lower half, and wires both to one TimingManager on the card itself. Labels that change are
 * created empty and handed to the manager, while headings and hints get their text here. The
 * buttons call back into the manager through a captured reference, so they depend on the card's
 * component staying alive.
 */
#include "scene/timing_page.h"

#include "menu/timing_manager.h"
#include "scene/scene_kit.h"

namespace keyrain::scene {

using platform::GameObject;
using platform::HorizontalAlign;
using platform::Vec2;

namespace {

// Canvas units from the card's centre: the title, then the tap test (heading,
// pad, readout, buttons), then the sound-and-picture test (heading, the
// flash between its two steps, the value, the play button).
struct TimingLayout {
    Vec2 cardSize{640, 960}, cardPos{0, 10};
    Vec2 titleSize{560, 80}, titlePos{0, 405};
    float titleFont = 52;
    Vec2 headSize{560, 48};
    // Half of the 560 width, negated: headings are placed by their left edge, so they run from
    // -280 to 280 and stay centred on the card.
    float headX = -280, headFont = 34;
    Vec2 hintSize{560, 34};
    float hintFont = 23;
    float tapHeadY = 330, tapHintY = 291;
    Vec2 padSize{580, 170}, padPos{0, 170};
    float padFont = 28;
    Vec2 readoutSize{560, 40}, readoutPos{0, 58};
    float readoutFont = 28;
    Vec2 storedSize{560, 34}, storedPos{0, 18};
    float storedFont = 24;
    Vec2 buttonSize{270, 92};
    // Start and Reset sit at -145 and 145. With a width of 270 each reaches from 10 to 280 on its
    // side, which leaves a gap of 20 and lines the outer edges up with the headings.
    float buttonsY = -60, buttonX = 145, buttonFont = 34;
    float avHeadY = -140, avHintY = -178;
    Vec2 stepSize{104, 104};
    // The step buttons share the flash's height on the card. Their inner edges are at 210 - 52 =
    // 158 and the flash ends at 64, so 94 units stay free on each side.
    float flashY = -268, stepX = 210, stepFont = 30;
    Vec2 flashSize{128, 128};
    Vec2 valueSize{560, 38}, valuePos{0, -356};
    float valueFont = 26;
    // The lower edge is at -422 - 38 = -460, 20 units above the card's own edge at -480; a taller
    // button or a lower place soon leaves the card.
    Vec2 playSize{240, 76}, playPos{0, -422};
};
constexpr TimingLayout kLayout;

void Heading(Kit& kit, GameObject& card, std::string_view name, float y, std::string_view title,
             float hintY, std::string_view hint) {
    // The pivot is the middle of the left edge, so `headX` gives where the text starts, not its
    // centre.
    const Vec2 left{0, 0.5f};
    kit.Text(kit.Rect(name, card, kLayout.headSize, {kLayout.headX, y}, left), title,
             kLayout.headFont, kInk, kFontBold, HorizontalAlign::Left);
    kit.Text(
        kit.Rect(std::string(name) + "Hint", card, kLayout.hintSize, {kLayout.headX, hintY}, left),
        hint, kLayout.hintFont, kMuted, kFontRegular, HorizontalAlign::Left);
}

platform::Label& Line(Kit& kit, GameObject& parent, std::string_view name, Vec2 size, Vec2 pos,
                      float font, platform::Color color, std::string_view fontFile = kFontBold) {
    return kit.Text(kit.Rect(name, parent, size, pos), "", font, color, fontFile);
}

}  // namespace

TimingManager& BuildTimingPage(Kit& kit, GameObject& page) {
    GameObject& card = kit.Rect("TimingCard", page, kLayout.cardSize, kLayout.cardPos);
    // Added before the rest so that the handlers below can capture it.
    auto& timing = card.AddComponent<TimingManager>();
    timing.card = &card;
    kit.Picture(card, "Art/UI/Panel");
    kit.Text(kit.Rect("Title", card, kLayout.titleSize, kLayout.titlePos), "Timing",
             kLayout.titleFont, kInk);

    Heading(kit, card, "TapHead", kLayout.tapHeadY, "Tap timing", kLayout.tapHintY,
            "Tap with the click, after four to count in");
    GameObject& pad = kit.Rect("Pad", card, kLayout.padSize, kLayout.padPos);
    timing.pad = &kit.Picture(pad, "Art/UI/PanelDark");
    pad.AddComponent<TimingPad>();
    // A child of the pad, not of the card, so the zero position centres it on the pad.
    timing.tapStatus = &Line(kit, pad, "Status", {540, 60}, {}, kLayout.padFont, kInk);
    timing.tapReadout = &Line(kit, card, "Readout", kLayout.readoutSize, kLayout.readoutPos,
                              kLayout.readoutFont, kGold);
    timing.tapStored = &Line(kit, card, "Stored", kLayout.storedSize, kLayout.storedPos,
                             kLayout.storedFont, kMuted, kFontRegular);
    GameObject& start = kit.TextButton(
        "Start", card, kLayout.buttonSize, {-kLayout.buttonX, kLayout.buttonsY},
        "Art/UI/ButtonGold", "Start", kLayout.buttonFont, [&timing] { timing.Start_Click(); });
    // Relies on TextButton naming its caption object "Label". The manager gets the caption itself,
    // so it can reword the button without searching for it.
    timing.startCaption = start.Find("Label")->GetComponent<platform::Label>();
    timing.startCaption->SetColor(kOnGold);
    kit.TextButton("Reset", card, kLayout.buttonSize, {kLayout.buttonX, kLayout.buttonsY},
                   "Art/UI/Button", "Reset", kLayout.buttonFont,
                   [&timing] { timing.Reset_Click(); });

    Heading(kit, card, "AvHead", kLayout.avHeadY, "Sound and picture", kLayout.avHintY,
            "Step the flash until it lands with the note");
    GameObject& flash = kit.Rect("Flash", card, kLayout.flashSize, {0, kLayout.flashY});
    timing.flash = &kit.Picture(flash, "Art/UI/ButtonRound");
    // The escape takes exactly four hex digits, so the caption is a minus sign followed by 5. Both
    // step captions are fixed text and must be edited by hand if kStepMs changes. The sign of the
    // argument is the only difference between the two handlers.
    kit.TextButton("Earlier", card, kLayout.stepSize, {-kLayout.stepX, kLayout.flashY},
                   "Art/UI/ButtonRound", "\u22125", kLayout.stepFont,
                   [&timing] { timing.AvShift_Click(-TimingManager::kStepMs); });
    kit.TextButton("Later", card, kLayout.stepSize, {kLayout.stepX, kLayout.flashY},
                   "Art/UI/ButtonRound", "+5", kLayout.stepFont,
                   [&timing] { timing.AvShift_Click(TimingManager::kStepMs); });
    timing.avValue = &Line(kit, card, "Value", kLayout.valueSize, kLayout.valuePos,
                           kLayout.valueFont, kInk, kFontRegular);
    GameObject& play =
        kit.TextButton("Play", card, kLayout.playSize, kLayout.playPos, "Art/UI/Button", "Play",
                       kLayout.buttonFont, [&timing] { timing.AvPlay_Click(); });
    // Found by the same child name as the Start button's caption.
    timing.avCaption = play.Find("Label")->GetComponent<platform::Label>();
    // Hidden only after every part is built and wired, so the caller receives a complete page that
    // stays out of sight until the card is made active.
    card.SetActive(false);
    return timing;
}

}  // namespace keyrain::scene
