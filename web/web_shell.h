#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "program.h"
#include "shell.h"

namespace lagrange::web {

// The program in a web page: the control panel and the drawing are two panels
// of one page (web/index.html, web/app.js). This shell lays them out from
// app/layout.h, converts the palette image to RGBA for the canvas and does what
// the program asks through the page's functions (page_calls.h). The page
// forwards its input here (web/main.cpp).
//
// A message cannot block in a browser: ShowMessage opens a modal <dialog> and
// returns (MessagesBlock is false), so the command runs to its end while the
// message shows. The only work after a message is the repaint of a curve cut
// short by a fault, which thus shows behind the message at once rather than
// after it closes. The page tells the program when the message is closed
// (lagrange_message_closed); until then the program ignores the input the
// page forwards.
class WebShell final : public app::Shell {
public:
    WebShell();
    WebShell(const WebShell&) = delete;
    WebShell& operator=(const WebShell&) = delete;

    // Lays out the panel, starts the program (drawing and start-up picture).
    void Start();
    app::Program& Program() { return program_; }
    // The whole image to the screen: the next paint after RepaintSoon.
    void PaintImage();
    // The keyboard cursor's frame as it is now, over the image (after the
    // scale changed, too).
    void PaintCursor();

    // --- app::Shell ---
    void CreateDrawingWindow(int width, int height) override;
    void ShowDrawingWindow(std::string_view title) override;
    void HideDrawingWindow() override;
    void RepaintNow(PixelRect area) override;
    void RepaintSoon() override;
    void ShowMessage(const app::Message& message) override;
    bool MessagesBlock() const override { return false; }
    void EndProgram(int exitCode) override;
    void Announce(std::string_view sentence) override;
    void DescribeDrawing(std::string_view description) override;
    void RepaintCursor(PixelRect area) override;
    bool MoveFocusTo(app::KeyWindow window) override;

private:
    app::Program program_;
    // The RGBA pixels of the area being painted, rows packed.
    std::vector<std::uint8_t> rgba_;
    bool ended_ = false;
};

}  // namespace lagrange::web
