#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "graph2d.h"
#include "image_view.h"

namespace lagrange::ui {

// The drawing window: the program's main window. It shows the drawing's image
// at 500 x 500, takes points by mouse, and ends the program when it is closed
// (closing it ends the event loop with exit code 0).
class TDraw2D : public QWidget, public Graph2D {
    Q_OBJECT
public:
    TDraw2D();

    // Sizes the bitmap and the image control to it, then shows the window.
    void SetImageSize(int Width, int Height);

    // Windows that go away while this one is minimised and come back with it.
    void AddCompanion(QWidget* window);

    QFrame* Panel1 = nullptr;
    ImageView* Image1 = nullptr;

    void RepaintImage() override;
    void RepaintImageArea(int left, int top, int width, int height) override;

protected:
    void ImageChanged() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QPointer<QWidget>> companions_;
    QList<QPointer<QWidget>> hiddenWhileMinimised_;
};

}  // namespace lagrange::ui
