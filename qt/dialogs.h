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

// The application's title, shown as the caption of its error report.
QString ApplicationTitle();

// The report of a fault that ended a command: the message with a full stop, an
// error icon and an OK button, captioned with the application's title.
void ShowErrorReport(const QString& message);

// "Set Points by Mouse!": Draw was asked for with no points.
void ShowNoPointsMessage();

}  // namespace lagrange::ui
