// The theme command: the theme read from its file or its command line, every drawing
// read and checked before anything is written, then the folders (and the zip) written
// whole, installed and put in use when asked.

#include "pointers/theme_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "pointers/icn_io.h"
#include "pointers/theme.h"
#include "pointers/theme_file.h"
#include "pointers/theme_system.h"

namespace pictarn_icon {

namespace {

namespace fs = std::filesystem;

// Failures carry 2 for a command line that is wrong and 1 for work that could not be done. Neither
// function returns, so the code after a call may rely on the condition that was checked.
[[noreturn]] void usage_error(const std::string& message) { throw CommandFailure{2, message}; }
[[noreturn]] void failure(const std::string& message) { throw CommandFailure{1, message}; }

// The longer-than-six test means ".theme" alone is not a file, while "a.theme" is.
// run_theme_command chooses between its two forms by this, so a theme given on the command line
// cannot have a name ending in ".theme".
bool is_theme_file(const std::string& operand) {
    return operand.size() > 6 && operand.compare(operand.size() - 6, 6, ".theme") == 0;
}

std::string read_theme_text(const std::string& path) {
    std::error_code ec;
    // Asked first because on some systems a folder opens like a file and fails only when read,
    // with a less helpful message. A missing path is no folder and goes on to the open below.
    if (fs::is_directory(path, ec)) failure("cannot read " + path + ": it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) failure("cannot read " + path + ": no such file, or not readable");
    std::string text;
    char buffer[4096];
    // The last, short block makes read() fail but still leaves a count, hence the second test:
    // 5000 bytes come as 4096 and then 904, and the next try counts 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxThemeFileBytes) break;  // the reader refuses it by its size
    }
    // Reaching the end of the file sets other flags than bad(), which marks a real reading error.
    if (in.bad()) failure("cannot read " + path);
    return text;
}

// ROLE=F1.icn[,F2.icn...][@X,Y][/MS] into a role of `theme`.
void add_role_argument(const std::string& arg, ThemeSource& theme) {
    // The first '=' divides the argument, so file names may contain further ones.
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size())
        usage_error("'" + arg + "' is not ROLE=FILE.icn[,FILE.icn...][@X,Y][/MS]");
    const std::string name = arg.substr(0, eq);
    ThemeSource::RoleSource r;
    r.role = find_role(name);
    if (!r.role) {
        std::string known;
        for (const Role& role : pointer_roles()) known += (known.empty() ? "" : ", ") + role.name;
        usage_error("unknown role '" + name + "' (the roles: " + known + ")");
    }
    // Roles come from one table, so comparing pointers is enough. Without this check drawing_of
    // would use the first drawing and silently ignore the second.
    for (const ThemeSource::RoleSource& s : theme.roles)
        if (s.role == r.role) usage_error("the role " + name + " is given twice");
    std::string files = arg.substr(eq + 1);
    // A frame time follows the last '/' when all after it is digits; a hot spot follows
    // the last '@' when all after it is digits, signs and commas.
    if (const size_t slash = files.rfind('/'); slash != std::string::npos) {
        // The time must come off before the hot spot is looked for. In "a.icn,b.icn@3,4/120" the
        // tail "120" goes first and leaves "@3,4" at the end; with "/120" still there, the tail
        // after '@' would hold a '/' and be kept as part of the name. In "icons/arrow.icn" the
        // tail is not all digits, so the slash stays a folder's.
        const std::string tail = files.substr(slash + 1);
        if (!tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos) {
            r.ms = whole_number(tail, kMinFrameMs, kMaxFrameMs);
            if (r.ms < 0)
                usage_error("the frame time of " + name + " needs a whole number of ms from " +
                            std::to_string(kMinFrameMs) + " to " + std::to_string(kMaxFrameMs) +
                            ", not '" + tail + "'");
            files.resize(slash);
        }
    }
    if (const size_t at = files.rfind('@'); at != std::string::npos) {
        const std::string tail = files.substr(at + 1);
        // Signs and spaces are let through so that "@-1,3" reaches hot_spot_of instead of being
        // kept as part of a file name. An empty tail passes too, so "a.icn@" is judged as a hot
        // spot.
        if (tail.find_first_not_of("0123456789,-+ ") == std::string::npos) {
            if (!hot_spot_of(tail, r.hot_x, r.hot_y))
                usage_error("the hot spot of " + name + " needs X,Y with X and Y from 0 to 15, not '" +
                            tail + "'");
            files.resize(at);
        }
    }
    if (files.empty()) usage_error("'" + arg + "' names no icon file");
    // A name that is itself an existing file is one drawing, commas and all.
    std::error_code ec;
    if (fs::exists(files, ec)) {
        r.files.push_back(files);
    } else {
        size_t from = 0;
        // The loop takes the pieces that end in a comma, and the line after it the last one.
        // "a.icn,,b.icn" gives an empty middle piece, which is refused below.
        for (size_t comma; (comma = files.find(',', from)) != std::string::npos; from = comma + 1)
            r.files.push_back(files.substr(from, comma - from));
        r.files.push_back(files.substr(from));
    }
    for (const std::string& f : r.files)
        if (f.empty()) usage_error("'" + arg + "' names an empty drawing");
    if (r.files.size() > kMaxRoleFrames)
        usage_error("the role " + name + " has more than " + std::to_string(kMaxRoleFrames) + " drawings");
    theme.roles.push_back(r);
}

// The theme a command line means; drawings' names as given (relative to the current folder).
ThemeSource theme_of_arguments(const ThemeOptions& o) {
    // Operand 0 is the name and operand 1 the output folder, so roles start at 2;
    // run_theme_command has counted the operands before calling.
    ThemeSource theme;
    theme.name = o.operands[0];
    if (!good_theme_name(theme.name, false))
        usage_error("the theme's name may hold letters, digits, '.', '_' and '-', and starts "
                    "with neither '.' nor '-', not '" + theme.name + "'");
    theme.inherits = default_inherits(theme.name);
    for (size_t i = 2; i < o.operands.size(); ++i) add_role_argument(o.operands[i], theme);
    if (theme.roles.empty()) usage_error("theme takes NAME OUTDIR ROLE=FILE.icn... or FILE.theme OUTDIR "
                                         "(see pictarn-icon --help)");
    return theme;
}

// Compares whole path parts, not characters: "out/My" holds "out/My/a.icn" but not
// "out/My2/a.icn", and a path lies in itself. weakly_canonical follows links in the part that
// exists, so an output that is yet to be made can be compared as well. When a path cannot be
// resolved, the answer is false.
bool lies_in(const fs::path& inner, const fs::path& outer) {
    std::error_code ec1, ec2;
    const fs::path in = fs::weakly_canonical(inner, ec1);
    const fs::path out = fs::weakly_canonical(outer, ec2);
    if (ec1 || ec2) return false;
    const auto [end, rest] = std::mismatch(out.begin(), out.end(), in.begin(), in.end());
    return end == out.end();
}

// Where a drawing's name in `theme_dir`'s theme file points.
fs::path drawing_path(const fs::path& theme_dir, const std::string& file) {
    // An absolute `file` replaces the folder when joined, so a theme file may name drawings
    // anywhere.
    return theme_dir.empty() ? fs::path(file) : theme_dir / fs::path(file);
}

// Names of the drawings for a theme file in `dir`: relative to it where that can be said.
ThemeSource with_files_relative_to(ThemeSource theme, const fs::path& from, const fs::path& dir) {
    // Both sides are made absolute and free of links first, since lexically_relative compares text
    // alone. A drawing "x.icn" of a theme in "themes", written for a file in "out", becomes
    // "../themes/x.icn". Where no relative path exists, as between two Windows drives, the whole
    // path is kept.
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(dir.empty() ? "." : dir, ec), ec);
    for (ThemeSource::RoleSource& r : theme.roles)
        for (std::string& f : r.files) {
            const fs::path whole = fs::weakly_canonical(fs::absolute(drawing_path(from, f), ec), ec);
            const fs::path rel = whole.lexically_relative(base);
            f = (rel.empty() ? whole : rel).generic_string();
        }
    return theme;
}

