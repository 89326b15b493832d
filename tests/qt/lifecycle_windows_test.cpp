// How the program ends and how its two windows live together: Exit, closing
// either window, minimising and restoring the drawing window.
#define QTEST_QPA_MOUSE_HANDLING  // mouse input takes the platform's own path
#include <QApplication>
#include <QtTest>
#include <memory>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "program_under_test.h"
#include "image_checks.h"

using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

namespace {

// Ends the loop from the test itself, so that a return value of 0 can only
// come from the program.
constexpr int kEndedByTest = 42;

}  // namespace

class LifecycleWindowsTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

    TControl_Panel& Start() { return program_.Start(); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    void exitHidesDrawingWindowAndEndsWithZero() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.Draw2D.get()));
        bool drawingWindowHiddenByClick = false;
        QTimer::singleShot(0, &panel, [&] {
            QTest::mouseClick(panel.Button3, Qt::LeftButton);
            drawingWindowHiddenByClick = !panel.Draw2D->isVisible();
        });
        QCOMPARE(wintest::RunEventLoop(), 0);
        QVERIFY(drawingWindowHiddenByClick);
        QVERIFY(!panel.Draw2D->isVisible());
        QCOMPARE(dialogs.Count(), 0);
    }

    void closingDrawingWindowEndsWithZero() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.Draw2D.get()));
        bool closed = false;
        QTimer::singleShot(0, &panel, [&] { closed = panel.Draw2D->close(); });
        QCOMPARE(wintest::RunEventLoop(), 0);
        QVERIFY(closed);
        QVERIFY(!panel.Draw2D->isVisible());
        QCOMPARE(dialogs.Count(), 0);
    }

    // Closing the panel only hides it: the loop goes on, the drawing window
    // stays and takes points, and closing it later still ends the program.
    void closingPanelOnlyHidesIt() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        bool panelClosed = false;
        bool panelVisibleAfterwards = true;
        bool drawingVisibleAfterwards = false;
        int pointsAfterPress = -1;
        QTimer::singleShot(0, &panel, [&] { panelClosed = panel.close(); });
        QTimer::singleShot(50, &panel, [&] {
            panelVisibleAfterwards = panel.isVisible();
            drawingVisibleAfterwards = draw.isVisible();
            QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(200, 200));
            pointsAfterPress = graph.PointCount;
            QCoreApplication::exit(kEndedByTest);
        });
        QCOMPARE(wintest::RunEventLoop(), kEndedByTest);
        QVERIFY(panelClosed);
        QVERIFY(!panelVisibleAfterwards);
        QVERIFY(drawingVisibleAfterwards);
        QCOMPARE(pointsAfterPress, 1);
        QCOMPARE(draw.Drawing().Image().Pixel(200, 200), std::uint8_t{2});  // the mark

        QTimer::singleShot(0, &draw, [&] { draw.close(); });
        QCOMPARE(wintest::RunEventLoop(), 0);
        QCOMPARE(dialogs.Count(), 0);
    }

    void minimisingTakesPanelAlong_data() {
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<bool>("panelMinimisedToo");
        QTest::newRow("panel open") << true << false;
        QTest::newRow("panel closed before") << false << false;
        // A window manager minimises a tool window along with its owner.
        QTest::newRow("panel open, minimised too by the window manager") << true << true;
    }

    // Minimising the drawing window minimises the whole program: the panel
    // goes away with it and comes back when the drawing window is restored,
    // unless it had been closed before. It comes back in its normal state,
    // whatever the window manager did to it meanwhile.
    void minimisingTakesPanelAlong() {
        QFETCH(bool, panelOpen);
        QFETCH(bool, panelMinimisedToo);
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        if (!panelOpen) panel.close();

        draw.showMinimized();
        if (panelMinimisedToo) panel.setWindowState(panel.windowState() | Qt::WindowMinimized);
        QVERIFY(draw.isMinimized());
        QVERIFY(!panel.isVisible());
        QTest::qWait(50);  // let the platform answer the state change
        QVERIFY(draw.isMinimized());
        QVERIFY(!panel.isVisible());

        draw.showNormal();
        QVERIFY(!draw.isMinimized());
        QCOMPARE(panel.isVisible(), panelOpen);
        QVERIFY(!panel.isMinimized());
        QTest::qWait(50);
        QVERIFY(!draw.isMinimized());
        QVERIFY(draw.isVisible());
        QCOMPARE(panel.isVisible(), panelOpen);
        QVERIFY(!panel.isMinimized());
    }
};

QTEST_MAIN(LifecycleWindowsTest)
#include "lifecycle_windows_test.moc"
