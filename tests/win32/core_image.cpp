// What the Windows program's drawing holds after a sequence of inputs, for the
// end-to-end test to hold the screen against: the same program (app::Program),
// labels and all, without windows.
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
#include <string>

#include "program.h"
#include "recording_shell.h"

int main(int argc, char* argv[]) {
    using namespace lagrange;
    testing::RecordingShell shell;
    app::Program program(shell);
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

    // One write: Wine passes every write of a console program through its
    // server, and an unbuffered stream would write each character alone.
    std::string out;
    char field[16];
    for (const app::Message& message : shell.messages) {
        out += "message " + message.caption + "|" + message.text + "\n";
    }
    const PaletteImage& image = program.Drawing().Image();
    out += "palette";
    for (const Rgb& colour : image.Palette().colours()) {
        std::snprintf(field, sizeof field, " %02x%02x%02x", colour.r, colour.g, colour.b);
        out += field;
    }
    std::snprintf(field, sizeof field, "\nimage %d %d\n", image.Width(), image.Height());
    out += field;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            out += kHex[image.Pixel(x, y) >> 4];
            out += kHex[image.Pixel(x, y) & 0xF];
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
