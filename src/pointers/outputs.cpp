// Writing outputs whole or not at all: each file through the file layer, which writes it
// beside the output and renames it into place only once it is whole. A theme's folders are built the same way in
// a new folder beside them and renamed into place.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <system_error>

#include "pointers/pointer_files.h"
#include "platform/binfile.h"

namespace pictarn_icon {

namespace {

std::string reason() { return errno ? std::strerror(errno) : "unknown error"; }

// The file layer writes the file whole or not at all; this names what failed.
bool written(const std::string& path, const std::function<bool(binfile::File*)>& fill,
             std::string& error) {
    errno = 0;
    binfile::Failed failed;
    if (binfile::write_whole(path.c_str(), fill, &failed)) return true;
    error = (failed == binfile::Failed::create ? "cannot create a new file beside " : "cannot write ") + path +
            ": " + reason();
    return false;
}

}  // namespace

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return written(path, [&](binfile::File* f) { return binfile::put(f, bytes.data(), bytes.size()); },
                   error);
}

bool write_icn_whole(const std::string& path, const icon_record& record, std::string& error) {
    return written(path, [&](binfile::File* f) { return write_icon_record(f, record); }, error);
}

int tree_rename_faults = 0;

namespace {

namespace fs = std::filesystem;

void renamed(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (tree_rename_faults > 0 && --tree_rename_faults == 0) {
        ec = std::make_error_code(std::errc::io_error);
        return;
    }
    fs::rename(from, to, ec);
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// A new, empty folder inside `dir` whose name starts with ".pictarn-".
bool new_folder_in(const fs::path& dir, fs::path& made, std::error_code& ec) {
    std::random_device random;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".pictarn-";
        for (int k = 0; k < 8; ++k) name += kDigits[random() % 36];
        made = dir / name;
        if (fs::create_directory(made, ec)) return true;
        if (ec) return false;  // it failed; an existing folder of that name leaves ec clear
    }
    ec = std::make_error_code(std::errc::file_exists);
    return false;
}

}  // namespace

bool write_tree(const std::string& outdir, const std::vector<TreeEntry>& entries,
                std::string& error) {
    const fs::path out(outdir);
    std::error_code ec;
    // The folders that are made for the output, to be removed again if nothing is written.
    std::vector<fs::path> made;
    for (fs::path p = out; !p.empty() && !present(p); p = p.parent_path()) {
        made.push_back(p);
        if (p == p.parent_path()) break;
    }
    auto unmake = [&] {
        for (const fs::path& p : made) fs::remove(p, ec);  // only folders still empty go
    };
    if (!made.empty() && !fs::create_directories(out, ec)) {
        error = "cannot make the folder " + outdir + ": " + ec.message();
        unmake();
        return false;
    }
    if (!fs::is_directory(out, ec)) {
        error = outdir + " is not a folder";
        return false;
    }
    fs::path stage;
    if (!new_folder_in(out, stage, ec)) {
        error = "cannot make a new folder in " + outdir + ": " + ec.message();
        unmake();
        return false;
    }
    auto fail = [&](const std::string& why) {
        error = why;
        fs::remove_all(stage, ec);
        unmake();
        return false;
    };

    // Everything into the new folder.
    std::vector<std::string> tops;  // the top-level names, in order of appearance
    for (const TreeEntry& e : entries) {
        const std::string top = e.path.substr(0, e.path.find('/'));
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
        const fs::path target = stage / fs::path(e.path);
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return fail("cannot make a folder for " + (out / e.path).string() + ": " + ec.message());
        const std::vector<uint8_t>* bytes = &e.bytes;
        if (!e.link.empty()) {
            fs::create_symlink(e.link, target, ec);
            if (!ec) continue;
            // Where links cannot be made (Windows without the privilege), a copy of the
            // file linked to, an entry beside it.
            const std::string linked = (fs::path(e.path).parent_path() / e.link).generic_string();
            const auto file = std::find_if(entries.begin(), entries.end(), [&](const TreeEntry& f) {
                return f.link.empty() && f.path == linked;
            });
            if (file == entries.end())
                return fail("cannot make the link " + (out / e.path).string() + ": " + ec.message());
            bytes = &file->bytes;
        }
        std::string why;
        if (!write_whole(target.string(), *bytes, why))
            return fail("cannot write " + (out / e.path).string() + ": " + why);
    }

    // Then into place: each old entry aside, the new one in. On a failure, back out of
    // every step made so far in reverse.
    const fs::path aside = stage / ".old";
    fs::create_directory(aside, ec);
    if (ec) return fail("cannot make a folder in " + stage.string() + ": " + ec.message());
    struct Step {
        fs::path from, to;
    };
    std::vector<Step> done;
    for (const std::string& top : tops) {
        const fs::path old = out / top;
        std::vector<Step> steps;
        if (present(old)) steps.push_back({old, aside / top});
        steps.push_back({stage / top, old});
        for (const Step& s : steps) {
            renamed(s.from, s.to, ec);
            if (ec) {
                const std::string why = "cannot put " + old.string() + " in place: " + ec.message();
                for (auto it = done.rbegin(); it != done.rend(); ++it) {
                    std::error_code back;
                    fs::rename(it->to, it->from, back);
                }
                return fail(why);
            }
            done.push_back(s);
        }
    }
    fs::remove_all(stage, ec);  // the old entries; a failure here leaves the new ones in place
    return true;
}

}  // namespace pictarn_icon
