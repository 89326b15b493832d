#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "control_panel.h"
#include "dialogs.h"

namespace {

// Qt aborts when it cannot reach a display; say so plainly instead.
bool DisplayReachable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!DisplayReachable()) {
        std::fputs("lagrange-interpolation: no display found (DISPLAY is not set or empty); start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lagrange-interpolation"));
    // The drawing window decides when the program ends, not the last window open.
    QApplication::setQuitOnLastWindowClosed(false);
    lagrange::ui::TControl_Panel Control_Panel;
    return QApplication::exec();
}
