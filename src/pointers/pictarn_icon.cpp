// pictarn-icon: shows Pictarn icon files (.icn) and converts them to and from PNG, to
// Windows (.cur) and X11 (Xcursor) pointer files, and into whole pointer themes for both.
// See the usage text below.
//
// Every failure prints one line "pictarn-icon: ..." on standard error, a wrong command line
// then a "Usage:" line; the exit status is 1 when a file could not be read or written or its
// contents were refused, 2 when the command line is wrong.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/binfile.h"
#include "pointers/animation.h"
#include "pointers/import_commands.h"
#include "pointers/icn_io.h"
#include "pointers/pointer_files.h"
#include "pointers/terminal.h"
#include "pointers/theme.h"
#include "pointers/theme_command.h"
#include "pointers/theme_file.h"
#include "pointers/theme_preview.h"
#include "records/icon_record.h"

#ifndef PICTARN_VERSION
#define PICTARN_VERSION "unknown"
#endif

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    R"(Usage: pictarn-icon COMMAND ARGUMENTS...

Shows and converts Pictarn icon files (.icn): one 16 x 16 picture in 16 colours,
colour 0 transparent. Stored values outside 0..15 count by their low four bits.

Commands:
  show FILE.icn
      Prints the picture, two characters a cell, 16 lines. On a terminal each cell
      is shown on its own colour and a 0 cell as "..". Into a pipe or a file, plain
      characters: ".." for 0 and any other cell its colour's hex digit twice
      (11 22 33 ... 99 AA BB CC DD EE FF).
  to-png FILE.icn OUT.png [--scale N | --size N]
      An RGBA PNG in the picture's colours, colour 0 fully transparent, each cell
      N x N pixels (--scale: N from 1 to 64, default 1), or the picture N pixels
      a side (--size: 16 to 256), each cell N/16 pixels rounded down or up as
      the pointers' cells are.
  from-png IN.png OUT.icn [--nearest]
      A 16 x 16 PNG (any colour type and depth) into an icon. Each pixel must be
      one of the 16 colours fully opaque, or fully transparent (colour 0); opaque
      black is colour 0 too. --nearest takes the nearest colour instead: alpha
      below 128 is colour 0, other pixels the colour at the least squared RGB
      distance (the lower number on a tie).
  to-cur FILE.icn OUT.cur [--hotspot X,Y] [--colour] [--size N]... [--sizes LIST]
      A Windows cursor file with a page for each size: by default 32, 48, 64, 96
      and 128. Pages above 16 are 32-bit with alpha, white where the picture is
      drawn and transparent where it is 0, as the editor's Apply pointer, or in
      the picture's colours with --colour. A 16 page (--size 16) is the Apply
      pointer at 1 bit per pixel, or the 16 colours at 4 bits with --colour.
  to-xcursor F1.icn[,F2.icn...] OUT [--ms MS] [--hotspot X,Y] [--colour]
             [--size N]... [--sizes LIST]
      The same pointer as an X11 cursor file with an image for each size: by
      default 24, 28, 32, 40, 48, 56, 64, 72, 80, 88 and 96. Several drawings,
      comma between, make an animated pointer: each shown MS milliseconds in turn
      (16 to 10000, default 100), one image a drawing at every size.
  to-ani F1.icn[,F2.icn...] OUT.ani [--ms MS] [--hotspot X,Y] [--colour]
         [--size N]... [--sizes LIST]
      A Windows animated cursor: each drawing a frame shown MS milliseconds,
      stored as whole jiffies of 1/60 s (rounded, at least 1); each frame a
      cursor of the to-cur sizes and pages.
      Sizes: --size N (given again for more) and --sizes N,N,...; each a whole
      number from 16 to 256. The picture is scaled by nearest neighbour: each
      cell becomes a block of N/16 pixels, rounded down or up (at 24: 1, 2, 1, 2,
      ... pixels), so that no cell is lost. The hot spot is column 5, row 0 of
      the picture unless given (X and Y from 0 to 15); at each size it is the
      pixel at the top left of its cell.
  from-cur IN.cur OUT.icn
  from-ani IN.ani OUTDIR_OR_PREFIX
  from-xcursor IN OUT.icn
      An existing pointer into a drawing: one .icn a frame (OUT.icn for a still
      pointer; PREFIX-1.icn, PREFIX-2.icn, ... for the frames of an animation,
      each printed with its time in ms), and the hot spot printed in cells. The
      page used is the one that divides best into 16 x 16 cells: a side that is
      a multiple of 16 first, the smallest such; else the largest page. Cell i
      takes pixels i*N/16 to (i+1)*N/16-1 (rounded down), as to-cur and
      to-xcursor scale; it is drawn where half or more of its pixels are
      opaque or its centre pixel is, so that thin lines stay, in the drawing
      colour (1 to 15) most of its pixels are nearest to, the darker on a tie.
      A pixel that inverts the screen counts as the colour it shows on white.
  import THEME OUTDIR
      A whole theme into drawings: THEME is an X11 theme folder (index.theme and
      cursors/), a Windows scheme folder (its .inf, or .cur and .ani files named
      after the roles), a zip of either, or the name of a theme installed where
      desktops look. Writes OUTDIR/ROLE.icn for each role the theme has
      (ROLE-1.icn, ROLE-2.icn, ... for the frames of an animated one) and
      OUTDIR/NAME.theme, which the theme command builds again; the theme's
      names that no role answers to are listed on standard error.
  theme NAME OUTDIR ROLE=F1.icn[,F2.icn...][@X,Y][/MS]... [OPTIONS]
  theme FILE.theme OUTDIR [OPTIONS]
      Options: [--mono] [--inherits THEME] [--size N]... [--sizes LIST] [--zip]
               [--write-theme FILE] [--install] [--use]
      A pointer theme of the drawings, one role each, in their own colours
      (--mono: white, as the Apply pointer). @X,Y is the role's hot spot in
      cells, by default 5,0; several drawings, comma between, are shown in turn,
      each MS milliseconds (16 to 10000, default 100). FILE.theme describes the
      same in a file (see the manual). OUTDIR/NAME/ is the theme for X11 and
      Wayland desktops (every role at the Xcursor sizes, under each name
      programs ask for; a role not drawn takes the drawing of the role nearest
      in meaning, and only what has none comes from THEME, by default Pictarn).
      OUTDIR/NAME-windows/ holds a .cur file a role (an .ani when animated; the
      .cur sizes) and install.inf, which registers the pointer scheme NAME.
      --size and --sizes replace the sizes of both. --zip also packs both into
      OUTDIR/NAME.zip, from a theme file with the file and its drawings.
      --write-theme FILE also writes the theme file of what is built.
      --install puts OUTDIR/NAME/ into ~/.icons/NAME instead, with
      ~/.local/share/icons/NAME a link to it (on Windows: installs the scheme);
      --use installs it and makes it the pointer theme in use, saying how to
      undo that. Earlier outputs of the same names are replaced. NAME: letters,
      digits, '.', '_' and '-'. Roles:
        %ROLES%
  preview THEME_FOLDER_OR_FILE.theme OUT.png [--size N]... [--sizes LIST]
      A picture of a theme: each role's name, then its pointer at 24, 32 and 48
      pixels (or up to four sizes of up to 96) on a light and on a dark
      background, an animated role's frames side by side (up to 8). The theme is
      a theme file or the folder of any X11 theme (the one with cursors/ in it).
  --help     prints this text.
  --version  prints the program's name and version.

