#include "draw2d_window.h"

#include <QCloseEvent>
#include <QEvent>

#include "fixed_window.h"
#include "layout.h"

namespace lagrange::ui {

TDraw2D::TDraw2D(app::Program& program, int width, int height)
    : QWidget(nullptr, FixedWindowFlags()), program_(program) {
    setWindowTitle(QString::fromUtf8(app::kDrawingFirstTitle.data(),
                                     static_cast<qsizetype>(app::kDrawingFirstTitle.size())));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    move(app::kDrawingFrame.left, app::kDrawingFrame.top);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, width, height);
    Image1 = new ImageView(program_.Drawing().Image(), Panel1);
    Image1->setGeometry(0, 0, width, height);
    Image1->OnMouseDown = [this](int x, int y) { program_.Press(x, y); };
    Image1->OnPainted = [this](const QRect& area) {
        program_.Painted({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    };
    setFixedSize(width, height);
}

void TDraw2D::AddCompanion(QWidget* window) {
    companions_.append(window);
}

void TDraw2D::closeEvent(QCloseEvent* event) {
    event->accept();
    program_.DrawingWindowClosed();
}

void TDraw2D::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMinimized()) {
        for (const QPointer<QWidget>& window : companions_) {
            if (window && window->isVisible()) {
                hiddenWhileMinimised_.append(window);
                window->hide();
            }
        }
    } else {
        for (const QPointer<QWidget>& window : hiddenWhileMinimised_) {
            if (window) window->show();
        }
        hiddenWhileMinimised_.clear();
    }
}

}  // namespace lagrange::ui
