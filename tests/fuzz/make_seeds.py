#!/usr/bin/env python3
"""Writes the seed files of the pointer readers' fuzz targets and the PNG seeds of every
colour type and bit depth, so that the fuzzers start from files that decode whole:

    tests/fuzz/make_seeds.py PICTARN_ICON SAMPLE.icn OUT_DIR

OUT_DIR/corpus-cur, corpus-ani, corpus-xcursor, corpus-zip and corpus-png get the files; the ones
pictarn-icon writes come from PICTARN_ICON itself, the others (pages of 8 and 24 bits,
inverting pixels, alpha between 0 and 255, .ani with rate and seq chunks, Xcursor
comments) are built here.
"""

import io
import os
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

tool, sample, out = sys.argv[1:4]
os.makedirs(out, exist_ok=True)


def save(kind, name, data):
    d = os.path.join(out, "corpus-" + kind)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def made(args, kind, name):
    path = os.path.join(out, "made.tmp")
    subprocess.run([tool] + [path if a == "OUT" else a for a in args], check=True)
    with open(path, "rb") as f:
        save(kind, name, f.read())
    os.remove(path)


# ---- what pictarn-icon writes ----------------------------------------------------------
made(["to-cur", sample, "OUT", "--size", "16"], "cur", "mono-16")
made(["to-cur", sample, "OUT", "--size", "16", "--colour"], "cur", "colour-16")
made(["to-cur", sample, "OUT", "--sizes", "16,24,32,48", "--colour", "--hotspot", "3,4"], "cur", "sizes")
made(["to-ani", sample + "," + sample, "OUT", "--size", "32", "--colour"], "ani", "two-frames")
made(["to-ani", sample, "OUT", "--sizes", "16,24"], "ani", "one-frame")
made(["to-xcursor", sample, "OUT", "--size", "24"], "xcursor", "one-size")
made(["to-xcursor", sample, "OUT", "--sizes", "16,32,48", "--colour"], "xcursor", "sizes")
made(["to-xcursor", sample + "," + sample, "OUT", "--sizes", "24,32", "--ms", "50"], "xcursor", "animated")