An output is written whole or not at all, and never over the input file.
Exit status: 0 done; 1 a file could not be read or written, or its contents were
refused; 2 a wrong command line.
)";

// The usage text with the table of roles filled in, wrapped at 80 columns.
std::string usage_text() {
    std::string roles, line;
    for (const pictarn_icon::Role& r : pictarn_icon::pointer_roles()) {
        const std::string word = r.name + (&r == &pictarn_icon::pointer_roles().back() ? "." : ",");
        if (!line.empty() && 8 + line.size() + 1 + word.size() > 80) {
            roles += line + "\n        ";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    roles += line;
    std::string text = kUsageText;
    text.replace(text.find("%ROLES%"), 7, roles);
    return text;
}

const char kShortUsage[] = "Usage: pictarn-icon COMMAND ARGUMENTS... (pictarn-icon --help lists them)\n";

struct Exit {
    int status;
    std::string message;
    bool usage = false;  // followed by the short form of the usage
};

[[noreturn]] void usage_error(const std::string& message) { throw Exit{kUsage, message}; }
[[noreturn]] void unknown_option(const std::string& message) { throw Exit{kUsage, message, true}; }
[[noreturn]] void failure(const std::string& message) { throw Exit{kFailure, message}; }

struct Command {
    const char* name;
    const char* operands;  // for the message when operands are missing
    int files;             // number of operands
    bool more;             // more operands may follow
    std::vector<std::string> options;
};

const std::vector<Command> kCommands = {
    {"show", "FILE.icn", 1, false, {}},
    {"to-png", "FILE.icn OUT.png", 2, false, {"--scale", "--size"}},
    {"from-png", "IN.png OUT.icn", 2, false, {"--nearest"}},
    {"to-cur", "FILE.icn OUT.cur", 2, false, {"--hotspot", "--colour", "--size", "--sizes"}},
    {"to-xcursor", "F1.icn[,F2.icn...] OUT", 2, false, {"--hotspot", "--colour", "--size", "--sizes", "--ms"}},
    {"to-ani", "F1.icn[,F2.icn...] OUT.ani", 2, false, {"--hotspot", "--colour", "--size", "--sizes", "--ms"}},
    {"from-cur", "IN.cur OUT.icn", 2, false, {}},
    {"from-ani", "IN.ani OUTDIR_OR_PREFIX", 2, false, {}},
    {"from-xcursor", "IN OUT.icn", 2, false, {}},
    {"import", "THEME OUTDIR", 2, false, {}},
    {"theme", "NAME OUTDIR ROLE=FILE.icn[@X,Y]... or FILE.theme OUTDIR", 2, true,
     {"--mono", "--inherits", "--zip", "--size", "--sizes", "--write-theme", "--install", "--use"}},
    {"preview", "THEME_FOLDER_OR_FILE.theme OUT.png", 2, false, {"--size", "--sizes"}},
};

bool takes_value(const std::string& option) {
    return option == "--scale" || option == "--hotspot" || option == "--size" ||
           option == "--sizes" || option == "--inherits" || option == "--ms" ||
           option == "--write-theme";
}

struct Arguments {
    const Command* command = nullptr;
    std::vector<std::string> files;
    int scale = 1;
    bool scale_given = false;
    std::set<int> sizes;  // none given: the command's default set
    int hot_x = pictarn_icon::kApplyHotX;
    int hot_y = pictarn_icon::kApplyHotY;
    bool colour = false;
    bool nearest = false;
    bool mono = false;
    bool zip = false;
    bool install = false;
    bool use = false;
    std::string write_theme;
    std::string inherits;  // none given: Pictarn's own theme
    int ms = pictarn_icon::kDefaultFrameMs;
};

// The member of `a` that the option without a value switches on, or null for another option.
bool* switch_of(Arguments& a, const std::string& option) {
    static const std::pair<const char*, bool Arguments::*> kSwitches[] = {
        {"--colour", &Arguments::colour}, {"--nearest", &Arguments::nearest}, {"--mono", &Arguments::mono},
        {"--zip", &Arguments::zip},       {"--install", &Arguments::install}, {"--use", &Arguments::use}};
    for (const auto& [name, member] : kSwitches)
        if (option == name) return &(a.*member);
    return nullptr;
}

using pictarn_icon::whole_number;

void add_size(Arguments& a, const std::string& option, const std::string& text) {
    const int n = whole_number(text, pictarn_icon::kMinSize, pictarn_icon::kMaxSize);
    if (n < 0)
        usage_error(option + " needs whole numbers from 16 to 256, not '" + text + "'");
    a.sizes.insert(n);
}

Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    for (const Command& c : kCommands)
        if (args[0] == c.name) a.command = &c;
    if (!a.command && args[0].size() > 1 && args[0][0] == '-')
        unknown_option("unknown option '" + args[0] + "'");
    if (!a.command) usage_error("unknown command '" + args[0] + "' (see pictarn-icon --help)");
    const Command& cmd = *a.command;

    bool operands_only = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        if (operands_only || arg.size() < 2 || arg[0] != '-') {
            a.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            operands_only = true;
            continue;
        }
        std::string value;
        bool has_value = false;
        if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        bool known = false;
        for (const std::string& o : cmd.options) known = known || o == arg;
        if (!known) unknown_option("unknown option '" + arg + "' for " + cmd.name);
        if (takes_value(arg) && !has_value) {
            if (i + 1 == args.size()) usage_error(arg + " needs a value");
            value = args[++i];
        } else if (!takes_value(arg) && has_value) {
            usage_error(arg + " takes no value");
        }
        if (arg == "--scale") {
            a.scale_given = true;
            a.scale = whole_number(value, 1, 64);
            if (a.scale < 0)
                usage_error("--scale needs a whole number from 1 to 64, not '" + value + "'");
        } else if (arg == "--size") {
            add_size(a, arg, value);
        } else if (arg == "--sizes") {
            size_t from = 0;
            for (size_t comma; (comma = value.find(',', from)) != std::string::npos; from = comma + 1)
                add_size(a, arg, value.substr(from, comma - from));
            add_size(a, arg, value.substr(from));
        } else if (arg == "--hotspot") {
            if (!pictarn_icon::hot_spot_of(value, a.hot_x, a.hot_y))
                usage_error("--hotspot needs X,Y with X and Y from 0 to 15, not '" + value + "'");
        } else if (arg == "--ms") {
            a.ms = whole_number(value, pictarn_icon::kMinFrameMs, pictarn_icon::kMaxFrameMs);
            if (a.ms < 0)
                usage_error("--ms needs a whole number from 16 to 10000, not '" + value + "'");
        } else if (bool* on = switch_of(a, arg)) {
            *on = true;
        } else if (arg == "--write-theme") {
            if (value.empty()) usage_error("--write-theme needs a file's name");
            a.write_theme = value;
        } else if (arg == "--inherits") {
            if (!pictarn_icon::good_theme_name(value, true))
                usage_error("--inherits needs a theme's name (letters, digits, '.', '_', '-'; "
                            "several with ',' between), not '" + value + "'");
            a.inherits = value;
        }
    }
    const int n = static_cast<int>(a.files.size());
    if (n < cmd.files || (n > cmd.files && !cmd.more))
        usage_error(std::string(cmd.name) + " takes " + cmd.operands +
                    " (see pictarn-icon --help)");
    return a;
}

