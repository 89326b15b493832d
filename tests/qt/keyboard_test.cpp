// The panel from the keyboard: Enter and Return press the focused button,
// Ctrl+Q ends the program from either window. Keys go through the window, as
// typed keys do, and reach the button by keyboard focus.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "image_checks.h"
#include "program_under_test.h"

using lagrange::ui::TControl_Panel;
using lagrange::ui::TDraw2D;

namespace {

// The value the 2000 ms fallback in ctrlQEndsWithZero ends the loop with, so a return of 0 can
// only come from the program itself.
constexpr int kEndedByTest = 42;

// A key to type with its modifiers.
struct EnterKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

}  // namespace

Q_DECLARE_METATYPE(EnterKey)

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    // Holds the running program between start and the stop in cleanup, so each test function
    // begins with fresh windows.
    wintest::ProgramUnderTest program_;

    // Starts the program with the panel active and `button` focused; null
    // when the windows did not come up.
    TControl_Panel* StartWithFocusOn(QPushButton* TControl_Panel::*button) {
        TControl_Panel& panel = program_.Start();
        // Both windows must be up and the panel active before the focus is set, since the keys are
        // later typed into the active window.
        if (!QTest::qWaitForWindowExposed(panel.Draw2D.get()) || !QTest::qWaitForWindowActive(&panel)) return nullptr;
        (panel.*button)->setFocus();
        return &panel;
    }

    static void Type(QWidget& window, const EnterKey& key) {
        // Sent to the window's platform handle rather than to a widget, so Qt routes the key to
        // the focus widget as it does for typed keys.
        QTest::keyClick(window.windowHandle(), key.key, key.modifiers);
    }

    // Shared by the three Enter tests' data functions, giving each test one row per key.
    static void AddEnterKeys() {
        QTest::addColumn<EnterKey>("key");
        QTest::newRow("Return") << EnterKey{Qt::Key_Return, Qt::NoModifier};
        // Enter comes from the keypad, so it carries the keypad modifier.
        QTest::newRow("Enter") << EnterKey{Qt::Key_Enter, Qt::KeypadModifier};
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    void enterOnDrawRunsDraw_data() { AddEnterKeys(); }

    // With no points, Draw answers with its message: the key reached Draw.
    void enterOnDrawRunsDraw() {
        QFETCH(EnterKey, key);
        wintest::DialogRecorder dialogs;
        TControl_Panel* started = StartWithFocusOn(&TControl_Panel::Button2);
        QVERIFY(started);
        TControl_Panel& panel = *started;
        Type(panel, key);
        QCOMPARE(dialogs.Count(), 1);
        QCOMPARE(dialogs.Seen()[0].text, QStringLiteral("Set Points by Mouse!"));
    }

    void enterOnClearRunsClear_data() { AddEnterKeys(); }

    void enterOnClearRunsClear() {
        QFETCH(EnterKey, key);
        wintest::DialogRecorder dialogs;
        TControl_Panel* started = StartWithFocusOn(&TControl_Panel::Button1);
        QVERIFY(started);
        TControl_Panel& panel = *started;
        // One point first, so that Clear has something to remove: the count goes from 1 to 0.
        QTest::mouseClick(panel.Draw2D->Image1, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(panel.Drawing().PointCount, 1);
        Type(panel, key);
        QCOMPARE(panel.Drawing().PointCount, 0);
        QCOMPARE(dialogs.Count(), 0);
    }

    void enterOnExitEndsWithZero_data() { AddEnterKeys(); }

    void enterOnExitEndsWithZero() {
        QFETCH(EnterKey, key);
        TControl_Panel* started = StartWithFocusOn(&TControl_Panel::Button3);
        QVERIFY(started);
        TControl_Panel& panel = *started;
        // Typed from inside the loop that RunEventLoop starts, since Exit is expected to end that
        // loop with 0.
        QTimer::singleShot(0, &panel, [&] { Type(panel, key); });
        QCOMPARE(wintest::RunEventLoop(), 0);
        QVERIFY(!panel.Draw2D->isVisible());
    }

    void ctrlQEndsWithZero_data() {
        QTest::addColumn<bool>("onDrawingWindow");
        QTest::addColumn<bool>("panelClosed");
        QTest::newRow("panel") << false << false;
        QTest::newRow("drawing window") << true << false;
        // With the panel closed, only the drawing window is left to take Ctrl+Q.
        QTest::newRow("drawing window, panel closed") << true << true;
    }

    // Ctrl+Q does what Exit does: the drawing window goes, the loop ends with 0.
    void ctrlQEndsWithZero() {
        QFETCH(bool, onDrawingWindow);
        QFETCH(bool, panelClosed);
        wintest::DialogRecorder dialogs;
        TControl_Panel* started = StartWithFocusOn(&TControl_Panel::Button1);
        QVERIFY(started);
        TControl_Panel& panel = *started;
        TDraw2D& draw = *panel.Draw2D;
        // Closing the panel only hides it; the drawing window stays open.
        if (panelClosed) panel.close();
        QWidget& target = onDrawingWindow ? static_cast<QWidget&>(draw) : panel;
        target.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&target));
        QTimer::singleShot(0, &target, [&] { QTest::keyClick(target.windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
        // If Ctrl+Q does nothing, this ends the loop with kEndedByTest after two seconds, so the
        // comparison fails instead of the test hanging.
        QTimer::singleShot(2000, &target, [] { QCoreApplication::exit(kEndedByTest); });
        QCOMPARE(wintest::RunEventLoop(), 0);
        QVERIFY(!draw.isVisible());
        QCOMPARE(dialogs.Count(), 0);
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
