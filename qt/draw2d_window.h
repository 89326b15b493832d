#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "image_view.h"
#include "program.h"

namespace lagrange::ui {

// The drawing window: the program's main window. It shows the drawing's image
// pixel for pixel, forwards every press on it to the program, and ends the
// program when it is closed.
class TDraw2D : public QWidget {
    Q_OBJECT
public:
    TDraw2D(app::Program& program, int width, int height);

    // The drawing this window shows.
    const Graph2D& Drawing() const { return program_.Drawing(); }

    // Windows that go away while this one is minimised and come back with it.
    void AddCompanion(QWidget* window);

    QFrame* Panel1 = nullptr;
    ImageView* Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    app::Program& program_;
    QList<QPointer<QWidget>> companions_;
    QList<QPointer<QWidget>> hiddenWhileMinimised_;
};

}  // namespace lagrange::ui
