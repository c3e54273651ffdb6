// from-cur, from-ani and from-xcursor: a pointer file read whole, brought down to drawings
// by the readers (readers.h), and written as .icn files.

#include "pointers/import_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "pointers/icn_io.h"
#include "pointers/readers.h"
#include "pointers/theme_import.h"

namespace pictarn_icon {

namespace fs = std::filesystem;

// Reads pointer files and whole themes from disk and writes their drawings as .icn files. A single
// pointer is read whole, decoded by the importer its command names, and written frame by frame. A
// theme folder or zip first becomes a ThemeListing, whose files are read on demand, and
// import_theme turns that into drawings and a .theme file written together as one tree. Failures
// travel as CommandFailure, carrying an exit status and a message. read_input serves both paths
// and checks the size limit twice, before reading and while reading, because the size may be
// unavailable or the file may grow.
std::vector<uint8_t> read_input(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw CommandFailure{1, "cannot read " + path + ": it is a directory"};
    const uintmax_t n = fs::file_size(path, ec);
    if (!ec && n > kMaxInputBytes)
        throw CommandFailure{1, path + ": " + std::to_string(n) + " bytes, more than the " +
                                    std::to_string(kMaxInputBytes >> 20) + " MiB a pointer file is read to"};
    errno = 0;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw CommandFailure{1, "cannot read " + path + ": " + (errno ? std::strerror(errno) : "unknown error")};
    std::vector<uint8_t> bytes;
    char buffer[65536];
    // The last, partly filled read makes the stream false, so gcount() is what keeps its bytes
    // from being lost.
    while (f.read(buffer, sizeof buffer) || f.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + f.gcount());
        if (bytes.size() > kMaxInputBytes)
            throw CommandFailure{1, path + ": more than the " + std::to_string(kMaxInputBytes >> 20) +
                                        " MiB a pointer file is read to"};
    }
    // Reaching the end also stops the loop; only bad() tells a real read error from that.
    if (f.bad()) throw CommandFailure{1, "cannot read " + path + ": a read failed"};
    return bytes;
}

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Where the drawings go: OUT itself for one drawing named .icn; else OUT (less ".icn")
// with "-1.icn", "-2.icn", ... after it; a folder takes the input's name.
std::vector<std::string> frame_paths(const std::string& in, const std::string& out, size_t count) {
    std::error_code ec;
    std::string base = out;
    // A trailing slash means a folder even if none exists yet; run_from_pointer makes it before
    // writing. With input "a/busy.ani", output "out/" and two frames, the paths are
    // "out/busy-1.icn" and "out/busy-2.icn".
    const bool folder = fs::is_directory(out, ec) || ends_with(out, "/");
    if (folder) {
        base = (fs::path(out) / fs::path(in).stem()).string();
    } else if (ends_with(base, ".icn")) {
        if (count == 1) return {out};
        base.resize(base.size() - 4);
    }
    if (count == 1) return {base + ".icn"};
    std::vector<std::string> paths;
    for (size_t i = 1; i <= count; ++i) paths.push_back(base + "-" + std::to_string(i) + ".icn");
    return paths;
}

}  // namespace

