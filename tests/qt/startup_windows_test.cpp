// The two windows as the program opens them: order, captions, placement,
// panel controls, and the start-up picture in the drawing window's image.
#define QTEST_QPA_MOUSE_HANDLING  // mouse input takes the platform's own path
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "program_under_test.h"
#include "image_checks.h"
#include "start_picture.h"

using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

namespace {

// Notes which top-level windows are shown, in order, counting each once.
class ShowOrder : public QObject {
public:
    // Qualified class names of top-level widgets, in the order of their first Show event. A window
    // shown again is not added a second time, so later hide and show cycles leave the recorded
    // order alone.
    QStringList windows;

protected:
    // Installed on qApp, this filter sees every object's events. It only records them and returns
    // false, so each Show event still reaches its widget.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget != nullptr && widget->isWindow()) {
                // metaObject()->className() gives the namespace-qualified name, such as
                // "lagrange::ui::TDraw2D", which is the form compared in
                // drawingWindowOpensFirstThenPanelBecomesActive.
                const QString name = QString::fromLatin1(widget->metaObject()->className());
                if (!windows.contains(name)) windows.append(name);
            }
        }
        return false;
    }
};

// Ticks of the horizontal axis stand at columns 50 .. 400 (values -4 .. 3),
// those of the vertical axis at these rows (values -5 .. 4).
constexpr int kVerticalTickRows[] = {458, 417, 375, 333, 292, 250, 208, 167, 125, 83};

// The axis lines and the tick segments (7 pixels long, centred on the axis).
wintest::PixelSet AxisAndTickPixels() {
    // The horizontal axis covers row 250 across all 500 columns. The vertical axis covers column
    // 250 from row 1 down, and row 0 is left out to match the background check in
    // startPictureAxesAndTicks.
    wintest::PixelSet pixels;
    for (int x = 0; x < 500; ++x) pixels.insert({x, 250});
    for (int y = 1; y < 500; ++y) pixels.insert({250, y});
    // The columns are 50, 100, ..., 400, eight ticks. Each spans rows 247 to 252 across the
    // horizontal axis.
    for (int sx = 50; sx <= 400; sx += 50) {
        for (int y = 247; y <= 252; ++y) pixels.insert({sx, y});
    }
    // Each of the ten rows gets a segment from column 247 to 252 across the vertical axis.
    for (int sy : kVerticalTickRows) {
        for (int x = 247; x <= 252; ++x) pixels.insert({x, sy});
    }
    return pixels;
}

}  // namespace

class StartupWindowsTest : public QObject {
    Q_OBJECT

private:
    // Start() hands back the running program's control panel, and cleanup() stops it again. So
    // every test function, and every data row, begins with freshly opened windows.
    wintest::ProgramUnderTest program_;