std::string system_reason() { return errno ? std::strerror(errno) : "unknown error"; }

void read_icn(const std::string& path, icon_record& record) {
    std::string error;
    if (!pictarn_icon::read_icn_file(path, record, error)) failure(error);
}

// Refuses an output that is the input file under any name.
void refuse_input_as_output(const std::string& in, const std::string& out) {
    std::error_code ec;
    if (std::filesystem::exists(out, ec) && std::filesystem::equivalent(in, out, ec))
        usage_error(out + " is the input file, which is never written over");
}

void written(bool ok, const std::string& error) {
    if (!ok) failure(error);
}

std::vector<int> sizes_or(const Arguments& a, const std::vector<int>& fallback) {
    return a.sizes.empty() ? fallback : std::vector<int>(a.sizes.begin(), a.sizes.end());
}

int run_theme(const Arguments& a) {
    pictarn_icon::ThemeOptions o;
    o.operands = a.files;
    o.sizes.assign(a.sizes.begin(), a.sizes.end());
    o.inherits = a.inherits;
    o.write_theme = a.write_theme;
    o.mono = a.mono;
    o.zip = a.zip;
    o.use = a.use;
    o.install = a.install || a.use;
    pictarn_icon::run_theme_command(o);
    return 0;
}

// to-xcursor and to-ani: one drawing or several, comma between (a name that is itself an
// existing file is one drawing, commas and all), each shown a.ms in turn.
int run_frames(const Arguments& a) {
    using namespace pictarn_icon;
    const std::string& list = a.files[0];
    const std::string& out = a.files[1];
    std::vector<std::string> names;
    std::error_code ec;
    if (std::filesystem::exists(list, ec)) {
        names.push_back(list);
    } else {
        size_t from = 0;
        for (size_t comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1)
            names.push_back(list.substr(from, comma - from));
        names.push_back(list.substr(from));
    }
    std::vector<PointerFrame> frames(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) usage_error("'" + list + "' names an empty drawing");
        refuse_input_as_output(names[i], out);
        read_icn(names[i], frames[i].picture);
        frames[i].ms = a.ms;
    }
    std::string error;
    const std::vector<uint8_t> bytes =
        a.command->name == std::string("to-ani")
            ? build_ani(frames, a.hot_x, a.hot_y, a.colour, sizes_or(a, kCurSizes))
            : build_xcursor_frames(frames, a.hot_x, a.hot_y, a.colour, sizes_or(a, kXcursorSizes));
    written(write_whole(out, bytes, error), error);
    return 0;
}

