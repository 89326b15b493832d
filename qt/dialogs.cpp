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

void ShowMessageBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    ShowModal(box);
}

}  // namespace lagrange::ui
