#pragma once

#include <cstdint>

// The page's side of the web shell: JavaScript functions of web/app.js that
// the C++ calls (defined with EM_JS in page_calls.cpp, each forwarding to the
// `page` object app.js hands to the module). Strings are UTF-8, pointers point
// into the module's memory and are read before the call returns.
extern "C" {

// The control panel: title, frame and client size, font size of the buttons.
void page_panel(const char* title, int left, int top, int width, int height, int clientWidth,
                int clientHeight, int fontPixels);
// One button, in tab order: its index (app::Button), caption and place.
void page_button(int button, const char* caption, int left, int top, int width, int height);
// The panel's text with its place and font size.
void page_panel_text(const char* text, int left, int top, int width, int height, int fontPixels);
// Which button has the focus when the panel opens.
void page_focus_button(int button);

// The drawing: its frame on the page, the image's accessible name and description.
void page_drawing_frame(int left, int top, int width, int height, const char* name, const char* description);
void page_create_drawing(const char* title, int width, int height);
void page_show_drawing(const char* title);
void page_hide_drawing();

// Puts `width` x `height` RGBA pixels (rows packed) at (left, top) of the image.
void page_paint(const std::uint8_t* rgba, int left, int top, int width, int height);
// Asks for lagrange_paint_image() at the next animation frame.
void page_paint_soon();

// The keyboard cursor's frame over the image: `count` rectangles of device
// pixels, five numbers each (left, top, width, height, 1 for the dark ring
// and 0 for the light one); none when it is not shown.
void page_cursor_frame(const int* rects, int count);
// Device pixels per image pixel on the page now.
int page_image_scale();
// F6: the keyboard focus to the image (window 1) or the panel (0); 0 when
// that window is not there.
int page_focus_window(int window);
// Tells screen readers this sentence (a polite live region).
void page_announce(const char* sentence);
// The drawing's accessible description.
void page_describe_drawing(const char* description);

// Opens the modal message; returns at once, the page keeps it open and calls
// lagrange_message_closed once the user has closed it.
void page_show_message(const char* caption, const char* text);
void page_end_program(int exitCode);
}
