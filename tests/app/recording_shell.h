#pragma once

#include <string>
#include <vector>

#include "pixel_rect.h"
#include "shell.h"

namespace lagrange::testing {

// A shell with no windows: writes down every call the program makes, in order,
// so a test can hold the program to what a platform would be asked to do.
class RecordingShell : public app::Shell {
public:
    std::vector<std::string> calls;
    std::vector<app::Message> messages;
    std::vector<PixelRect> repaints;  // RepaintNow areas, in order
    int exitCode = -1;
    // For screen readers and the keyboard cursor, apart from `calls`.
    std::vector<std::string> announcements;
    std::vector<std::string> descriptions;
    std::vector<PixelRect> cursorRepaints;
    // Where F6 moved the focus; whether it can (false: the panel is closed).
    std::vector<app::KeyWindow> focusMoves;
    bool focusCanMove = true;
    // False: messages stay open after ShowMessage returns, as in a web page,
    // until the test closes them (Program::MessageClosed).
    bool messagesBlock = true;

    void CreateDrawingWindow(int width, int height) override {
        calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
    }
    void ShowDrawingWindow(std::string_view title) override { calls.push_back("show " + std::string(title)); }
    void HideDrawingWindow() override { calls.push_back("hide"); }
    void ShowPanel(bool shown) override { calls.push_back(shown ? "show panel" : "hide panel"); }
    void RepaintNow(PixelRect area) override {
        calls.push_back("repaint");
        repaints.push_back(area);
    }
    void RepaintSoon() override { calls.push_back("repaint soon"); }
    void ShowMessage(const app::Message& message) override {
        calls.push_back("message");
        messages.push_back(message);
    }
    bool MessagesBlock() const override { return messagesBlock; }
    void EndProgram(int code) override {
        calls.push_back("end " + std::to_string(code));
        exitCode = code;
    }

    void Announce(std::string_view sentence) override { announcements.emplace_back(sentence); }
    void DescribeDrawing(std::string_view description) override { descriptions.emplace_back(description); }
    void RepaintCursor(PixelRect area) override { cursorRepaints.push_back(area); }
    bool MoveFocusTo(app::KeyWindow window) override {
        if (focusCanMove) focusMoves.push_back(window);
        return focusCanMove;
    }

    void Forget() {
        calls.clear();
        messages.clear();
        repaints.clear();
        announcements.clear();
        descriptions.clear();
        cursorRepaints.clear();
        focusMoves.clear();
    }
};

}  // namespace lagrange::testing
