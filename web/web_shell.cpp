/*
 * Runs the program in a web page by passing its requests to the page functions of page_calls.h.
 * Start sends the panel, the buttons in tab order, the panel text and the drawing frame, then
 * starts the program. Repaints clip the area, convert the palette pixels into the reused rgba_
 * buffer as RGBA, hand them to the page, then report the area to the program as painted. The
 * cursor frame is rebuilt whole each time from the program's cursor state and the page's current
 * scale. ended_ records that EndProgram ran, so Start does not focus a button afterwards.
 */
#include "web_shell.h"

#include <string>

#include "cursor_frame.h"
#include "layout.h"
#include "page_calls.h"

namespace lagrange::web {

namespace {

// Copies the view into a std::string so that c_str() is NUL-terminated, which string_view data
// need not be. The temporary lives until the end of the full expression, so it outlasts the page
// call.
std::string Text(std::string_view text) {
    return std::string(text);
}

}  // namespace

WebShell::WebShell() : program_(*this) {}

void WebShell::Start() {
    const app::Place& frame = app::kPanelFrame;
    page_panel(Text(app::kPanelTitle).c_str(), frame.left, frame.top, frame.width, frame.height,
               app::kPanelClient.width, app::kPanelClient.height, app::kPanelFontPixels);
    // The page's tab order is the order the buttons are added in.
    for (const app::Button button : app::kTabOrder) {
        const app::ButtonLayout& layout = app::LayoutOf(button);
        page_button(static_cast<int>(button), Text(layout.caption).c_str(), layout.place.left, layout.place.top,
                    layout.place.width, layout.place.height);
    }
    const app::Place& text = app::kPanelTextPlace;
    page_panel_text(Text(app::kPanelText).c_str(), text.left, text.top, text.width, text.height,
                    app::kPanelTextFontPixels);
    const app::Place& drawing = app::kDrawingFrame;
    page_drawing_frame(drawing.left, drawing.top, drawing.width, drawing.height, Text(app::kDrawingName).c_str(),
                       program_.DrawingDescription().c_str());

    program_.Start();
    // program_.Start may already have called EndProgram, which sets ended_; in that case no button
    // is focused.
    if (!ended_) page_focus_button(static_cast<int>(app::kFirstFocus));
}

void WebShell::PaintImage() {
    RepaintNow(program_.Drawing().ImageRect());
}

void WebShell::CreateDrawingWindow(int width, int height) {
    page_create_drawing(Text(app::kDrawingFirstTitle).c_str(), width, height);
}

void WebShell::ShowDrawingWindow(std::string_view title) {
    page_show_drawing(Text(title).c_str());
}

void WebShell::HideDrawingWindow() {
    page_hide_drawing();
}

void WebShell::RepaintNow(PixelRect area) {
    const PaletteImage& image = program_.Drawing().Image();
    // Any area is limited to the image rectangle first; an empty result returns without calling
    // the page or Painted.
    area = Clip(area.left, area.top, area.right, area.bottom, program_.Drawing().ImageRect());
    if (area.Empty()) return;
    const HalftonePalette& palette = image.Palette();
    // Four bytes per pixel, so a 10 x 4 area needs 160 bytes. The vector is kept between paints,
    // so its capacity is reused.
    rgba_.resize(static_cast<std::size_t>(area.Area()) * 4);
    std::uint8_t* out = rgba_.data();
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* row = image.RowAddress(y);
        for (int x = area.left; x < area.right; ++x) {
            // Each image byte is a palette index; alpha is always 255, so every painted pixel is
            // opaque.
            const Rgb& colour = palette[row[x]];
            *out++ = colour.r;
            *out++ = colour.g;
            *out++ = colour.b;
            *out++ = 255;
        }
    }
    // putImageData is on the canvas when the call returns.
    page_paint(rgba_.data(), area.left, area.top, area.Width(), area.Height());
    // Called only after page_paint has returned, when the pixels are already on the canvas.
    program_.Painted(area);
}

void WebShell::RepaintSoon() {
    page_paint_soon();
}

void WebShell::ShowMessage(const app::Message& message) {
    page_show_message(message.caption.c_str(), message.text.c_str());
}

void WebShell::Announce(std::string_view sentence) {
    page_announce(Text(sentence).c_str());
}

void WebShell::DescribeDrawing(std::string_view description) {
    page_describe_drawing(Text(description).c_str());
}

// The page keeps the frame on a layer of its own above the image: the whole
// frame is drawn anew whatever part moved.
void WebShell::RepaintCursor(PixelRect /*area*/) {
    // The area is ignored because PaintCursor resends every rectangle of the frame.
    PaintCursor();
}

bool WebShell::MoveFocusTo(app::KeyWindow window) {
    // The drawing maps to 1 and the panel to 0; a 0 from the page, meaning that window is absent,
    // becomes false.
    return page_focus_window(window == app::KeyWindow::Drawing ? 1 : 0) != 0;
}

void WebShell::PaintCursor() {
    // Stays empty when the cursor is hidden, so the page gets a count of 0 and shows no frame.
    std::vector<int> rects;
    if (program_.CursorShown()) {
        const PaletteImage& image = program_.Drawing().Image();
        const app::CursorFrame frame = app::CursorFrameAt(program_.CursorAt(), page_image_scale(), image.Width(),
                                                          image.Height());
        // Appends five ints per strip (left, top, width, height, dark flag) and skips empty
        // strips.
        const auto add = [&rects](const auto& strips, int dark) {
            for (const PixelRect& strip : strips) {
                if (!strip.Empty()) rects.insert(rects.end(), {strip.left, strip.top, strip.Width(), strip.Height(), dark});
            }
        };
        add(frame.light, 0);
        add(frame.dark, 1);
    }
    // The count is the number of five-int groups, so two strips give 10 ints and a count of 2.
    page_cursor_frame(rects.data(), static_cast<int>(rects.size() / 5));
}

void WebShell::EndProgram(int exitCode) {
    // Set before the page call, so the check in Start sees it even when the program ends during
    // its own start.
    ended_ = true;
    page_end_program(exitCode);
}

}  // namespace lagrange::web
