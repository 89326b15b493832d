// The control panel's keyboard focus across minimising and restoring: the
// button that had the focus has it again, so Tab and Space press the button
// the user expects, never Exit by surprise.
#define QTEST_QPA_MOUSE_HANDLING  // mouse input takes the platform's own path
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>

#include "control_panel.h"
#include "dialog_recorder.h"
#include "program_under_test.h"

using lagrange::ui::TControl_Panel;

namespace {

// The panel's buttons in tab order: Clear, Draw, Exit.
std::array<QPushButton*, 3> TabOrder(TControl_Panel& panel) {
    return {panel.Button1, panel.Button2, panel.Button3};
}

enum class Minimised { DrawingWindow, Panel };

// What the application hears when the platform reports a window active, even
// one it has not shown yet (a hidden window cannot ask for it itself).
void ActivateAsThePlatformDoes(QWidget& window) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(&window);
    QT_WARNING_POP
}

}  // namespace

Q_DECLARE_METATYPE(Minimised)

class FocusWindowsTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

    // Minimises and restores one of the two windows, as a window manager does:
    // the restored window becomes the active one; then the user activates the
    // panel to type into it. `whileAway` runs while the window is minimised.
    static void MinimiseAndRestore(TControl_Panel& panel, Minimised which, const std::function<void()>& whileAway) {
        QWidget& window = which == Minimised::Panel ? static_cast<QWidget&>(panel) : *panel.Draw2D;
        window.showMinimized();
        QTest::qWait(20);
        QVERIFY(window.isMinimized());
        QCOMPARE(panel.isVisible(), which == Minimised::Panel);
        whileAway();
        window.showNormal();
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QVERIFY(panel.isVisible());
        panel.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&panel));
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    void focusComesBackAfterRestore_data() {
        QTest::addColumn<Minimised>("which");
        QTest::addColumn<int>("focused");  // place in the tab order
        // The platform activates the panel while it is still away, as a window
        // manager may do when the drawing window comes back: Qt then finds the
        // focused button hidden and picks another one.
        QTest::addColumn<bool>("activatedWhileAway");
        const std::array<const char*, 3> names = {"Clear", "Draw", "Exit"};
        for (int k = 0; k < 3; ++k) {
            for (const bool early : {false, true}) {
                const char* how = early ? ", activated while away" : "";
                QTest::addRow("drawing window, %s%s", names[k], how) << Minimised::DrawingWindow << k << early;
                QTest::addRow("panel, %s%s", names[k], how) << Minimised::Panel << k << early;
            }
        }
    }

    // The focused button before the minimise is focused after the restore, and
    // Tab then Space presses the next one in the tab order, nothing else.
    void focusComesBackAfterRestore() {
        QFETCH(Minimised, which);
        QFETCH(int, focused);
        QFETCH(bool, activatedWhileAway);
        wintest::DialogRecorder dialogs;  // Draw with no points opens a message box
        TControl_Panel& panel = program_.Start();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        const auto buttons = TabOrder(panel);
        buttons[focused]->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(buttons[focused]));

        MinimiseAndRestore(panel, which, [&] {
            if (activatedWhileAway) ActivateAsThePlatformDoes(panel);
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(panel.focusWidget(), static_cast<QWidget*>(buttons[focused]));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(buttons[focused]));

        std::array<std::unique_ptr<QSignalSpy>, 3> clicks;
        for (int k = 0; k < 3; ++k) clicks[k] = std::make_unique<QSignalSpy>(buttons[k], &QPushButton::clicked);
        // Keys go where the keyboard focus is, as typed ones do.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        const int next = (focused + 1) % 3;
        for (int k = 0; k < 3; ++k) {
            QVERIFY2(clicks[k]->count() == (k == next ? 1 : 0),
                     qPrintable(QStringLiteral("%1 pressed %2 times").arg(buttons[k]->text()).arg(clicks[k]->count())));
        }
    }
};

QTEST_MAIN(FocusWindowsTest)
#include "focus_windows_test.moc"
