#include "dialogs.h"

#include <QPushButton>
#include <utility>

namespace lagrange::ui {

namespace {

DialogObserver& Observer() {
    static DialogObserver observer;
    return observer;
}

}  // namespace

void SetDialogObserver(DialogObserver observer) {
    Observer() = std::move(observer);
}

int ShowModal(QMessageBox& box) {
    if (Observer()) Observer()(box);
    return box.exec();
}

// Its text is not selectable: a selectable text takes the keyboard focus from
// OK when it is pressed, and Space would no longer close the box.
void ShowMessageBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    ShowModal(box);
}

}  // namespace lagrange::ui
