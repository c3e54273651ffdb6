// Keyboard, speaker, clock and directory search of the editor.
#pragma once

#include <memory>

// Wait for a key and return its code (0..255); an extended key comes as 0, then its scan code.
int getch();
// Non-zero when a key is waiting; consumes nothing.
int kbhit();

// Start a speaker tone of f Hz (or move a sounding tone to f Hz); stop it.
void sound(unsigned f);
void nosound();

// Wait t milliseconds.
void delay(unsigned t);

// Non-zero once for each request of the window system to close the program (its close
// button, Alt+F4) since the last call.
int quit_requested();

// End the process at once with the given status, leaving the screen as it is.
[[noreturn]] void exit_program(int status);

// Directory search of the current directory. Names are listed sorted, matched without
// regard to case; names longer than MAXNAME characters and non-files are skipped.
constexpr int MAXNAME = 12;  // the longest name the search lets through, "12345678.icn"
struct ffsearch;
struct ffblk {
    char ff_name[MAXNAME + 1] = {};
    // The search in progress: the matches found and the next one to give.
    std::unique_ptr<ffsearch> search;
    ffblk();
    ~ffblk();
    ffblk(const ffblk&) = delete;
    ffblk& operator=(const ffblk&) = delete;
};
constexpr int FA_RDONLY = 1;

// 0 and the first match's name in ff_name when a file matches, non-zero when none.
int findfirst(const char* pattern, ffblk* block, int attrib);
// The next match of the same search, with the same results.
int findnext(ffblk* block);