int run(const Arguments& a) {
    using namespace pictarn_icon;
    const std::string name = a.command->name;
    if (name == "theme") return run_theme(a);
    if (name == "preview") {
        pictarn_icon::run_preview_command(a.files[0], a.files[1], std::vector<int>(a.sizes.begin(), a.sizes.end()));
        return 0;
    }
    const std::string& in = a.files[0];
    if (name == "import") {
        pictarn_icon::run_import(in, a.files[1]);
        return 0;
    }
    if (name.rfind("from-", 0) == 0 && name != "from-png") {
        pictarn_icon::run_from_pointer(name, in, a.files[1]);
        return 0;
    }

    if (name == "from-png") {
        const std::string& out = a.files[1];
        uint8_t rgba[kCells * kCells * 4];
        uint32_t w = 0, h = 0;
        std::string error;
        switch (read_png16(in, rgba, w, h, error)) {
            case PngRead::ok:
                break;
            case PngRead::cannot_open:
                failure("cannot read " + in + ": " + error);
            case PngRead::not_png:
            case PngRead::wrong_size:
                failure(in + ": " + error);
        }
        icon_record record{};
        if (!record_from_rgba(rgba, a.nearest, record, error)) failure(in + ": " + error);
        refuse_input_as_output(in, out);
        written(write_icn_whole(out, record, error), error);
        return 0;
    }

    if (name == "to-xcursor" || name == "to-ani") return run_frames(a);

    icon_record record{};
    read_icn(in, record);

    if (name == "show") {
        const std::string text = render_picture(record, colour_terminal());
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0)
            failure("cannot write to standard output: " + system_reason());
        return 0;
    }

    const std::string& out = a.files[1];
    refuse_input_as_output(in, out);
    std::string error;
    if (name == "to-png") {
        if (a.sizes.size() > 1) usage_error("to-png takes one --size");
        if (!a.sizes.empty() && a.scale_given) usage_error("to-png takes --size or --scale, not both");
        const int side = a.sizes.empty() ? kCells * a.scale : *a.sizes.begin();
        const std::vector<uint8_t> rgba =
            a.sizes.empty() ? picture_rgba(record, a.scale) : picture_rgba_sized(record, side);
        const std::vector<uint8_t> png = encode_png(rgba.data(), side, side, error);
        if (png.empty()) failure(error);
        written(write_whole(out, png, error), error);
    } else if (name == "to-cur") {
        const std::vector<uint8_t> cur =
            build_cur(record, a.hot_x, a.hot_y, a.colour, sizes_or(a, kCurSizes));
        written(write_whole(out, cur, error), error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text().c_str(), stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("pictarn-icon %s\n", PICTARN_VERSION);
            return 0;
        }
    if (args.empty()) {
        std::fputs(usage_text().c_str(), stderr);
        return kUsage;
    }
    try {
        return run(parse(args));
    } catch (const pictarn_icon::CommandFailure& e) {
        std::fprintf(stderr, "pictarn-icon: %s\n", e.message.c_str());
        return e.status;
    } catch (const Exit& e) {
        std::fprintf(stderr, "pictarn-icon: %s\n", e.message.c_str());
        // An unknown option is followed by the short form of the usage.
        if (e.usage) std::fputs(kShortUsage, stderr);
        return e.status;
    }
}
