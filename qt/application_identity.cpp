/*
 * Gives Qt the program's name, version, desktop entry and window icon, taken from constants and
 * one resource path.
 */
#include "application_identity.h"

#include <QApplication>
#include <QIcon>
#include <QString>

#include "app_version.h"

namespace lagrange::ui {

void SetApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("lagrange-interpolation"));
    QApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    // The leading colon reads the icon from the Qt resource system, not from a file on disk.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/window-icon.png")));
}

}  // namespace lagrange::ui
