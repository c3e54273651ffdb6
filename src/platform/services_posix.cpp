// The directory search on POSIX systems: names as the directory holds them, regular
// files alone (through symbolic links).
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/services.h"
#include "platform/services_os.h"

bool services_os::list_matching(const char* pattern, std::vector<std::string>& names) {
    DIR* d = opendir(".");
    if (!d) return false;
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (std::strlen(n) > MAXNAME || !matches(pattern, n)) continue;
        struct stat st;
        if (stat(n, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(n);
    }
    closedir(d);
    return true;
}
