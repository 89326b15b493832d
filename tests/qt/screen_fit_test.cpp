// Windows that would reach beyond the screen are moved just enough to fit;
// windows that fit stay where they are.
#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "control_panel.h"
#include "fixed_window.h"
#include "program_under_test.h"

using lagrange::ui::FitIntoArea;
using lagrange::ui::TControl_Panel;

class ScreenFitTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

private slots:
    void cleanup() { program_.Stop(); }

    void fitIntoArea_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("fits") << QRect(311, 91, 500, 500) << screen << QPoint(311, 91);
        QTest::newRow("touches right and bottom edges") << QRect(524, 268, 500, 500) << screen << QPoint(524, 268);
        QTest::newRow("one pixel over the right edge") << QRect(525, 91, 500, 500) << screen << QPoint(524, 91);
        QTest::newRow("over the bottom edge") << QRect(311, 91, 500, 500) << QRect(0, 0, 1024, 550)
                                              << QPoint(311, 50);
        QTest::newRow("over both edges, scale 2 on 1280 x 1024") << QRect(311, 91, 500, 500)
                                                                 << QRect(0, 0, 640, 512) << QPoint(140, 12);
        QTest::newRow("left of the area") << QRect(-20, 91, 500, 500) << screen << QPoint(0, 91);
        QTest::newRow("above a panel at the top") << QRect(5, 10, 271, 111) << QRect(0, 27, 1024, 741)
                                                  << QPoint(5, 27);
        QTest::newRow("larger than the area keeps its corner inside")
            << QRect(311, 91, 500, 500) << QRect(0, 0, 400, 300) << QPoint(0, 0);
        QTest::newRow("second screen to the right") << QRect(1400, 91, 500, 500) << QRect(1024, 0, 800, 600)
                                                    << QPoint(1324, 91);
    }

    void fitIntoArea() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(FitIntoArea(frame, area), expected);
    }

    // The offscreen screen is 800 x 800: the drawing window (311, 91, 500 x 500
    // and a thin frame) reaches beyond its right edge, the panel fits.
    void windowsOpenInsideTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area, QRect(0, 0, 800, 800));
        lagrange::ui::KeepWindowsOnScreen();
        TControl_Panel& panel = program_.Start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.Draw2D.get()));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QRect drawing = panel.Draw2D->frameGeometry();
        QVERIFY2(area.contains(drawing), qPrintable(QStringLiteral("drawing window at %1, %2 to %3, %4")
                                                        .arg(drawing.left()).arg(drawing.top())
                                                        .arg(drawing.right()).arg(drawing.bottom())));
        QCOMPARE(drawing.right(), area.right());
        QCOMPARE(panel.pos(), QPoint(5, 83));
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
