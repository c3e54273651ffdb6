// Where the program keeps what it reads: set by the program's entry before the editor
// starts, read by the file layer.
#pragma once

#include <string>

namespace host {

// The folder of the program's own data files ("cur.dat"), for a program installed apart
// from the user's working directory; empty when the working directory holds them.
extern std::string data_folder;

}  // namespace host
