#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace wintest {

// A click sent straight to the widget as press and release events: no other
// event is processed in between or after, so what the screen shows next is
// what the press handler itself painted.
inline void SendClick(QWidget* widget, QPoint pixel, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(pixel);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// A click on a widget at a pixel. QTest reads the position (0,0) as "the
// widget's centre", so a click there is sent to the widget as plain press and
// release events instead.
inline void ClickAt(QWidget* widget, QPoint pixel, Qt::MouseButton button = Qt::LeftButton) {
    if (pixel.isNull()) {
        SendClick(widget, pixel, button);
    } else {
        QTest::mouseClick(widget, button, {}, pixel);
    }
}

// Six presses close together on the left of the drawing. The polynomial through
// them climbs beyond the 32-bit pixel range near the left edge, so Draw stops
// with "Invalid floating point operation." after writing the segments before
// that sample.
inline const QList<QPoint> kCrowdedPresses = {{20, 250}, {28, 200}, {36, 260}, {44, 230}, {52, 250}, {60, 240}};

}  // namespace wintest
