/*
 * Carries the browser's input to the game's frame. Open creates the WebGL 2 context and the render
 * backend, then the constructor sizes the canvas and registers the callbacks with the window's own
 * address. The callbacks translate what the browser reports and queue it; PumpEvents later
 * delivers the queue in arrival order, keys and visibility to the app, touches and mouse to Input.
 * A back gesture joins the same queue through backTarget, as the page's script holds no pointer to
 * the window. The destructor cuts both links.
 */
#include "platform/web/web_window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/input/input.h"

namespace keyrain::platform {

namespace {

constexpr const char* kCanvas = "#canvas";

using Kind = WebWindow::Event::Kind;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* window = static_cast<WebWindow*>(data);
    window->SawTouch();
    // Stamped on arrival and not in the pump, so a tap that waits for the next frame keeps its own
    // time; fingers reported together share one stamp.
    const double now = SteadySeconds();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not cause this event. Without the skip, a second
        // finger going down would press the first one again.
        if (!t.isChanged) continue;
        WebWindow::Event event;
        event.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::TouchDown
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::TouchMove
                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Kind::TouchUp
                                                          : Kind::TouchCancel;
        event.finger = t.identifier;
        event.x = static_cast<float>(t.targetX);
        event.y = static_cast<float>(t.targetY);
        event.time = now;
        window->Queue(event);
    }
    return EM_TRUE;  // no scroll, zoom, selection, long-press menu or mouse emulation
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    // Presses and releases of the other buttons are left to the browser; moves pass whatever the
    // button field says.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    WebWindow::Event event;
    event.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown
                 : type == EMSCRIPTEN_EVENT_MOUSEUP ? Kind::MouseUp
                                                    : Kind::MouseMove;
    event.x = static_cast<float>(e->targetX);
    event.y = static_cast<float>(e->targetY);
    event.time = SteadySeconds();
    static_cast<WebWindow*>(data)->Queue(event);
    return EM_TRUE;
}

Key ToKey(const char* code) {
    const std::string_view c = code;
    if (c == "Escape") return Key::Escape;
    if (c == "Backspace") return Key::Backspace;
    if (c == "BrowserBack") return Key::Back;
    if (c == "Enter") return Key::Enter;
    if (c == "Space") return Key::Space;
    if (c == "F1") return Key::F1;
    if (c == "F11") return Key::F11;
    // Letters arrive as "KeyA" to "KeyZ", named by the key's place and not by the layout. "KeyQ"
    // gives 'Q' - 'A' = 16, so Key::A + 16: the enum must keep its letters consecutive and in
    // order.
    if (c.size() == 4 && c.starts_with("Key") && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (c[3] - 'A'));
    return Key::Other;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    WebWindow::Event event;
    event.kind = Kind::Key;
    event.key.key = ToKey(e->code);
    event.key.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    event.key.repeat = e->repeat;
    event.key.time = SteadySeconds();
    static_cast<WebWindow*>(data)->Queue(event);
    // Keys the game uses stay with it; the rest (reload, developer tools) go to the browser.
    return event.key.key != Key::Other;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    WebWindow::Event event;
    event.kind = Kind::Focus;
    event.gained = !e->hidden;
    static_cast<WebWindow*>(data)->Queue(event);
    return EM_FALSE;
}

// The page's back gesture or button: a history entry of our own is kept on top, and leaving
// it is a back key press (and a new entry, so the next back is ours too).
WebWindow* backTarget = nullptr;

}  // namespace

}  // namespace keyrain::platform

// Called by the popstate listener as Module._keyrain_page_back, which needs the unmangled name and
// the export. It queues two Back events, so one gesture reaches the app as a whole key stroke
// within one pump. Only the second sets `down`; the first relies on KeyEvent's default.
extern "C" EMSCRIPTEN_KEEPALIVE void keyrain_page_back() {
    using namespace keyrain::platform;
    if (!backTarget) return;
    WebWindow::Event event;
    event.kind = WebWindow::Event::Kind::Key;
    event.key.key = Key::Back;
    event.key.time = SteadySeconds();
    backTarget->Queue(event);
    event.key.down = false;
    backTarget->Queue(event);
}

