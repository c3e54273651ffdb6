// Fuzz target: arbitrary bytes as an icon file or "cur.dat", read record after record
// through the program's own reader. Whatever the bytes, the reader must stay inside its
// target, and what it delivers must follow the stored form's rules: checked here against a
// plain model of those rules.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/binfile.h"
#include "records/icon_record.h"

namespace {

// The bytes a sequence of reads delivers, as the rules say: 0x1A ends the data for good,
// 0x0D 0x0A is one 0x0A, any other 0x0D stands for itself.
std::vector<uint8_t> model(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1A) break;
        if (data[i] == 0x0D && i + 1 < size && data[i + 1] == 0x0A) continue;
        out.push_back(data[i]);
    }
    return out;
}

[[noreturn]] void fault(const char* what) { fuzz_fault("icon record reader", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = -1;
    const std::string name = bytes_as_file(data, size, fd);
    if (name.empty()) return 0;
    binfile::File* f = binfile::open_read(name.c_str());
    if (!f) fault("cannot open the bytes");
    const std::vector<uint8_t> expect = model(data, size);
    // The target sits between two guards; the reader may touch only the record.
    struct Guarded {
        uint8_t before[64];
        icon_record rec;
        uint8_t after[64];
    } g;
    size_t delivered = 0;
    bool ended = false;
    for (int k = 0; k < 8; ++k) {
        std::memset(&g, 0xA5, sizeof g);
        const int r = read_icon_record(f, g.rec);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(g.rec);
        const size_t left = expect.size() - delivered;
        const size_t got = left >= 512 ? 512 : left;
        if (ended && (r != 0 || got != 0 || bytes[0] != 0xA5)) fault("a read after the end delivered data");
        if (r != (got == 512 ? 1 : 0)) fault("wrong result");
        for (size_t i = 0; i < 512; ++i) {
            const uint8_t want = i < got ? expect[delivered + i] : 0xA5;
            if (bytes[i] != want) fault("wrong byte in the record");
        }
        for (size_t i = 0; i < 64; ++i)
            if (g.before[i] != 0xA5 || g.after[i] != 0xA5) fault("wrote outside the record");
        delivered += got;
        if (r == 0) ended = true;
    }
    binfile::close(f);
    close(fd);
    return 0;
}
