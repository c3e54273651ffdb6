// Importing a whole theme: finding what kind of theme a listing holds, which of its files
// stands for each role, and bringing each in with the pointer readers.

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "pointers/readers.h"
#include "pointers/theme_import.h"

namespace pictarn_icon {

namespace {

constexpr size_t kMaxTextFile = 64 * 1024;  // index.theme, an .inf
// Links can form a ring, a to b and b to a, and this bound ends the search through one.
constexpr int kMaxLinkSteps = 16;

// tolower is defined only for unsigned char values and EOF, so bytes from 0x80 up need the cast.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes away '\r' too, so lines with Windows endings read like any others.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The closing slash is kept, so folder_of(p) + base_of(p) is p again: "t/cursors/wait" gives
// "t/cursors/" and "wait". A path without a slash gives an empty folder, which can still be put
// before a name.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string base_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path made of `folder` and a relative `target`, "." and ".." taken away; empty when
// it climbs out of the listing.
std::string joined(const std::string& folder, const std::string& target) {
    // An absolute target points outside the listing, so it counts as leading nowhere.
    if (target.empty() || target[0] == '/') return "";
    std::vector<std::string> parts;
    const std::string all = folder + target;
    size_t from = 0;
    // Folder "t/cursors/" with target "../x/./wait" drops cursors at "..", skips "." and gives
    // "t/x/wait". After the last part from lies beyond the end, which stops the loop.
    while (from <= all.size()) {
        size_t slash = all.find('/', from);
        if (slash == std::string::npos) slash = all.size();
        const std::string part = all.substr(from, slash - from);
        if (part == "..") {
            if (parts.empty()) return "";
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// Turns paths into positions in the listing, which import_theme then uses to read. It keeps a
// reference, so the listing must outlive it. Paths are matched exactly, case included; links runs
// beside paths, with an empty entry for an ordinary file.
class Files {
public:
    explicit Files(const ThemeListing& listing) : listing_(listing) {
        for (size_t i = 0; i < listing.paths.size(); ++i) index_[listing.paths[i]] = i;
    }

    // The file a path leads to, links followed; -1 when it leads nowhere in the listing.
    long resolve(std::string path) const {
        for (int step = 0; step <= kMaxLinkSteps; ++step) {
            const auto it = index_.find(path);
            if (it == index_.end()) return -1;
            const std::string& link = listing_.links[it->second];
            if (link.empty()) return static_cast<long>(it->second);
            // A target is relative to the folder of the link itself, so the folder is worked out
            // again at each step.
            path = joined(folder_of(path), link);
        }
        return -1;
    }

    bool read(size_t i, size_t limit, std::vector<uint8_t>& bytes, std::string& error) const {
        if (!listing_.read(i, bytes, error)) return false;
        if (bytes.size() > limit) {
            error = listing_.paths[i] + ": " + std::to_string(bytes.size()) + " bytes, more than such a file has";
            return false;
        }
        return true;
    }

    const std::vector<std::string>& paths() const { return listing_.paths; }

private:
    const ThemeListing& listing_;
    std::map<std::string, size_t> index_;
};

// A role's file, found: where it is and which role it is for.
struct Found {
    const Role* role;
    size_t file;
};

// The [Icon Theme] group's Name, Comment and Inherits (the keys without a language).
void read_index_theme(const std::string& text, std::string& name, std::string& comment, std::string& inherits) {
    // Keys before the first group or in another group are passed over, so another group's Name
    // cannot replace the theme's. A repeated key takes its last value, and a missing one leaves
    // the caller's string as it was.
    bool in_group = false;
    size_t from = 0;
    while (from < text.size()) {
        size_t eol = text.find('\n', from);
        if (eol == std::string::npos) eol = text.size();
        const std::string line = trim(text.substr(from, eol - from));
        from = eol + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            in_group = line == "[Icon Theme]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!in_group || eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "Name") name = value;
        if (key == "Comment") comment = value;
        if (key == "Inherits") inherits = value;
    }
}

// Keeps only what a theme file's comment may hold: one line of printable characters.
std::string plain_line(const std::string& s) {
    std::string out;
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    // Cut to 200 bytes first and trimmed after, so that a blank left at the cut goes too.
    return trim(out.substr(0, 200));
}

// ---- Windows schemes -----------------------------------------------------------------

// The names a scheme's files are given after their roles: the registry's, the words of
// Windows' pointer settings, and our own role names and X11 names.
const std::map<std::string, const Role*>& role_file_names() {
    // Built once, on the first call, and kept. It stores addresses of roles, so pointer_roles()
    // and windows_scheme() must refer to the same lasting objects on each call.
    static const std::map<std::string, const Role*> names = [] {
        std::map<std::string, const Role*> m;
        static const char* const kWords[][2] = {
            {"normal select", "Arrow"},     {"help select", "Help"},       {"working in background", "AppStarting"},
            {"busy", "Wait"},               {"precision select", "Crosshair"}, {"text select", "IBeam"},
            {"handwriting", "NWPen"},       {"unavailable", "No"},         {"vertical resize", "SizeNS"},
            {"horizontal resize", "SizeWE"}, {"diagonal resize 1", "SizeNWSE"}, {"diagonal resize 2", "SizeNESW"},
            {"move", "SizeAll"},            {"alternate select", "UpArrow"}, {"link select", "Hand"},
        };
        for (const Role& r : pointer_roles()) {
            // The order of these steps settles names that more than one role could claim. emplace
            // leaves an existing entry alone, so the first role with an X11 name keeps it, while
            // the assignments after it overwrite: registry names beat X11 names, and the words of
            // the settings beat both.
            for (const std::string& x : r.x11) m.emplace(lower(x), &r);
            if (!r.windows.empty()) m[lower(r.windows)] = &r;
        }
        for (const auto& w : kWords)
            for (const Role* r : windows_scheme())
                if (r->windows == w[1]) m[w[0]] = r;
        for (const Role& r : pointer_roles()) m[lower(r.name)] = &r;  // a role's own name wins
        return m;
    }();
    return names;
}

// The fields of an .inf line, split at commas outside quotes, quotes taken away.
std::vector<std::string> inf_fields(const std::string& line) {
    // Starting with one field makes an empty line give one empty field. Empty fields are kept,
    // since callers go by position: HKCU,"a,b",Arrow,,x gives five fields, the second a,b and the
    // fourth empty.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& f : fields) f = trim(f);
    return fields;
}

struct Inf {
    std::map<std::string, std::vector<std::string>> sections;  // lower-case name: its lines
    std::map<std::string, std::string> strings;                // lower-case key: value
};

// Lines before the first section are dropped. Sections whose names differ only in case end up in
// one list, as the name is put in lower case first.
Inf parse_inf(const std::string& text) {
    Inf inf;
    // Stays valid while further sections are added, because a std::map does not move its values.
    std::vector<std::string>* section = nullptr;
    size_t from = 0;
    while (from < text.size()) {
        size_t eol = text.find('\n', from);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(from, eol - from);
        from = eol + 1;
        // A ';' outside quotes starts a comment.
        bool quoted = false;
        // Counting quotes keeps a ';' that belongs to a string: in "a;b" ; note only the second
        // one starts the comment.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        line = trim(line);
        if (line.empty()) continue;
        if (line[0] == '[' && line.back() == ']') {
            section = &inf.sections[lower(trim(line.substr(1, line.size() - 2)))];
            continue;
        }
        if (section) section->push_back(line);
    }
    // Read once all lines are sorted into sections, so it does not matter where the strings stand.
    // Indexing adds an empty section when the file has none.
    for (const std::string& line : inf.sections["strings"]) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        inf.strings[lower(trim(line.substr(0, eq)))] = value;
    }
    return inf;
}

// %KEY% replaced by its string (once: a string is not looked into again).
std::string substituted(const Inf& inf, const std::string& s) {
    // With the string NAME = Dots, "Cursors\%NAME%\a.cur" becomes "Cursors\Dots\a.cur". A key
    // without a string, such as %10%, is copied with its percent signs, and a '%' with no partner
    // is copied like any other character.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t close = s[i] == '%' ? s.find('%', i + 1) : std::string::npos;
        if (close == std::string::npos) {
            out += s[i++];
            continue;
        }
        const auto it = inf.strings.find(lower(s.substr(i + 1, close - i - 1)));
        out += it != inf.strings.end() ? it->second : s.substr(i, close - i + 1);
        i = close + 1;
    }
    return out;
}

// The file name a scheme's path ends in ("%10%\Cursors\X\arrow.cur": arrow.cur). False
// when the name climbs out of its folder.
bool scheme_file_name(const std::string& path, std::string& name) {
    // Backslashes become '/' so that base_of finds the last part. The folders before it are
    // dropped, since import_theme looks for the file beside the .inf.
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    name = base_of(p);
    return name != ".." && name != ".";
}

}  // namespace

// Each run of other characters becomes one '-', and a '-' or '.' at either end is taken off: "My
// Dots!" gives "My-Dots". The result is either empty, which callers must handle, or a name
// good_theme_name accepts.
std::string theme_name_of(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') {
            out += c;
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
        // The same limit as good_theme_name's; the trimming that follows can only shorten the
        // name.
        if (out.size() >= 64) break;
    }
    while (!out.empty() && (out.back() == '-' || out.back() == '.')) out.pop_back();
    while (!out.empty() && (out[0] == '-' || out[0] == '.')) out.erase(0, 1);
    return out;
}

// Settles the kind first, in the order cursors folder, .inf, pointer files named after roles. Each
// branch fills found with a file per role and, where it can, the name, comment and parents; the
// rest is common to all three. theme is filled along the way, so after a false return its contents
// are not a usable result.
bool import_theme(const ThemeListing& listing, const std::string& fallback_name, ImportedTheme& theme,
                  std::string& error) {
    if (listing.paths.size() > kMaxThemeFiles) {
        error = "it holds " + std::to_string(listing.paths.size()) + " files, more than a theme has";
        return false;
    }
    const Files files(listing);
    std::vector<Found> found;
    std::string name, comment, inherits;
    theme.unknown.clear();

    // An X11 theme: the shallowest folder named cursors.
    std::string top;
    bool x11 = false;
    // "a/cursors/wait" has the folder "a/cursors/" and gives top "a/". The character before the
    // last 8 must be a '/', so "mycursors/" does not count. With several such folders the one with
    // the shortest text before it wins, and on a tie the first listed.
    for (const std::string& p : listing.paths) {
        const std::string folder = folder_of(p);
        if (folder.size() >= 8 && folder.compare(folder.size() - 8, 8, "cursors/") == 0 &&
            (folder.size() == 8 || folder[folder.size() - 9] == '/') &&
            (!x11 || folder.size() - 8 < top.size())) {
            top = folder.substr(0, folder.size() - 8);
            x11 = true;
        }
    }
    // Gathered in listing order, which later decides which .inf is used and which of two files for
    // a role wins. Extensions are compared in lower case, so ARROW.CUR counts as well.
    std::vector<size_t> infs, pointer_files;
    for (size_t i = 0; i < listing.paths.size(); ++i) {
        const std::string ext = lower(listing.paths[i].substr(std::min(listing.paths[i].size(),
                                                                       listing.paths[i].rfind('.') + 1)));
        if (ext == "inf") infs.push_back(i);
        if (ext == "cur" || ext == "ani") pointer_files.push_back(i);
    }

    // Tested first, so a theme that also carries .inf or .cur files is still read as an X11 theme.
    if (x11) {
        theme.kind = "X11 theme";
        const long index = files.resolve(top + "index.theme");
        // index.theme may be absent; the name then comes from fallback_name, and comment and
        // parent from the defaults.
        if (index >= 0) {
            std::vector<uint8_t> bytes;
            if (!files.read(static_cast<size_t>(index), kMaxTextFile, bytes, error)) return false;
            read_index_theme(std::string(bytes.begin(), bytes.end()), name, comment, inherits);
        }
        std::set<std::string> known;
        for (const Role& r : pointer_roles()) {
            known.insert(r.x11.begin(), r.x11.end());
            // The first of the role's names that leads to a file is taken and the rest are
            // skipped, so a role gets one file at most. Two roles whose names link to the same
            // file each get it.
            for (const std::string& n : r.x11) {
                const long f = files.resolve(top + "cursors/" + n);
                if (f >= 0) {
                    found.push_back({&r, static_cast<size_t>(f)});
                    break;
                }
            }
        }
        // Judged by the name as listed, not by where a link leads. A name belonging to a role
        // counts as known even if another of that role's names was the one used.
        for (const std::string& p : listing.paths)
            if (folder_of(p) == top + "cursors/" && !known.count(base_of(p))) theme.unknown.push_back(base_of(p));
    } else if (!infs.empty()) {
        theme.kind = "Windows scheme (.inf)";
        // With several .inf files the first one listed is the scheme.
        const size_t inf_file = infs[0];
        const std::string& inf_path = listing.paths[inf_file];
        std::vector<uint8_t> bytes;
        if (!files.read(inf_file, kMaxTextFile, bytes, error)) return false;
        const Inf inf = parse_inf(std::string(bytes.begin(), bytes.end()));
        // The files it copies must be plain names beside it.
        for (const auto& [section, lines] : inf.sections) {
            // These sections hold settings rather than lists of files. In the others, a line with
            // '=' or ',' is passed over as a directive and what remains is taken as a file name.
            if (section == "strings" || section == "version" || section == "destinationdirs") continue;
            for (const std::string& line : lines) {
                if (line.find('=') != std::string::npos || line.find(',') != std::string::npos) continue;
                // The strings go in before the check, because a %KEY% could bring in a slash or a
                // drive letter that the raw line does not show.
                const std::string file = substituted(inf, line);
                if (file.find_first_of("/\\:") != std::string::npos || file == ".." || file == ".") {
                    error = inf_path + ": it copies '" + file + "', which is not a file beside it";
                    return false;
                }
            }
        }
        // Which file each pointer of the scheme takes: the scheme's list in the registry's
        // order, or values set one by one under Control Panel\Cursors.
        std::map<const Role*, std::string> wanted;
        for (const auto& [section, lines] : inf.sections)
            for (const std::string& line : lines) {
                const std::vector<std::string> f = inf_fields(line);
                // The fields are root key, subkey, value name, flags and value, so fewer than five
                // set no pointer.
                if (f.size() < 5 || lower(f[0]) != "hkcu") continue;
                const std::string key = lower(substituted(inf, f[1]));
                if (key == "control panel\\cursors\\schemes") {
                    name = substituted(inf, f[2]);
                    // The value is itself a comma-separated list, which the outer quotes kept in
                    // one field, so it is split a second time. The strings go in before this
                    // split, so a string that holds commas supplies several entries.
                    const std::vector<std::string> list = inf_fields(substituted(inf, f[4]));
                    // The position in the list decides the role, so an empty entry leaves its role
                    // out without shifting the rest: ",b.cur" gives b.cur to the second role of
                    // windows_scheme(). Entries past the end of that list are ignored.
                    for (size_t i = 0; i < list.size() && i < windows_scheme().size(); ++i)
                        if (!list[i].empty()) wanted[windows_scheme()[i]] = list[i];
                } else if (key == "control panel\\cursors") {
                    // A single value only fills a role that has none yet, while the scheme's list
                    // above overwrites, so the list wins whichever of the two comes first.
                    for (const Role* r : windows_scheme())
                        if (lower(r->windows) == lower(substituted(inf, f[2])) && !wanted.count(r))
                            wanted[r] = substituted(inf, f[4]);
                }
            }
        for (const Role* r : windows_scheme()) {
            const auto it = wanted.find(r);
            if (it == wanted.end()) continue;
            std::string file;
            if (!scheme_file_name(it->second, file)) {
                error = inf_path + ": the " + r->windows + " pointer is '" + it->second + "', outside the scheme";
                return false;
            }
            // An exact match, links followed, is tried first; failing that, the same folder is
            // searched without regard to case, as a scheme may name Arrow.cur and hold arrow.CUR.
            long at = files.resolve(folder_of(inf_path) + file);
            for (size_t i = 0; at < 0 && i < listing.paths.size(); ++i)  // the name in any case
                if (folder_of(listing.paths[i]) == folder_of(inf_path) && lower(base_of(listing.paths[i])) == lower(file))
                    at = files.resolve(listing.paths[i]);
            // A pointer the scheme names but does not hold stops the import, rather than giving a
            // theme with that role quietly missing.
            if (at < 0) {
                error = inf_path + ": the " + r->windows + " pointer " + file + " is not in the scheme";
                return false;
            }
            found.push_back({r, static_cast<size_t>(at)});
        }
    } else if (!pointer_files.empty()) {
        theme.kind = "Windows scheme (files named after the roles)";
        std::set<const Role*> taken;
        for (const size_t i : pointer_files) {
            const std::string file = base_of(listing.paths[i]);
            // "Normal Select.cur" becomes "normal select", which role_file_names() maps to the
            // role whose Windows name is Arrow.
            const std::string stem = lower(file.substr(0, file.rfind('.')));
            const auto it = role_file_names().find(stem);
            if (it == role_file_names().end()) {
                theme.unknown.push_back(file);
                continue;
            }
            const long at = files.resolve(listing.paths[i]);
            // The role is marked as taken only when the path leads to a file, so a broken link
            // does not use it up. After that the first file listed for a role wins and later ones
            // are passed over.
            if (at >= 0 && taken.insert(it->second).second) found.push_back({it->second, static_cast<size_t>(at)});
        }
        if (found.empty()) {
            error = "none of its .cur and .ani files is named after a role";
            return false;
        }
    } else {
        error = "neither an X11 theme (a cursors folder) nor a Windows scheme (an .inf, .cur or .ani files)";
        return false;
    }

    // Starts again from the defaults, so the built-in comment and size lists hold unless replaced
    // below.
    theme.source = ThemeSource{};
    theme.source.name = theme_name_of(name);
    // A name may come out empty, for instance when it has no usable character, so the fallback
    // goes through the same cleaning and a fixed word comes last.
    if (theme.source.name.empty()) theme.source.name = theme_name_of(fallback_name);
    if (theme.source.name.empty()) theme.source.name = "imported";
    const std::string said = plain_line(comment);
    if (!said.empty()) theme.source.comment = said;
    std::string list;
    // Blanks are not allowed in a list of parents, so "A, B" is turned into "A,B" before the
    // check.
    for (const char c : inherits)
        if (c != ' ' && c != '\t') list += c;
    // An empty list fails the check too, so a theme that names no parent gets the default one for
    // its name.
    theme.source.inherits = good_theme_name(list, true) ? list : default_inherits(theme.source.name);
    theme.drawing_names.clear();
    theme.drawings.clear();
    // Puts the roles in the order of pointer_roles(), whichever branch found them. Each role's
    // place is found by address, so the pointers in found must come from that same list.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::find_if(pointer_roles().begin(), pointer_roles().end(), [&](const Role& r) { return &r == a.role; }) <
               std::find_if(pointer_roles().begin(), pointer_roles().end(), [&](const Role& r) { return &r == b.role; });
    });
    for (const Found& f : found) {
        std::vector<uint8_t> bytes;
        if (!files.read(f.file, kMaxThemeFileRead, bytes, error)) return false;
        ImportedPointer pointer;
        if (!import_pointer(bytes.data(), bytes.size(), pointer, error)) {
            // The reader's message does not say which file it was given, so the path is put in
            // front.
            error = listing.paths[f.file] + ": " + error;
            return false;
        }
        // More frames than a role takes: every k-th, each shown k times as long.
        std::vector<PointerFrame> frames;
        // Rounds up, so that at most kMaxRoleFrames are kept. With a limit of 64, 64 frames give
        // step 1, 65 give step 2 and 33 frames kept, and 150 give step 3 and 50 kept.
        const size_t step = (pointer.frames.size() + kMaxRoleFrames - 1) / kMaxRoleFrames;
        for (size_t i = 0; i < pointer.frames.size(); i += step) frames.push_back(pointer.frames[i]);
        ThemeSource::RoleSource role;
        role.role = f.role;
        role.hot_x = pointer.hot_x;
        role.hot_y = pointer.hot_y;
        // A role has one time for all its frames, so the first frame's stands for the rest: 40 ms
        // at step 3 becomes 120 ms, before the clamp to the allowed range. This needs a pointer
        // with at least one frame.
        role.ms = clamp_frame_ms(static_cast<long>(frames[0].ms) * static_cast<long>(step));
        // A single drawing is named after its role, as in wait.icn, and several are numbered from
        // 1: wait-1.icn, wait-2.icn. drawing_names and drawings grow together, so the same
        // position in both means the same drawing.
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string file =
                f.role->name + (frames.size() == 1 ? std::string() : "-" + std::to_string(i + 1)) + ".icn";
            role.files.push_back(file);
            theme.drawing_names.push_back(file);
            theme.drawings.push_back(frames[i]);
        }
        theme.source.roles.push_back(role);
    }
    // Sorted so that the list does not depend on the order of the listing.
    std::sort(theme.unknown.begin(), theme.unknown.end());
    return true;
}

}  // namespace pictarn_icon
