// The File and Options pull-down menus under the menu bar.
#pragma once

void file_menu();
void options_menu();
