// Floating-point faults during a command: the error report, what it leaves
// behind, and that the program carries on.
#define QTEST_QPA_MOUSE_HANDLING  // presses go through the platform's own path, double clicks included
#include <QApplication>
#include <QtTest>
#include <memory>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "program_under_test.h"
#include "fp_error.h"
#include "image_checks.h"
#include "mouse_input.h"

using lagrange::FloatingPointError;
using lagrange::FloatingPointFault;
using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

Q_DECLARE_METATYPE(lagrange::FloatingPointFault)

namespace {

constexpr std::uint8_t kCurve = 61;

void ExpectErrorReport(const wintest::DialogRecorder& dialogs, const QString& text) {
    QCOMPARE(dialogs.Count(), 1);
    const wintest::SeenDialog& box = dialogs.Seen().front();
    QCOMPARE(box.caption, QStringLiteral("Lagrange Interpolation"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

}  // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

    TControl_Panel& Start() { return program_.Start(); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    void drawWithEqualAbscissaeReportsFault_data() {
        QTest::addColumn<QList<QPoint>>("clicks");
        QTest::addColumn<QList<QPoint>>("doubleClicks");
        QTest::addColumn<QString>("text");
        QTest::newRow("two presses in one column")
            << QList<QPoint>{{251, 100}, {251, 300}} << QList<QPoint>{} << QStringLiteral("Floating point division by zero.");
        QTest::newRow("double click") << QList<QPoint>{} << QList<QPoint>{{251, 200}}
                                      << QStringLiteral("Floating point division by zero.");
        QTest::newRow("double click among other points")
            << QList<QPoint>{{100, 300}, {400, 150}} << QList<QPoint>{{300, 220}}
            << QStringLiteral("Floating point division by zero.");
        // The first sample lies at the left edge, in column 0 itself: there the
        // dividend is zero as well.
        QTest::newRow("two presses in the first sample's column")
            << QList<QPoint>{{0, 100}, {0, 300}} << QList<QPoint>{} << QStringLiteral("Invalid floating point operation.");
    }

    // Two nodes with the same x: the report appears, nothing is drawn, the
    // points stay, and the program goes on taking points and drawing.
    void drawWithEqualAbscissaeReportsFault() {
        QFETCH(QList<QPoint>, clicks);
        QFETCH(QList<QPoint>, doubleClicks);
        QFETCH(QString, text);
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        {
            wintest::DialogRecorder dialogs;
            for (const QPoint& pixel : clicks) wintest::ClickAt(draw.Image1, pixel);
            for (const QPoint& pixel : doubleClicks) QTest::mouseDClick(draw.Image1, Qt::LeftButton, {}, pixel);
            const int n = static_cast<int>(clicks.size() + 2 * doubleClicks.size());
            QCOMPARE(graph.PointCount, n);
            const auto points = graph.Points;
            const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

            QTest::mouseClick(panel.Button2, Qt::LeftButton);

            ExpectErrorReport(dialogs, text);
            QVERIFY(wintest::ImageBytes(graph) == before);
            QCOMPARE(graph.PointCount, n);
            QVERIFY(graph.Points == points);

            QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(420, 420));
            QCOMPARE(graph.PointCount, n + 1);
            QCOMPARE(dialogs.Count(), 1);
        }
        QVERIFY(panel.isVisible());
        QVERIFY(draw.isVisible());

        wintest::DialogRecorder dialogs;
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        wintest::ClickAt(draw.Image1, QPoint(100, 350));
        wintest::ClickAt(draw.Image1, QPoint(400, 150));
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QCOMPARE(dialogs.Count(), 0);
        const auto changed = wintest::ChangedPixels(before, graph);
        QVERIFY(!changed.empty());
        QVERIFY(wintest::Keys(changed) == wintest::ExpectedPolyline(graph, 200));
        QVERIFY(wintest::Values(changed) == std::set<std::uint8_t>{kCurve});
    }

    // Six points close together on the left: the polynomial shoots up towards
    // the right edge until a sample's pixel row no longer fits an integer.
    // Drawing stops there with the report; the segments before it stay.
    void faultPartWayThroughCurveKeepsDrawnSegments() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        for (int k = 0; k < 6; ++k) wintest::ClickAt(draw.Image1, QPoint(20 + 10 * k, k % 2 == 0 ? 350 : 150));
        const auto points = graph.Points;
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

        QTest::mouseClick(panel.Button2, Qt::LeftButton);

        ExpectErrorReport(dialogs, QStringLiteral("Invalid floating point operation."));
        int usable = 0;
        const wintest::PixelSet expected = wintest::ExpectedPolyline(graph, 200, &usable);
        QVERIFY2(usable > 1 && usable < 200, qPrintable(QStringLiteral("%1 usable samples").arg(usable)));
        QVERIFY(!expected.empty());
        const auto changed = wintest::ChangedPixels(before, graph);
        QVERIFY(wintest::Keys(changed) == expected);
        QVERIFY(wintest::Values(changed) == std::set<std::uint8_t>{kCurve});
        QCOMPARE(graph.PointCount, 6);
        QVERIFY(graph.Points == points);

        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(graph.PointCount, 7);
        QCOMPARE(dialogs.Count(), 1);
    }

    // The segments written before the fault reach the screen as soon as the
    // report is closed, and a press afterwards (outside the mark margin, so it
    // draws nothing) leaves the screen showing the image pixel for pixel.
    void cutShortCurveIsShownOnceReportIsClosed() {
        TControl_Panel& panel = Start();
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        for (const QPoint& pixel : wintest::kCrowdedPresses) wintest::SendClick(draw.Image1, pixel);
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());
        const std::vector<std::uint8_t> before = wintest::ImageBytes(graph);

        wintest::DialogRecorder dialogs;
        panel.Button2->click();  // runs Draw and its report; no event is processed after it

        ExpectErrorReport(dialogs, QStringLiteral("Invalid floating point operation."));
        int usable = 0;
        const wintest::PixelSet expected = wintest::ExpectedPolyline(graph, 200, &usable);
        QVERIFY2(usable > 1 && usable < 200, qPrintable(QStringLiteral("%1 usable samples").arg(usable)));
        const auto changed = wintest::ChangedPixels(before, graph);
        QVERIFY(!changed.empty());
        QVERIFY(wintest::Keys(changed) == expected);
        QVERIFY(wintest::Values(changed) == std::set<std::uint8_t>{kCurve});
        QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));

        wintest::SendClick(draw.Image1, QPoint(499, 499));
        QCOMPARE(graph.PointCount, 7);
        QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
        QCOMPARE(dialogs.Count(), 1);
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
