// What settling the workplace asks of the operating system, one file for each
// (workplace_posix.cpp, workplace_windows.cpp, picked by the build); workplace.cpp decides
// with them where the editor works.
#pragma once

#include <string>
#include <vector>

namespace workplace::os {

// The characters that separate folders in a path; the first is the system's own.
extern const char kSeparators[];

// The lines of --help that say where the user's own folder is, each ending in a newline.
extern const char kUserFolderHelp[];

// Makes `folder` the working directory; 0, or -1 with errno set.
int change_dir(const std::string& folder);

// The folder of the running program, from the system's own record of its file; empty
// when it cannot be told.
std::string own_folder();

// The full path of `path` in the form in which the system compares names; empty when
// there is none.
std::string real_path(const std::string& path);

// `folder` as the system names a folder: on Windows a drive's letter alone ("C:") is the
// root of that drive.
std::string as_folder(const std::string& folder);

// Makes `path` and the folders above it that are missing. True when `path` was made now
// (false when something is there already, errno EEXIST, or on failure, errno telling why).
bool make_folder(const std::string& path);

// The names of the icon files (".icn") in `folder`.
std::vector<std::string> icon_files(const std::string& folder);

// Copies one file into a file that must not exist yet: a file of the user's of that name
// is never touched. True when the whole copy was made; errno tells why not.
bool copy_new(const std::string& from, const std::string& to);

}  // namespace workplace::os
