#pragma once

namespace lagrange::app {

// The keys the program acts on, whatever the platform and the keyboard layout.
// A shell translates each key press in its windows into a KeyPress and hands
// it to Program::KeyDown, which says whether the key was the program's; a key
// that was not goes on to the platform (Tab and Space on a button, for one).
enum class Key {
    Other,
    Q,
    Tab,
    Enter,  // Enter and Return
    Space,
    Escape,
    Left,
    Right,
    Up,
    Down,
    F6,
};

struct Modifiers {
    bool control = false;
    bool shift = false;
    bool alt = false;   // AltGr arrives as Control and Alt together
    bool meta = false;  // the Windows, Super or Command key
};

// The window whose keyboard focus the key came to.
enum class KeyWindow { Panel, Drawing };

struct KeyPress {
    Key key = Key::Other;
    Modifiers modifiers;
    KeyWindow window = KeyWindow::Panel;
};

// The key of a letter key on any layout. `typed` is the character the layout
// puts on the key (no matter the case), `atUsPlace` the letter at that place
// of a US keyboard (0 where the shell cannot tell). A layout with Latin
// letters counts by what it types, so Ctrl+Q is where the key cap says Q
// (on a French keyboard too); a layout without them (Cyrillic, Greek) by the
// key's place, so Ctrl+Q is still the key a US keyboard has Q on.
Key LetterKey(char32_t typed, char32_t atUsPlace);

// Ctrl+Q, which does what Exit does from either window. Shift, Alt (and so
// AltGr, which types characters) and Meta make it another key.
bool IsExitKey(const KeyPress& press);

}  // namespace lagrange::app
