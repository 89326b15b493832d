// Windows that would reach beyond the screen are moved just enough to fit, by
// their frame, title bar and all; windows that fit stay where they are. The
// control panel is a tool window of the drawing window, kept above it.
//
// The test runs on the offscreen platform's own 800 x 800 screen and, set up by
// ctest (a screen configuration file and QT_SCALE_FACTOR=2), on the 1280 x 1024
// and 1024 x 768 screens of a projector at a scale of 2.
#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "control_panel.h"
#include "fixed_window.h"
#include "program_under_test.h"

using lagrange::ui::TControl_Panel;

namespace {

QString Describe(const QRect& frame) {
    return QStringLiteral("%1, %2 to %3, %4").arg(frame.left()).arg(frame.top()).arg(frame.right()).arg(frame.bottom());
}

// Where the windows' frames go on a screen whose available area, in logical
// pixels, is `area`. The offscreen platform gives every window a frame of 2
// device pixels on each side: at a scale of 2 the drawing window's frame is
// 502 x 502 around its contents at 311, 91, at a scale of 1 504 x 504; the
// panel's frame is at 5, 83. The image is shown at as many device pixels per
// image pixel as the scale asks for while the whole window fits the screen.
struct Placement {
    QSize area;
    QRect drawing;
    QRect panel;
};

const Placement kPlacements[] = {
    // 800 x 800: the drawing window reaches beyond the right edge, the panel fits.
    {{800, 800}, {296, 89, 504, 504}, {5, 83, 275, 115}},
    // 1280 x 1024 at a scale of 2: 1000 device pixels of image and the thin
    // frame fit; moved left and up, its frame's right and bottom edges on the
    // screen's; the panel stays, overlapped by the drawing.
    {{640, 512}, {138, 10, 502, 502}, {5, 83, 273, 113}},
    // 1024 x 768 at a scale of 2: twice the image would not fit, so one
    // device pixel per image pixel (250 logical pixels), moved left to fit.
    {{512, 384}, {260, 90, 252, 252}, {5, 83, 273, 113}},
};

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        lagrange::ui::KeepWindowsOnScreen();
    }

    void cleanup() { program_.Stop(); }

    // Both windows open inside the screen, whole.
    void windowsOpenInsideTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const Placement* expected = nullptr;
        for (const Placement& placement : kPlacements) {
            if (placement.area == area.size()) expected = &placement;
        }
        QVERIFY2(expected != nullptr, qPrintable(QStringLiteral("no placement for a screen of %1 x %2")
                                                     .arg(area.width()).arg(area.height())));
        QCOMPARE(area.topLeft(), QPoint(0, 0));

        TControl_Panel& panel = program_.Start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.Draw2D.get()));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QRect drawing = panel.Draw2D->frameGeometry();
        QVERIFY2(drawing == expected->drawing, qPrintable(QStringLiteral("drawing window at ") + Describe(drawing)));
        QVERIFY2(panel.frameGeometry() == expected->panel,
                 qPrintable(QStringLiteral("panel at ") + Describe(panel.frameGeometry())));
        // Whatever the screen: both windows entirely on it.
        QVERIFY(area.contains(drawing));
        QVERIFY(area.contains(panel.frameGeometry()));
    }

    // The panel is a tool window of the drawing window: the window manager
    // keeps it above the drawing window, which therefore never buries it,
    // however the two overlap. It is still a window of its own that hides and
    // shows by itself.
    void panelIsToolWindowOfTheDrawing() {
        TControl_Panel& panel = program_.Start();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.windowType(), Qt::Tool);
        QVERIFY(panel.windowHandle() != nullptr);
        QCOMPARE(panel.windowHandle()->transientParent(), panel.Draw2D->windowHandle());
        QCOMPARE(panel.parentWidget(), nullptr);
        QVERIFY(!(panel.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(panel.windowTitle(), QStringLiteral("Control Panel"));
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