// The request for `theme`, every drawing read; a failure names the theme file `label`
// and the role's line when there is one.
ThemeRequest request_of(const ThemeSource& theme, const fs::path& theme_dir, const std::string& label,
                        bool mono) {
    ThemeRequest request;
    request.name = theme.name;
    request.comment = theme.comment;
    request.inherits = theme.inherits;
    request.sizes = theme.sizes;
    request.windows_sizes = theme.windows_sizes;
    request.mono = mono;
    for (const ThemeSource::RoleSource& r : theme.roles) {
        DrawnRole d;
        d.role = r.role;
        d.hot_x = r.hot_x;
        d.hot_y = r.hot_y;
        for (const std::string& f : r.files) {
            // The reference holds until the next emplace_back, which may move the frames. Frames
            // keep the order of r.files, which source_entries relies on to match names with
            // pictures, and each takes the role's one time.
            PointerFrame& frame = d.frames.emplace_back();
            frame.ms = r.ms;
            std::string error;
            if (!read_icn_file(drawing_path(theme_dir, f).string(), frame.picture, error))
                failure(label.empty() ? error : label + ":" + std::to_string(r.line) + ": " + error);
        }
        request.roles.push_back(std::move(d));
    }
    return request;
}

ThemeSource read_theme_source(const std::string& path) {
    ThemeSource theme;
    std::string error;
    if (!parse_theme_file(read_theme_text(path), path, theme, error)) failure(error);
    return theme;
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The theme file and its drawings for the zip: NAME.theme beside the folders, the
// drawings in NAME-drawings/ under their own names (numbered where two would meet).
std::vector<TreeEntry> source_entries(const ThemeSource& theme, const ThemeRequest& request) {
    // `request` must have been made from this same `theme`, because roles and frames are matched
    // by index.
    std::vector<TreeEntry> entries;
    ThemeSource packed = theme;
    std::map<std::string, int> taken;
    for (size_t i = 0; i < packed.roles.size(); ++i)
        for (size_t k = 0; k < packed.roles[i].files.size(); ++k) {
            std::string base = fs::path(packed.roles[i].files[k]).filename().string();
            // A name that ends in a slash or in dots has no file name of its own to use in the
            // zip.
            if (base.empty() || base == "." || base == "..") base = "drawing.icn";
            std::string unique = base;
            // Counts up until the name is free: "a/arrow.icn", "b/arrow.icn" and "c/arrow.icn"
            // become "arrow.icn", "2-arrow.icn" and "3-arrow.icn".
            for (int n = 2; taken.count(unique); ++n) unique = std::to_string(n) + "-" + base;
            taken[unique] = 1;
            const std::string path = theme.name + "-drawings/" + unique;
            packed.roles[i].files[k] = path;
            // The bytes are made from the picture already read, so the zip holds the same drawing
            // the pointers were built from even if the file has changed since.
            entries.push_back({path, icn_bytes(request.roles[i].frames[k].picture), ""});
        }
    // Made after the loop because the text must name the drawings by their new paths.
    entries.insert(entries.begin(), {theme.name + ".theme", bytes_of(theme_file_text(packed)), ""});
    return entries;
}

}  // namespace

