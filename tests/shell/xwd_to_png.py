"""Turns a 24- or 32-bit xwd window dump into a PNG file, with no library beyond Python's.

Usage: xwd_to_png.py DUMP PNG
"""
import struct
import sys
import zlib


def read_dump(path):
    with open(path, "rb") as dump:
        data = dump.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    colors = fields[19]
    if bits_per_pixel != 32:
        raise SystemExit("only 32 bits per pixel are read, not %d" % bits_per_pixel)
    start = header_size + 12 * colors
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        row = bytearray()
        for x in range(width):
            pixel = line[4 * x:4 * x + 4]
            if byte_order == 0:
                blue, green, red = pixel[0], pixel[1], pixel[2]
            else:
                red, green, blue = pixel[1], pixel[2], pixel[3]
            row += bytes((red, green, blue))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n")
        png.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        png.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        png.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(sys.argv[2], *read_dump(sys.argv[1]))
