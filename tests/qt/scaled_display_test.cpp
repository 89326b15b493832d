// The drawing on a scaled (high-DPI) display: every image pixel becomes a
// sharp block of a whole number of device pixels, the whole part of the
// display's scale on a screen with room for it (1 at 1.5), and a press
// anywhere on a block records the image pixel the block shows. The test runs
// once per scale factor (QT_SCALE_FACTOR, set by ctest: 1, 1.5, 2 and 3; 2
// when run by hand) on a 3840 x 2160 screen.
//
// Presses go in as the platform hands them over: at a device pixel, divided by
// the scale into logical pixels, fraction and all.
#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "graph2d.h"
#include "image_checks.h"
#include "program_under_test.h"

using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

namespace {

double Scale() {
    return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
}

// Device pixels per image pixel on this test's screen, which has room for
// every scale it runs at.
int BlockSize() {
    return std::max(1, static_cast<int>(Scale()));
}

// The device pixels showing image pixel `pixel` along one axis.
QList<int> Block(int pixel) {
    QList<int> devices;
    for (int device = pixel * BlockSize(); device < (pixel + 1) * BlockSize(); ++device) devices.append(device);
    return devices;
}

// The last device pixel of the image's blocks along an axis of `count` pixels.
int LastDevicePixel(int count) {
    return count * BlockSize() - 1;
}

// A press and release of the left button on device pixel `device` of the
// drawing, through the platform's path (QTest's own functions take whole
// logical pixels only). Each press comes long after the one before, so no
// two make a double click.
void PressDevicePixel(TDraw2D& draw, QPoint device) {
    static int timestamp = 0;
    timestamp += 10000;
    QWindow* window = draw.windowHandle();
    const QPointF local = QPointF(draw.Image1->mapTo(&draw, QPoint(0, 0))) + QPointF(device) / Scale();
    const QPointF global = window->mapToGlobal(local);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, timestamp);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        timestamp + 1);
}

}  // namespace

class ScaledDisplayTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY2(Scale() > 0, "QT_SCALE_FACTOR is not a number");
    }

    void cleanup() { program_.Stop(); }

    // The start-up picture: every device pixel has the exact colour of the
    // image pixel whose block holds it, nothing blended at the edges.
    void imagePixelsStaySharpBlocks() {
        TControl_Panel& panel = program_.Start();
        TDraw2D& draw = *panel.Draw2D;
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QCOMPARE(draw.devicePixelRatioF(), Scale());
        QCOMPARE(draw.Scale(), BlockSize());
        QTRY_VERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
        // The window is sized in logical pixels: at a fractional scale it may
        // be a device pixel wider and higher than the blocks, and that pixel
        // is white.
        const QImage shown = wintest::ShownPicture(draw);
        const int blocks = LastDevicePixel(500) + 1;
        QVERIFY2(shown.width() >= blocks && shown.width() < blocks + Scale(), qPrintable(QString::number(shown.width())));
        QVERIFY2(shown.height() >= blocks && shown.height() < blocks + Scale(),
                 qPrintable(QString::number(shown.height())));
        for (int d = 0; d < blocks; ++d) {
            for (int beyond = blocks; beyond < shown.width(); ++beyond) QCOMPARE(shown.pixel(beyond, d), qRgb(255, 255, 255));
            for (int beyond = blocks; beyond < shown.height(); ++beyond) QCOMPARE(shown.pixel(d, beyond), qRgb(255, 255, 255));
        }
    }

    void pressRecordsTheImagePixelOfItsBlock_data() {
        QTest::addColumn<QPoint>("device");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("marked");
        const QList<int> columns = Block(350);
        const QList<int> rows = Block(200);
        QTest::newRow("block's top-left") << QPoint(columns.first(), rows.first()) << QPoint(350, 200) << true;
        QTest::newRow("block's top-right") << QPoint(columns.last(), rows.first()) << QPoint(350, 200) << true;
        QTest::newRow("block's bottom-left") << QPoint(columns.first(), rows.last()) << QPoint(350, 200) << true;
        QTest::newRow("block's bottom-right") << QPoint(columns.last(), rows.last()) << QPoint(350, 200) << true;
        // Within 10 pixels of the edge: a point, but no mark.
        const int last = LastDevicePixel(500);
        QTest::newRow("last column") << QPoint(last, rows.last()) << QPoint(499, 200) << false;
        QTest::newRow("last row") << QPoint(columns.last(), last) << QPoint(350, 499) << false;
        QTest::newRow("last column and row") << QPoint(last, last) << QPoint(499, 499) << false;
    }

    // The point is the image pixel the pressed block shows, and so is the
    // mark's centre; the screen shows the mark block by block, the pressed
    // device pixel in the mark's colour.
    void pressRecordsTheImagePixelOfItsBlock() {
        QFETCH(QPoint, device);
        QFETCH(QPoint, pixel);
        QFETCH(bool, marked);
        wintest::DialogRecorder dialogs;
        TControl_Panel& panel = program_.Start();
        TDraw2D& draw = *panel.Draw2D;
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());
        const std::vector<std::uint8_t> before = wintest::ImageBytes(panel.Drawing());

        PressDevicePixel(draw, device);

        QCOMPARE(panel.Drawing().PointCount, 1);
        QCOMPARE(panel.Drawing().Points[0].x, panel.Drawing().WorldX(pixel.x()));
        QCOMPARE(panel.Drawing().Points[0].y, panel.Drawing().WorldY(pixel.y()));
        const auto changed = wintest::ChangedPixels(before, panel.Drawing());
        if (marked) {
            QVERIFY(wintest::Keys(changed) == wintest::PlusPixels(pixel.x(), pixel.y(), 10));
            QVERIFY(wintest::Values(changed) == std::set<std::uint8_t>{lagrange::kMarkIndex});
            const lagrange::Rgb mark = panel.Drawing().Image().Palette()[lagrange::kMarkIndex];
            QCOMPARE(wintest::ShownPicture(draw).pixel(device), qRgb(mark.r, mark.g, mark.b));
        } else {
            QCOMPARE(changed.size(), std::size_t{0});
        }
        QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));

        // One point is enough for Draw: it draws rather than ask for points.
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        QCOMPARE(dialogs.Count(), 0);
    }

    // The keyboard cursor at any scale: a white ring and a black ring, each as
    // thick as a whole block, around every device pixel of its image pixel's
    // block, which itself still shows the image.
    // It is painted over the picture, never into the bitmap, and goes with
    // the focus.
    void keyboardCursorFramesTheWholeBlock() {
        TControl_Panel& panel = program_.Start();
        TDraw2D& draw = *panel.Draw2D;
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());
        const std::vector<std::uint8_t> before = wintest::ImageBytes(panel.Drawing());

        draw.Image1->TakeFocusByKey();
        QTRY_VERIFY(draw.Image1->hasFocus());
        QTest::keyClick(draw.windowHandle(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(draw.windowHandle(), Qt::Key_Up);
        const QPoint pixel(260, 249);
        QCOMPARE(panel.Program().CursorAt(), (lagrange::PixelPoint{pixel.x(), pixel.y()}));

        const int ring = BlockSize();
        const QList<int> columns = Block(pixel.x());
        const QList<int> rows = Block(pixel.y());
        const QPoint origin = draw.Image1->mapTo(&draw, QPoint(0, 0)) * Scale();
        const lagrange::PaletteImage& image = panel.Drawing().Image();
        QTRY_COMPARE(wintest::ShownPicture(draw).pixel(origin + QPoint(columns.first() - 1, rows.first())),
                     qRgb(255, 255, 255));
        const QImage shown = wintest::ShownPicture(draw);
        for (int dy = rows.first() - 3 * ring; dy <= rows.last() + 3 * ring; ++dy) {
            for (int dx = columns.first() - 3 * ring; dx <= columns.last() + 3 * ring; ++dx) {
                const int away = std::max({columns.first() - dx, dx - columns.last(), rows.first() - dy,
                                           dy - rows.last(), 0});
                const int x = dx / BlockSize();
                const int y = dy / BlockSize();
                const lagrange::Rgb colour = image.Palette()[image.Pixel(x, y)];
                QRgb want = qRgb(colour.r, colour.g, colour.b);
                if (away >= 1 && away <= ring) want = qRgb(255, 255, 255);
                if (away > ring && away <= 2 * ring) want = qRgb(0, 0, 0);
                QVERIFY2(shown.pixel(origin + QPoint(dx, dy)) == want,
                         qPrintable(QStringLiteral("device pixel (%1,%2), %3 from the block").arg(dx).arg(dy).arg(away)));
            }
        }
        QVERIFY(wintest::ImageBytes(panel.Drawing()) == before);

        panel.activateWindow();
        QTRY_VERIFY(!draw.Image1->hasFocus());
        QTRY_VERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
    }

    // Marks at odd and even pixels, each repainted on its own: at a
    // fractional scale the blocks at the edges of a repaint differ in width,
    // and the repaint must still reach every device pixel of them.
    void everyMarkIsShownWhole() {
        TControl_Panel& panel = program_.Start();
        TDraw2D& draw = *panel.Draw2D;
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        QTRY_VERIFY(wintest::ScreenMismatch(draw).isEmpty());
        for (int k = 0; k < 6; ++k) {
            const QPoint pixel(100 + 21 * k, 120 + 13 * k);
            PressDevicePixel(draw, QPoint(Block(pixel.x()).last(), Block(pixel.y()).first()));
            QCOMPARE(panel.Drawing().PointCount, k + 1);
            QCOMPARE(panel.Drawing().Image().Pixel(pixel.x(), pixel.y()), lagrange::kMarkIndex);
            QVERIFY2(wintest::ScreenMismatch(draw).isEmpty(), qPrintable(wintest::ScreenMismatch(draw)));
        }
    }
};

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    // A screen with room for the drawing at 3 device pixels per image pixel.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LAGRANGE_TEST_SCREENS "/3840x2160.json");
    }
    QApplication application(argc, argv);
    ScaledDisplayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaled_display_test.moc"
