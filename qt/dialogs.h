#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

namespace lagrange::ui {

// Every modal message box of the program goes through ShowModal. A test (or any
// other observer) can watch the boxes as they open, read them and answer them,
// so that nothing waits for a person.
using DialogObserver = std::function<void(QMessageBox& box)>;
void SetDialogObserver(DialogObserver observer);

int ShowModal(QMessageBox& box);

// A message of the program: an error icon and a single OK button that answers
// Enter and Esc alike. No parent: the box is centred on the screen, not on a
// window.
void ShowMessageBox(const QString& caption, const QString& text);

}  // namespace lagrange::ui
