/*
 * Starts the program by checking that a display is named, then connecting to it, setting the
 * application's identity and calling KeepWindowsOnScreen, then building the control panel and
 * running Qt's event loop.
 */
#include <QApplication>
#include <cstdio>

#include "application_identity.h"
#include "control_panel.h"
#include "display_connection.h"
#include "fixed_window.h"

int main(int argc, char* argv[]) {
    if (!lagrange::ui::DisplayNamed()) {
        std::fputs("lagrange-interpolation: no display found (DISPLAY is not set or empty); start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    const auto application = lagrange::ui::ConnectToDisplay(argc, argv);
    lagrange::ui::SetApplicationIdentity();
    lagrange::ui::KeepWindowsOnScreen();
    // The drawing window decides when the program ends, not the last window open.
    QApplication::setQuitOnLastWindowClosed(false);
    // The panel lives on main's stack for the whole event loop.
    lagrange::ui::TControl_Panel Control_Panel;
    return QApplication::exec();
}