    TControl_Panel& Start() { return program_.Start(); }
    // Geometry and on-screen checks depend on the platform having mapped both windows. Otherwise
    // positions and painted pixels may not have settled yet.
    static void WaitUntilShown(TControl_Panel& panel) {
        QVERIFY(QTest::qWaitForWindowExposed(panel.Draw2D.get()));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }

private slots:
    void initTestCase() {
        // As in the program: the drawing window decides when the loop ends.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // This runs after each test function and after each data row of panelButtons.
    void cleanup() { program_.Stop(); }

    void drawingWindowOpensFirstThenPanelBecomesActive() {
        // The filter is installed only around Start(), so it counts just the windows shown during
        // start-up. It is removed before `order` goes out of scope.
        ShowOrder order;
        qApp->installEventFilter(&order);
        TControl_Panel& panel = Start();
        qApp->removeEventFilter(&order);

        QCOMPARE(order.windows,
                 QStringList({QStringLiteral("lagrange::ui::TDraw2D"), QStringLiteral("lagrange::ui::TControl_Panel")}));
        QVERIFY(panel.Draw2D->isVisible());
        QVERIFY(panel.isVisible());
        // Activation arrives from the platform asynchronously, so the check is retried rather than
        // done once.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&panel));
        QCOMPARE(panel.Drawing().PointCount, 0);
    }

    void captionsAndPlacement() {
        TControl_Panel& panel = Start();
        WaitUntilShown(panel);
        TDraw2D& draw = *panel.Draw2D;

        QCOMPARE(panel.windowTitle(), QStringLiteral("Control Panel"));
        QCOMPARE(draw.windowTitle(), QStringLiteral("Interpolation"));

        // pos() is where the window's frame goes.
        QCOMPARE(panel.pos(), QPoint(5, 83));
        // pos() and frameGeometry() are both compared, so a frame placed away from pos() would
        // fail too.
        QCOMPARE(draw.pos(), QPoint(311, 91));
        QCOMPARE(panel.frameGeometry().topLeft(), QPoint(5, 83));
        QCOMPARE(draw.frameGeometry().topLeft(), QPoint(311, 91));

        // The image fills the client area exactly: 500 x 500 at its top-left corner.
        QCOMPARE(draw.size(), QSize(500, 500));
        QCOMPARE(draw.Image1->size(), QSize(500, 500));
        // The image's (0, 0) maps onto the window's (0, 0), so image and client coordinates are
        // the same with no offset.
        QCOMPARE(draw.Image1->mapTo(&draw, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(draw.Drawing().Image().Width(), 500);
        QCOMPARE(draw.Drawing().Image().Height(), 500);
    }

    // `button` selects Button1..Button3: Draw is Button2, Clear Button1 and Exit Button3. The
    // geometry is in panel coordinates.
    void panelButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Draw") << 2 << QStringLiteral("Draw") << QRect(7, 7, 59, 26);
        QTest::newRow("Clear") << 1 << QStringLiteral("Clear") << QRect(72, 7, 60, 26);
        QTest::newRow("Exit") << 3 << QStringLiteral("Exit") << QRect(137, 7, 65, 26);
    }

    void panelButtons() {
        QFETCH(int, button);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        TControl_Panel& panel = Start();
        // Slot 0 is nullptr, so the row numbers 1 to 3 index Button1 to Button3 directly.
        QPushButton* const buttons[] = {nullptr, panel.Button1, panel.Button2, panel.Button3};
        QPushButton* const target = buttons[button];
        QVERIFY(target != nullptr);
        QCOMPARE(target->parentWidget(), static_cast<QWidget*>(&panel));
        QCOMPARE(target->text(), caption);
        QCOMPARE(target->geometry(), geometry);
        QVERIFY(target->isVisible());
    }

    void staticTextShowsItsWholeCaption() {
        TControl_Panel& panel = Start();
        QCOMPARE(panel.StaticText1->text(), QStringLiteral("Set Points by Mouse"));
        QCOMPARE(panel.StaticText1->pos(), QPoint(26, 46));
        QVERIFY(panel.StaticText1->isVisible());
        // A width below the size hint means the label is narrower than its text needs in the
        // current font.
        QVERIFY2(panel.StaticText1->width() >= panel.StaticText1->sizeHint().width(), "the caption is cut");
    }

    // Focus starts on Button1 (Clear). Tab moves it to Button2 (Draw), then Button3 (Exit), then
    // wraps back to Button1.
    void tabGoesClearDrawExit() {
        TControl_Panel& panel = Start();
        // focusWidget() reports the panel's button only once the panel is the active window, so
        // the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel.Button1));
        QTest::keyClick(&panel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel.Button2));
        QTest::keyClick(&panel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel.Button3));
        QTest::keyClick(&panel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel.Button1));
    }

    void imageHasCrossHairCursor() {
        TControl_Panel& panel = Start();
        QCOMPARE(panel.Draw2D->Image1->cursor().shape(), Qt::CrossCursor);
    }

    void startPictureAxesAndTicks() {
        TControl_Panel& panel = Start();
        const lagrange::PaletteImage& image = panel.Drawing().Image();
        // If red shared index 255 with the background these checks use, axes and background could
        // not be told apart.
        const std::uint8_t red = wintest::RedIndex();
        QVERIFY(red != 255);

        // 255 is the background index here; the corner (0, 0) lies on neither axis.
        QCOMPARE(int(image.Pixel(0, 0)), 255);
        for (int x = 0; x < 500; ++x) QVERIFY2(image.Pixel(x, 250) == red, qPrintable(QStringLiteral("column %1 of row 250").arg(x)));
        for (int y = 1; y < 500; ++y) QVERIFY2(image.Pixel(250, y) == red, qPrintable(QStringLiteral("row %1 of column 250").arg(y)));
        QCOMPARE(int(image.Pixel(250, 0)), 255);  // the vertical axis stops short of its far end
        for (const auto& [x, y] : AxisAndTickPixels()) {
            QVERIFY2(image.Pixel(x, y) == red, qPrintable(QStringLiteral("tick pixel (%1,%2)").arg(x).arg(y)));
        }
        // Tick segments are seven pixels: nothing above row 247 or below row 252 at a tick column.
        QCOMPARE(int(image.Pixel(50, 246)), 255);
        QCOMPARE(int(image.Pixel(50, 253)), 255);
        QCOMPARE(int(image.Pixel(246, 458)), 255);
        QCOMPARE(int(image.Pixel(253, 458)), 255);

        // After the start-up drawing every pixel is background or red. Marks or curve pixels of
        // any other index would fail here.
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                const std::uint8_t index = image.Pixel(x, y);
                QVERIFY2(index == 255 || index == red,
                         qPrintable(QStringLiteral("pixel (%1,%2) holds index %3").arg(x).arg(y).arg(index)));
            }
        }
    }

    // The labels are the core's own: the window's image is, byte for byte,
    // the start picture the core draws without any window.
    void startPictureIsTheCoresPicture() {
        // The reference picture is built by the core alone: size, background fill, start window,
        // then axes with their labels.
        TControl_Panel& panel = Start();
        lagrange::Graph2D core;
        core.SetImageSize(lagrange::kImageWidth, lagrange::kImageHeight);
        core.FillImage(lagrange::kBackgroundIndex);
        lagrange::SetStartWindow(core);
        lagrange::DrawAxes(core);
        const std::vector<std::uint8_t> expected = wintest::ImageBytes(core);
        const std::vector<std::uint8_t> shown = wintest::ImageBytes(panel.Drawing());
        // Sizes are compared first, so std::mismatch below cannot read past the end of `expected`.
        QCOMPARE(shown.size(), expected.size());
        // The index of the first differing byte gives the pixel as (i % 500, i / 500). For
        // example, i = 125250 is pixel (250, 250).
        const auto first = std::mismatch(shown.begin(), shown.end(), expected.begin());
        if (first.first != shown.end()) {
            const auto i = first.first - shown.begin();
            QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) holds index %3, the core's %4")
                                 .arg(i % 500)
                                 .arg(i / 500)
                                 .arg(*first.first)
                                 .arg(*first.second)));
        }
        // The labels are there: red beyond the axes and ticks.
        const wintest::PixelSet axes = AxisAndTickPixels();
        // Red pixels outside the axis and tick set can only be label ink. More than 100 of them
        // shows the labels were drawn.
        int labelInk = 0;
        const lagrange::PaletteImage& image = panel.Drawing().Image();
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                if (image.Pixel(x, y) == wintest::RedIndex() && axes.count({x, y}) == 0) ++labelInk;
            }
        }
        QVERIFY2(labelInk > 100, qPrintable(QStringLiteral("only %1 label pixels").arg(labelInk)));
    }

    void startPictureIsOnScreen() {
        TControl_Panel& panel = Start();
        WaitUntilShown(panel);
        // The check is retried until the painted window matches the image. The mismatch text is
        // computed again only to report a failure.
        QTRY_VERIFY2(wintest::ScreenMismatch(*panel.Draw2D).isEmpty(),
                     qPrintable(wintest::ScreenMismatch(*panel.Draw2D)));
    }

    void clearRightAfterStartUpGivesTheSamePicture() {
        // Counts message boxes opened while it lives; Clear must open none.
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        WaitUntilShown(panel);
        const std::vector<std::uint8_t> start = wintest::ImageBytes(panel.Drawing());
        // Button1 is Clear. Right after start-up it must leave the image bytes unchanged.
        QTest::mouseClick(panel.Button1, Qt::LeftButton);
        QVERIFY(wintest::ImageBytes(panel.Drawing()) == start);
        QCOMPARE(panel.Drawing().PointCount, 0);
        QCOMPARE(dialogs.Count(), 0);
    }

    // Clear after marks and a curve: the start-up picture again, and the
    // screen catches up through the event loop without any further call.
    void clearAfterPointsAndCurveRestoresThePicture() {
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = Start();
        WaitUntilShown(panel);
        TDraw2D& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        const std::vector<std::uint8_t> start = wintest::ImageBytes(graph);
        // The two presses sit in different columns (100 and 300), so Draw has distinct x values
        // and raises no fault box.
        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(100, 300));
        QTest::mouseClick(draw.Image1, Qt::LeftButton, {}, QPoint(300, 120));
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QCOMPARE(dialogs.Count(), 0);
        QVERIFY(wintest::ImageBytes(graph) != start);
        // The screen must show the marks and curve before clearing, so the later screen check
        // proves the cleared picture really reached the screen.
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());

        // This is called on the program directly rather than through the button. Only the event
        // loop, driven by QTRY, brings the screen up to date.
        panel.Program().ClearImage();
        QVERIFY(wintest::ImageBytes(graph) == start);
        QCOMPARE(graph.PointCount, 0);
        QTRY_VERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
    }
};

// Creates the QApplication and runs each private slot. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(StartupWindowsTest)
#include "startup_windows_test.moc"
