/*
 * Defines with Emscripten's EM_JS the C functions declared in page_calls.h, each body being
 * JavaScript that runs in the page. C strings become JavaScript strings through UTF8ToString.
 * Pixel and rectangle buffers are read straight from the module heap through the HEAPU8 and HEAP32
 * views. Two calls, page_image_scale and page_focus_window, return the page's answer as an int.
 */
#include "page_calls.h"

#include <emscripten/emscripten.h>

// Each call goes to the page object of web/app.js (Module.page), which keeps
// the browser work (DOM, canvas, dialog) out of the C++.

EM_JS(void, page_panel,
      (const char* title, int left, int top, int width, int height, int clientWidth, int clientHeight,
       int fontPixels),
      { Module.page.panel(UTF8ToString(title), left, top, width, height, clientWidth, clientHeight, fontPixels); });

// The button number is the app::Button value cast to int; the page gets it back unchanged.
EM_JS(void, page_button, (int button, const char* caption, int left, int top, int width, int height),
      { Module.page.button(button, UTF8ToString(caption), left, top, width, height); });

EM_JS(void, page_panel_text, (const char* text, int left, int top, int width, int height, int fontPixels),
      { Module.page.panelText(UTF8ToString(text), left, top, width, height, fontPixels); });

EM_JS(void, page_focus_button, (int button), { Module.page.focusButton(button); });

EM_JS(void, page_drawing_frame,
      (int left, int top, int width, int height, const char* name, const char* description),
      { Module.page.drawingFrame(left, top, width, height, UTF8ToString(name), UTF8ToString(description)); });

EM_JS(void, page_create_drawing, (const char* title, int width, int height),
      { Module.page.createDrawing(UTF8ToString(title), width, height); });

EM_JS(void, page_show_drawing, (const char* title), { Module.page.showDrawing(UTF8ToString(title)); });

EM_JS(void, page_hide_drawing, (), { Module.page.hideDrawing(); });

// The Uint8ClampedArray is a view on the module's memory, not a copy, spanning width * height * 4
// bytes from rgba; a 3 x 2 area spans 24 bytes, so the buffer must hold packed rows with no
// padding.
EM_JS(void, page_paint, (const std::uint8_t* rgba, int left, int top, int width, int height), {
    Module.page.paint(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), left, top, width, height);
});

EM_JS(void, page_paint_soon, (), { Module.page.paintSoon(); });

// rects is a byte address, and shifting it right by 2 gives its index into HEAP32. count * 5 ints
// are read, so 2 rectangles give 10 numbers. Array.from copies them, so the page keeps nothing
// that points into the heap.
EM_JS(void, page_cursor_frame, (const int* rects, int count),
      { Module.page.cursorFrame(Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + count * 5))); });

EM_JS(int, page_image_scale, (), { return Module.page.imageScale(); });

// The page's result is returned as is; WebShell treats any nonzero value as success.
EM_JS(int, page_focus_window, (int window), { return Module.page.focusWindow(window); });

EM_JS(void, page_announce, (const char* sentence), { Module.page.announce(UTF8ToString(sentence)); });

EM_JS(void, page_describe_drawing, (const char* description),
      { Module.page.describeDrawing(UTF8ToString(description)); });

EM_JS(void, page_show_message, (const char* caption, const char* text),
      { Module.page.showMessage(UTF8ToString(caption), UTF8ToString(text)); });

EM_JS(void, page_end_program, (int exitCode), { Module.page.endProgram(exitCode); });
