// Pointer themes on Windows: the theme's folders written into OUTDIR (the X11 names as
// copies where symbolic links need a privilege the user lacks), the scheme installed by
// its install.inf through Windows' setup engine, and put in use by writing the current
// user's pointers under HKCU\Control Panel\Cursors and telling Windows to load them.

#include "host/win32_api.h"

#include <setupapi.h>

#include <filesystem>
#include <string>

#include "pointers/theme.h"
#include "pointers/theme_system.h"

namespace pictarn_icon {

namespace {

namespace fs = std::filesystem;

// Writes a pointer theme's files, has Windows install them as a scheme, and makes that scheme the
// current user's. install_theme writes the tree, passes install.inf to the setup engine and then
// looks for the scheme's folder under Windows' Cursors folder. use_theme points the registry
// values at files in that same folder, so the scheme has to be installed first. It saves the
// earlier values before writing new ones. Text is UTF-8 in the program and UTF-16 in Windows
// calls, with wide and narrow converting between them.
std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    // The first call measures and the second fills. With an explicit length no terminating 0 is
    // counted, so n is exactly the string's size. A length of 0 is an error to Windows, hence the
    // early return above.
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    // For CP_UTF8 the last two arguments, the default character and its flag, have to be null or
    // the call fails.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// A string value of HKCU\Control Panel\Cursors, or empty.
std::wstring cursor_value(HKEY key, const wchar_t* name) {
    wchar_t buffer[1024];
    // One wchar_t is held back because the registry may store a string without its terminating 0.
    // At most 2046 of the 2048 bytes are filled, so the 0 written below lands at index 1023 at the
    // latest.
    DWORD bytes = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return L"";
    buffer[bytes / sizeof(wchar_t)] = L'\0';
    return buffer;
}

// A .reg file's quoted string: backslashes and quotes escaped.
std::string reg_string(const std::wstring& value) {
    std::string out = "\"";
    // Works on UTF-8 bytes: a backslash or quote byte never occurs inside a longer sequence, so
    // other characters pass unsplit. C:\a comes out as "C:\\a", quotes included.
    for (const char ch : narrow(value)) {
        if (ch == '\\' || ch == '"') out += '\\';
        out += ch;
    }
    return out + "\"";
}

}  // namespace

// Gives an empty list for any name: here install.inf, run by install_theme, decides where the
// pointers go.
std::vector<std::string> install_folders(const std::string&) { return {}; }

bool install_theme(const std::string& name, const std::vector<TreeEntry>& entries,
                   const std::string& outdir, std::string& said, std::string& error) {
    if (!write_tree(outdir, entries, error)) return false;
    std::error_code ec;
    // The entries just written must hold NAME-windows/install.inf. The path is made absolute
    // because the setup engine does not look for a bare file name in the current folder.
    const fs::path inf = fs::absolute(fs::path(outdir) / (name + "-windows") / "install.inf", ec);
    // 128: no restart is asked for.
    std::wstring command = L"DefaultInstall 128 " + inf.wstring();
    // This call returns nothing, so the folder test below is what tells success from failure.
    InstallHinfSectionW(nullptr, nullptr, command.c_str(), 0);
    const fs::path windir = fs::path(_wgetenv(L"SystemRoot") ? _wgetenv(L"SystemRoot") : L"C:\\Windows");
    if (!fs::exists(windir / "Cursors" / wide(name), ec)) {
        error = "cannot install the scheme " + name + ": " + inf.string() +
                " did not copy its pointers (installing it may need an administrator)";
        return false;
    }
    said += "Wrote the theme's folders in " + outdir + "\n";
    said += "Installed the pointer scheme " + name + " from " + inf.string() + "\n";
    return true;
}

bool use_theme(const std::string& name, const std::string& outdir,
               const std::vector<std::string>& scheme_files, std::string& said, std::string& error) {
    HKEY key = nullptr;
    // Opens the key, or creates it if absent. Both rights are needed: query for saving the earlier
    // values, set for writing the new ones.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Cursors", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        error = "cannot open HKEY_CURRENT_USER\\Control Panel\\Cursors";
        return false;
    }
    // The earlier pointers, kept as a .reg file that puts them back.
    std::string earlier = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Cursors]\r\n";
    // A null name reads the key's default value, which a .reg file writes as @. It holds the
    // scheme's name.
    earlier += "@=" + reg_string(cursor_value(key, nullptr)) + "\r\n";
    const std::vector<const Role*>& scheme = windows_scheme();
    for (const Role* role : scheme)
        earlier += "\"" + role->windows + "\"=" + reg_string(cursor_value(key, wide(role->windows).c_str())) + "\r\n";
    const fs::path undo = fs::path(outdir) / (name + "-earlier-pointers.reg");
    // Has to succeed before the first set below: if the undo file cannot be written, the function
    // leaves with the registry unchanged.
    if (!write_whole(undo.string(), {earlier.begin(), earlier.end()}, error)) {
        RegCloseKey(key);
        return false;
    }
    // The registry wants the size in bytes with the terminating 0 counted: a 5-character value is
    // (5 + 1) * 2 = 12 bytes. An empty value_name means the default value.
    auto set = [&](const std::wstring& value_name, const std::wstring& value, DWORD type) {
        return RegSetValueExW(key, value_name.empty() ? nullptr : value_name.c_str(), 0, type,
                              reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    bool ok = set(L"", wide(name), REG_SZ);
    // The two lists are matched by index, so scheme_files must follow the order of
    // windows_scheme(). Roles past the end of the shorter list keep their present value.
    for (size_t i = 0; i < scheme.size() && i < scheme_files.size(); ++i) {
        // An empty value makes Windows show its own pointer for that role. Otherwise %SystemRoot%
        // is stored unexpanded, which is why the type is REG_EXPAND_SZ.
        const std::wstring file = scheme_files[i].empty()
                                      ? L""
                                      : L"%SystemRoot%\\Cursors\\" + wide(name) + L"\\" + wide(scheme_files[i]);
        // set stands left of && so that it still runs after an earlier failure; the other way
        // round, one failure would skip the remaining roles.
        ok = set(wide(scheme[i]->windows), file, REG_EXPAND_SZ) && ok;
    }
    RegCloseKey(key);
    if (!ok) {
        error = "cannot write the pointers under HKEY_CURRENT_USER\\Control Panel\\Cursors";
        return false;
    }
    // Windows reads these values at sign-in; this makes it reload them now, and SPIF_SENDCHANGE
    // tells running programs of the change.
    SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    said += "Made " + name + " the pointers in use (HKEY_CURRENT_USER\\Control Panel\\Cursors)\n";
    said += "The earlier pointers are kept in " + undo.string() + "; to undo:\n  reg import " + undo.string() +
            "\n  (then sign out and in), or choose another scheme in Mouse settings, Pointers\n";
    return true;
}

}  // namespace pictarn_icon
