// The page's pointer files and themes, by pictarn-icon's own code: a pointer file or a theme
// zip brought into the editor's directory as icon files, the table of roles, a theme file
// read for the page's Theme part, and the theme zip made of a theme file as `pictarn-icon
// theme FILE.theme OUTDIR --zip` makes it.
//
// Each call leaves its result as in web_exports.h: text of lines with tab-separated fields
// for the page to read, or the zip's bytes.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "pointers/import_commands.h"
#include "pointers/pointer_files.h"
#include "pointers/readers.h"
#include "pointers/theme_command.h"
#include "pointers/theme_file.h"
#include "pointers/web_exports.h"
#include "records/icon_record.h"

namespace {

using namespace pictarn_icon;

std::vector<uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// What an import made, a line each: "icn NAME X Y MS FRAME..." for a drawing (its hot spot,
// frame time and the names of the frames of its pointer), "theme FILE" for a theme file.
struct Report {
    std::string text;

    void drawing(const std::string& name, int hot_x, int hot_y, int ms, const std::vector<std::string>& frames) {
        text += "icn\t" + name + '\t' + std::to_string(hot_x) + '\t' + std::to_string(hot_y) + '\t' +
                std::to_string(ms);
        for (const std::string& f : frames) text += '\t' + f;
        text += '\n';
    }
};

bool starts_with(const std::vector<uint8_t>& bytes, const char* magic) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// A PNG of 16 x 16 pixels, as `from-png IN OUT --nearest` reads it: any colour type and
// depth, each pixel the nearest of the 16 colours.
bool import_png(const std::string& path, ImportedPointer& pointer, std::string& error) {
    uint8_t rgba[kCells * kCells * 4];
    uint32_t width = 0, height = 0;
    if (read_png16(path, rgba, width, height, error) != PngRead::ok) return false;
    PointerFrame frame;
    if (!record_from_rgba(rgba, true, frame.picture, error)) return false;
    pointer.frames = {frame};
    pointer.hot_x = kApplyHotX;
    pointer.hot_y = kApplyHotY;
    return true;
}

// The names of a pointer's drawings in the editor's directory, which takes names of at
// most 8 characters and ".icn": `stem` for one; for several, as much of `stem` as leaves
// room for "-1", "-2", ... after it.
std::vector<std::string> drawing_names(const std::string& stem, size_t count) {
    if (count == 1) return {stem + ".icn"};
    const size_t digits = std::to_string(count).size();
    const std::string base = stem.substr(0, 8 - 1 - digits);
    std::vector<std::string> names;
    for (size_t i = 1; i <= count; ++i) names.push_back(base + "-" + std::to_string(i) + ".icn");
    return names;
}

// A theme's zip brought in by `pictarn-icon import` itself, into the folder NAME of
// `outdir` (NAME the theme's): its drawings and NAME.theme. The report's one line names
// the theme file; `import` says on standard error which names it left out.
int import_theme_zip(const char* path, const char* outdir) {
    namespace fs = std::filesystem;
    const fs::path staged = fs::path(outdir) / ".theme";
    run_import(path, staged.string());
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(staged, ec))
        if (e.path().extension() == ".theme") {
            const std::string name = e.path().stem().string();
            fs::rename(staged, fs::path(outdir) / name, ec);
            if (ec) return pictarn_web::failed("cannot make the folder " + name + ": " + ec.message());
            return pictarn_web::made(text_bytes("theme\t" + name + "/" + name + ".theme\n"));
        }
    return pictarn_web::failed("the import made no theme file");
}

}  // namespace

