#include "key_forwarding.h"

#include <QApplication>
#include <string_view>

namespace lagrange::ui {

namespace {

// The letters of a US keyboard by X keycode (evdev's code + 8), which is what
// Qt gives as the native scan code under X11 and Wayland: the place of a key,
// whatever the layout makes it type. Other platforms give 0 or other codes
// than these and are not asked.
char32_t UsLetterAt(quint32 keycode) {
    struct Row {
        quint32 first;
        std::string_view letters;
    };
    static constexpr Row kRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    for (const Row& row : kRows) {
        if (keycode >= row.first && keycode < row.first + row.letters.size()) {
            return static_cast<char32_t>(row.letters[keycode - row.first]);
        }
    }
    return 0;
}

bool XkbPlatform() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

app::Key KeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return app::Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return app::Key::Enter;
    case Qt::Key_Space: return app::Key::Space;
    case Qt::Key_Escape: return app::Key::Escape;
    case Qt::Key_Left: return app::Key::Left;
    case Qt::Key_Right: return app::Key::Right;
    case Qt::Key_Up: return app::Key::Up;
    case Qt::Key_Down: return app::Key::Down;
    case Qt::Key_F6: return app::Key::F6;
    default: break;
    }
    // A letter key: Qt names it by the character the layout types (for Latin
    // letters the capital), or, with Ctrl held on a non-Latin layout, by a
    // Latin letter of another layout when the keyboard has one.
    const int key = event.key();
    const char32_t typed = key > 0 && key < 0x110000 ? static_cast<char32_t>(key) : 0;
    const char32_t place = XkbPlatform() ? UsLetterAt(event.nativeScanCode()) : 0;
    return app::LetterKey(typed, place);
}

}  // namespace

app::KeyPress KeyPressOf(const QKeyEvent& event, app::KeyWindow window) {
    const Qt::KeyboardModifiers held = event.modifiers();
    return {KeyOf(event),
            {held.testFlag(Qt::ControlModifier), held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::AltModifier),
             held.testFlag(Qt::MetaModifier)},
            window};
}

KeyForwarder::KeyForwarder(app::Program& program, QWidget& panel, QWidget* drawing)
    : QObject(&panel), program_(program), panel_(&panel), drawing_(drawing) {
    qApp->installEventFilter(this);
}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (receiver == nullptr) return false;
    QWidget* window = receiver->window();
    if (window != panel_ && window != drawing_) return false;
    // An unused key travels on from the focused widget to its parents, and
    // every step passes here: it counts at the first, where it arrived.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    if (receiver != target) return false;
    const app::KeyWindow where = window == drawing_ ? app::KeyWindow::Drawing : app::KeyWindow::Panel;
    if (!program_.KeyDown(KeyPressOf(*static_cast<QKeyEvent*>(event), where))) return false;
    event->accept();
    return true;
}

}  // namespace lagrange::ui
