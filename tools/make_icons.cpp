// Build tool: turns pictures kept as text (16 rows of 16 hex digits, one digit a cell,
// lines starting with '#' being comments) into records in stored form.
//   make_icons OUT IN.txt [IN.txt ...]   writes the records of the pictures, in order.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "records/icon_record.h"

namespace {

// Fills rec in reading order and returns false after printing the reason for a refusal. By then
// rec may hold some rows already, so the caller must drop it.
bool read_picture(const char* name, icon_record& rec) {
    std::ifstream in(name);
    if (!in) {
        std::fprintf(stderr, "make_icons: cannot read %s\n", name);
        return false;
    }
    std::string line;
    int row = 0, number = 0;
    while (std::getline(in, line)) {
        // Comment and empty lines count here but not in row, so messages give the line as an
        // editor numbers it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Testing row first also refuses a seventeenth row before it could be stored past the end
        // of rec.
        if (row == 16 || line.size() != 16) {
            std::fprintf(stderr, "make_icons: %s:%d: expected 16 rows of 16 hex digits\n", name, number);
            return false;
        }
        for (int c = 0; c < 16; ++c) {
            const char ch = line[static_cast<size_t>(c)];
            int v;
            if (ch >= '0' && ch <= '9') v = ch - '0';
            else if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
            else {
                std::fprintf(stderr, "make_icons: %s:%d: '%c' is not a hex digit\n", name, number, ch);
                return false;
            }
            rec[row][c] = static_cast<int16_t>(v);
        }
        ++row;
    }
    if (row != 16) {
        std::fprintf(stderr, "make_icons: %s: %d rows, expected 16\n", name, row);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons OUT IN.txt [IN.txt ...]\n");
        return 2;
    }
    // One record for each input: argv[2] goes to records[0], argv[3] to records[1].
    std::vector<icon_record> records(static_cast<size_t>(argc - 2));
    // All pictures are read before the output is opened, so a bad one ends the run with OUT
    // untouched.
    for (int i = 2; i < argc; ++i)
        if (!read_picture(argv[i], records[static_cast<size_t>(i - 2)])) return 1;
    // The callback stops at the first record that cannot be written and passes false on to
    // write_whole.
    const bool ok = binfile::write_whole(argv[1], [&](binfile::File* f) {
        for (const icon_record& r : records)
            if (!write_icon_record(f, r)) return false;
        return true;
    });
    if (!ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
