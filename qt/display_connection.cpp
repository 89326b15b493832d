#include "display_connection.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lagrange::ui {

namespace {

// Why the display is not probed beforehand: a probe of our own would know X11
// only, cost a second connection on every start, and could still disagree with
// the platform Qt picks (Wayland, XWayland, an X server refusing the client).
// So Qt tries its platform as always. When no platform can open its display Qt
// reports a fatal message and then aborts; while the application object is
// being built, the handler below turns that fatal message into one sentence
// and exit code 1 before the abort can happen. The messages that come before
// it (which plugin failed, which ones exist) are held back, so a failed start
// prints the sentence alone; on success they are passed on as usual.

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;

// The display the program was asked to use, printable on one line.
std::string DisplayName() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string name(value);
        for (char& c : name) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        return name;
    }
    return {};
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "lagrange-interpolation: cannot connect to the display \"%s\"; start it from a desktop session.\n",
                     DisplayName().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::lock_guard lock(heldMutex);
    held.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

bool DisplayNamed() {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

std::unique_ptr<QApplication> ConnectToDisplay(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldOrFail);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);

    std::vector<HeldMessage> messages;
    {
        std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

}  // namespace lagrange::ui
