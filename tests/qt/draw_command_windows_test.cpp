// The Draw command through the real windows: points pressed on the image, a
// click on Draw, and the curve's pixels in the image.
#define QTEST_QPA_MOUSE_HANDLING  // mouse input takes the platform's own path
#include <QApplication>
#include <QtTest>
#include <cmath>
#include <memory>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "program_under_test.h"
#include "image_checks.h"
#include "mouse_input.h"

using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

namespace {

constexpr std::uint8_t kCurve = 61;  // palette index of the curve
constexpr int kSamples = 200;

// The polynomial through the first n points at x, straight from the Lagrange
// form in long double, and the sum of the magnitudes of its terms (a measure
// for how much rounding the six-byte evaluation may collect).
struct Reference {
    long double value = 0;
    long double scale = 0;
};
Reference LagrangeReference(const lagrange::Graph2D& draw, int n, double x) {
    Reference result;
    for (int i = 0; i < n; ++i) {
        long double basis = 1;
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            basis *= (static_cast<long double>(x) - draw.Points[j].x) /
                     (static_cast<long double>(draw.Points[i].x) - draw.Points[j].x);
        }
        const long double term = basis * draw.Points[i].y;
        result.value += term;
        result.scale += std::fabs(term);
    }
    return result;
}

bool SampleInside(const lagrange::Graph2D& draw, int j) {
    const int x = draw.ScreenX(draw.Curve[j].x);
    const int y = draw.ScreenY(draw.Curve[j].y);
    return x >= 0 && x < 500 && y >= 0 && y < 500;
}

}  // namespace

class DrawCommandWindowsTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

    TControl_Panel& Start() { return program_.Start(); }

    static void Press(TDraw2D& draw, const QList<QPoint>& pixels) {
        for (const QPoint& pixel : pixels) wintest::ClickAt(draw.Image1, pixel);
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    // The 200 abscissae are accumulated from the left edge, so they drift a
    // little and stop one step short of the right edge.
    void sampleAbscissae() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        Press(draw, {QPoint(250, 150)});
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QCOMPARE(dialogs.Count(), 0);

        QVERIFY(graph.Step == 0.05);
        QVERIFY(graph.Curve[0].x == -5.0);
        QVERIFY2(graph.Curve[100].x == -9.395262345890387e-15, qPrintable(QString::number(graph.Curve[100].x, 'g', 17)));
        QVERIFY2(graph.Curve[199].x == 4.9499999999999815, qPrintable(QString::number(graph.Curve[199].x, 'g', 17)));
        const int firstColumns[] = {0, 2, 5, 7, 10, 12};
        for (int j = 0; j < 6; ++j) QCOMPARE(graph.ScreenX(graph.Curve[j].x), firstColumns[j]);
        QCOMPARE(graph.ScreenX(graph.Curve[197].x), 492);
        QCOMPARE(graph.ScreenX(graph.Curve[198].x), 495);
        QCOMPARE(graph.ScreenX(graph.Curve[199].x), 497);
    }

    void drawsPolylineOfSamples_data() {
        QTest::addColumn<QList<QPoint>>("presses");
        QTest::addColumn<bool>("leavesImage");
        QTest::newRow("one point: a level line") << QList<QPoint>{{250, 150}} << false;
        QTest::newRow("two points: a straight line") << QList<QPoint>{{100, 300}, {400, 200}} << false;
        QTest::newRow("two unmarked corner points") << QList<QPoint>{{0, 0}, {499, 499}} << false;
        QTest::newRow("parabola leaving at the top")
            << QList<QPoint>{{150, 250}, {250, 350}, {350, 250}} << true;
        QTest::newRow("six points, leaving at both sides")
            << QList<QPoint>{{60, 200}, {140, 300}, {220, 150}, {300, 320}, {380, 180}, {460, 260}} << true;
        QTest::newRow("points given right to left")
            << QList<QPoint>{{420, 260}, {330, 120}, {170, 380}, {80, 240}} << true;
    }

    // The curve is the polyline of the samples in index 61: every segment
    // between two samples inside the image is drawn, segments with an end
    // outside are left out, and no other byte changes. Drawing again with the
    // same points changes nothing.
    void drawsPolylineOfSamples() {
        QFETCH(QList<QPoint>, presses);
        QFETCH(bool, leavesImage);
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        Press(draw, presses);
        const int n = static_cast<int>(presses.size());
        QCOMPARE(graph.PointCount, n);
        const auto points = graph.Points;
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QCOMPARE(dialogs.Count(), 0);

        // The samples follow the polynomial through the points, within six-byte rounding.
        for (int j = 0; j < kSamples; ++j) {
            const Reference reference = LagrangeReference(graph, n, graph.Curve[j].x);
            const long double error = std::fabs(graph.Curve[j].y - reference.value);
            QVERIFY2(error <= 1e-9L * (1 + reference.scale),
                     qPrintable(QStringLiteral("sample %1: %2 instead of %3")
                                    .arg(j)
                                    .arg(graph.Curve[j].y, 0, 'g', 17)
                                    .arg(static_cast<double>(reference.value), 0, 'g', 17)));
        }
        bool someOutside = false;
        for (int j = 0; j < kSamples; ++j) someOutside = someOutside || !SampleInside(graph, j);
        QCOMPARE(someOutside, leavesImage);

        const auto changed = wintest::ChangedPixels(before, graph);
        const wintest::PixelSet expected = wintest::ExpectedPolyline(graph, kSamples);
        QVERIFY(!expected.empty());
        QVERIFY(wintest::Values(changed) == std::set<std::uint8_t>{kCurve});
        const wintest::PixelSet drawn = wintest::Keys(changed);
        for (const auto& [x, y] : expected) {
            QVERIFY2(drawn.count({x, y}) != 0, qPrintable(QStringLiteral("(%1,%2) is not on the curve").arg(x).arg(y)));
        }
        for (const auto& [x, y] : drawn) {
            QVERIFY2(expected.count({x, y}) != 0, qPrintable(QStringLiteral("(%1,%2) is off the curve").arg(x).arg(y)));
        }
        QCOMPARE(graph.PointCount, n);
        QVERIFY(graph.Points == points);

        const std::vector<std::uint8_t> afterFirst = wintest::ImageBytes(graph);
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QVERIFY(wintest::ImageBytes(graph) == afterFirst);
        QCOMPARE(dialogs.Count(), 0);
    }

    // The curve is on the screen when the command returns.
    void curveIsShownAtOnce() {
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        Press(draw, {QPoint(100, 300), QPoint(250, 150), QPoint(400, 300)});
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

        panel.Button2->click();  // runs the command; no event is processed after it

        QVERIFY(wintest::ImageBytes(graph) != before);
        QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
    }

    void noPointsShowsMessage_data() {
        QTest::addColumn<QList<QPoint>>("earlierPresses");
        QTest::newRow("right after start-up") << QList<QPoint>{};
        QTest::newRow("after Clear, old points still stored") << QList<QPoint>{{120, 300}, {260, 100}, {380, 330}};
    }

    // Draw with no points: "Set Points by Mouse!" in an error box with a single
    // OK (which also answers Enter and Esc), and nothing else happens. Points
    // from before a Clear do not count, although they are still stored.
    void noPointsShowsMessage() {
        QFETCH(QList<QPoint>, earlierPresses);
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        if (!earlierPresses.isEmpty()) {
            Press(draw, earlierPresses);
            QTest::mouseClick(panel.Button2, Qt::LeftButton);
            QTest::mouseClick(panel.Button1, Qt::LeftButton);
            QCOMPARE(dialogs.Count(), 0);
            QCOMPARE(graph.PointCount, 0);
            QCOMPARE(graph.ScreenX(graph.Points[0].x), earlierPresses[0].x());
        }
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);
        const auto points = graph.Points;
        const auto curve = graph.Curve;

        QTest::mouseClick(panel.Button2, Qt::LeftButton);

        QCOMPARE(dialogs.Count(), 1);
        const wintest::SeenDialog& box = dialogs.Seen().front();
        QCOMPARE(box.caption, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Set Points by Mouse!"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QVERIFY(box.okIsDefault);
        QVERIFY(box.okIsEscape);
        QVERIFY(!box.hasParent);  // centred on the screen, not on a window

        QVERIFY(wintest::ImageBytes(graph) == before);
        QCOMPARE(graph.PointCount, 0);
        QVERIFY(graph.Points == points);
        QVERIFY(graph.Curve == curve);
        QVERIFY(panel.isVisible());
        QVERIFY(draw.isVisible());
    }
};

QTEST_MAIN(DrawCommandWindowsTest)
#include "draw_command_windows_test.moc"
