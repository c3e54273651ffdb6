// The theme file: reading it line by line with every error placed, and writing it.

#include "pointers/theme_file.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace pictarn_icon {

namespace {

// Blank text must return early, because substr would throw when handed npos as its start. Blanks
// inside the text stay: " a b " gives "a b".
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

// Callers need lo at 0 or above, so that -1 can only mean failure. A sign, a blank or a decimal
// point fails the digit test; leading zeros pass, so "007" gives 7.
int whole_number(const std::string& text, int lo, int hi) {
    // Five digits make at most 99999, so the sum below cannot overflow a 32-bit int.
    if (text.empty() || text.size() > 5) return -1;
    int v = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return -1;
        v = v * 10 + (ch - '0');
    }
    return v >= lo && v <= hi ? v : -1;
}

// Splits at the first comma, so "3,4,5" fails because "4,5" is not a number. Once a comma is found
// x and y are overwritten even on failure, with -1 for a bad half, so callers must test the result
// before using them.
bool hot_spot_of(const std::string& text, int& x, int& y) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    x = whole_number(trimmed(text.substr(0, comma)), 0, kCells - 1);
    y = whole_number(trimmed(text.substr(comma + 1)), 0, kCells - 1);
    return x >= 0 && y >= 0;
}

// Without the exception Pictarn's own theme would name itself as its parent.
std::string default_inherits(const std::string& name) { return name == "Pictarn" ? "" : "Pictarn"; }

// With '/' and a leading '.' refused, an accepted name is one plain folder name and cannot be
// "..". The limit of 64 characters holds for a whole list as well as for one name.
bool good_theme_name(const std::string& name, bool list) {
    if (name.empty() || name.size() > 64 || name[0] == '.' || name[0] == '-') return false;
    for (const char ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '_' && ch != '-' &&
            !(list && ch == ','))
            return false;
    return true;
}

namespace {

// Words separated by spaces or tabs; a word in double quotes may hold spaces. False on a
// quote left open or a quote inside a word.
bool words_of(const std::string& text, std::vector<std::string>& words) {
    // Words are appended, so callers pass an empty vector. Blank text gives true with no words,
    // which callers test for themselves, and on false the words read before the bad one stay in
    // the vector.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            // An empty pair of quotes is refused like an open quote, so no empty word gets into
            // the list.
            if (close == std::string::npos || close == i + 1) return false;
            word = text.substr(i + 1, close - i - 1);
            i = close + 1;
            // A closing quote must end the word: "a"b is refused rather than read as two words.
            if (i < text.size() && text[i] != ' ' && text[i] != '\t') return false;
        } else {
            const size_t end = text.find_first_of(" \t", i);
            word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            if (word.find('"') != std::string::npos) return false;
            i = end == std::string::npos ? text.size() : end;
        }
        words.push_back(word);
    }
    return true;
}

// Sizes separated by spaces, each kMinSize to kMaxSize, into ascending order without
// repeats. False, with `bad` the first word that is not a size, when one is not.
bool sizes_of(const std::string& text, std::vector<int>& sizes, std::string& bad) {
    std::vector<std::string> words;
    // With a broken quote or no words there is no single word to blame, so the whole text goes
    // into the message.
    if (!words_of(text, words) || words.empty()) {
        bad = text;
        return false;
    }
    // The vector may hold a theme's default sizes, which the given ones replace rather than
    // extend.
    sizes.clear();
    for (const std::string& w : words) {
        const int n = whole_number(w, kMinSize, kMaxSize);
        if (n < 0) {
            bad = w;
            return false;
        }
        sizes.push_back(n);
    }
    // unique drops only neighbouring repeats, so the sort has to come first: "64 32 32 48" ends as
    // 32, 48, 64.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return true;
}

// The cast keeps bytes from 0x80 up, such as those of UTF-8 letters, from comparing as negative
// where char is signed and being taken for control characters.
bool printable(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; });
}

// Goes through the text once with role_ as its only state of place: null while the top keys are
// read, then the role of the latest section. It holds references, so the file name, theme and
// error must outlive it. One Reader reads one text, since role_, keys_ and inherits_given_ are not
// reset.
class Reader {
public:
    Reader(const std::string& file, ThemeSource& theme, std::string& error)
        : file_(file), theme_(theme), error_(error) {}

