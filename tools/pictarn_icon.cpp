// pictarn-icon: shows Pictarn icon files (.icn) and converts them to and from PNG, and to
// Windows (.cur) and X11 (Xcursor) pointer files. See the usage text below.
//
// Every failure prints one line "pictarn-icon: ..." on standard error; the exit status is
// 1 when a file could not be read or written or its contents were refused, 2 when the
// command line is wrong.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "binfile.h"
#include "icon_record.h"
#include "pictarn_icon/icon_tool.h"

namespace {

// Turns a command line into one conversion or display of a 16 x 16 icon and an exit status. main
// answers a help request first, then hands the words to parse, which checks them against the
// command table and fills an Arguments, and run does the work from that alone. run reads and
// checks the input before it compares the output path with it, and writes last. A refusal at any
// depth is thrown as an Exit, which main turns into the one line on standard error and the process
// status.
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// The ranges and defaults quoted here are plain text: parse and the defaults in Arguments hold the
// working values, so a change to either has to be made in both places.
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
  to-png FILE.icn OUT.png [--scale N]
      An RGBA PNG in the picture's colours, colour 0 fully transparent, each cell
      N x N pixels (N from 1 to 64, default 1).
  from-png IN.png OUT.icn [--nearest]
      A 16 x 16 PNG (any colour type and depth) into an icon. Each pixel must be
      one of the 16 colours fully opaque, or fully transparent (colour 0); opaque
      black is colour 0 too. --nearest takes the nearest colour instead: alpha
      below 128 is colour 0, other pixels the colour at the least squared RGB
      distance (the lower number on a tie).
  to-cur FILE.icn OUT.cur [--hotspot X,Y] [--colour]
      A Windows cursor file of the pointer the editor's Apply makes: white where
      the picture is drawn, transparent where it is 0 (1 bit per pixel). With
      --colour, the picture's 16 colours (4 bits per pixel). The hot spot is
      column 5, row 0 unless given; X and Y from 0 to 15.
  to-xcursor FILE.icn OUT [--hotspot X,Y] [--colour] [--size N]
      The same pointer as an X11 cursor file of N x N pixels (16, 32, 48 or 64;
      default 16), each cell a square of N/16 pixels, the hot spot scaled alike.

  --help    prints this text.

An output is written whole or not at all, and never over the input file.
Exit status: 0 done; 1 a file could not be read or written, or its contents were
refused; 2 a wrong command line.
)";

// Thrown rather than returned, so a helper can stop the run from any depth; main catches it and
// prints the message.
struct Exit {
    int status;
    std::string message;
};

[[noreturn]] void usage_error(const std::string& message) { throw Exit{kUsage, message}; }
[[noreturn]] void failure(const std::string& message) { throw Exit{kFailure, message}; }

// One row of the command table. parse checks the options and the number of operands against it,
// and run picks the work by name.
struct Command {
    const char* name;
    const char* operands;  // for the message when operands are missing
    int files;             // number of file operands
    std::vector<std::string> options;
};

// A new row also needs its own branch in run, and a new option needs one in parse, since being
// listed here only makes the word accepted.
const std::vector<Command> kCommands = {
    {"show", "FILE.icn", 1, {}},
    {"to-png", "FILE.icn OUT.png", 2, {"--scale"}},
    {"from-png", "IN.png OUT.icn", 2, {"--nearest"}},
    {"to-cur", "FILE.icn OUT.cur", 2, {"--hotspot", "--colour"}},
    {"to-xcursor", "FILE.icn OUT", 2, {"--hotspot", "--colour", "--size"}},
};

// Decides whether parse consumes the following word, so an option with a value must be named here
// as well as in the command table.
bool takes_value(const std::string& option) {
    return option == "--scale" || option == "--hotspot" || option == "--size";
}

struct Arguments {
    // Points into kCommands, which lasts for the whole program; parse never returns with it null.
    const Command* command = nullptr;
    // Operands in the order given, input first. parse guarantees the count the command asks for,
    // so run indexes them unchecked.
    std::vector<std::string> files;
    int scale = 1;
    int size = 16;
    int hot_x = pictarn_icon::kApplyHotX;
    int hot_y = pictarn_icon::kApplyHotY;
    bool colour = false;
    bool nearest = false;
};

// A whole number from lo to hi written in plain decimal digits, or -1.
int parse_number(const std::string& text, int lo, int hi) {
    // Four digits at most keep v at 9999 or less, so the sum cannot overflow. Leading zeros pass:
    // "0016" is 16. As -1 means refusal, lo must not be negative.
    if (text.empty() || text.size() > 4) return -1;
    int v = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return -1;
        v = v * 10 + (ch - '0');
    }
    return v >= lo && v <= hi ? v : -1;
}