void run_from_pointer(const std::string& command, const std::string& in, const std::string& out) {
    const std::vector<uint8_t> bytes = read_input(in);
    ImportedPointer pointer;
    std::string error;
    const bool ok = command == "from-cur"   ? import_cur(bytes.data(), bytes.size(), pointer, error)
                    : command == "from-ani" ? import_ani(bytes.data(), bytes.size(), pointer, error)
                                            : import_xcursor(bytes.data(), bytes.size(), pointer, error);
    if (!ok) throw CommandFailure{1, in + ": " + error};
    const std::vector<std::string> paths = frame_paths(in, out, pointer.frames.size());
    std::error_code ec;
    // Every path is checked before the first is written, so a clash with the input leaves nothing
    // half done. equivalent() compares the files themselves, so another spelling of the path or a
    // link to the input is caught too.
    for (const std::string& p : paths)
        if (fs::exists(p, ec) && fs::equivalent(in, p, ec))
            throw CommandFailure{2, p + " is the input file, which is never written over"};
    // The error code is not looked at here: if the folder is missing, the first write below fails
    // and gives the reason.
    if (ends_with(out, "/")) fs::create_directories(out, ec);
    std::string text;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!write_icn_whole(paths[i], pointer.frames[i].picture, error)) throw CommandFailure{1, error};
        if (paths.size() > 1) text += paths[i] + ": " + std::to_string(pointer.frames[i].ms) + " ms\n";
    }
    text += "hot spot " + std::to_string(pointer.hot_x) + "," + std::to_string(pointer.hot_y) + " (from the " +
            std::to_string(pointer.page_width) + " x " + std::to_string(pointer.page_height) + " page)\n";
    std::fputs(text.c_str(), stdout);
}

}  // namespace pictarn_icon

namespace pictarn_icon {

namespace {

// A theme folder's files, links kept as links (never followed out of it), read on demand.
ThemeListing folder_listing(const fs::path& top) {
    ThemeListing listing;
    // Runs parallel to listing.paths and listing.links: index i must mean the same file in all
    // three. It is shared because the read function uses it after this function has returned.
    auto paths = std::make_shared<std::vector<fs::path>>();
    std::error_code ec;
    // An X11 theme's own folder is often also an icon theme of thousands of files: only
    // index.theme and cursors/ are looked at there.
    const bool x11 = fs::is_directory(top / "cursors", ec);
    const fs::path walked = x11 ? top / "cursors" : top;
    if (x11 && fs::exists(top / "index.theme", ec)) {
        listing.paths.push_back("index.theme");
        listing.links.push_back("");
        paths->push_back(top / "index.theme");
    }
    fs::recursive_directory_iterator it(walked, fs::directory_options::none, ec), end;
    if (ec) throw CommandFailure{1, "cannot read " + top.string() + ": " + ec.message()};
    for (; it != end; it.increment(ec)) {
        if (ec) throw CommandFailure{1, "cannot read " + top.string() + ": " + ec.message()};
        // Entries directly in the walked folder have depth 0, so files down to depth 5 are listed
        // and folders at depth 5 are not entered.
        if (it.depth() > 4) it.disable_recursion_pending();
        const fs::directory_entry& e = *it;
        // The link test comes first because is_regular_file() looks through links. A link is
        // therefore listed whatever it points to, even a folder or nothing.
        const bool link = e.is_symlink(ec);
        if (!link && !e.is_regular_file(ec)) continue;
        if (paths->size() == kMaxThemeFiles)
            throw CommandFailure{1, top.string() + ": more than " + std::to_string(kMaxThemeFiles) + " files"};
        // Names are relative to the theme's top even when the walk began in cursors/, so they keep
        // the "cursors/" prefix and use forward slashes.
        listing.paths.push_back(e.path().lexically_relative(top).generic_string());
        listing.links.push_back(link ? fs::read_symlink(e.path(), ec).generic_string() : "");
        // Plain files have an empty link text, so a link whose target cannot be read gets "." to
        // stay recognisable as a link.
        if (link && listing.links.back().empty()) listing.links.back() = ".";
        paths->push_back(e.path());
    }
    // Turns read_input's exception into the false-and-message result a listing's reader gives; the
    // size limit applies to each file separately.
    listing.read = [paths](size_t i, std::vector<uint8_t>& bytes, std::string& error) {
        try {
            bytes = read_input((*paths)[i].string());
        } catch (const CommandFailure& f) {
            error = f.message;
            return false;
        }
        return true;
    };
    return listing;
}

// Where desktops find a theme called `name`: the first of these folders with NAME/cursors.
fs::path installed_theme(const std::string& name) {
    // The order of the roots decides which copy of a theme wins: the user's own folders come
    // before the shared ones.
    std::vector<fs::path> roots;
    const char* home = std::getenv("HOME");
    if (home && *home) roots.push_back(fs::path(home) / ".icons");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && *data_home) roots.push_back(fs::path(data_home) / "icons");
    else if (home && *home) roots.push_back(fs::path(home) / ".local/share/icons");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // Empty parts are skipped: "/a::/b" gives "/a" and "/b". The loop ends because a last part
    // without a colon sets from to one past the list's size.
    for (size_t from = 0; from <= list.size();) {
        size_t colon = list.find(':', from);
        if (colon == std::string::npos) colon = list.size();
        if (colon > from) roots.push_back(fs::path(list.substr(from, colon - from)) / "icons");
        from = colon + 1;
    }
    roots.push_back("/usr/share/pixmaps");
    std::error_code ec;
    for (const fs::path& r : roots)
        if (fs::is_directory(r / name / "cursors", ec)) return r / name;
    return {};
}

}  // namespace