    bool read(const std::string& text) {
        if (text.size() > kMaxThemeFileBytes)
            return fail(1, "the file is larger than " + std::to_string(kMaxThemeFileBytes / 1024) +
                               " KiB, too large for a theme file");
        theme_ = ThemeSource{};
        int line = 0;
        size_t from = 0;
        bool sizes_given = false, windows_sizes_given = false;
        while (from < text.size()) {
            // Blank and comment lines are counted too, so that the numbers in errors match the
            // file.
            ++line;
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            std::string raw = text.substr(from, end - from);
            // After a last line without a newline this lands beyond the end, which stops the loop.
            from = end + 1;
            // The '\r' of a Windows line ending has to go before the check below, which would
            // refuse it as a control character.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            if (!printable(raw)) return fail(line, "the line holds a control character");
            const std::string l = trimmed(raw);
            if (l.empty() || l[0] == '#') continue;
            if (l[0] == '[') {
                if (!section(line, l)) return false;
                continue;
            }
            // Only the first '=' divides, so a value may hold more of them: "comment = a = b" has
            // the value "a = b".
            const size_t eq = l.find('=');
            if (eq == std::string::npos)
                return fail(line, "'" + l + "' is neither key = value nor [ROLE]");
            const std::string key = trimmed(l.substr(0, eq));
            const std::string value = trimmed(l.substr(eq + 1));
            const std::string where = role_ ? "[" + role_->role->name + "]" : "the top";
            // The place is part of the map's key, so ms in [wait] does not clash with ms in
            // another role, while a second ms in [wait] does.
            const std::string seen = where + " " + key;
            if (const auto it = keys_.find(seen); it != keys_.end())
                return fail(line, key + " is given twice in " + where + " (first on line " +
                                      std::to_string(it->second) + ")");
            keys_[seen] = line;
            if (role_ ? !role_key(line, key, value) : !top_key(line, key, value, sizes_given,
                                                               windows_sizes_given))
                return false;
        }
        // The last section has no later one to trigger this check, so it is made here.
        if (!finish_role()) return false;
        if (theme_.name.empty())
            return fail(std::max(line, 1), "the theme has no name (a line name = NAME at the top)");
        // These defaults depend on other keys, which may come in any order at the top, so they
        // wait for the end. With only "sizes = 24 64" given, the Windows sizes become 24 and 64
        // too; with neither key given both built-in lists stay.
        if (sizes_given && !windows_sizes_given) theme_.windows_sizes = theme_.sizes;
        if (!inherits_given_) theme_.inherits = default_inherits(theme_.name);
        return true;
    }

private:
    bool fail(int line, const std::string& message) {
        error_ = file_ + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    bool section(int line, const std::string& l) {
        // A lone "[" fails here, so the length less 2 taken below cannot wrap round.
        if (l.back() != ']') return fail(line, "'" + l + "' is not a section [ROLE]");
        // Has to run while role_ still points to the section that is ending.
        if (!finish_role()) return false;
        const std::string name = trimmed(l.substr(1, l.size() - 2));
        const Role* role = find_role(name);
        if (!role) {
            std::string known;
            for (const Role& r : pointer_roles()) known += (known.empty() ? "" : ", ") + r.name;
            return fail(line, "unknown role '" + name + "' (the roles: " + known + ")");
        }
        // Roles are compared by address, which relies on find_role giving the same object for the
        // same role each time.
        for (const ThemeSource::RoleSource& r : theme_.roles)
            if (r.role == role)
                return fail(line, "the role " + name + " is given twice (first on line " +
                                      std::to_string(r.line) + ")");
        theme_.roles.emplace_back();
        // Taken anew after each emplace_back, because a growing vector may move its entries and
        // leave the earlier pointer dangling.
        role_ = &theme_.roles.back();
        role_->role = role;
        role_->line = line;
        return true;
    }

    bool finish_role() {
        // The error goes on the section's own line, as a key that is absent has none. Before the
        // first section role_ is null and there is nothing to check.
        if (role_ && role_->files.empty())
            return fail(role_->line, "[" + role_->role->name + "] names no drawing (files = ...)");
        return true;
    }

    bool top_key(int line, const std::string& key, const std::string& value, bool& sizes_given,
                 bool& windows_sizes_given) {
        std::string bad;
        if (key == "name") {
            if (!good_theme_name(value, false))
                return fail(line, "the theme's name may hold letters, digits, '.', '_' and '-', and "
                                  "starts with neither '.' nor '-', not '" + value + "'");
            theme_.name = value;
        } else if (key == "comment") {
            theme_.comment = value;
        } else if (key == "inherits") {
            // An empty value is allowed and means no parent. inherits_given_ records that it was
            // said, or read would put the default in its place.
            if (!value.empty() && !good_theme_name(value, true))
                return fail(line, "inherits needs a theme's name (several with ',' between), not '" +
                                      value + "'");
            theme_.inherits = value;
            inherits_given_ = true;
        } else if (key == "sizes" || key == "windows-sizes") {
            if (!sizes_of(value, key == "sizes" ? theme_.sizes : theme_.windows_sizes, bad))
                return fail(line, key + " needs whole numbers from 16 to 256 separated by spaces, "
                                        "not '" + bad + "'");
            (key == "sizes" ? sizes_given : windows_sizes_given) = true;
        } else if (key == "files" || key == "hotspot" || key == "ms") {
            // These keys are known but misplaced, so they get their own message instead of
            // "unknown key".
            return fail(line, key + " belongs to a role: a section [ROLE] comes first");
        } else {
            return fail(line, "unknown key '" + key +
                                  "' (the keys: name, comment, inherits, sizes, windows-sizes)");
        }
        return true;
    }

    bool role_key(int line, const std::string& key, const std::string& value) {
        const std::string& role = role_->role->name;
        if (key == "files") {
            // Each section starts with no files and may give this key once, so words_of can append
            // straight into the role.
            if (!words_of(value, role_->files) || role_->files.empty())
                return fail(line, "files needs drawings' names separated by spaces (a name with "
                                  "spaces in double quotes), not '" + value + "'");
            if (role_->files.size() > kMaxRoleFrames)
                return fail(line, "[" + role + "] has more than " + std::to_string(kMaxRoleFrames) +
                                      " drawings");
        } else if (key == "hotspot") {
            int x = 0, y = 0;
            if (!hot_spot_of(value, x, y))
                return fail(line, "the hot spot of " + role + " needs X,Y with X and Y from 0 to 15, "
                                  "not '" + value + "'");
            role_->hot_x = x;
            role_->hot_y = y;
        } else if (key == "ms") {
            // The -1 of a failure is stored for a moment, but parse_theme_file discards the whole
            // theme then.
            role_->ms = whole_number(value, kMinFrameMs, kMaxFrameMs);
            if (role_->ms < 0)
                return fail(line, "the frame time of " + role + " needs a whole number of ms from " +
                                      std::to_string(kMinFrameMs) + " to " +
                                      std::to_string(kMaxFrameMs) + ", not '" + value + "'");
        } else {
            return fail(line, "unknown key '" + key + "' in [" + role + "] (the keys: files, hotspot, ms)");
        }
        return true;
    }

    const std::string& file_;
    ThemeSource& theme_;
    std::string& error_;
    // Points into theme_.roles; null until the first section.
    ThemeSource::RoleSource* role_ = nullptr;
    bool inherits_given_ = false;
    std::map<std::string, int> keys_;  // "WHERE KEY" -> the line it was given on
};

// Writes the form sizes_of reads back, such as "24 32 48"; an empty list gives empty text.
std::string size_list(const std::vector<int>& sizes) {
    std::string s;
    for (const int n : sizes) {
        if (!s.empty()) s += ' ';
        s += std::to_string(n);
    }
    return s;
}

// Quotes are added just where words_of would otherwise split the name in two.
std::string file_word(const std::string& name) {
    return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}

}  // namespace

