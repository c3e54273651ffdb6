// A zip archive of a theme's folders, written by our own code so that it comes out the
// same on every system: deflated with zlib where that makes an entry smaller, stored
// otherwise; folders and symbolic links carry their Unix modes.

#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "pointers/pointer_files.h"
#include "pointers/le_bytes.h"

namespace pictarn_icon {

uint32_t dos_time_now() {
    // SOURCE_DATE_EPOCH, where set to whole seconds since 1970, stands for now, read as
    // UTC: the convention of reproducible builds, so that a zip made again of the same
    // files holds the same bytes wherever and whenever it is made.
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    const long long seconds = epoch && *epoch ? std::strtoll(epoch, &end, 10) : -1;
    const bool given = end && *end == '\0' && seconds >= 0;
    const std::time_t now = given ? static_cast<std::time_t>(seconds) : std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    if (given) gmtime_s(&t, &now);
    else localtime_s(&t, &now);
#else
    if (given) gmtime_r(&now, &t);
    else localtime_r(&now, &t);
#endif
    if (t.tm_year < 80) return (1u << 5 | 1u) << 16;  // the format starts at 1980-01-01
    const uint32_t date = static_cast<uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    const uint32_t time = static_cast<uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | time;
}

namespace {

// Raw deflate (no zlib header), as zip's method 8 wants it. False if zlib failed.
bool deflate_raw(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

struct Member {
    std::string name;
    uint32_t mode;  // Unix file type and permissions
    std::vector<uint8_t> data;
};

}  // namespace

std::vector<uint8_t> build_zip(const std::vector<TreeEntry>& entries, uint32_t dos_time,
                               std::string& error) {
    constexpr uint32_t kFolder = 0040755, kFile = 0100644, kLink = 0120777;
    // Every folder once, before the first entry inside it.
    std::vector<Member> members;
    std::set<std::string> folders;
    for (const TreeEntry& e : entries) {
        for (size_t slash = e.path.find('/'); slash != std::string::npos;
             slash = e.path.find('/', slash + 1)) {
            const std::string folder = e.path.substr(0, slash + 1);
            if (folders.insert(folder).second) members.push_back({folder, kFolder, {}});
        }
        if (e.link.empty())
            members.push_back({e.path, kFile, e.bytes});
        else
            members.push_back({e.path, kLink, {e.link.begin(), e.link.end()}});
    }

    // The plain format's counts and offsets are 16 and 32 bits; a theme stays far below.
    if (members.size() > 0xFFFF) {
        error = "too many entries for a zip archive";
        return {};
    }
    std::vector<uint8_t> out, central;
    for (const Member& m : members) {
        if (out.size() + m.data.size() + central.size() > 0xFFFF0000u) {
            error = "too large for a zip archive";
            return {};
        }
        const uint32_t crc = static_cast<uint32_t>(
            crc32(crc32(0, nullptr, 0), m.data.data(), static_cast<uInt>(m.data.size())));
        std::vector<uint8_t> packed;
        uint32_t method = 0;  // stored
        if (m.mode == kFile && !m.data.empty()) {
            if (!deflate_raw(m.data, packed)) {
                error = "zlib could not compress " + m.name;
                return {};
            }
            if (packed.size() < m.data.size()) method = 8;
        }
        const std::vector<uint8_t>& body = method == 8 ? packed : m.data;
        const uint32_t offset = static_cast<uint32_t>(out.size());
        // The fields that the local header and the central directory share.
        auto common = [&](std::vector<uint8_t>& to) {
            put16(to, 20);  // version needed to extract: 2.0
            put16(to, 0);   // flags
            put16(to, method);
            put32(to, dos_time);
            put32(to, crc);
            put32(to, static_cast<uint32_t>(body.size()));
            put32(to, static_cast<uint32_t>(m.data.size()));
            put16(to, static_cast<uint32_t>(m.name.size()));
            put16(to, 0);  // no extra field
        };
        put32(out, 0x04034b50);
        common(out);
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), body.begin(), body.end());

        put32(central, 0x02014b50);
        put16(central, 3 << 8 | 20);  // made by: Unix, 2.0, so that the modes below count
        common(central);
        put16(central, 0);  // no comment
        put16(central, 0);  // disk 0
        put16(central, 0);  // internal attributes
        put32(central, m.mode << 16 | (m.mode == kFolder ? 0x10 : 0));  // 0x10: MS-DOS folder
        put32(central, offset);
        central.insert(central.end(), m.name.begin(), m.name.end());
    }
    const uint32_t central_at = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_at);
    put16(out, 0);  // no comment
    return out;
}

}  // namespace pictarn_icon
