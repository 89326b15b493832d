#include "control_panel.h"

#include <QApplication>

#include "dialogs.h"
#include "fault_guard.h"
#include "fixed_window.h"
#include "focus_keeper.h"
#include "keyboard_use.h"
#include "lagrange_curve.h"
#include "start_picture.h"
#include "tool_window.h"

namespace lagrange::ui {

namespace {

QFont PanelFont(int pixelSize) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

TControl_Panel::TControl_Panel() : QWidget(nullptr, FixedWindowFlags()) {
    setWindowTitle(QStringLiteral("Control Panel"));
    setFont(PanelFont(11));
    move(5, 83);
    setFixedSize(271, 111);

    Button2 = new QPushButton(QStringLiteral("Draw"), this);
    Button2->setGeometry(7, 7, 59, 26);
    Button1 = new QPushButton(QStringLiteral("Clear"), this);
    Button1->setGeometry(72, 7, 60, 26);
    Button3 = new QPushButton(QStringLiteral("Exit"), this);
    Button3->setGeometry(137, 7, 65, 26);
    StaticText1 = new QLabel(QStringLiteral("Set Points by Mouse"), this);
    StaticText1->setFont(PanelFont(15));
    StaticText1->move(26, 46);
    StaticText1->adjustSize();  // the label grows with its text rather than cut it

    // Tab order: Clear, Draw, Exit.
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    // The panel hides while the drawing window is minimised; its focused
    // button must be the same when it comes back.
    new FocusKeeper(this);

    connect(Button2, &QPushButton::clicked, this, Guarded([this](bool) { Interpolation(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this](bool) { ClearImage(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this](bool) { Finish(); }));
    // Runs after Draw's own handler and its error report: a curve cut short by
    // a fault shows the part drawn before it as soon as the report is closed.
    connect(Button2, &QPushButton::clicked, this, [this] { Draw2D->RepaintUnshown(); });

    RunGuarded([this] { SetDraw2D(); });
    if (Draw2D != nullptr) MakeToolWindowOf(*this, *Draw2D);  // never buried under the drawing
    AddKeyboardUse(*this);

    // The panel opens after the drawing window and is the active one.
    show();
    Button1->setFocus();
    raise();
    activateWindow();
}

// The drawing window goes first.
TControl_Panel::~TControl_Panel() {
    Draw2D.reset();
}

void TControl_Panel::SetDraw2D() {
    Draw2D = std::make_unique<TDraw2D>();
    Draw2D->AddCompanion(this);
    Draw2D->SetImageSize(kImageWidth, kImageHeight);
    Draw2D->FillImage(kBackgroundIndex);
    Draw2D->setWindowTitle(QStringLiteral("Interpolation"));
    Draw2D->show();
    SetStartWindow(*Draw2D);
    DrawAxes(*Draw2D);
    Draw2D->PointCount = 0;
}

void TControl_Panel::Interpolation() {
    const int N = Draw2D->PointCount;
    if (N == 0) {
        ShowNoPointsMessage();
        return;
    }
    ComputeAndDrawCurve(*Draw2D, N);
    Draw2D->RepaintImage();
}

void TControl_Panel::ClearImage() {
    Draw2D->FillImage(kBackgroundIndex);
    DrawAxes(*Draw2D);
    Draw2D->PointCount = 0;
}

void TControl_Panel::Finish() {
    Draw2D->hide();
    QCoreApplication::exit(0);
}

}  // namespace lagrange::ui
