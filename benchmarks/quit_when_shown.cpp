// Start-up timing without touching the programs: preloaded into a Qt program
// (LD_PRELOAD=.../libquit_when_shown.so), this ends the program as soon as both
// of its windows are on screen, so a run times one start-up from exec.
//
// "On screen" means: the windows titled "Interpolation" and "Control Panel" have
// each received an Expose event that makes them exposed (the X server has
// mapped them and asks for their contents). Qt Widgets paint and flush a window
// while handling that event, so a zero-time timer started from the second one
// runs only after both first paints; it then waits for the X server to take in
// everything sent so far (QGuiApplication::sync, one round trip).
//
// The process then ends at once (_exit), so the figures hold start-up alone.
// With QUIT_WHEN_SHOWN=teardown it leaves the event loop instead and the program
// returns from main as after Exit, so its shutdown is timed too; beware that
// Qt 6.4 initialises fontconfig while tearing down a program that never drew
// text, which charges a text-free program for work it did not need at start-up.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void WindowsShown() {
    QGuiApplication::sync();
    const char* mode = std::getenv("QUIT_WHEN_SHOWN");
    if (mode != nullptr && QByteArray(mode) == "teardown") {
        QCoreApplication::quit();
        return;
    }
    std::fflush(nullptr);
    _exit(0);
}

class QuitWhenShown : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Expose || done_) return false;
        const auto* window = qobject_cast<QWindow*>(receiver);
        if (window == nullptr || !window->isExposed()) return false;
        const QString title = window->title();
        if (title == QStringLiteral("Interpolation") || title == QStringLiteral("Control Panel")) {
            exposed_.insert(title);
        }
        if (exposed_.size() == 2) {
            done_ = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &WindowsShown);
        }
        return false;
    }

private:
    QSet<QString> exposed_;
    bool done_ = false;
};

// Runs while the application object is being constructed.
void InstallQuitWhenShown() {
    QCoreApplication::instance()->installEventFilter(new QuitWhenShown);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitWhenShown)
