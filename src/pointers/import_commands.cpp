// from-cur, from-ani and from-xcursor: a pointer file read whole, brought down to drawings
// by the readers (readers.h), and written as .icn files.

#include "pointers/import_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pointers/readers.h"

namespace pictarn_icon {

namespace fs = std::filesystem;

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
    while (f.read(buffer, sizeof buffer) || f.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + f.gcount());
        if (bytes.size() > kMaxInputBytes)
            throw CommandFailure{1, path + ": more than the " + std::to_string(kMaxInputBytes >> 20) +
                                        " MiB a pointer file is read to"};
    }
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
    for (const std::string& p : paths)
        if (fs::exists(p, ec) && fs::equivalent(in, p, ec))
            throw CommandFailure{2, p + " is the input file, which is never written over"};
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