bool parse_theme_file(const std::string& text, const std::string& file, ThemeSource& theme,
                      std::string& error) {
    ThemeSource read;
    // The Reader fills a local theme, so on failure the caller's theme keeps what it had. On
    // success error is left untouched.
    Reader reader(file, read, error);
    if (!reader.read(text)) return false;
    theme = std::move(read);
    return true;
}

// inherits and windows-sizes are written even when empty or equal to a default, because leaving
// them out means something else to the Reader: no inherits line brings in the default parent, and
// sizes without windows-sizes are copied to both lists.
std::string theme_file_text(const ThemeSource& theme) {
    std::string text = "# A pointer theme for pictarn-icon: pictarn-icon theme FILE.theme OUTDIR\n"
                       "name = " + theme.name + "\n"
                       "comment = " + theme.comment + "\n"
                       "inherits = " + theme.inherits + "\n"
                       "sizes = " + size_list(theme.sizes) + "\n"
                       "windows-sizes = " + size_list(theme.windows_sizes) + "\n";
    for (const ThemeSource::RoleSource& r : theme.roles) {
        text += "\n[" + r.role->name + "]\nfiles =";
        for (const std::string& f : r.files) {
            text += ' ';
            text += file_word(f);
        }
        text += "\nhotspot = ";
        text += std::to_string(r.hot_x);
        text += ',';
        text += std::to_string(r.hot_y);
        text += "\nms = ";
        text += std::to_string(r.ms);
        text += '\n';
    }
    return text;
}

}  // namespace pictarn_icon