extern "C" {

// Every role's name, one a line, in the library's order.
EMSCRIPTEN_KEEPALIVE int pictarn_web_roles() {
    std::string text;
    for (const Role& r : pointer_roles()) text += r.name + '\n';
    return pictarn_web::made(text_bytes(text));
}

// The file at `path` brought into the folder `outdir`, told by its bytes: a .cur, .ani or
// X11 cursor file, or a 16 x 16 PNG, becomes drawings named after `stem` (one a frame); a
// theme's zip becomes a folder of drawings with its theme file (import_theme_zip). What
// was made, as Report's lines, or -1.
EMSCRIPTEN_KEEPALIVE int pictarn_web_import(const char* path, const char* stem, const char* outdir) {
    try {
        const std::vector<uint8_t> bytes = read_input(path);
        if (starts_with(bytes, "PK\x03\x04")) return import_theme_zip(path, outdir);
        std::string error;
        ImportedPointer pointer;
        const bool ok = starts_with(bytes, "\x89PNG\r\n\x1a\n") ? import_png(path, pointer, error)
                                                                 : import_pointer(bytes.data(), bytes.size(), pointer, error);
        if (!ok) return pictarn_web::failed(error);
        const std::vector<std::string> names = drawing_names(stem, pointer.frames.size());
        Report report;
        for (size_t i = 0; i < names.size(); ++i) {
            if (!write_icn_whole(std::string(outdir) + "/" + names[i], pointer.frames[i].picture, error))
                return pictarn_web::failed(error);
            report.drawing(names[i], pointer.hot_x, pointer.hot_y, pointer.frames[i].ms, names);
        }
        return pictarn_web::made(text_bytes(report.text));
    } catch (const CommandFailure& f) {
        return pictarn_web::failed(f.message);
    } catch (const std::exception& e) {  // out of memory, say: the page goes on
        return pictarn_web::failed(e.what());
    }
}

// The theme file at `path` as the theme command reads it, a line each: "name", "comment",
// "inherits", "sizes" and "windows-sizes" with their values, then "role ROLE X Y MS FILE..."
// for each role in the file's order (X, Y its hot spot, MS its frame time). -1, saying
// which line is wrong, when the theme command would refuse it.
EMSCRIPTEN_KEEPALIVE int pictarn_web_theme_read(const char* path) {
    try {
        const std::vector<uint8_t> bytes = read_input(path);
        ThemeSource theme;
        std::string error;
        if (!parse_theme_file(std::string(bytes.begin(), bytes.end()), path, theme, error))
            return pictarn_web::failed(error);
        auto sizes = [](const std::vector<int>& list) {
            std::string text;
            for (const int n : list) text += (text.empty() ? "" : " ") + std::to_string(n);
            return text;
        };
        std::string text = "name\t" + theme.name + "\ncomment\t" + theme.comment + "\ninherits\t" +
                           theme.inherits + "\nsizes\t" + sizes(theme.sizes) + "\nwindows-sizes\t" +
                           sizes(theme.windows_sizes) + "\n";
        for (const ThemeSource::RoleSource& r : theme.roles) {
            text += "role\t" + r.role->name + '\t' + std::to_string(r.hot_x) + '\t' + std::to_string(r.hot_y) +
                    '\t' + std::to_string(r.ms);
            for (const std::string& f : r.files) text += '\t' + f;
            text += '\n';
        }
        return pictarn_web::made(text_bytes(text));
    } catch (const CommandFailure& f) {
        return pictarn_web::failed(f.message);
    } catch (const std::exception& e) {  // out of memory, say: the page goes on
        return pictarn_web::failed(e.what());
    }
}

// The theme file the page means by `text` (in the theme file's own form) as the library
// writes a theme file, once the theme command's reader has taken it: every top key, a
// section a role. -1, saying what is wrong, when the reader refuses it.
EMSCRIPTEN_KEEPALIVE int pictarn_web_theme_text(const char* text) {
    ThemeSource theme;
    std::string error;
    if (!parse_theme_file(text, "", theme, error)) {
        // The lines are the page's own, not a file's: only what is wrong is told.
        const size_t line_end = error.find(": ", 1);
        return pictarn_web::failed(line_end == std::string::npos ? error : error.substr(line_end + 2));
    }
    return pictarn_web::made(text_bytes(theme_file_text(theme)));
}

// The zip that `pictarn-icon theme FILE.theme OUTDIR --zip` makes of the theme file at
// `path` and its drawings: the theme command itself is run, into a folder of the page's
// memory that is removed again.
EMSCRIPTEN_KEEPALIVE int pictarn_web_theme_zip(const char* path) {
    namespace fs = std::filesystem;
    const fs::path outdir = "/tmp/pictarn-theme";
    std::error_code ec;
    fs::remove_all(outdir, ec);
    try {
        ThemeOptions options;
        options.operands = {path, outdir.string()};
        options.zip = true;
        run_theme_command(options);
        for (const fs::directory_entry& e : fs::directory_iterator(outdir, ec))
            if (e.path().extension() == ".zip") {
                std::vector<uint8_t> zip = read_input(e.path().string());
                fs::remove_all(outdir, ec);
                return pictarn_web::made(std::move(zip));
            }
        fs::remove_all(outdir, ec);
        return pictarn_web::failed("the theme command made no zip");
    } catch (const CommandFailure& f) {
        fs::remove_all(outdir, ec);
        return pictarn_web::failed(f.message);
    } catch (const std::exception& e) {
        fs::remove_all(outdir, ec);
        return pictarn_web::failed(e.what());
    }
}

}  // extern "C"
