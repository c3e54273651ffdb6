// The Save command: a name of up to 8 characters, ".icn" appended, the drawing written.
#pragma once

void save_file();
