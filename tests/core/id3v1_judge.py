"""Reads and writes ID3v1 tags with mutagen, for the tag store's cross-checks.

read FILE        prints the tag's seven values, one "name<TAB>value" line each, in the
                 order title, artist, album, year, comment, track, genre (the genre as its
                 number), in UTF-8 as mutagen decodes the tag's text.
write FILE VALUES  appends the ID3v1 tag that mutagen makes from VALUES, a file of
                 "name<TAB>value" lines in UTF-8 (genre as a name).
"""

import sys

from mutagen.id3 import COMM, TALB, TCON, TDRC, TIT2, TPE1, TRCK, MakeID3v1, ParseID3v1

FIELDS = [("title", "TIT2"), ("artist", "TPE1"), ("album", "TALB"), ("year", "TDRC"),
          ("comment", "COMM"), ("track", "TRCK"), ("genre", "TCON")]
FRAMES = {"TIT2": TIT2, "TPE1": TPE1, "TALB": TALB, "TDRC": TDRC, "TRCK": TRCK, "TCON": TCON}


def read(path):
    with open(path, "rb") as file:
        file.seek(-128, 2)
        frames = ParseID3v1(file.read())
    if frames is None:
        sys.exit(2)
    out = sys.stdout.buffer
    for name, key in FIELDS:
        value = str(frames[key].text[0]) if key in frames else ""
        out.write(name.encode() + b"\t" + value.encode("utf-8") + b"\n")


def write(path, values):
    frames = {}
    keys = dict(FIELDS)
    with open(values, "rb") as file:
        for line in file.read().decode("utf-8").splitlines():
            name, value = line.split("\t", 1)
            key = keys[name]
            if key == "COMM":
                frames[key] = COMM(encoding=0, lang="eng", desc="", text=value)
            else:
                frames[key] = FRAMES[key](encoding=0, text=value)
    with open(path, "ab") as file:
        file.write(MakeID3v1(frames))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
