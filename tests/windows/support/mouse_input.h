#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace wintest {

// A click on a widget at a pixel. QTest reads the position (0,0) as "the
// widget's centre", so a click there is sent to the widget as plain press and
// release events instead.
inline void ClickAt(QWidget* widget, QPoint pixel, Qt::MouseButton button = Qt::LeftButton) {
    if (!pixel.isNull()) {
        QTest::mouseClick(widget, button, {}, pixel);
        return;
    }
    const QPointF at(pixel);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace wintest
