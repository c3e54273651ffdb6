// The directory search on Windows. Names are taken in the system's own UTF-16 form: only
// those of plain printable ASCII are given, so that a name found here opens again exactly
// as it was found; others are skipped like names too long to give.
#include "host/win32_api.h"
#include "platform/services.h"
#include "platform/services_os.h"

bool services_os::list_matching(const char* pattern, std::vector<std::string>& names) {
    WIN32_FIND_DATAW e;
    HANDLE d = FindFirstFileW(L"*", &e);
    if (d == INVALID_HANDLE_VALUE) return false;
    do {
        if (e.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        char n[MAXNAME + 1];
        size_t len = 0;
        bool plain = true;
        for (const wchar_t* w = e.cFileName; *w && plain; ++w, ++len)
            plain = len < MAXNAME && *w >= 0x20 && *w < 0x7F;
        if (!plain) continue;
        for (size_t i = 0; i <= len; ++i) n[i] = static_cast<char>(e.cFileName[i]);
        if (matches(pattern, n)) names.emplace_back(n);
    } while (FindNextFileW(d, &e));
    FindClose(d);
    return true;
}
