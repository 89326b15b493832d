#pragma once

#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "dialogs.h"

namespace wintest {

// What a message box looked like when it opened.
struct SeenDialog {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;  // in the box's own order
    bool okIsDefault = false;
    bool okIsEscape = false;
    bool hasParent = false;
};

// Watches every message box the program opens, writes down what it shows and
// presses its OK button as soon as the box runs its own event loop, so that no
// test ever waits for a person. A box without OK is closed anyway (and the
// recorded buttons show that something was wrong). The observer is removed
// again when the recorder goes out of scope.
class DialogRecorder {
public:
    DialogRecorder() {
        lagrange::ui::SetDialogObserver([this](QMessageBox& box) { Record(box); });
    }
    ~DialogRecorder() { lagrange::ui::SetDialogObserver(nullptr); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    const QList<SeenDialog>& Seen() const { return seen_; }
    qsizetype Count() const { return seen_.size(); }

private:
    void Record(QMessageBox& box) {
        SeenDialog seen;
        seen.caption = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        for (QAbstractButton* button : box.buttons()) seen.buttons.append(box.standardButton(button));
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        seen.okIsDefault = ok != nullptr && box.defaultButton() == static_cast<QAbstractButton*>(ok);
        seen.okIsEscape = ok != nullptr && box.escapeButton() == ok;
        seen.hasParent = box.parentWidget() != nullptr;
        seen_.append(seen);

        QMessageBox* target = &box;
        QTimer::singleShot(0, target, [target] {
            if (QAbstractButton* button = target->button(QMessageBox::Ok)) {
                button->click();
            } else {
                target->done(0);
            }
        });
    }

    QList<SeenDialog> seen_;
};

}  // namespace wintest
