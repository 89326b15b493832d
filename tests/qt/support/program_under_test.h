#pragma once

#include <memory>

#include "control_panel.h"
#include "dialogs.h"

namespace wintest {

// One program per test function: Start opens the control panel, which opens
// the drawing window; Stop closes both and forgets the dialog observer, so the
// next test begins from a fresh start.
class ProgramUnderTest {
public:
    lagrange::ui::TControl_Panel& Start() {
        panel_ = std::make_unique<lagrange::ui::TControl_Panel>();
        return *panel_;
    }

    void Stop() {
        panel_.reset();
        lagrange::ui::SetDialogObserver(nullptr);
    }

private:
    std::unique_ptr<lagrange::ui::TControl_Panel> panel_;
};

}  // namespace wintest
