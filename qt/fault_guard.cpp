/*
 * Runs one handler and turns a FloatingPointError into an error report, so the fault ends only
 * that handler.
 */
#include "fault_guard.h"

#include <QString>

#include "dialogs.h"
#include "fp_error.h"

namespace lagrange::ui {

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FloatingPointError& error) {
        ShowErrorReport(QString::fromUtf8(error.what()));
    }
}

}  // namespace lagrange::ui
