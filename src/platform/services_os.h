// The directory search as each operating system lists a folder (services_posix.cpp,
// services_windows.cpp, picked by the build); services.cpp sorts and hands out the names.
#pragma once

#include <string>
#include <vector>

namespace services_os {

// Whether `name` matches a pattern of ordinary characters, '*' and '?', without regard
// to case.
bool matches(const char* pattern, const char* name);

// Adds to `names` the names of the current directory's files (not folders) that match
// `pattern`, of at most MAXNAME characters. False when the directory cannot be read.
bool list_matching(const char* pattern, std::vector<std::string>& names);

}  // namespace services_os
