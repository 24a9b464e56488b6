"""What mutagen reads from the tags of audio files, or writes into them.

read PATH...: for each file, lines "PATH<TAB>KEY<TAB>VALUE" for the keys artist, album,
  title, date, comment, track and genre that its own tag holds, "version" (2.3, 2.4) for an
  ID3v2 tag and "error" when mutagen finds no tag or cannot read the file.
write PATH KEY=VALUE...: sets those keys in the file's own tag (an MP3's ID3v2 tag, made
  as ID3v2.4 unless "id3version=3" is given; with "id3v1=yes" an ID3v1 tag too).
"""

import sys

import mutagen
from mutagen.id3 import COMM, ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK, ID3NoHeaderError

ID3_FRAMES = {"artist": TPE1, "album": TALB, "title": TIT2, "date": TDRC, "track": TRCK,
              "genre": TCON}
MP4_ATOMS = {"artist": "\xa9ART", "album": "\xa9alb", "title": "\xa9nam", "date": "\xa9day",
             "comment": "\xa9cmt", "genre": "\xa9gen"}
XIPH_NAMES = {"artist": "ARTIST", "album": "ALBUM", "title": "TITLE", "date": "DATE",
              "comment": "COMMENT", "track": "TRACKNUMBER", "genre": "GENRE"}


def read_id3(path):
    try:
        tag = ID3(path)
    except ID3NoHeaderError:
        return {"error": "no tag"}
    values = {"version": "2.%d" % tag.version[1]}
    for key, frame in ID3_FRAMES.items():
        name = frame.__name__
        if name in tag and tag[name].text:
            values[key] = tag[name].genres[0] if key == "genre" else str(tag[name].text[0])
    comments = [frame for frame in tag.getall("COMM") if frame.desc == ""]
    if comments:
        values["comment"] = str(comments[0].text[0])
    return values


def read(path):
    audio = mutagen.File(path)
    if audio is None:
        return {"error": "unknown format"}
    kind = type(audio).__name__
    if kind == "MP3":
        return read_id3(path)
    tags = audio.tags or {}
    values = {}
    if kind == "MP4":
        for key, atom in MP4_ATOMS.items():
            if atom in tags:
                values[key] = str(tags[atom][0])
        if "trkn" in tags:
            number, total = tags["trkn"][0]
            values["track"] = "%d/%d" % (number, total) if total else str(number)
        return values
    for key, name in XIPH_NAMES.items():
        if name in tags:
            values[key] = tags[name][0]
    return values


def write(path, pairs):
    audio = mutagen.File(path)
    kind = type(audio).__name__
    padding = pairs.pop("padding", None)
    room = None if padding is None else (lambda info: int(padding))
    if kind == "MP3":
        try:
            tag = ID3(path)
        except ID3NoHeaderError:
            tag = ID3()
        version = 4
        v1 = 2 if pairs.pop("id3v1", None) == "yes" else 1
        for key, value in pairs.items():
            if key == "id3version":
                version = int(value)
            elif key == "comment":
                tag.add(COMM(encoding=3, lang="eng", desc="", text=value))
            else:
                tag.add(ID3_FRAMES[key](encoding=3, text=value))
        tag.save(path, v2_version=version, v1=v1, padding=room)
        return
    if audio.tags is None:
        audio.add_tags()
    pairs.pop("id3version", None)
    pairs.pop("id3v1", None)
    for key, value in pairs.items():
        if kind == "MP4":
            if key == "track":
                number, _, total = value.partition("/")
                audio.tags["trkn"] = [(int(number), int(total or 0))]
            else:
                audio.tags[MP4_ATOMS[key]] = [value]
        else:
            audio.tags[XIPH_NAMES[key]] = [value]
    audio.save(padding=room)


def main():
    if sys.argv[1] == "read":
        for path in sys.argv[2:]:
            try:
                values = read(path)
            except Exception as error:
                values = {"error": str(error).replace("\n", " ")}
            for key, value in values.items():
                print("%s\t%s\t%s" % (path, key, value.replace("\n", " ")))
        return
    write(sys.argv[2], dict(pair.split("=", 1) for pair in sys.argv[3:]))


main()
