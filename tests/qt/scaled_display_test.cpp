// The drawing on a scaled (high-DPI) display: every image pixel becomes a
// sharp block of device pixels, and a press maps to the image pixel under it.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QtTest>
#include <memory>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "graph2d.h"

using lagrange::ui::TControl_Panel;

class ScaledDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void imagePixelsStaySharpBlocks() {
        wintest::DialogRecorder dialogs;
        TControl_Panel panel;
        auto& draw = *panel.Draw2D;
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        const QImage shown = draw.Image1->grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(shown.size(), QSize(1000, 1000));
        const auto& palette = draw.Drawing().Image().Palette();
        // Around the crossing of the axes and a tick: every device pixel has the
        // exact colour of its image pixel, nothing blended at the edges.
        for (int y = 240; y < 262; ++y) {
            for (int x = 240; x < 262; ++x) {
                const lagrange::Rgb expected = palette[draw.Drawing().Image().Pixel(x, y)];
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const QRgb got = shown.pixel(2 * x + dx, 2 * y + dy);
                        QVERIFY2(got == qRgb(expected.r, expected.g, expected.b),
                                 qPrintable(QStringLiteral("image pixel (%1, %2)").arg(x).arg(y)));
                    }
                }
            }
        }
    }

    void pressMapsToTheImagePixelUnderThePointer() {
        wintest::DialogRecorder dialogs;
        TControl_Panel panel;
        auto& draw = *panel.Draw2D;
        lagrange::Graph2D& graph = panel.Drawing();
        QVERIFY(QTest::qWaitForWindowExposed(&draw));
        // The second device pixel of image pixel (120, 330) sits at logical 120.5.
        const QPointF at(120.5, 330.5);
        QMouseEvent press(QEvent::MouseButtonPress, at, draw.Image1->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(draw.Image1, &press);
        QCOMPARE(graph.PointCount, 1);
        QCOMPARE(graph.Points[0].x, graph.WorldX(120));
        QCOMPARE(graph.Points[0].y, graph.WorldY(330));
        QCOMPARE(draw.Drawing().Image().Pixel(120, 330), lagrange::kMarkIndex);
    }
};

int main(int argc, char* argv[]) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    ScaledDisplayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaled_display_test.moc"
