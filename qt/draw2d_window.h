#pragma once

#include <QFrame>
#include <QWidget>

#include "drawing_accessible.h"
#include "image_view.h"
#include "program.h"

namespace lagrange::ui {

// The drawing window: the program's main window. It shows the drawing's image
// in blocks of whole device pixels, as large as the display's scale asks for
// while the whole window fits the screen (app::ImageScale), forwards every
// press on it to the program, ends the program when it is closed and tells it
// when it is minimised and restored.
class TDraw2D : public QWidget {
    Q_OBJECT
public:
    TDraw2D(app::Program& program, int width, int height);

    // The drawing this window shows.
    const Graph2D& Drawing() const { return program_.Drawing(); }
    // Device pixels per image pixel.
    int Scale() const { return Image1->Scale(); }

    QFrame* Panel1 = nullptr;
    ImageView* Image1 = nullptr;
    // The drawing as screen readers find it.
    DrawingAccessible* Access = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the image's scale for the window's screen and frame, and the
    // window's size with it; true when the size changed.
    bool FitImageScale();
    // What the window manager adds around the window, in logical pixels: its
    // frame once known, an estimate from the style before.
    QSize FrameExtra() const;

    app::Program& program_;
    const QSize imageSize_;
    bool watching_ = false;
    bool frameKnown_ = false;
};

}  // namespace lagrange::ui
