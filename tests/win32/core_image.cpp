// What the Windows program's drawing holds after a sequence of inputs, for the
// end-to-end test to hold the screen against: the same program (app::Program)
// with the same GDI font for the labels, without windows.
//
//     e2e_core_image [X,Y | draw | clear] ...
//
// Starts the program, then presses the image at X,Y or clicks Draw or Clear, in
// the order given. Prints the messages the program showed ("message
// Caption|Text", one a line), the palette ("palette" and 256 RRGGBB values),
// then "image WIDTH HEIGHT" and the image: one line a row, two hex digits a
// pixel (its palette index).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gdi_text_rasterizer.h"
#include "program.h"
#include "recording_shell.h"

int main(int argc, char* argv[]) {
    using namespace lagrange;
    testing::RecordingShell shell;
    app::Program program(shell, std::make_unique<win32::GdiTextRasterizer>());
    program.Start();
    for (int i = 1; i < argc; ++i) {
        int x = 0;
        int y = 0;
        char end = 0;
        if (std::strcmp(argv[i], "draw") == 0) {
            program.Click(app::Button::Draw);
        } else if (std::strcmp(argv[i], "clear") == 0) {
            program.Click(app::Button::Clear);
        } else if (std::sscanf(argv[i], "%d,%d%c", &x, &y, &end) == 2) {
            program.Press(x, y);
        } else {
            std::fprintf(stderr, "e2e_core_image: neither X,Y nor draw nor clear: %s\n", argv[i]);
            return 2;
        }
    }

    for (const app::Message& message : shell.messages) {
        std::printf("message %s|%s\n", message.caption.c_str(), message.text.c_str());
    }
    const PaletteImage& image = program.Drawing().Image();
    std::printf("palette");
    for (const Rgb& colour : image.Palette().colours()) std::printf(" %02x%02x%02x", colour.r, colour.g, colour.b);
    std::printf("\nimage %d %d\n", image.Width(), image.Height());
    std::string row;
    for (int y = 0; y < image.Height(); ++y) {
        row.clear();
        for (int x = 0; x < image.Width(); ++x) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", image.Pixel(x, y));
            row += hex;
        }
        std::printf("%s\n", row.c_str());
    }
    return 0;
}
