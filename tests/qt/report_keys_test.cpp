// The keys that close a message box still close it after a press on its text:
// the text is not there to be selected, so a press on it takes neither the
// keyboard focus from OK nor opens a menu of its own.
#define QTEST_QPA_MOUSE_HANDLING  // presses go through the platform's own path, context menus included
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include "control_panel.h"
#include "dialogs.h"
#include "program_under_test.h"

using lagrange::ui::TControl_Panel;

namespace {

enum class Report { NoPoints, Fault };

struct KeyOnBox {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// What happened to a box after the press on its text and the key.
struct Outcome {
    QString text;            // the box's message
    QString focusAfterPress; // class of the widget with the keyboard focus then
    bool closedByKey = false;
    bool closedWithOk = false;
};

// The middle of the words of a label, where a person would press on them.
QPoint OnTheWords(const QLabel& label) {
    const QSize words = label.fontMetrics().size(0, label.text());
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), words, label.contentsRect()).center();
}

}  // namespace

Q_DECLARE_METATYPE(Report)
Q_DECLARE_METATYPE(KeyOnBox)

class ReportKeysTest : public QObject {
    Q_OBJECT

private:
    wintest::ProgramUnderTest program_;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup() { program_.Stop(); }

    void keyClosesBoxAfterPressOnText_data() {
        QTest::addColumn<Report>("report");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<KeyOnBox>("key");
        const QList<std::pair<const char*, KeyOnBox>> keys = {{"Space", {Qt::Key_Space, Qt::NoModifier}},
                                                              {"Return", {Qt::Key_Return, Qt::NoModifier}},
                                                              {"Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
                                                              {"Escape", {Qt::Key_Escape, Qt::NoModifier}}};
        const QList<std::pair<const char*, Qt::MouseButton>> buttons = {
            {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
        for (const auto& [reportName, report] :
             QList<std::pair<const char*, Report>>{{"no points", Report::NoPoints}, {"fault", Report::Fault}}) {
            for (const auto& [buttonName, button] : buttons) {
                for (const auto& [keyName, key] : keys) {
                    QTest::addRow("%s, %s press, %s", reportName, buttonName, keyName) << report << button << key;
                }
            }
        }
    }

    // Draw with no points, or with two points in one column: the box opens,
    // a mouse button is pressed on its message, then the key closes the box
    // by its OK button.
    void keyClosesBoxAfterPressOnText() {
        QFETCH(Report, report);
        QFETCH(Qt::MouseButton, button);
        QFETCH(KeyOnBox, key);
        TControl_Panel& panel = program_.Start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.Draw2D.get()));
        if (report == Report::Fault) {
            QTest::mouseClick(panel.Draw2D->Image1, Qt::LeftButton, {}, QPoint(150, 120));
            QTest::mouseClick(panel.Draw2D->Image1, Qt::LeftButton, {}, QPoint(150, 380));
        }

        QList<Outcome> outcomes;
        lagrange::ui::SetDialogObserver([&](QMessageBox& box) {
            QTimer::singleShot(0, &box, [&] {
                Outcome outcome;
                outcome.text = box.text();
                if (QTest::qWaitForWindowActive(&box)) {
                    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                        QTest::mouseClick(label, button, {}, OnTheWords(*label));
                    }
                    QWidget* focus = QApplication::focusWidget();
                    outcome.focusAfterPress = focus == nullptr ? QStringLiteral("nothing") : focus->metaObject()->className();
                    // Typed keys go to the window with the focus, or to a menu
                    // the press may have opened.
                    QTest::keyClick(box.windowHandle(), key.key, key.modifiers);
                    outcome.closedByKey = !box.isVisible();
                    outcome.closedWithOk = box.clickedButton() == box.button(QMessageBox::Ok);
                }
                outcomes.append(outcome);
                if (outcome.closedByKey) return;
                // Not closed: take away whatever the press opened, then the box,
                // so that the test goes on.
                if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
                box.done(0);
            });
        });
        QTest::mouseClick(panel.Button2, Qt::LeftButton);

        QCOMPARE(outcomes.size(), 1);
        const Outcome& outcome = outcomes.front();
        QCOMPARE(outcome.text, report == Report::NoPoints ? QStringLiteral("Set Points by Mouse!")
                                                          : QStringLiteral("Floating point division by zero."));
        QVERIFY2(outcome.closedByKey, qPrintable(QStringLiteral("still open, the focus on %1").arg(outcome.focusAfterPress)));
        QVERIFY(outcome.closedWithOk);
        QCOMPARE(outcome.focusAfterPress, QStringLiteral("QPushButton"));  // OK kept it
    }
};

QTEST_MAIN(ReportKeysTest)
#include "report_keys_test.moc"
