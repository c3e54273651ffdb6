// The key codes the editor's getch() hands out for the keys that are not printable text,
// as the window and the web page make them from their own key events. A key of the second
// kind comes as two codes: 0, then its PC scan code.
#pragma once

namespace pc_key {

// Keys that come as one code.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// Ctrl with a letter: 1 for A up to 26 for Z.
constexpr int ctrl_letter(int letter_index) { return letter_index + 1; }

// Scan codes of the keys that come after a 0.
constexpr int kF1 = 59;  // F1 to F10 are 59 to 68
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPageUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPageDown = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kF11 = 133;
constexpr int kF12 = 134;

// The scan code of function key Fn, n from 1 to 12.
constexpr int function_key(int n) { return n <= 10 ? kF1 + n - 1 : kF11 + n - 11; }

}  // namespace pc_key
