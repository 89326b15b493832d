// The WebAssembly module of the page: main starts the program, and the page
// calls the functions below with its input. The program lives on after main
// returns (the module's runtime is kept alive for the page's events).
#include <emscripten/emscripten.h>

#include "layout.h"
#include "web_shell.h"

namespace {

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

// A press on the image at image pixel (x, y), any button, touch or pen.
EMSCRIPTEN_KEEPALIVE void lagrange_press(int x, int y) {
    Shell().Program().Press(x, y);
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
