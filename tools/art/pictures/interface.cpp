// Menu surfaces: panels, buttons, bars and covers; most are 9-slice.
#include "artkit/effects.h"
#include "pictures/album.h"
#include "pictures/surfaces.h"

namespace keyrain::art {
namespace {

using namespace palette;

struct PanelLook {
    Color top;
    Color bottom;
    // Opacity of the lilac rim at the top and at the bottom edge, from 0 to 1.
    float rimTop;
    float rimBottom;
};

// Paints three layers: the body's gradient, a faint sheen near the top and a fading rim. The
// corner steps shrink the radius by the same amount as the inset, which keeps the curves parallel.
Canvas Panel(int w, int h, float radius, const PanelLook& look) {
    Canvas c(w, h);
    const Rect r = c.Frame().Inset(1);
    const Shape body = RoundRect(r, radius);
    c.Fill(body, Vertical(r, look.top, look.bottom));
    // The intersection keeps the sheen inside the rounded corners. With radius 36 it ends 43.2 + 1
    // pixels down, within the 48 pixel border, so stretching the panel leaves it alone.
    c.Fill(
        Intersect(RoundRect(r.Inset(2), radius - 2), RoundRect({r.x, r.y, r.w, radius * 1.2f}, 0)),
        Vertical({0, r.y, 0, radius * 1.2f}, WithAlpha(kWhite, 0.08f), WithAlpha(kWhite, 0)));
    c.Fill(Outline(RoundRect(r.Inset(1), radius - 1), 2),
           Vertical(r, WithAlpha(kLilac, look.rimTop), WithAlpha(kLilac, look.rimBottom)));
    return c;
}

constexpr PanelLook kPanel{WithAlpha(Rgb(0x2C2364), 0.95f), WithAlpha(Rgb(0x1A1544), 0.95f), 0.6f,
                           0.15f};
constexpr PanelLook kPanelDark{WithAlpha(Rgb(0x130F2E), 0.96f), WithAlpha(Rgb(0x0A0920), 0.96f),
                               0.3f, 0.06f};
// Popups cover busy screens: their card lets nothing through.
constexpr PanelLook kPopupPanel{Rgb(0x2C2364), Rgb(0x1A1544), 0.6f, 0.15f};
constexpr PanelLook kRow{WithAlpha(Rgb(0x282060), 0.88f), WithAlpha(Rgb(0x1B1648), 0.88f), 0.42f,
                         0.1f};

constexpr ButtonColors kPrimary{Rgb(0x8F7EFF), Rgb(0x5137E0), Rgb(0x2C1C8A)};
constexpr ButtonColors kGreenButton{Rgb(0x74F2A6), Rgb(0x1FB26B), Rgb(0x0D6B3E)};
constexpr ButtonColors kGoldButton{Rgb(0xFFE382), Rgb(0xF3A322), Rgb(0x9E5E0C)};
constexpr ButtonColors kGreyButton{Rgb(0xA4A0BE), Rgb(0x6B6789), Rgb(0x3D3A56)};

// How far the lip drops below the face, in pixels; shared so that wide and round buttons look
// equally thick.
constexpr float kButtonLip = 8;

Canvas Button(const ButtonColors& colors) {
    Canvas c(280, 96);
    DrawButton(c, c.Frame(), colors, kButtonLip);
    return c;
}

Canvas RoundButton() {
    Canvas c(96, 96);
    const Rect r = c.Frame();
    // Face and lip fill the height exactly: the face starts at 44 - 44 = 0 and the lip ends at 44
    // + 8 + 44 = 96. A deeper lip needs a smaller radius.
    const Vec2 face{48, 44};
    // Drawn first, so the face covers all but the crescent below it.
    c.Fill(Circle(face + Vec2{0, kButtonLip}, 44), kPrimary.lip);
    c.Fill(Circle(face, 44), Vertical(r, kPrimary.top, kPrimary.bottom));
    c.Fill(Ellipse(face - Vec2{0, 20}, {28, 16}),
           Vertical({0, 8, 0, 32}, WithAlpha(kWhite, 0.42f), WithAlpha(kWhite, 0.06f)));
    c.Fill(Outline(Circle(face, 43), 2),
           Vertical(r, WithAlpha(kWhite, 0.55f), WithAlpha(kWhite, 0)));
    return c;
}

// A wide bar with a lit edge line: the top bar lights its lower edge, the bottom bar
// its upper edge.
Canvas EdgeBar(int h, bool lightBelow) {
    Canvas c(720, h);
    const Rect r = c.Frame();
    // Half the line's 3 pixel spread at its centre, 1.5 pixels in from the lit side.
    const float edge = lightBelow ? r.h - 1.5f : 1.5f;
    c.FillAll(lightBelow
                  ? Vertical(r, WithAlpha(Rgb(0x0E0B2A), 0.97f), WithAlpha(Rgb(0x1D1650), 0.94f))
                  : Vertical(r, WithAlpha(Rgb(0x1A1448), 0.94f), WithAlpha(Rgb(0x0B0923), 0.98f)));
    // Runs 4 pixels past both sides, so the round ends fall outside the canvas and the line meets
    // the edges at full strength.
    const Shape line = Capsule({-4, edge}, {r.w + 4, edge}, 1.5f);
    Glow(c, line, 4, WithAlpha(kCyan, 0.45f));
    c.Fill(line, WithAlpha(Lighter(kCyan, 0.4f), 0.85f));
    return c;
}

Canvas TabFrame() {
    Canvas c(240, 140);
    // The margin of 5 leaves the rim's glow room to fade before the canvas ends.
    const Rect r = c.Frame().Inset(5);
    const Shape frame = RoundRect(r, 28);
    c.Fill(frame, Vertical(r, WithAlpha(kCyan, 0.02f), WithAlpha(kCyan, 0.22f)));
    const Shape rim = Outline(RoundRect(r.Inset(1.25f), 27), 2.5f);
    Glow(c, rim, 3, WithAlpha(kCyan, 0.5f));
    c.Fill(rim, Vertical(r, WithAlpha(Lighter(kCyan, 0.4f), 0.35f),
                         WithAlpha(Lighter(kCyan, 0.4f), 0.95f)));
    return c;
}

Canvas BarBack() {
    Canvas c(400, 28);
    // Leaves a height of 27, so the radius of 13.5 makes true half-round ends. The fill bar uses
    // the same size and radius and so covers this one exactly.
    const Rect r = c.Frame().Inset(0.5f);
    c.Fill(RoundRect(r, 13.5f), Vertical(r, WithAlpha(kInk, 0.8f), WithAlpha(kIndigo, 0.7f)));
    c.Fill(Outline(RoundRect(r.Inset(0.75f), 12.75f), 1.5f),
           Vertical(r, WithAlpha(kLilac, 0.15f), WithAlpha(kLilac, 0.45f)));
    return c;
}

Canvas BarFill() {
    Canvas c(400, 28);
    const Rect r = c.Frame().Inset(0.5f);
    c.Fill(
        RoundRect(r, 13.5f),
        LinearGradient{{0, r.y}, {0, r.Bottom()}, {{0, Rgb(0xA6FAFF)}, {0.5f, kCyan}, {1, kTeal}}});
    // Starts and stops 14 pixels from the ends, clear of the round caps.
    c.Fill(Capsule({14, 8}, {386, 8}, 4), WithAlpha(kWhite, 0.55f));
    c.Fill(Outline(RoundRect(r.Inset(0.5f), 13), 1), WithAlpha(kWhite, 0.6f));
    return c;
}

// Full-screen cover between scenes: the default night sky, drawn small, scaled up.
Canvas Curtain() {
    // Keeps the 9:16 shape of an upright screen in few pixels, which suits a picture of soft
    // gradients.
    Canvas c(90, 160);
    StageLook look = Stage(0, 0);
    // Changes this local copy of the look only; the stage keeps its own accent.
    look.accent = kViolet;
    DrawNightSky(c, c.Frame(), look, 0xC0DA1);
    return c;
}

// Comet travelling along the loading bar, tail to the left.
Canvas LoadMarker() {
    Canvas c(120, 48);
    const Vec2 head{96, 24};
    // The tail is 8 high to either side where it meets the head's centre, so the head's radius of
    // 9 covers its blunt end.
    const Shape tail = Polygon({{8, 24}, {head.x, head.y - 8}, {head.x, head.y + 8}});
    c.Fill(tail, Horizontal(c.Frame(), WithAlpha(kCyan, 0), WithAlpha(kCyan, 0.75f)),
           {.feather = 3});
    Glow(c, Circle(head, 9), 6, WithAlpha(kCyan, 0.9f));
    c.Fill(Circle(head, 9), Radial(head, 9, kWhite, Lighter(kCyan, 0.5f)));
    c.Fill(Star(head, 18, 2, 4), WithAlpha(kWhite, 0.7f), {.feather = 1.5f});
    return c;
}

// A settings switch at twice its screen size: on, a lit cyan track with the knob at the
// right; off, a dark hollow track with a dimmed knob at the left.
Canvas Switch(bool on) {
    Canvas c(208, 120);
    // Uneven margins, 8 above and 16 below, leave room for the glow and for the knob's shadow,
    // which falls downwards.
    const Rect track{8, 8, 192, 96};
    const float radius = track.h / 2;
    const Shape body = RoundRect(track, radius);
    if (on) {
        Glow(c, body, 5, WithAlpha(kCyan, 0.4f));
        c.Fill(body, Vertical(track, Lighter(kCyan, 0.25f), kTeal));
    } else {
        c.Fill(body, Vertical(track, WithAlpha(kInk, 0.9f), WithAlpha(kIndigo, 0.9f)));
    }
    c.Fill(Outline(RoundRect(track.Inset(1), radius - 1), 2.5f),
           on ? Vertical(track, WithAlpha(kWhite, 0.7f), WithAlpha(kWhite, 0.15f))
              : Vertical(track, WithAlpha(kLilac, 0.6f), WithAlpha(kLilac, 0.25f)));
    // Leaves 10 pixels of track around the knob: 48 - 10 = 38.
    const float knobRadius = radius - 10;
    // The knob's centre is at x = 200 - 48 = 152 when on and 8 + 48 = 56 when off, in line with
    // the track's round ends.
    const Vec2 knob{on ? track.Right() - radius : track.x + radius, track.y + radius};
    const Rect knobBox{knob.x - knobRadius, knob.y - knobRadius, 2 * knobRadius, 2 * knobRadius};
    CastShadow(c, Circle(knob, knobRadius), {{0, 4}, 4, WithAlpha(kInk, 0.6f)});
    c.Fill(Circle(knob, knobRadius),
           on ? Vertical(knobBox, kWhite, kMist) : Vertical(knobBox, kLilac, kSlate));
    return c;
}

// The keyboard focus: a lit rim, white at the top into gold, around the focused button, with a
// dark edge outside so it reads on gold buttons and on the light themes too.
Canvas FocusRing() {
    Canvas c(160, 160);
    // Room for the dark edge, which lies 3 pixels outside this rectangle, and for the glow.
    const Rect r = c.Frame().Inset(10);
    const float radius = 34;
    // Comes first, so the glow and the rim lie over it. The radius grows by the same 3 as the
    // rectangle to keep the corners parallel.
    c.Fill(Outline(RoundRect(r.Inset(-3), radius + 3), 3.5f), WithAlpha(kInk, 0.7f));
    const Shape rim = Outline(RoundRect(r.Inset(2), radius - 2), 5);
    Glow(c, rim, 7, WithAlpha(kGold, 0.75f));
    c.Fill(rim, Vertical(r, kWhite, kGold));
    return c;
}

Canvas White() {
    Canvas c(4, 4);
    c.FillAll(kWhite);
    return c;
}

}  // namespace

// Draws each surface and files it in the album by name. Those with a border can be stretched; the
// round button, curtain, comet, switches and plain white go in without one.
void DrawInterface(Album& album) {
    // The border has to be wider than the corner, here 1 + 36 = 37 pixels against 48, or
    // stretching would bend the curve. The same holds for the other rounded pictures.
    album.Add("UI/Panel", Panel(192, 192, 36, kPanel), {.border = Border{48, 48, 48, 48}});
    album.Add("UI/PopupPanel", Panel(192, 192, 36, kPopupPanel),
              {.border = Border{48, 48, 48, 48}});
    album.Add("UI/PanelDark", Panel(192, 192, 36, kPanelDark), {.border = Border{48, 48, 48, 48}});
    // One border serves the four colours, as Button gives them the same size and lip.
    const PictureMeta button{.border = Border{44, 48, 44, 44}};
    album.Add("UI/Button", Button(kPrimary), button);
    album.Add("UI/ButtonGreen", Button(kGreenButton), button);
    album.Add("UI/ButtonGold", Button(kGoldButton), button);
    album.Add("UI/ButtonGrey", Button(kGreyButton), button);
    album.Add("UI/ButtonRound", RoundButton());
    album.Add("UI/TopBar", EdgeBar(120, true), {.border = Border{32, 32, 32, 32}});
    album.Add("UI/BottomBar", EdgeBar(140, false), {.border = Border{32, 32, 32, 32}});
    album.Add("UI/TabFrame", TabFrame(), {.border = Border{40, 40, 40, 40}});
    album.Add("UI/RowBack", Panel(680, 150, 30, kRow), {.border = Border{44, 44, 44, 44}});
    album.Add("UI/BarBack", BarBack(), {.border = Border{14, 12, 14, 12}});
    album.Add("UI/BarFill", BarFill(), {.border = Border{14, 12, 14, 12}});
    album.Add("UI/Curtain", Curtain());
    album.Add("UI/LoadMarker", LoadMarker());
    // At 2 pixels to a unit, 208x120 pixels come out as 104x60 units.
    album.Add("UI/SwitchOn", Switch(true), {.pixelsPerUnit = 2.f});
    album.Add("UI/SwitchOff", Switch(false), {.pixelsPerUnit = 2.f});
    album.Add("UI/FocusRing", FocusRing(), {.border = Border{56, 56, 56, 56}});
    album.Add("UI/White", White());
}

}  // namespace keyrain::art
