#!/usr/bin/env python3
# Writes the journal reader's seeds beside this script: journals as the writer lays them out,
# unsigned (the fuzzer signs them), each with a leading 0 byte that asks it to.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def text(value):
    return struct.pack('<I', len(value)) + value


def value(present, kind, size, data):
    return struct.pack('<BIQ', present, kind, size) + text(data)


def record(body):
    return struct.pack('<I', len(body)) + b'\0' * 16 + body


header = b'QVJOURNL' + struct.pack('<I', 2) + b'n' * 16
batch = record(b'H' + text(b'TheEditor') + struct.pack('<I', 2))
tag = b'TAG' + b't' * 125
before = record(b'B' + struct.pack('<IQQ', 0, 2049, 77) + text(b'/music') + text(b'song.mp3') +
                struct.pack('<H', 3) +
                b'\x01' + text(b'Audio:Artist') + value(1, 0x43535452, 0, b'Band') + value(0, 0, 0, b'') +
                b'\x02' + text(b'') + value(1, 0, 4000, tag) + value(0, 0, 0, b'') +
                b'\x03' + text(b'') + value(1, 0, 0, b'song.mp3') + value(1, 0, 0, b'new.mp3'))
after = record(b'A' + struct.pack('<IQQH', 0, 2049, 78, 3) + value(1, 0, 0, b'Other') +
               value(1, 0, 4000, tag) + value(1, 0, 0, b'new.mp3'))
end = record(b'E')
seeds = {
    'begun': header + batch,
    'cut_short': header + batch + before,
    'finished': header + batch + before + after + end,
}
for name, data in seeds.items():
    with open(os.path.join(here, name), 'wb') as seed:
        seed.write(b'\0' + data)
