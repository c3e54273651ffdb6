// Where this system keeps the current user's pointer themes, and how one is made the
// pointer theme in use. One source file for each system, picked by the build.
#pragma once

#include <string>
#include <vector>

#include "pointers/pointer_files.h"

namespace pictarn_icon {

// Writes the theme NAME built as `entries` (NAME/..., NAME-windows/..., maybe NAME.zip)
// for the current user: on X11 and Wayland systems NAME/ into ~/.icons, with
// ~/.local/share/icons/NAME a link to it, and the rest into `outdir`; on Windows all into
// `outdir`, then the scheme installed by its install.inf. `said` gets a line for each
// place written. False, with `error` set, when something could not be done.
bool install_theme(const std::string& name, const std::vector<TreeEntry>& entries,
                   const std::string& outdir, std::string& said, std::string& error);

// The folders an install would write whole, for the check that no input lies in them.
std::vector<std::string> install_folders(const std::string& name);

// Makes the installed theme NAME the current user's pointer theme where the system has
// a standard way; `said` tells what was changed and how to undo it. `scheme_files` are
// the Windows folder's files for the pointers of windows_scheme(), as install.inf has them.
bool use_theme(const std::string& name, const std::string& outdir,
               const std::vector<std::string>& scheme_files, std::string& said, std::string& error);

}  // namespace pictarn_icon
