/*
 * Maps letter keys to the program's keys and recognises Ctrl+Q; Q is the only letter that maps to
 * a key.
 */
#include "keys.h"

namespace lagrange::app {

namespace {

bool IsLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

Key KeyOfLatinLetter(char32_t c) {
    return (c == U'q' || c == U'Q') ? Key::Q : Key::Other;
}

}  // namespace

Key LetterKey(char32_t typed, char32_t atUsPlace) {
    // The typed letter wins, and the US place counts only when the layout types no Latin letter.
    if (IsLatinLetter(typed)) return KeyOfLatinLetter(typed);
    if (IsLatinLetter(atUsPlace)) return KeyOfLatinLetter(atUsPlace);
    return Key::Other;
}

bool IsExitKey(const KeyPress& press) {
    const Modifiers& m = press.modifiers;
    return press.key == Key::Q && m.control && !m.shift && !m.alt && !m.meta;
}

}  // namespace lagrange::app
