// The web page host's start-up, for the program's entry (web_main.cpp).
#pragma once

namespace web_host {

// Shows the canvas and takes the page's events from now on; then opens the editor's
// directory, kept in the browser's storage with "cur.dat" and the sample pictures in it,
// and makes it the current directory.
void start();

}  // namespace web_host
