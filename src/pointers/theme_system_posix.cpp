// Pointer themes on X11 and Wayland systems: installed into ~/.icons, which every reader
// of pointer themes searches (libXcursor, and through it GTK, Qt and the X server's
// clients), with ~/.local/share/icons/NAME a link to it for the readers that search only
// the XDG data folders; put in use as the freedesktop default theme and, where GNOME's
// settings are there, as GNOME's pointer theme.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pointers/theme_system.h"

extern char** environ;

namespace pictarn_icon {

namespace {

namespace fs = std::filesystem;

fs::path home() {
    const char* h = std::getenv("HOME");
    return h && *h ? fs::path(h) : fs::path();
}

fs::path data_icons() {
    const char* d = std::getenv("XDG_DATA_HOME");
    return (d && *d == '/' ? fs::path(d) : home() / ".local" / "share") / "icons";
}

// The program `name` found in PATH, or empty.
std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const fs::path p = fs::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

// Runs a program and gives its standard output; false when it could not be run or failed.
bool run(const std::vector<std::string>& argv, std::string& out) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buffer[256];
    for (ssize_t n; rc == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        if (out.size() < 4096) out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    if (rc != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::vector<std::string> install_folders(const std::string& name) {
    if (home().empty()) return {};
    return {(home() / ".icons" / name).string(), (data_icons() / name).string()};
}

bool install_theme(const std::string& name, const std::vector<TreeEntry>& entries,
                   const std::string& outdir, std::string& said, std::string& error) {
    if (home().empty()) {
        error = "cannot install: HOME is not set";
        return false;
    }
    const fs::path icons = home() / ".icons";
    const fs::path link = data_icons() / name;
    // Only a link of an earlier install is replaced here; a folder of that name would be
    // found before ~/.icons by some readers, and is the user's own.
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(link, ec);
    if (fs::exists(st) && !fs::is_symlink(st)) {
        error = "cannot install: " + link.string() + " is there and not a link; move it away first";
        return false;
    }
    std::vector<TreeEntry> x11, rest;
    for (const TreeEntry& e : entries) (e.path.rfind(name + "/", 0) == 0 ? x11 : rest).push_back(e);
    if (!write_tree(outdir, rest, error) || !write_tree(icons.string(), x11, error)) return false;
    said += "Installed the pointer theme " + name + " in " + (icons / name).string() + "\n";
    for (const TreeEntry& e : rest)
        if (e.path.find('/') == std::string::npos || e.path.rfind(name + "-windows/install.inf", 0) == 0)
            said += "Wrote " + (fs::path(outdir) / e.path).string() + "\n";
    fs::create_directories(link.parent_path(), ec);
    const fs::path temp = link.parent_path() / ("." + name + ".pictarn-link");
    fs::remove(temp, ec);
    fs::create_directory_symlink(icons / name, temp, ec);
    if (!ec) fs::rename(temp, link, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot make the link " + link.string() + ": " + ec.message();
        return false;
    }
    said += "Linked " + link.string() + " to it\n";
    return true;
}

bool use_theme(const std::string& name, const std::string& /*outdir*/,
               const std::vector<std::string>& /*scheme_files*/, std::string& said, std::string& error) {
    const fs::path dir = home() / ".icons" / "default";
    const fs::path index = dir / "index.theme";
    const fs::path backup = dir / "index.theme.before-pictarn";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string undo;
    if (fs::exists(index, ec)) {
        std::ifstream in(index, std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An index of our own making is written over; any other is kept aside first.
        if (old.find("# Made by pictarn-icon --use") == std::string::npos) {
            fs::copy_file(index, backup, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                error = "cannot keep " + index.string() + " as " + backup.string() + ": " + ec.message();
                return false;
            }
            said += "Kept the earlier " + index.string() + " as " + backup.string() + "\n";
            undo += "  mv " + backup.string() + " " + index.string() + "\n";
        }
    }
    if (undo.empty()) undo += "  rm " + index.string() + "\n";
    const std::string text = "# Made by pictarn-icon --use: the pointer theme in use.\n"
                             "[Icon Theme]\nName=Default\nComment=The pointer theme in use\n"
                             "Inherits=" + name + "\n";
    if (!write_whole(index.string(), {text.begin(), text.end()}, error)) return false;
    said += "Made " + name + " the default pointer theme in " + index.string() + "\n";

    // GNOME's setting, when its schema is there to be written.
    const std::string gsettings = on_path("gsettings");
    std::string old;
    if (!gsettings.empty() &&
        run({gsettings, "get", "org.gnome.desktop.interface", "cursor-theme"}, old)) {
        while (!old.empty() && (old.back() == '\n' || old.back() == ' ')) old.pop_back();
        std::string ignored;
        if (run({gsettings, "set", "org.gnome.desktop.interface", "cursor-theme", name}, ignored)) {
            said += "Set GNOME's cursor-theme to " + name + " (it was " + old + ")\n";
            undo += "  gsettings set org.gnome.desktop.interface cursor-theme " + old + "\n";
        }
    }
    said += "Programs started from now on show it; to undo:\n" + undo;
    return true;
}

}  // namespace pictarn_icon
