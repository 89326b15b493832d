#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string_view>

#include "draw2d_window.h"
#include "program.h"
#include "shell.h"

namespace lagrange::ui {

// The control panel with Draw, Clear and Exit, and the Qt shell of the
// program: it makes the windows and does what the program asks of its shell.
// Creating it creates the drawing window, which opens first and is the
// program's main window.
class TControl_Panel : public QWidget, public app::Shell {
    Q_OBJECT
public:
    TControl_Panel();
    ~TControl_Panel() override;

    app::Program& Program() { return program_; }
    // The drawing: image, world window, points and curve.
    Graph2D& Drawing() { return program_.Drawing(); }

    std::unique_ptr<TDraw2D> Draw2D;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* StaticText1 = nullptr;

    // --- app::Shell ---
    void CreateDrawingWindow(int width, int height) override;
    void ShowDrawingWindow(std::string_view title) override;
    void HideDrawingWindow() override;
    void RepaintNow(PixelRect area) override;
    void RepaintSoon() override;
    void ShowMessage(const app::Message& message) override;
    void EndProgram(int exitCode) override;
    void Announce(std::string_view sentence) override;
    void DescribeDrawing(std::string_view description) override;
    void RepaintCursor(PixelRect area) override;
    bool MoveFocusTo(app::KeyWindow window) override;
    void ShowPanel(bool shown) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* ButtonFor(app::Button button) const;

    app::Program program_;
    // Asks ButtonFor, so it must go before this panel is only a QWidget: the
    // QWidget destructor still sends the panel its Hide event.
    QObject* focusKeeper_ = nullptr;
};

}  // namespace lagrange::ui
