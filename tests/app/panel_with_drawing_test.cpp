// The control panel goes away with a minimised drawing window and comes back
// with it, unless the user closed it; and comes back with the focus on the
// button that had it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "focus_memory.h"
#include "program.h"
#include "recording_shell.h"

namespace lagrange::testing {
namespace {

using app::Button;
using Calls = std::vector<std::string>;

// One step a user or the window manager takes.
enum class Step { Minimise, Restore, ClosePanel };

TEST(PanelWithDrawing, GoesAndComesBackWithTheDrawingUnlessClosed) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        Calls calls;
    } cases[] = {
        {"minimise and restore", {Step::Minimise, Step::Restore}, {"hide panel", "show panel"}},
        {"panel closed before", {Step::ClosePanel, Step::Minimise, Step::Restore}, {}},
        {"panel closed while away: it stays away", {Step::Minimise, Step::ClosePanel, Step::Restore},
         {"hide panel"}},
        {"minimised twice (the state reported again)", {Step::Minimise, Step::Minimise, Step::Restore},
         {"hide panel", "show panel"}},
        {"restored without being minimised", {Step::Restore}, {}},
        {"twice over", {Step::Minimise, Step::Restore, Step::Minimise, Step::Restore},
         {"hide panel", "show panel", "hide panel", "show panel"}},
    };
    for (const auto& c : cases) {
        RecordingShell shell;
        app::Program program(shell);
        program.Start();
        shell.Forget();
        for (const Step step : c.steps) {
            switch (step) {
            case Step::Minimise: program.DrawingMinimised(true); break;
            case Step::Restore: program.DrawingMinimised(false); break;
            case Step::ClosePanel: program.PanelClosed(); break;
            }
        }
        EXPECT_EQ(shell.calls, c.calls) << c.name;
    }
}

TEST(FocusMemory, GivesBackTheButtonThatHadTheFocusWhenThePanelWent) {
    app::FocusMemory memory(Button::Clear);
    // At the start the first button is owed, until the panel has it.
    EXPECT_EQ(memory.Owed(), Button::Clear);
    memory.GivenBack();
    EXPECT_EQ(memory.Owed(), std::nullopt);

    memory.Left(Button::Exit);
    EXPECT_EQ(memory.Owed(), Button::Exit);
    // The platform focused another button while the panel was away (or hid the
    // minimised panel once more): the first notice stands.
    memory.Left(Button::Draw);
    EXPECT_EQ(memory.Owed(), Button::Exit);
    memory.GivenBack();
    EXPECT_EQ(memory.Owed(), std::nullopt);
    EXPECT_EQ(memory.Kept(), Button::Exit) << "noted last, given back";

    // From then on the user's own choice counts.
    memory.Left(Button::Draw);
    EXPECT_EQ(memory.Owed(), Button::Draw);
    memory.GivenBack();
    // Gone with the focus on no button: nothing to give back.
    memory.Left(std::nullopt);
    EXPECT_EQ(memory.Owed(), std::nullopt);
    EXPECT_EQ(memory.Kept(), std::nullopt);
    memory.Left(Button::Clear);
    EXPECT_EQ(memory.Owed(), Button::Clear);
}

}  // namespace
}  // namespace lagrange::testing
