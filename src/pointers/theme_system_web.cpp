// The theme command's system side in the web page: a page has no desktop to install a
// theme into or to put one in use, so the page's program only ever builds themes.

#include "pointers/theme_system.h"

namespace pictarn_icon {

bool install_theme(const std::string&, const std::vector<TreeEntry>&, const std::string&, std::string&,
                   std::string& error) {
    error = "a theme is installed by pictarn-icon on the desktop, not in a web page";
    return false;
}

std::vector<std::string> install_folders(const std::string&) { return {}; }

bool use_theme(const std::string&, const std::string&, const std::vector<std::string>&, std::string&,
               std::string& error) {
    error = "a theme is put in use by pictarn-icon on the desktop, not in a web page";
    return false;
}

}  // namespace pictarn_icon
