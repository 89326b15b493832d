// Keys as every shell hands them over: which letter a key is on any layout,
// and Ctrl+Q, which does what Exit does from either window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys.h"
#include "program.h"
#include "recording_shell.h"

namespace lagrange::testing {
namespace {

using app::Key;
using app::KeyPress;
using app::KeyWindow;
using app::Modifiers;
using Calls = std::vector<std::string>;

// A Latin letter typed decides the key by itself: q or Q gives Q, and any other Latin letter gives
// Other, wherever the key sits. If no Latin letter is typed, as with a Cyrillic letter, a
// semicolon or nothing at all, the key's place on a US layout decides. With neither known, the
// result is Other.
TEST(LetterKey, IsWhatALatinLayoutTypesElseTheKeysPlace) {
    const struct {
        const char* layout;
        char32_t typed;
        char32_t atUsPlace;
        Key key;
    } cases[] = {
        {"US", U'q', U'Q', Key::Q},
        {"US, with Shift or Caps Lock", U'Q', U'Q', Key::Q},
        {"French: Q is where a US keyboard has A", U'q', U'A', Key::Q},
        {"French: the key at the US Q types A", U'a', U'Q', Key::Other},
        {"Russian: the key at the US Q types short i", U'\u0439', U'Q', Key::Q},
        {"Russian with Shift", U'\u0419', U'Q', Key::Q},
        {"Greek: the key at the US Q types a semicolon", U';', U'Q', Key::Q},
        {"Greek: another key", U'\u03B1', U'A', Key::Other},
        {"Russian, place unknown", U'\u0439', 0, Key::Other},
        {"a place but nothing typed", 0, U'Q', Key::Q},
        {"nothing known", 0, 0, Key::Other},
        {"a letter beside Q", U'w', U'W', Key::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(app::LetterKey(c.typed, c.atUsPlace), c.key) << c.layout;
}

class KeyTest : public ::testing::Test {
protected:
    // The program is started and painted, then the shell's record is cleared, so each test sees
    // only its own calls.
    KeyTest() : program(shell) {
        program.Start();
        program.Painted(program.Drawing().ImageRect());
        shell.Forget();
    }

    RecordingShell shell;
    app::Program program;
};

TEST_F(KeyTest, CtrlQExitsFromEitherWindow) {
    // Each window gets a fresh program that is started but never painted, so the exit from one
    // window cannot affect the other.
    for (const KeyWindow window : {KeyWindow::Panel, KeyWindow::Drawing}) {
        RecordingShell fresh;
        app::Program started(fresh);
        started.Start();
        fresh.Forget();
        EXPECT_TRUE(started.KeyDown({Key::Q, {.control = true}, window}));
        // Ctrl+Q hides the window before asking the shell to end with code 0.
        EXPECT_EQ(fresh.calls, (Calls{"hide", "end 0"})) << (window == KeyWindow::Panel ? "panel" : "drawing");
        EXPECT_EQ(fresh.exitCode, 0);
    }
}

// Only Control alone with Q is taken. AltGr reaches the program as Control plus Alt, so it must be
// left to type its character.
TEST_F(KeyTest, OtherKeysAreLeftToThePlatform) {
    const struct {
        const char* name;
        KeyPress press;
    } cases[] = {
        {"Q alone", {Key::Q, {}, KeyWindow::Panel}},
        {"Ctrl+Shift+Q", {Key::Q, {.control = true, .shift = true}, KeyWindow::Panel}},
        {"AltGr+Q (Ctrl and Alt), which types @ on a German keyboard",
         {Key::Q, {.control = true, .alt = true}, KeyWindow::Drawing}},
        {"Ctrl+Meta+Q", {Key::Q, {.control = true, .meta = true}, KeyWindow::Panel}},
        {"Alt+Q", {Key::Q, {.alt = true}, KeyWindow::Panel}},
        {"Ctrl and some other key", {Key::Other, {.control = true}, KeyWindow::Drawing}},
        {"Tab", {Key::Tab, {}, KeyWindow::Panel}},
        {"Space on a button", {Key::Space, {}, KeyWindow::Panel}},
        {"Enter on a button", {Key::Enter, {}, KeyWindow::Panel}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(program.KeyDown(c.press)) << c.name;
        EXPECT_TRUE(shell.calls.empty()) << c.name;
        // The exit code stays at −1, the value the shell keeps when no end was asked for.
        EXPECT_EQ(shell.exitCode, -1) << c.name;
    }
}

}  // namespace
}  // namespace lagrange::testing
