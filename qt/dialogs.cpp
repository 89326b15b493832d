#include "dialogs.h"

#include <QPushButton>
#include <utility>

namespace lagrange::ui {

namespace {

DialogObserver& Observer() {
    static DialogObserver observer;
    return observer;
}

// A box with a single OK button that answers Enter and Esc alike. Its text is
// not selectable: a selectable text takes the keyboard focus from OK when it
// is pressed, and Space would no longer close the box.
void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    ShowModal(box);
}

}  // namespace

void SetDialogObserver(DialogObserver observer) {
    Observer() = std::move(observer);
}

int ShowModal(QMessageBox& box) {
    if (Observer()) Observer()(box);
    return box.exec();
}

QString ApplicationTitle() {
    return QStringLiteral("Lagrange Interpolation");
}

void ShowErrorReport(const QString& message) {
    ShowOkBox(QMessageBox::Critical, ApplicationTitle(), message + QLatin1Char('.'));
}

void ShowNoPointsMessage() {
    // No parent: the box is centred on the screen, not on a window.
    ShowOkBox(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Set Points by Mouse!"));
}

}  // namespace lagrange::ui