// Needs at least one word, which main makes sure of. Options and operands may be mixed in any
// order, and a repeated option keeps its last value.
Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    for (const Command& c : kCommands)
        if (args[0] == c.name) a.command = &c;
    if (!a.command) usage_error("unknown command '" + args[0] + "' (see pictarn-icon --help)");
    const Command& cmd = *a.command;

    bool operands_only = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" is an operand, being shorter than two characters. Testing operands_only first
        // means that after "--" even a word such as "-x.icn", or a second "--", is taken as a
        // file.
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
        // Splits "--size=48" at the first '=': value becomes "48" and arg is cut to "--size", so
        // the comparisons below see the bare name in both spellings.
        if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        bool known = false;
        for (const std::string& o : cmd.options) known = known || o == arg;
        if (!known) usage_error("unknown option '" + arg + "' for " + cmd.name);
        if (takes_value(arg) && !has_value) {
            if (i + 1 == args.size()) usage_error(arg + " needs a value");
            // Takes the next word whatever it looks like and steps i past it, so it is not read
            // again as an operand.
            value = args[++i];
        } else if (!takes_value(arg) && has_value) {
            usage_error(arg + " takes no value");
        }
        if (arg == "--scale") {
            a.scale = parse_number(value, 1, 64);
            if (a.scale < 0)
                usage_error("--scale needs a whole number from 1 to 64, not '" + value + "'");
        } else if (arg == "--size") {
            const int n = parse_number(value, 16, 64);
            // The range alone would let 40 through; 40 % 16 is 8, so it is refused, leaving the
            // four multiples of 16.
            if (n < 0 || n % 16 != 0)
                usage_error("--size needs 16, 32, 48 or 64, not '" + value + "'");
            a.size = n;
        } else if (arg == "--hotspot") {
            const size_t comma = value.find(',');
            // A missing comma gives -1 for both halves. "1,2,3" is refused too: its second half is
            // "2,3", and the comma there is not a digit.
            const int x =
                comma == std::string::npos ? -1 : parse_number(value.substr(0, comma), 0, 15);
            const int y =
                comma == std::string::npos ? -1 : parse_number(value.substr(comma + 1), 0, 15);
            if (x < 0 || y < 0)
                usage_error("--hotspot needs X,Y with X and Y from 0 to 15, not '" + value + "'");
            a.hot_x = x;
            a.hot_y = y;
        } else if (arg == "--colour") {
            a.colour = true;
        } else if (arg == "--nearest") {
            a.nearest = true;
        }
    }
    if (static_cast<int>(a.files.size()) != cmd.files)
        usage_error(std::string(cmd.name) + " takes " + cmd.operands +
                    " (see pictarn-icon --help)");
    return a;
}

// Colours where standard output is a terminal that shows them; on Windows, a console
// once it is asked to read the escape codes (Windows 10 and later can).
bool colour_terminal() {
#ifdef _WIN32
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when the output is a pipe or a file, which gives plain text. The new
    // flag is added to the mode just read, so the console's other settings stay.
    return GetConsoleMode(out, &mode) && SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

// Callers set errno to 0 before the operation they report on; otherwise a stale value from an
// earlier call could be given as the reason.
std::string system_reason() { return errno ? std::strerror(errno) : "unknown error"; }

void read_icn(const std::string& path, icon_record& record) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        failure("cannot read " + path + ": it is a directory");
    errno = 0;
    binfile::File* f = binfile::open_read(path.c_str());
    if (!f) failure("cannot read " + path + ": " + system_reason());
    const int whole = read_icon_record(f, record);
    // Closed before the result is tested, because failure throws and would skip the close.
    binfile::close(f);
    if (!whole) failure(path + ": short record: the file holds less than one 16 x 16 icon");
}

// Refuses an output that is the input file under any name.
void refuse_input_as_output(const std::string& in, const std::string& out) {
    std::error_code ec;
    // equivalent compares the files themselves, so "a.icn" and "./a.icn" or a link are recognised
    // as one. An output that does not exist yet cannot be the input.
    if (std::filesystem::exists(out, ec) && std::filesystem::equivalent(in, out, ec))
        usage_error(out + " is the input file, which is never written over");
}

// error must stay a reference: callers pass it beside the very call that fills it, and a copy
// could be made before that call runs.
void written(bool ok, const std::string& error) {
    if (!ok) failure(error);
}

int run(const Arguments& a) {
    using namespace pictarn_icon;
    const std::string name = a.command->name;
    const std::string& in = a.files[0];

    if (name == "from-png") {
        const std::string& out = a.files[1];
        uint8_t rgba[kCells * kCells * 4];
        uint32_t w = 0, h = 0;
        std::string error;
        switch (read_png16(in, rgba, w, h, error)) {
            case PngRead::ok:
                break;
            case PngRead::cannot_open:
                // failure does not return, so this case cannot run on into the next.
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

    icon_record record{};
    read_icn(in, record);

    if (name == "show") {
        const std::string text = render_picture(record, colour_terminal());
        errno = 0;
        // fwrite may only fill the buffer; a full disk can first show up at the flush, so both are
        // checked.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0)
            failure("cannot write to standard output: " + system_reason());
        return 0;
    }

    const std::string& out = a.files[1];
    refuse_input_as_output(in, out);
    std::string error;
    if (name == "to-png") {
        const std::vector<uint8_t> rgba = picture_rgba(record, a.scale);
        const std::vector<uint8_t> png =
            encode_png(rgba.data(), kCells * a.scale, kCells * a.scale, error);
        // An empty result is how a failed encoding is recognised here, with the reason in error.
        if (png.empty()) failure(error);
        written(write_whole(out, png, error), error);
    } else if (name == "to-cur") {
        written(write_whole(out, build_cur(record, a.hot_x, a.hot_y, a.colour), error), error);
    } else {  // to-xcursor
        // Reached by any name not tested above, which is sound only because parse admits nothing
        // outside the table.
        written(save_xcursor(out, record, a.hot_x, a.hot_y, a.colour, a.size, error), error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Searched before parsing, so help is printed even beside an unknown command or after "--".
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsageText, stdout);
            return 0;
        }
    if (args.empty()) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    try {
        return run(parse(args));
    } catch (const Exit& e) {
        std::fprintf(stderr, "pictarn-icon: %s\n", e.message.c_str());
        return e.status;
    }
}