namespace keyrain::platform {

namespace {

// The flag lives on the page's window object, so opening another WebWindow adds no second listener
// and one back gesture stays one key stroke.
EM_JS(void, keyrain_watch_back, (), {
    if (window.keyrainBackWatched) return;
    window.keyrainBackWatched = true;
    history.pushState({keyrain : true}, "");
    window.addEventListener(
        "popstate", function() {
            history.pushState({keyrain : true}, "");
            Module._keyrain_page_back();
        });
});

// The top safe-area inset in CSS pixels, read from a probe the page keeps padded by it.
EM_JS(double, keyrain_safe_top, (), {
    const probe = document.getElementById("safe-area");
    return probe ? parseFloat(getComputedStyle(probe).paddingTop) || 0 : 0;
});

// Tells whether the device could be touched, before any touch has happened.
EM_JS(int, keyrain_has_touch, (), { return navigator.maxTouchPoints > 0 ? 1 : 0; });

}  // namespace

Result<std::unique_ptr<WebWindow>> WebWindow::Open(const AppOptions& options) {
    using R = Result<std::unique_ptr<WebWindow>>;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas: the page behind it cannot show through where the game draws with alpha
    // below 1.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Shots and page screenshots read the picture after the frame that drew it.
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten returns a handle above 0 on success; zero and negative values are failures.
    if (context <= 0) return R::Fail("no display: this browser gives no WebGL 2");
    // GL calls go to the current context, so this comes before the backend is created.
    emscripten_webgl_make_context_current(context);
    std::string error;
    auto device = GlRenderBackend::Create(error);
    if (!device) return R::Fail("cannot draw: " + error);
    // Outside headless mode the size starts at 0 by 0, which FollowPageSize never computes, so its
    // first call always sets the buffer.
    const int width = options.headless ? options.outputWidth() : 0;
    const int height = options.headless ? options.outputHeight() : 0;
    std::unique_ptr<WebWindow> window(
        new WebWindow(options.headless, width, height, std::move(device)));
    return window;
}

WebWindow::WebWindow(bool headless, int width, int height, std::unique_ptr<GlRenderBackend> device)
    : headless_(headless), width_(width), height_(height), device_(std::move(device)) {
    if (headless_)
        emscripten_set_canvas_element_size(kCanvas, width_, height_);
    else
        FollowPageSize();
    device_->SetOutputSize(width_, height_);
    // The browser keeps `this` from here on, so the window must stay at one address until its
    // destructor runs.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // Listened for on the document, so a button released outside the canvas still ends its press.
    // Keys, below, are taken from the whole window, so the canvas need not have the focus.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    backTarget = this;
    keyrain_watch_back();
    // Headless sessions are scripted as on the desktop, by the mouse path, until a real touch.
    touched_ = !headless_ && keyrain_has_touch() != 0;
}

// After this no callback can reach the freed window. The popstate listener is not one of
// Emscripten's and stays on the page; it finds backTarget null and does nothing.
WebWindow::~WebWindow() {
    backTarget = nullptr;
    emscripten_html5_remove_all_event_listeners();
}

void WebWindow::FollowPageSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    cssWidth_ = w;
    cssHeight_ = h;
    // A canvas 390 CSS pixels wide at a ratio of 3 gets a buffer of 1170. A collapsed canvas still
    // gets 1 by 1, so the backend is never given a zero size.
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    // This runs every frame, and setting a canvas's size clears it even when the size is the same.
    if (pw == width_ && ph == height_) return;
    width_ = pw;
    height_ = ph;
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
    device_->SetOutputSize(width_, height_);
}

std::uint64_t WebWindow::ClockSeed() const {
    // Microseconds since the page's time origin fill the low bits; 32 random bits are shifted up
    // by 20 before the XOR, so two loads that take equally long still differ.
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
           static_cast<std::uint64_t>(emscripten_random() * 4294967296.0) << 20;
}

// Order matters: the canvas is brought to the page's size first, then measured, and the positions
// in the queue are scaled by that measure. `input` may be null; pointer events are then dropped,
// while keys and focus still reach the app.
void WebWindow::PumpEvents(AppEvents& events, Input* input) {
    if (!headless_) FollowPageSize();
    if (input && touched_ && input->deviceKind() == DeviceKind::Other)
        input->SetDeviceKind(DeviceKind::Android);
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(kCanvas, &cw, &ch);
    // Page pixels to the camera's screen pixels.
    const Vec2 screen = input ? input->camera().screenSize() : Vec2{};
    const auto toPixels = [&](const Event& e) {
        // A canvas without a size would divide by zero, so the position passes unscaled.
        // Otherwise, with a canvas 400 wide and a screen of 1080, x = 100 becomes 270.
        if (cw <= 0 || ch <= 0) return Vec2{e.x, e.y};
        return Vec2{static_cast<float>(e.x * screen.x / cw),
                    static_cast<float>(e.y * screen.y / ch)};
    };
    // The queue may grow while it is delivered (a key handler that blocks on the page): by index.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // A copy, since a handler that queues another event may make the vector reallocate and
        // leave a reference dangling.
        const Event e = queue_[i];
        switch (e.kind) {
            case Kind::Key:
                events.OnKey(e.key);
                break;
            case Kind::Focus:
                // Input hears of the loss before the app does, so the app's handler runs with
                // Input already told.
                if (!e.gained && input) input->InjectFocusLost();
                events.OnFocus(e.gained);
                break;
            default:
                if (!input) break;
                const Vec2 p = toPixels(e);
                switch (e.kind) {
                    case Kind::TouchDown:
                        input->InjectTouchDown(e.finger, p, e.time);
                        break;
                    case Kind::TouchMove:
                        input->InjectTouchMove(e.finger, p);
                        break;
                    case Kind::TouchUp:
                        input->InjectTouchUp(e.finger, p, e.time);
                        break;
                    case Kind::TouchCancel:
                        input->InjectTouchCancel(e.finger);
                        break;
                    case Kind::MouseDown:
                        input->InjectMouseDown(p, e.time);
                        break;
                    case Kind::MouseUp:
                        input->InjectMouseUp(p, e.time);
                        break;
                    case Kind::MouseMove:
                        input->InjectMouseMove(p);
                        break;
                    default:
                        break;
                }
        }
    }
    // Cleared only after the loop, which has by then also delivered whatever was queued during it.
    queue_.clear();
    // The notch's inset, which the screen adaptation keeps the top bar clear of.
    if (safeArea_ && !headless_ && ch > 0 && screen.y > 0) {
        // An inset of 47 CSS pixels on a canvas 844 tall, with a screen height of 2532, gives 141.
        // Without an input the screen is zero and the area stays as it was.
        const float top = static_cast<float>(keyrain_safe_top() * screen.y / ch);
        safeArea_->SetSafeArea({0, top, screen.x, screen.y - top});
    }
}

}  // namespace keyrain::platform
