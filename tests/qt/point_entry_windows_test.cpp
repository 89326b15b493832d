// Points entered by mouse presses on the drawing window's image.
#define QTEST_QPA_MOUSE_HANDLING  // presses go through the platform's own path, double clicks included
#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <cmath>
#include <memory>

#include "control_panel.h"
#include "fp_error.h"
#include "lagrange_curve.h"
#include "dialog_recorder.h"
#include "program_under_test.h"
#include "image_checks.h"
#include "mouse_input.h"

using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

namespace {

// Palette indices of a point mark and of the background.
constexpr std::uint8_t kMark = 2;
constexpr std::uint8_t kBackground = 255;

// Records the kinds of mouse button events a widget receives.
class ButtonEventLog : public QObject {
public:
    QList<QEvent::Type> events;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            events.append(type);
        }
        return false;
    }
};

// Records the region of every paint a widget receives.
class PaintLog : public QObject {
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

}  // namespace

class PointEntryWindowsTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

    TControl_Panel& Start() { return program_.Start(); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    void pressRecordsPointAndMarksIt_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QPointF>("world");
        QTest::addColumn<bool>("marked");
        QTest::newRow("centre") << QPoint(250, 250) << true << QPointF(0, 0) << true;
        QTest::newRow("top-left corner") << QPoint(0, 0) << true << QPointF(-5, 6) << false;
        QTest::newRow("bottom-right corner") << QPoint(499, 499) << false << QPointF() << false;
        QTest::newRow("first centre with a whole mark") << QPoint(10, 10) << false << QPointF() << true;
        QTest::newRow("last centre with a whole mark") << QPoint(489, 489) << false << QPointF() << true;
        QTest::newRow("too far left for a mark") << QPoint(9, 250) << false << QPointF() << false;
        QTest::newRow("too far right for a mark") << QPoint(490, 250) << false << QPointF() << false;
        QTest::newRow("too high for a mark") << QPoint(250, 9) << false << QPointF() << false;
        QTest::newRow("too low for a mark") << QPoint(250, 490) << false << QPointF() << false;
        QTest::newRow("off the axes") << QPoint(137, 411) << false << QPointF() << true;
    }

    // The pressed pixel maps to a world point that maps back onto the same
    // pixel, so the mark (palette index 2, a 21 x 21 plus) is centred on it;
    // near the edge the point is kept but no mark is drawn at all.
    void pressRecordsPointAndMarksIt() {
        QFETCH(QPoint, pixel);
        QFETCH(bool, pinned);
        QFETCH(QPointF, world);
        QFETCH(bool, marked);
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

        wintest::ClickAt(draw.Image1, pixel);

        QCOMPARE(graph.PointCount, 1);
        const lagrange::WorldPoint point = graph.Points[0];
        if (pinned) {
            // Exactly, not within a tolerance.
            QVERIFY2(point.x == world.x() && point.y == world.y(),
                     qPrintable(QStringLiteral("recorded (%1, %2)").arg(point.x, 0, 'g', 17).arg(point.y, 0, 'g', 17)));
        }
        QCOMPARE(graph.ScreenX(point.x), pixel.x());
        QCOMPARE(graph.ScreenY(point.y), pixel.y());

        const auto changed = wintest::ChangedPixels(before, graph);
        if (marked) {
            QVERIFY(wintest::Keys(changed) == wintest::PlusPixels(pixel.x(), pixel.y(), 10));
            QVERIFY(wintest::Values(changed) == std::set<std::uint8_t>{kMark});
        } else {
            QCOMPARE(changed.size(), std::size_t{0});
        }
        QCOMPARE(dialogs.Count(), 0);
    }

    // The mark is on the screen before the press handler gives control back.
    void markIsShownAtOnce() {
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());

        const QPointF at(150, 330);
        QMouseEvent press(QEvent::MouseButtonPress, at, draw.Image1->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(draw.Image1, &press);  // no event is processed after this

        QCOMPARE(graph.PointCount, 1);
        QCOMPARE(draw.Drawing().Image().Pixel(150, 330), kMark);
        QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
    }

    void pressRepaintsItsSquareAndWhatIsOwed_data() {
        QTest::addColumn<bool>("curvePending");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("nothing pending") << false << QPoint(150, 330);
        QTest::newRow("nothing pending, no mark") << false << QPoint(499, 499);
        QTest::newRow("curve cut short pending") << true << QPoint(400, 100);
        QTest::newRow("curve cut short pending, no mark") << true << QPoint(499, 499);
    }

    // A press paints its mark's square, and only that when the screen is up to
    // date; the segments of a curve cut short by a fault, which nothing has
    // shown yet, are painted along with it.
    void pressRepaintsItsSquareAndWhatIsOwed() {
        QFETCH(bool, curvePending);
        QFETCH(QPoint, pixel);
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QRect owed;
        if (curvePending) {
            for (const QPoint& at : wintest::kCrowdedPresses) wintest::SendClick(draw.Image1, at);
            QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());
            const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);
            // The command's work without its window: the fault ends it before
            // any repaint, and no report is shown.
            QVERIFY_THROWS_EXCEPTION(lagrange::FloatingPointError,
                                     lagrange::ComputeAndDrawCurve(graph, graph.PointCount));
            for (const auto& [at, index] : wintest::ChangedPixels(before, graph)) {
                owed |= QRect(at.first, at.second, 1, 1);
            }
            QVERIFY(!owed.isEmpty());
            QVERIFY(!wintest::ScreenMismatch(draw).isEmpty());  // the segments are not on the screen yet
        }
        if (!curvePending) QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());

        PaintLog paints;
        draw.Image1->installEventFilter(&paints);
        wintest::SendClick(draw.Image1, pixel);
        draw.Image1->removeEventFilter(&paints);

        const QRect square = QRect(pixel - QPoint(10, 10), QSize(21, 21)) & draw.Image1->rect();
        QCOMPARE(paints.regions.size(), 1);
        QCOMPARE(paints.regions.front(), QRegion(square | owed));
        QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
        QCOMPARE(dialogs.Count(), 0);
    }

    void everyMouseButtonAddsPoint_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    // The point is taken on the press, not on the release.
    void everyMouseButtonAddsPoint() {
        QFETCH(Qt::MouseButton, button);
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QTest::mousePress(draw.Image1, button, {}, QPoint(320, 180));
        QCOMPARE(graph.PointCount, 1);
        QCOMPARE(draw.Drawing().Image().Pixel(320, 180), kMark);
        QTest::mouseRelease(draw.Image1, button, {}, QPoint(320, 180));
        QCOMPARE(graph.PointCount, 1);
        QCOMPARE(graph.ScreenX(graph.Points[0].x), 320);
        QCOMPARE(graph.ScreenY(graph.Points[0].y), 180);
    }

    // Through the platform a double click arrives as press, release, double
    // click, release; the double click is the second press and counts as one.
    void doubleClickAddsTwoIdenticalPoints() {
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        ButtonEventLog log;
        draw.Image1->installEventFilter(&log);
        QTest::mouseDClick(draw.Image1, Qt::LeftButton, {}, QPoint(300, 200));
        draw.Image1->removeEventFilter(&log);

        QCOMPARE(log.events, QList<QEvent::Type>({QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}));
        QCOMPARE(graph.PointCount, 2);
        QVERIFY(graph.Points[0] == graph.Points[1]);
        QCOMPARE(graph.ScreenX(graph.Points[0].x), 300);
        QCOMPARE(graph.ScreenY(graph.Points[0].y), 200);
    }

    // Clear forgets the points (the stored entries stay but count no more):
    // the next press is the first point again.
    void clearStartsThePointsAnew() {
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(200, 120));
        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(300, 140));
        QCOMPARE(graph.PointCount, 3);
        const lagrange::WorldPoint second = graph.Points[1];

        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QCOMPARE(graph.PointCount, 0);

        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(400, 400));
        QCOMPARE(graph.PointCount, 1);
        QCOMPARE(graph.ScreenX(graph.Points[0].x), 400);
        QCOMPARE(graph.ScreenY(graph.Points[0].y), 400);
        QVERIFY(graph.Points[1] == second);
        QCOMPARE(draw.Drawing().Image().Pixel(400, 400), kMark);
        QCOMPARE(draw.Drawing().Image().Pixel(100, 100), kBackground);
    }

    // There is room for 801 points; a press beyond that records nothing and
    // leaves the picture alone.
    void pressBeyondCapacityIsIgnored() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QPoint last;
        for (int i = 0; i < 801; ++i) {
            last = QPoint(20 + i % 450, 20 + 20 * (i / 450));
            QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, last);
        }
        QCOMPARE(graph.PointCount, 801);
        QCOMPARE(graph.ScreenX(graph.Points[800].x), last.x());
        QCOMPARE(graph.ScreenY(graph.Points[800].y), last.y());
        const auto points = graph.Points;
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(400, 400));

        QCOMPARE(graph.PointCount, 801);
        QVERIFY(graph.Points == points);
        QVERIFY(wintest::ImageBytes(graph) == before);
        QCOMPARE(dialogs.Count(), 0);
    }
};

QTEST_MAIN(PointEntryWindowsTest)
#include "point_entry_windows_test.moc"