void run_import(const std::string& theme, const std::string& outdir) {
    std::error_code ec;
    ThemeListing listing;
    std::vector<uint8_t> zip;  // the archive, kept while its listing reads from it
    fs::path source = theme;
    if (fs::is_directory(source, ec)) {
        listing = folder_listing(source);
    } else if (fs::exists(source, ec)) {
        zip = read_input(theme);
        std::string error;
        if (!zip_listing(zip.data(), zip.size(), listing, error)) throw CommandFailure{1, theme + ": " + error};
    } else {
        // Reached only when nothing on disk has this path, so a local file or folder wins over an
        // installed theme of the same name. The name is checked first because it is joined onto
        // the search folders; an empty path stands for not found.
        source = good_theme_name(theme, false) ? installed_theme(theme) : fs::path();
        if (source.empty())
            throw CommandFailure{1, "cannot read " + theme +
                                        ": no such file or folder, nor a theme of that name where desktops look"};
        listing = folder_listing(source);
    }
    std::string stem = fs::path(theme).filename().string();
    // A path ending in a slash has no filename: "themes/Foo/" gives "Foo" through its parent path.
    if (stem.empty()) stem = fs::path(theme).parent_path().filename().string();
    // Only an archive loses its extension: "Foo.zip" becomes "Foo", while a folder "Foo-1.2" keeps
    // its whole name.
    if (!fs::is_directory(source, ec)) stem = fs::path(stem).stem().string();
    ImportedTheme imported;
    std::string error;
    if (!import_theme(listing, stem, imported, error)) throw CommandFailure{1, theme + ": " + error};

    std::vector<TreeEntry> entries;
    for (size_t i = 0; i < imported.drawings.size(); ++i)
        entries.push_back({imported.drawing_names[i], icn_bytes(imported.drawings[i].picture), ""});
    const std::string theme_file = imported.source.name + ".theme";
    const std::string text = theme_file_text(imported.source);
    entries.push_back({theme_file, std::vector<uint8_t>(text.begin(), text.end()), ""});
    if (!imported.unknown.empty()) {
        std::string names;
        for (const std::string& n : imported.unknown) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "pictarn-icon: %s: names no role answers to, left out: %s\n", theme.c_str(),
                     names.c_str());
    }
    // All entries go in one call because write_tree stages them together and backs out its steps
    // on a failure, so the drawings and the .theme file naming them arrive together.
    if (!write_tree(outdir, entries, error)) throw CommandFailure{1, error};
    size_t animated = 0;
    // Adds 1 for a role with more than one file, that is, more than one frame.
    for (const ThemeSource::RoleSource& r : imported.source.roles) animated += r.files.size() > 1;
    std::printf("%s: %zu roles (%zu animated) from the %s\n", (fs::path(outdir) / theme_file).string().c_str(),
                imported.source.roles.size(), animated, imported.kind.c_str());
}

}  // namespace pictarn_icon
