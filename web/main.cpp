// The WebAssembly module of the page: main starts the program, and the page
// calls the functions below with its input. The program lives on after main
// returns (the module's runtime is kept alive for the page's events).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image_scale.h"
#include "layout.h"
#include "web_shell.h"

namespace {

// The device pixel holding a position the page measured, which may be
// fractional or, from a broken event, not a number at all.
std::int64_t DevicePixel(double offset) {
    if (!std::isfinite(offset)) return 0;
    return static_cast<std::int64_t>(std::floor(std::clamp(offset, -1e15, 1e15)));
}

lagrange::web::WebShell& Shell() {
    static lagrange::web::WebShell shell;
    return shell;
}

}  // namespace

extern "C" {

// A click on a panel button (its app::Button value), with the mouse or keys.
EMSCRIPTEN_KEEPALIVE void lagrange_click(int button) {
    if (button < 0 || button > static_cast<int>(lagrange::app::Button::Exit)) return;
    Shell().Program().Click(static_cast<lagrange::app::Button>(button));
}

// Device pixels per image pixel for the page (app::ImageScale): the display's
// devicePixelRatio, the room the drawing may take and what its frame adds
// around the image, all in device pixels.
EMSCRIPTEN_KEEPALIVE int lagrange_image_scale(double ratio, int roomWidth, int roomHeight, int frameWidth,
                                              int frameHeight) {
    return lagrange::app::ImageScale({ratio,
                                      {lagrange::app::kDrawingClient.width, lagrange::app::kDrawingClient.height},
                                      {roomWidth, roomHeight},
                                      {frameWidth, frameHeight}});
}

// A press on the image, any button, touch or pen, at device pixel (x, y) from
// the image's top-left corner (fractions rounded down), on a view of
// viewWidth x viewHeight device pixels showing blocks of `scale`: the image
// pixel whose block holds it (app::PressedPixel).
EMSCRIPTEN_KEEPALIVE void lagrange_press_device(double x, double y, int scale, int viewWidth, int viewHeight) {
    const lagrange::app::Size image{lagrange::app::kDrawingClient.width, lagrange::app::kDrawingClient.height};
    const lagrange::app::ImagePixel pixel =
        lagrange::app::PressedPixel(DevicePixel(x), DevicePixel(y), scale, image, {viewWidth, viewHeight});
    Shell().Program().Press(pixel.x, pixel.y);
}

// A key pressed on the page: `key` an app::Key value for the keys with a name
// (0 for the others), `typed` the character the key types (0 if none),
// `usLetter` the letter of a US keyboard at the key's place (0 if none),
// `modifiers` 1 Ctrl, 2 Shift, 4 Alt, 8 Meta, `window` an app::KeyWindow
// value. 1 when the program took the key, and the page must pass it on no
// further.
EMSCRIPTEN_KEEPALIVE int lagrange_key(int key, int typed, int usLetter, int modifiers, int window) {
    using lagrange::app::Key;
    const bool named = key > static_cast<int>(Key::Other) && key <= static_cast<int>(Key::F6);
    const Key which = named ? static_cast<Key>(key)
                            : lagrange::app::LetterKey(static_cast<char32_t>(typed), static_cast<char32_t>(usLetter));
    const lagrange::app::KeyPress press{
        which,
        {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0},
        window == static_cast<int>(lagrange::app::KeyWindow::Drawing) ? lagrange::app::KeyWindow::Drawing
                                                                       : lagrange::app::KeyWindow::Panel};
    return Shell().Program().KeyDown(press) ? 1 : 0;
}

// The user has closed a message the page showed.
EMSCRIPTEN_KEEPALIVE void lagrange_message_closed() {
    Shell().Program().MessageClosed();
}

// The drawing got (1) or lost (0) the keyboard focus; byKeyboard when a key
// brought it there (Tab, F6), not a press.
EMSCRIPTEN_KEEPALIVE void lagrange_drawing_focus(int focused, int byKeyboard) {
    Shell().Program().DrawingFocusChanged(focused != 0, byKeyboard != 0);
}

// The image's scale changed: the cursor's frame again.
EMSCRIPTEN_KEEPALIVE void lagrange_paint_cursor() {
    Shell().PaintCursor();
}

// The next paint after page_paint_soon: the whole image.
EMSCRIPTEN_KEEPALIVE void lagrange_paint_image() {
    Shell().PaintImage();
}

}  // extern "C"

int main() {
    Shell().Start();
    return 0;
}
