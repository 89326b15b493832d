#include "draw2d_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>

#include "fault_guard.h"
#include "fixed_window.h"
#include "qt_text_rasterizer.h"

namespace lagrange::ui {

TDraw2D::TDraw2D() : QWidget(nullptr, FixedWindowFlags()), Graph2D(std::make_unique<QtTextRasterizer>()) {
    setWindowTitle(QStringLiteral("2D - Curves"));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    move(311, 91);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, 500, 500);
    Image1 = new ImageView(Image(), Panel1);
    Image1->setGeometry(0, 0, 500, 500);
    Image1->OnMouseDown = Guarded([this](int x, int y) { SetPoint(x, y); });
    Image1->OnPainted = [this](const QRect& area) {
        AreaShown({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    };
    setFixedSize(500, 500);
}

void TDraw2D::SetImageSize(int Width, int Height) {
    Graph2D::SetImageSize(Width, Height);
    Panel1->setFixedSize(Width, Height);
    Image1->setFixedSize(Width, Height);
    setFixedSize(Width, Height);
    show();
}

void TDraw2D::AddCompanion(QWidget* window) {
    companions_.append(window);
}

void TDraw2D::RepaintImage() {
    Image1->repaint();
}

void TDraw2D::RepaintImageArea(int left, int top, int width, int height) {
    Image1->RepaintImageArea(QRect(left, top, width, height));
}

void TDraw2D::ImageChanged() {
    Image1->update();
}

void TDraw2D::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::exit(0);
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