// Drawings are looked for from the theme file's own folder, and `path` also serves as the label in
// error messages.
ThemeRequest load_theme_file(const std::string& path) {
    return request_of(read_theme_source(path), fs::path(path).parent_path(), path, false);
}

// The order matters: operands and overlaps are checked, each drawing is read and the theme and zip
// are built in memory before the first write, so a bad input leaves the disk as it was. The
// operands must hold at least one entry, since the first is read before they are counted.
void run_theme_command(const ThemeOptions& o) {
    const bool from_file = is_theme_file(o.operands[0]);
    if (from_file && o.operands.size() != 2)
        usage_error("theme takes FILE.theme OUTDIR, with the roles in the file");
    if (o.operands.size() < 2 || (!from_file && o.operands.size() < 3))
        usage_error("theme takes NAME OUTDIR ROLE=FILE.icn... or FILE.theme OUTDIR "
                    "(see pictarn-icon --help)");
    const std::string& outdir = o.operands[1];
    ThemeSource theme;
    fs::path theme_dir;  // the folder the drawings' names start from
    const std::string& label = o.operands[0];
    if (from_file) {
        theme = read_theme_source(label);
        theme_dir = fs::path(label).parent_path();
    } else {
        theme = theme_of_arguments(o);
    }
    // Options win over the theme file, and one list of sizes replaces both the X11 and the Windows
    // sizes. This comes before the request is made and the theme file written, so both take the
    // new values.
    if (!o.inherits.empty()) theme.inherits = o.inherits;
    if (!o.sizes.empty()) theme.sizes = theme.windows_sizes = o.sizes;

    // Outputs that are replaced whole must not hold an input.
    std::vector<fs::path> outputs = {fs::path(outdir) / theme.name,
                                     fs::path(outdir) / (theme.name + "-windows"),
                                     fs::path(outdir) / (theme.name + ".zip")};
    // With an installation, its folders count as outputs too.
    if (o.install)
        for (const std::string& f : install_folders(theme.name)) outputs.push_back(f);
    for (const ThemeSource::RoleSource& r : theme.roles)
        for (const std::string& f : r.files)
            for (const fs::path& out : outputs)
                if (lies_in(drawing_path(theme_dir, f), out))
                    usage_error(drawing_path(theme_dir, f).string() + " lies in " + out.string() +
                                ", which the theme replaces");

    const ThemeRequest request = request_of(theme, theme_dir, from_file ? label : "", o.mono);

    std::vector<TreeEntry> entries = build_theme(request);
    std::string error;
    if (o.zip) {
        // The drawings and theme file join a copy, so they go into the zip without being written
        // loose in the output folder. The zip is added to `entries` after it is built and so does
        // not contain itself.
        std::vector<TreeEntry> packed = entries;
        if (from_file) {
            const std::vector<TreeEntry> sources = source_entries(theme, request);
            packed.insert(packed.end(), sources.begin(), sources.end());
        }
        std::vector<uint8_t> zip = build_zip(packed, dos_time_now(), error);
        if (zip.empty()) failure(error);
        entries.push_back({theme.name + ".zip", std::move(zip), ""});
    }
    if (!o.write_theme.empty()) {
        const fs::path file(o.write_theme);
        std::vector<fs::path> inputs;
        if (from_file) inputs.push_back(label);
        for (const ThemeSource::RoleSource& r : theme.roles)
            for (const std::string& f : r.files) inputs.push_back(drawing_path(theme_dir, f));
        // equivalent compares the files themselves, so another spelling of the path or a link to
        // an input is noticed too. A file that does not exist yet cannot be an input.
        for (const fs::path& in : inputs) {
            std::error_code ec;
            if (fs::exists(file, ec) && fs::equivalent(in, file, ec))
                usage_error(o.write_theme + " is an input file, which is never written over");
        }
        // Names are made relative to the new file's folder because that is where load_theme_file
        // starts from when it reads them back.
        const std::string text = theme_file_text(with_files_relative_to(theme, theme_dir, file.parent_path()));
        if (!write_whole(o.write_theme, bytes_of(text), error)) failure(error);
    }
    std::string said;
    if (o.install) {
        if (!install_theme(theme.name, entries, outdir, said, error)) failure(error);
    } else if (!write_tree(outdir, entries, error)) {
        failure(error);
    }
    // Comes last because the files must be in place before the theme is put in use. On failure the
    // text gathered so far is printed first, so the user still learns of the steps that were done.
    if (o.use && !use_theme(theme.name, outdir, windows_scheme_files(request), said, error)) {
        std::fputs(said.c_str(), stdout);
        failure(error);
    }
    // Output may wait in a buffer, so the flush is checked as well; a full disk or closed pipe may
    // show up only there.
    if (std::fputs(said.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        failure("cannot write to standard output");
}

}  // namespace pictarn_icon
