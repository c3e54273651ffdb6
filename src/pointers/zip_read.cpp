// Reading a zip archive (a theme or scheme as it is downloaded): the central directory,
// each entry's local header, stored or deflated data inflated with zlib to at most the
// size the entry states, checked against its CRC.

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "pointers/le_bytes.h"
#include "pointers/theme_import.h"

namespace pictarn_icon {

namespace {

// One file as the central directory states it, kept once zip_listing has checked that data +
// packed stays before the end record and that size is within kMaxThemeFileRead.
struct ZipEntry {
    uint32_t method = 0;
    uint32_t crc = 0;
    size_t data = 0;  // where its bytes start in the archive
    size_t packed = 0, size = 0;
};

// The format must hold one %llu. Callers join the entry's name on outside it, so a % in a name is
// not read as a conversion.
std::string numbered(const char* format, unsigned long long n) {
    char text[160];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// False for a name that would land outside the archive's folder.
bool inside(const std::string& name) {
    // A colon can name a drive, as in C:x. Backslashes are already slashes here, since zip_listing
    // turns them first.
    if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t from = 0;
    while (true) {
        const size_t slash = name.find('/', from);
        // Only a whole part of two dots is refused: a/../b splits into a, .. and b and fails,
        // while a..b passes. A trailing slash leaves an empty last part, which is allowed.
        const std::string part = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (part == "..") return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
}

bool extract(const uint8_t* zip, const ZipEntry& e, const std::string& name, std::vector<uint8_t>& out,
             std::string& error) {
    out.assign(e.size, 0);
    if (e.method == 0) {
        if (e.packed != e.size) {
            error = name + ": a stored entry of two sizes";
            return false;
        }
        if (e.size) std::memcpy(out.data(), zip + e.data, e.size);
    } else {
        z_stream z{};
        // Negative window bits mean raw deflate: a zip entry carries no zlib header or trailer.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            error = name + ": zlib cannot start";
            return false;
        }
        // Room for one byte past the stated size, to catch an entry that says less than
        // it inflates to; inflating stops there however much more there would be.
        out.resize(e.size + 1);
        z.next_in = const_cast<Bytef*>(zip + e.data);
        z.avail_in = static_cast<uInt>(e.packed);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // Input and output are both whole, so one call is enough. With 10 bytes stated and 12
        // packed inside, the buffer holds 11, made comes to 11 and the entry is refused.
        const int rc = inflate(&z, Z_FINISH);
        const size_t made = z.total_out;
        inflateEnd(&z);
        if (made > e.size) {
            error = name + numbered(": inflates past the %llu bytes it states", e.size);
            return false;
        }
        // The right number of bytes is not enough: without Z_STREAM_END the stream stopped before
        // its final block was done.
        if (rc != Z_STREAM_END || made != e.size) {
            error = name + ": its compressed data is broken or cut short";
            return false;
        }
        out.resize(e.size);
    }
    if (crc32(0, out.data(), static_cast<uInt>(out.size())) != e.crc) {
        error = name + ": its data does not match its CRC";
        return false;
    }
    return true;
}

}  // namespace

// Entries, names, paths, links and is_link grow in step, so one index serves them all.
// listing.read keeps the zip pointer, not a copy, so the archive's bytes must outlive it. On
// failure listing may already hold some of the entries.
bool zip_listing(const uint8_t* zip, size_t size, ThemeListing& listing, std::string& error) {
    // The end record: the last signature within its greatest distance from the end.
    constexpr size_t kEnd = 22;
    if (size < kEnd) {
        error = "too short for a zip archive";
        return false;
    }
    // One past the last place the record fits, as the loop compares before it steps down: for 100
    // bytes end starts at 79 and the first look is at 78.
    size_t end = size - kEnd + 1;
    const size_t lowest = size > kEnd + 65535 ? size - kEnd - 65535 : 0;
    bool found = false;
    while (end-- > lowest)
        if (get32(zip + end) == 0x06054b50) {
            found = true;
            break;
        }
    if (!found) {
        error = "not a zip archive (no end record)";
        return false;
    }
    const size_t count = get16(zip + end + 10);
    const size_t dir_size = get32(zip + end + 12), dir_at = get32(zip + end + 16);
    if (dir_at > end || dir_size > end - dir_at) {
        error = "its central directory lies outside the archive";
        return false;
    }
    if (count > kMaxThemeFiles) {
        error = numbered("it lists %llu entries, more than a theme has", count);
        return false;
    }
    auto entries = std::make_shared<std::vector<ZipEntry>>();
    auto names = std::make_shared<std::vector<std::string>>();
    listing.paths.clear();
    listing.links.clear();
    std::vector<bool> is_link;
    size_t at = dir_at;
    for (size_t i = 0; i < count; ++i) {
        // at never passes the directory's end, so the difference cannot wrap; 46 bytes is the
        // fixed part of an entry.
        if (dir_at + dir_size - at < 46 || get32(zip + at) != 0x02014b50) {
            error = numbered("entry %llu of its central directory is broken", i + 1);
            return false;
        }
        const uint8_t* c = zip + at;
        const size_t name_len = get16(c + 28), extra = get16(c + 30), comment = get16(c + 32);
        if (dir_at + dir_size - at - 46 < name_len + extra + comment) {
            error = numbered("entry %llu of its central directory is broken", i + 1);
            return false;
        }
        std::string name(reinterpret_cast<const char*>(c + 46), name_len);
        for (char& ch : name)
            if (ch == '\\') ch = '/';
        at += 46 + name_len + extra + comment;
        if (!inside(name)) {
            error = "the entry '" + name + "' is named outside the archive's folder";
            return false;
        }
        // inside has refused an empty name, so back() is valid. A folder takes no index, so a
        // listing index can lag behind the entry numbers in the messages.
        if (name.back() == '/') continue;  // a folder
        ZipEntry e;
        e.method = get16(c + 10);
        e.crc = get32(c + 16);
        e.packed = get32(c + 20);
        e.size = get32(c + 24);
        const size_t local = get32(c + 42);
        if (e.method != 0 && e.method != 8) {
            error = name + numbered(": compressed by method %llu (stored and deflated are read)", e.method);
            return false;
        }
        if (e.size > kMaxThemeFileRead) {
            error = name + numbered(": inflates to %llu bytes, more than a pointer file has", e.size);
            return false;
        }
        if (local > end || end - local < 30 || get32(zip + local) != 0x04034b50) {
            error = name + ": its local header lies outside the archive";
            return false;
        }
        // The lengths come from the local header, whose extra field may differ from the
        // directory's. With local 100, a name of 5 and no extra, data starts at 135.
        const size_t data = local + 30 + get16(zip + local + 26) + get16(zip + local + 28);
        if (data > end || e.packed > end - data) {
            error = name + ": its data runs past the end of the archive";
            return false;
        }
        e.data = data;
        const uint32_t mode = get32(c + 38) >> 16;
        entries->push_back(e);
        names->push_back(name);
        listing.paths.push_back(name);
        listing.links.emplace_back();
        // The high byte of the version field names the system; mode 0120777 masked by 0170000
        // leaves 0120000, a symbolic link.
        is_link.push_back(get16(c + 4) >> 8 == 3 && (mode & 0170000) == 0120000);  // made on Unix, a link
    }
    // A link's target is its data, a short path.
    auto budget = std::make_shared<size_t>(kMaxThemeRead);
    // The budget is shared by all reads of this listing, the link targets below included, and is
    // charged before extraction, so a failed or repeated read uses it up too.
    listing.read = [zip, entries, names, budget](size_t i, std::vector<uint8_t>& bytes, std::string& why) {
        const ZipEntry& e = (*entries)[i];
        if (e.size > *budget) {
            why = (*names)[i] + ": the archive inflates to more than a theme has";
            return false;
        }
        *budget -= e.size;
        return extract(zip, e, (*names)[i], bytes, why);
    };
    for (size_t i = 0; i < is_link.size(); ++i) {
        if (!is_link[i]) continue;
        std::vector<uint8_t> target;
        if ((*entries)[i].size > 4096 || !listing.read(i, target, error)) {
            if (error.empty()) error = (*names)[i] + ": a link of more than 4096 bytes";
            return false;
        }
        listing.links[i].assign(target.begin(), target.end());
        if (listing.links[i].empty()) listing.links[i] = ".";  // leads nowhere, but is a link
    }
    return true;
}

}  // namespace pictarn_icon