# ---- .cur pages of other kinds ---------------------------------------------------------
def bmp_page(side, bits, palette, pixel, mask):
    """BITMAPINFOHEADER, palette, XOR rows and AND rows, bottom row first."""
    head = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 0, 0, 0, 0, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    rows = b""
    for y in reversed(range(side)):
        if bits >= 24:
            row = b"".join(pixel(x, y) for x in range(side))
        else:
            acc, n, row = 0, 0, b""
            for x in range(side):
                acc = acc << bits | pixel(x, y)
                n += bits
                if n == 8:
                    row += bytes([acc])
                    acc, n = 0, 0
        rows += row + b"\0" * (-len(row) % 4)
    masks = b""
    for y in reversed(range(side)):
        row = bytes(sum(mask(x8 * 8 + k, y) << (7 - k) for k in range(8)) for x8 in range(side // 8))
        masks += row + b"\0" * (-len(row) % 4)
    return head + pal + rows + masks


def cur_file(pages, kind=2):
    d = struct.pack("<HHH", 0, kind, len(pages))
    offset = 6 + 16 * len(pages)
    body = b""
    for side, hx, hy, data in pages:
        d += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, hx, hy, len(data), offset + len(body))
        body += data
    return d + body


ring = lambda x, y: (x - 8) ** 2 + (y - 8) ** 2 < 40
save("cur", "inverting-1bit", cur_file([(16, 8, 8, bmp_page(16, 1, [(0, 0, 0), (255, 255, 255)],
                                                           lambda x, y: (x + y) % 2, lambda x, y: int(x < 8)))]))
save("cur", "palette-8bit", cur_file([(32, 1, 1, bmp_page(32, 8, [(i, 255 - i, i // 2) for i in range(256)],
                                                          lambda x, y: (x * 8 + y) % 256,
                                                          lambda x, y: int(not ring(x // 2, y // 2))))]))
save("cur", "rgb-24bit", cur_file([(32, 0, 0, bmp_page(32, 24, [], lambda x, y: bytes([x * 8, y * 8, 128]),
                                                      lambda x, y: int(x > y)))]))
save("cur", "alpha-32bit", cur_file([(48, 20, 30, bmp_page(48, 32, [],
                                                           lambda x, y: bytes([x * 5, y * 5, 200, (x * y) % 256]),
                                                           lambda x, y: 0))]))
save("cur", "icon-file", cur_file([(16, 0, 0, bmp_page(16, 4, [(i * 16, i * 16, i * 16) for i in range(16)],
                                                       lambda x, y: x, lambda x, y: int(y < 4)))], kind=1))
with open(os.path.join(out, "corpus-cur", "sizes"), "rb") as f:
    sizes_cur = f.read()
with open(os.path.join(out, "corpus-cur", "alpha-32bit"), "rb") as f:
    alpha_cur = f.read()


# ---- .ani of other kinds ---------------------------------------------------------------
def chunk(cid, data):
    return cid + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2)


def ani(frames, steps, rate=None, seq=None, info=False):
    body = b"ACON"
    if info:
        body += chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Busy\0") + chunk(b"IART", b"Seeds\0"))
    flags = 1 | (2 if seq else 0)
    body += chunk(b"anih", struct.pack("<9I", 36, len(frames), steps, 0, 0, 0, 0, 6, flags))
    if rate:
        body += chunk(b"rate", struct.pack("<%dI" % len(rate), *rate))
    if seq:
        body += chunk(b"seq ", struct.pack("<%dI" % len(seq), *seq))
    body += chunk(b"LIST", b"fram" + b"".join(chunk(b"icon", f) for f in frames))
    return chunk(b"RIFF", body)


save("ani", "rate-and-seq", ani([sizes_cur, alpha_cur], 4, rate=[3, 6, 9, 12], seq=[0, 1, 1, 0], info=True))
save("ani", "rate", ani([alpha_cur, sizes_cur, alpha_cur], 3, rate=[1, 2, 600]))


# ---- Xcursor of other kinds ------------------------------------------------------------
def xcursor(images, comment=False):
    chunks = []
    if comment:
        text = b"seeded"
        chunks.append((0xFFFE0001, 1, struct.pack("<IIIII", 20, 0xFFFE0001, 1, 1, len(text)) + text))
    for side, hx, hy, delay, pixel in images:
        px = b"".join(struct.pack("<I", pixel(x, y)) for y in range(side) for x in range(side))
        chunks.append((0xFFFD0002, side, struct.pack("<9I", 36, 0xFFFD0002, side, 1, side, side, hx, hy, delay) + px))
    head = struct.pack("<4I", 0x72756358, 16, 0x10000, len(chunks))
    pos = 16 + 12 * len(chunks)
    toc = b""
    for t, sub, data in chunks:
        toc += struct.pack("<3I", t, sub, pos)
        pos += len(data)
    return head + toc + b"".join(d for _, _, d in chunks)


def soft(x, y):
    a = (x * 16) % 256
    return a << 24 | (a * 3 // 4) << 16 | (a // 2) << 8 | a // 4


save("xcursor", "alpha-and-comment", xcursor([(32, 4, 4, 0, soft), (24, 3, 3, 0, soft)], comment=True))
save("xcursor", "frames-of-their-own-times", xcursor([(32, 31, 0, d, soft) for d in (16, 100, 10000)]))


# ---- PNG of every colour type and depth -------------------------------------------------
def png(colour_type, depth, interlace=False, extra=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    top = (1 << depth) - 1
    raw = b""
    for y in range(16):
        raw += b"\0"
        if depth < 8:
            acc, n, row = 0, 0, b""
            for x in range(16):
                acc = acc << depth | ((x + y) % (top + 1))
                n += depth
                if n == 8:
                    row += bytes([acc])
                    acc, n = 0, 0
            raw += row
        else:
            for x in range(16):
                for c in range(channels):
                    v = (x * 17 + y * 5 + c * 60) % (top + 1)
                    if colour_type in (4, 6) and c == channels - 1:
                        v = top if (x + y) % 3 else 0
                    raw += v.to_bytes(depth // 8, "big")

    def pchunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))

    data = raw if not interlace else raw  # the rows of an interlaced image are built below
    if interlace:
        # Adam7 passes of the same picture, each pass's rows with filter byte 0.
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        stride = len(raw) // 16
        bpp = channels * depth // 8
        data = b""
        for x0, y0, dx, dy in passes:
            for y in range(y0, 16, dy):
                row = raw[y * stride + 1:(y + 1) * stride]
                data += b"\0" + b"".join(row[x * bpp:(x + 1) * bpp] for x in range(x0, 16, dx))
    out_bytes = b"\x89PNG\r\n\x1a\n" + pchunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, depth, colour_type, 0, 0,
                                                                    1 if interlace else 0))
    if colour_type == 3:
        out_bytes += pchunk(b"PLTE", b"".join(bytes([i * 16 % 256, 255 - i * 16 % 256, i * 8 % 256]) for i in range(1 << depth)))
    out_bytes += extra + pchunk(b"IDAT", zlib.compress(data)) + pchunk(b"IEND", b"")
    return out_bytes


def trns(d):
    return struct.pack(">I", len(d)) + b"tRNS" + d + struct.pack(">I", zlib.crc32(b"tRNS" + d))


for depth in (1, 2, 4, 8, 16):
    save("png", "gray-%d" % depth, png(0, depth))
for depth in (1, 2, 4, 8):
    save("png", "palette-%d" % depth, png(3, depth))
save("png", "palette-8-trns", png(3, 8, extra=trns(bytes(range(0, 256, 16)))))
save("png", "gray-8-trns", png(0, 8, extra=trns(b"\0\x11")))
save("png", "rgb-8-trns", png(2, 8, extra=trns(b"\0\0\0\x11\0\x22")))
for depth in (8, 16):
    save("png", "rgb-%d" % depth, png(2, depth))
    save("png", "gray-alpha-%d" % depth, png(4, depth))
    save("png", "rgba-%d" % depth, png(6, depth))
save("png", "rgba-8-interlaced", png(6, 8, interlace=True))
save("png", "palette-8-interlaced", png(3, 8, interlace=True))


# ---- theme zips ----------------------------------------------------------------------------
work = os.path.join(out, "theme.tmp")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
subprocess.run([tool, "theme", "Seed", work, "default=" + sample + "@1,1", "wait=" + sample + "," + sample + "/50",
                "text=" + sample, "--sizes", "16,32", "--zip"], check=True)
with open(os.path.join(work, "Seed.zip"), "rb") as f:
    save("zip", "pictarn-theme", f.read())


def zipped(files, method=zipfile.ZIP_DEFLATED):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", method) as z:
        for name, data in files:
            z.writestr(name, data)
    return b.getvalue()


windows = os.path.join(work, "Seed-windows")
scheme = [(n, open(os.path.join(windows, n), "rb").read()) for n in sorted(os.listdir(windows))]
save("zip", "windows-scheme", zipped([("Seed/" + n, d) for n, d in scheme]))
save("zip", "role-named-stored", zipped([(n, d) for n, d in scheme if not n.endswith(".inf")], zipfile.ZIP_STORED))
inf_strings = (b"[Version]\r\nSignature=\"$CHICAGO$\"\r\n[Scheme.Reg]\r\n"
               b"HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME%\",,\"%10%\\%DIR%\\%arrow%,,%10%\\%DIR%\\%busy%\"\r\n"
               b"HKCU,\"Control Panel\\Cursors\",IBeam,0x00020000,\"%10%\\%DIR%\\text.cur\"\r\n"
               b"[Strings]\r\nSCHEME=\"Other\"\r\nDIR=\"Cursors\\Other\"\r\narrow=\"Normal.cur\"\r\nbusy=\"Busy.ani\"\r\n")
byname = dict(scheme)
save("zip", "inf-with-strings", zipped([("Other/install.inf", inf_strings), ("Other/Normal.cur", byname["default.cur"]),
                                        ("Other/Busy.ani", byname["wait.ani"]), ("Other/text.cur", byname["text.cur"])]))
shutil.rmtree(work)
