"""A corpus of audio files as other programs tag them, and what a batch must keep of them.

make DIR: makes the corpus's files in DIR with the real encoders, mutagen, metaflac and
  bytes crafted where no tagger writes them; prints the names of the files it could make.
dump DIR FIELD...: for each file, lines "NAME<TAB>KIND<TAB>TEXT":
  item      one per item of the tag that players read (mutagen's view; an ID3v2 tag at the
            end too), save the items that stand for the FIELDs given (artist, album, title,
            date, comment, track, genre): pictures and binary data by checksum;
  field     "FIELD=VALUE" for each of the seven fields the tag holds, lists joined by "; ";
  tags      the number of ID3v2 tags the file carries;
  audio     a checksum of the audio: MPEG frames, FLAC frames, Ogg audio pages' packets
            and granules, MP4 media data;
  valid     "ok", or what the format's checker (flac -t, ogginfo, opusinfo, ffprobe) said.
The comment field is the COMM frame without a description in English, "XXX" or no
language, else the first without a description.
"""

import concurrent.futures
import hashlib
import io
import os
import struct
import subprocess
import sys
import tempfile

import mutagen
from mutagen import id3
from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4, MP4FreeForm
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis

SEPARATOR = "; "
FIELDS = ["artist", "album", "title", "date", "comment", "track", "genre"]
ID3_FIELDS = {"TPE1": "artist", "TALB": "album", "TIT2": "title", "TDRC": "date",
              "TYER": "date", "TRCK": "track", "TCON": "genre"}
XIPH_FIELDS = {"ARTIST": "artist", "ALBUM": "album", "TITLE": "title", "DATE": "date",
               "COMMENT": "comment", "TRACKNUMBER": "track", "GENRE": "genre"}
MP4_FIELDS = {"\xa9ART": "artist", "\xa9alb": "album", "\xa9nam": "title", "\xa9day": "date",
              "\xa9cmt": "comment", "trkn": "track", "\xa9gen": "genre"}


def png(width, height, seed):
    """A PNG of noise, which does not compress: about 3 * width * height bytes."""
    import random
    import zlib
    noise = random.Random(seed)
    rows = b"".join(b"\0" + bytes(noise.getrandbits(8) for _ in range(3 * width))
                    for _ in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


COVER = png(400, 250, 1)  # 300 KB


def run(*command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)


def sha(data):
    return hashlib.sha1(data).hexdigest()[:16]


# ---- making the corpus ----

def encode(folder):
    """One second of sound in each format; the paths of those the encoders made."""
    wav = os.path.join(folder, ".sound.wav")
    run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440")
    made = {}
    commands = {
        "mp3": ["lame", "--quiet", "-b", "128", wav],
        "ogg": ["oggenc", "-Q", wav, "-o"],
        "opus": ["opusenc", "--quiet", wav],
        "flac": ["flac", "-s", "-f", wav, "-o"],
        "m4a": ["ffmpeg", "-v", "quiet", "-y", "-i", wav, "-c:a", "aac", "-b:a", "64k"],
    }
    for kind, command in commands.items():
        path = os.path.join(folder, ".sound." + kind)
        if run(*command, path).returncode == 0 and os.path.getsize(path) > 0:
            made[kind] = path
    adts = os.path.join(folder, ".sound.aac")
    if run("ffmpeg", "-v", "quiet", "-y", "-i", wav, "-c:a", "aac", "-f", "adts",
           adts).returncode == 0:
        made["aac"] = adts
    os.remove(wav)
    return made


def copy(source, path):
    with open(source, "rb") as f, open(path, "wb") as out:
        out.write(f.read())


def rich_id3(tag):
    tag.add(id3.TPE1(encoding=3, text="Artist"))
    tag.add(id3.TIT2(encoding=3, text="Title"))
    tag.add(id3.TALB(encoding=3, text="Old Album"))
    tag.add(id3.TDRC(encoding=3, text="2003-04-05"))
    tag.add(id3.TRCK(encoding=3, text="3/12"))
    tag.add(id3.TCON(encoding=3, text="(17)Rock"))
    tag.add(id3.TPE2(encoding=3, text="Band"))
    tag.add(id3.TPOS(encoding=3, text="1/2"))
    tag.add(id3.COMM(encoding=3, lang="eng", desc="", text="english"))
    tag.add(id3.COMM(encoding=3, lang="deu", desc="", text="deutsch"))
    tag.add(id3.COMM(encoding=3, lang="fra", desc="", text="francais"))
    tag.add(id3.TXXX(encoding=3, desc="MusicBrainz Album Id", text="b1a9c0e9"))
    tag.add(id3.USLT(encoding=3, lang="eng", desc="", text="la la la"))
    tag.add(id3.POPM(email="a@b", rating=200, count=3))
    tag.add(id3.PRIV(owner="owner", data=b"\x00\x01private"))
    tag.add(id3.GEOB(encoding=3, mime="application/x-thing", filename="f", desc="g",
                     data=b"object"))
    tag.add(id3.APIC(encoding=3, mime="image/png", type=3, desc="cover", data=COVER))
    return tag


def id3_bytes(tag, version, padding=1024):
    out = io.BytesIO()
    tag.save(out, v2_version=version, v1=0, padding=lambda info: padding)
    return out.getvalue()


def synchsafe(value):
    return bytes([(value >> 21) & 0x7F, (value >> 14) & 0x7F, (value >> 7) & 0x7F, value & 0x7F])


def with_extended_header(tag_bytes, crc):
    """An ID3v2.3 tag with an extended header put in: 6 bytes, or 10 with a CRC."""
    body = tag_bytes[10:]
    if crc:
        extended = struct.pack(">IHI", 10, 0x8000, 0) + struct.pack(">I", 0x12345678)
    else:
        extended = struct.pack(">IHI", 6, 0, 0)
    body = extended + body
    return b"ID3\x03\x00\x40" + synchsafe(len(body)) + body


def unsynchsafe(data):
    value = 0
    for byte in data:
        value = (value << 7) | (byte & 0x7F)
    return value


def id3v22_bytes():
    """An ID3v2.2 tag, which mutagen reads and no longer writes."""
    frames = b""
    for key, body in ((b"TP1", b"\0Old Artist"), (b"TAL", b"\0Old Album"),
                      (b"TYE", b"\x002003"), (b"COM", b"\0eng\0two two")):
        frames += key + struct.pack(">I", len(body))[1:] + body
    frames += b"\0" * 256
    return b"ID3\x02\x00\x00" + synchsafe(len(frames)) + frames


def with_raw_frame(tag_bytes, frame_id, body):
    """An ID3v2.3 tag with the frame's body as given, of the same size: mutagen writes a
    genre "(17)Rock" as "Rock"."""
    size = unsynchsafe(tag_bytes[6:10])
    at = 10
    frames = b""
    while at + 10 <= 10 + size and tag_bytes[at] != 0:
        length = struct.unpack(">I", tag_bytes[at + 4:at + 8])[0]
        frame = tag_bytes[at:at + 10 + length]
        if frame[:4] == frame_id:
            frame = frame[:4] + struct.pack(">I", len(body)) + frame[8:10] + body
        frames += frame
        at += 10 + length
    return tag_bytes[:10] + frames.ljust(size, b"\0")


def unsynchronised(data):
    out = bytearray()
    for i, byte in enumerate(data):
        out.append(byte)
        following = data[i + 1] if i + 1 < len(data) else 0
        if byte == 0xFF and (following & 0xE0 == 0xE0 or following == 0):
            out.append(0)
    return bytes(out)


def mpeg_frames(path):
    with open(path, "rb") as f:
        return f.read()


def make_mp3s(folder, mp3):
    frames = mpeg_frames(mp3)
    files = {}
    files["id3v24-rich.mp3"] = id3_bytes(rich_id3(id3.ID3()), 4) + frames
    plain = with_raw_frame(id3_bytes(rich_id3(id3.ID3()), 3), b"TCON", b"\0(17)Rock")
    files["id3v23-rich.mp3"] = plain + frames
    files["id3v22.mp3"] = id3v22_bytes() + frames
    files["id3v23-extended.mp3"] = with_extended_header(plain, False) + frames
    files["id3v23-extended-crc.mp3"] = with_extended_header(plain, True) + frames
    body = unsynchronised(plain[10:])
    files["id3v23-unsync.mp3"] = b"ID3\x03\x00\x80" + synchsafe(len(body)) + body + frames
    broken = bytearray(with_extended_header(plain, False))
    broken[10:14] = struct.pack(">I", 0x7FFFFF)  # an extended header longer than the tag
    files["id3v23-extended-broken.mp3"] = bytes(broken) + frames
    lists = id3.ID3()
    lists.add(id3.TPE1(encoding=3, text=["A", "B"]))
    lists.add(id3.TCON(encoding=3, text=["Rock", "Pop"]))
    lists.add(id3.TALB(encoding=3, text="Old Album"))
    files["id3v24-lists.mp3"] = id3_bytes(lists, 4) + frames
    # A tag appended at the end, with its footer, before an ID3v1 tag.
    end = id3.ID3()
    end.add(id3.TPE1(encoding=3, text="End Artist"))
    end.add(id3.TALB(encoding=3, text="Old Album"))
    end.add(id3.TXXX(encoding=3, desc="kept", text="yes"))
    end_bytes = id3_bytes(end, 4, 0)
    framed = end_bytes[10:10 + unsynchsafe(end_bytes[6:10])]
    header = b"ID3\x04\x00\x10" + synchsafe(len(framed))
    appended = header + framed + b"3DI" + header[3:]
    # Its year is not the one the batches write, so that writing it is a change.
    v1 = b"TAG" + b"Old Title".ljust(30, b"\0") + b"End Artist".ljust(30, b"\0") + \
        b"Old Album".ljust(30, b"\0") + b"2002" + b"\0" * 30 + b"\x11"
    files["id3v24-at-end.mp3"] = frames + appended + v1
    # Two tags one after the other: readers take the first.
    second = id3.ID3()
    second.add(id3.TPE1(encoding=3, text="Second"))
    files["two-tags.mp3"] = id3_bytes(rich_id3(id3.ID3()), 4) + id3_bytes(second, 4) + frames
    # APEv2 with ID3v1.
    ape_items = b""
    for key, value in ((b"Artist", b"Ape Artist"), (b"Album", b"Ape Album")):
        ape_items += struct.pack("<II", len(value), 0) + key + b"\0" + value
    ape_footer = b"APETAGEX" + struct.pack("<IIII", 2000, len(ape_items) + 32, 2, 0) + b"\0" * 8
    files["ape-id3v1.mp3"] = frames + ape_items + ape_footer + v1
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return list(files)


def picture():
    pic = Picture()
    pic.type = 3
    pic.mime = "image/png"
    pic.desc = "cover"
    pic.data = COVER
    return pic


def make_xiph(folder, encoded):
    import base64
    names = []
    for kind, cls in (("ogg", OggVorbis), ("opus", OggOpus)):
        if kind not in encoded:
            continue
        name = "vorbis-rich." + kind
        path = os.path.join(folder, name)
        copy(encoded[kind], path)
        audio = cls(path)
        audio["ARTIST"] = ["A", "B"]
        audio["album"] = "Old Album"
        audio["DATE"] = "2003-04-05"
        audio["COMMENT"] = "english"
        audio["TRACKNUMBER"] = "3/12"
        audio["REPLAYGAIN_TRACK_GAIN"] = "-3.2 dB"
        if kind == "opus":
            audio["R128_TRACK_GAIN"] = "-512"
        audio["METADATA_BLOCK_PICTURE"] = base64.b64encode(picture().write()).decode()
        audio["BIG"] = "x" * 200000
        audio.save()
        names.append(name)
    if "ogg" in encoded:
        # oggenc's own lower-case names, as it writes them from its options.
        path = os.path.join(folder, "oggenc-names.ogg")
        wav = os.path.join(folder, ".names.wav")
        run("sox", "-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "0.5", "sine", "300")
        run("oggenc", "-Q", "-a", "Old Artist", "-l", "Old Album", "-c", "genre=Jazz", wav,
            "-o", path)
        os.remove(wav)
        names.append("oggenc-names.ogg")
        data = open(encoded["ogg"], "rb").read()
        with open(os.path.join(folder, "truncated.ogg"), "wb") as f:
            f.write(data[: len(data) * 2 // 3])
        names.append("truncated.ogg")
    if "flac" in encoded:
        path = os.path.join(folder, "flac-rich.flac")
        copy(encoded["flac"], path)
        run("metaflac", "--add-seekpoint=10", "--add-padding=1048576", path)
        cue = os.path.join(folder, ".cue")
        with open(cue, "w") as f:
            f.write('FILE "x.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n')
        run("metaflac", "--import-cuesheet-from=" + cue, path)
        os.remove(cue)
        audio = FLAC(path)
        audio["ARTIST"] = "Artist"
        audio["ALBUM"] = "Old Album"
        audio["DATE"] = "2003-04-05"
        audio["COMMENT"] = "english"
        audio.add_picture(picture())
        audio.save(padding=lambda info: info.padding)
        names.append("flac-rich.flac")
        # An APPLICATION block, no padding.
        plain = os.path.join(folder, "flac-no-padding.flac")
        copy(encoded["flac"], plain)
        run("metaflac", "--remove", "--block-type=PADDING", "--dont-use-padding", plain)
        audio = FLAC(plain)
        audio["ALBUM"] = "Old Album"
        audio.save(padding=lambda info: 0)
        data = open(plain, "rb").read()
        app = struct.pack(">I", 12)[1:] + b"test" + b"appdata!"
        data = data[:42] + bytes([0x02]) + app + data[42:]
        with open(plain, "wb") as f:
            f.write(data)
        names.append("flac-no-padding.flac")
        # An ID3v2 tag before fLaC.
        tagged = os.path.join(folder, "flac-id3v2.flac")
        before = id3.ID3()
        before.add(id3.TPE1(encoding=3, text="Id3 Artist"))
        with open(tagged, "wb") as f:
            f.write(id3_bytes(before, 3) + open(encoded["flac"], "rb").read())
        names.append("flac-id3v2.flac")
        data = open(encoded["flac"], "rb").read()
        with open(os.path.join(folder, "truncated.flac"), "wb") as f:
            f.write(data[: len(data) * 2 // 3])
        names.append("truncated.flac")
    open(os.path.join(folder, "empty.flac"), "wb").close()
    names.append("empty.flac")
    return names


def make_mp4(folder, encoded):
    names = []
    if "m4a" in encoded:
        path = os.path.join(folder, "mp4-rich.m4a")
        copy(encoded["m4a"], path)
        audio = MP4(path)
        audio["\xa9ART"] = ["A", "B"]
        audio["\xa9alb"] = "Old Album"
        audio["\xa9day"] = "2003-04-05T00:00:00Z"
        audio["trkn"] = [(3, 12)]
        audio["covr"] = [mutagen.mp4.MP4Cover(COVER, imageformat=mutagen.mp4.MP4Cover.FORMAT_PNG)]
        audio["----:com.apple.iTunes:MusicBrainz Album Id"] = [MP4FreeForm(b"b1a9c0e9")]
        audio.save()
        names.append("mp4-rich.m4a")
    if "aac" in encoded:
        copy(encoded["aac"], os.path.join(folder, "adts.aac"))
        names.append("adts.aac")
    return names


def make(folder):
    with tempfile.TemporaryDirectory(dir=folder) as work:
        encoded = encode(work)
        names = []
        if "mp3" in encoded:
            names += make_mp3s(folder, encoded["mp3"])
        names += make_xiph(folder, encoded)
        names += make_mp4(folder, encoded)
    for name in names:
        print(name)


# ---- judging ----

def id3_at_end(data):
    """The bytes of an ID3v2 tag appended at the end, found by its footer."""
    end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
    footer = data[end - 10:end]
    if footer[:3] != b"3DI":
        return None
    start = end - unsynchsafe(footer[6:10]) - 20
    return data[start:end] if start >= 0 and data[start:start + 3] == b"ID3" else None


def id3_tags(data):
    """The ID3v2 tags of an MP3's bytes: those at the start, and one at the end."""
    tags = []
    at = 0
    while data[at:at + 3] == b"ID3":
        length = 10 + unsynchsafe(data[at + 6:at + 10]) + (10 if data[at + 5] & 0x10 else 0)
        tags.append((at, length))
        at += length
    end = id3_at_end(data)
    if end is not None:
        tags.append((len(data) - len(end) - (128 if data[-128:-125] == b"TAG" else 0), len(end)))
    return tags


def comment_key(frames):
    best = None
    for frame in frames:
        if frame.desc != "":
            continue
        if frame.lang in ("eng", "XXX", "xxx", "\0\0\0", ""):
            return frame.HashKey
        best = best or frame.HashKey
    return best


def id3_items(data, written):
    tags = id3_tags(data)
    if not tags:
        return {}, {}
    start, length = tags[0]
    # From the tag on: mutagen reads an extended header's length past the tag's end.
    tag = id3.ID3(io.BytesIO(data[start:]), load_v1=False)
    comment = comment_key(tag.getall("COMM"))
    items = {}
    fields = {}
    for key, frame in tag.items():
        field = ID3_FIELDS.get(frame.FrameID)
        if key == comment:
            field = "comment"
        if field is not None:
            values = frame.genres if frame.FrameID == "TCON" else [str(t) for t in frame.text]
            fields[field] = SEPARATOR.join(values)
            if field in written:
                continue
        items[key] = sha(frame.data) if hasattr(frame, "data") else repr(frame._pprint())
        if frame.FrameID == "TCON":
            items[key] = repr(frame.text)
    return items, fields


def other_items(audio, written):
    items = {}
    fields = {}
    kind = type(audio).__name__
    tags = audio.tags or {}
    if kind == "MP4":
        for key, values in tags.items():
            field = MP4_FIELDS.get(key)
            if field == "track":
                number, total = values[0]
                fields[field] = "%d/%d" % (number, total) if total else str(number)
            elif field is not None:
                fields[field] = SEPARATOR.join(str(v) for v in values)
            if field in written:
                continue
            items[key] = sha(b"".join(bytes(v) for v in values)) if key == "covr" or \
                key.startswith("----") else repr(values)
        return items, fields
    seen = {}
    for key, value in tags:
        upper = key.upper()
        field = XIPH_FIELDS.get(upper)
        if field is not None:
            seen.setdefault(field, []).append(value)
            if field in written:
                continue
        # TagLib writes every name in capitals (see the README).
        number = sum(1 for k in items if k.startswith(upper + "#"))
        items["%s#%d" % (upper, number)] = sha(value.encode()) if len(value) > 200 else value
    for field, values in seen.items():
        fields[field] = SEPARATOR.join(values)
    if kind == "FLAC":
        for number, pic in enumerate(audio.pictures):
            items["PICTURE#%d" % number] = "%d %s %s" % (pic.type, pic.mime, sha(pic.data))
        for number, block in enumerate(audio.metadata_blocks):
            code = getattr(block, "code", None)
            if code in (2, 3, 5):  # application, seek table, cue sheet
                raw = block.write() if code != 1 else b"%d" % block.length
                kept = sum(1 for k in items if k.startswith("BLOCK%d#" % code))
                items["BLOCK%d#%d" % (code, kept)] = sha(raw)
    return items, fields


def ogg_audio(data):
    """The granule and packet bytes of each Ogg page past the headers."""
    digest = hashlib.sha1()
    at = 0
    while data[at:at + 4] == b"OggS" and at + 27 <= len(data):
        granule = struct.unpack("<q", data[at + 6:at + 14])[0]
        count = data[at + 26]
        lacing = data[at + 27:at + 27 + count]
        length = sum(lacing)
        body = data[at + 27 + count:at + 27 + count + length]
        if granule > 0:
            digest.update(struct.pack("<q", granule) + body)
        at += 27 + count + length
    return digest.hexdigest()[:16]


def flac_audio(data):
    at = 0
    if data[:3] == b"ID3":
        at = 10 + unsynchsafe(data[6:10])
    if data[at:at + 4] != b"fLaC":
        return "none"
    at += 4
    last = False
    while not last and at + 4 <= len(data):
        last = data[at] & 0x80
        at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
    return sha(data[at:])


def mp4_audio(data):
    digest = hashlib.sha1()
    at = 0
    while at + 8 <= len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        kind = data[at + 4:at + 8]
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
            header = 16
        elif size == 0:
            size = len(data) - at
        if kind == b"mdat":
            digest.update(data[at + header:at + size])
        if size < 8:
            break
        at += size
    return digest.hexdigest()[:16]


def mp3_audio(data):
    """The bytes between the tags at the start and those at the end."""
    tags = id3_tags(data)
    at = 0
    for start, length in tags:
        if start == at:
            at += length
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    for start, length in tags:
        if start + length == end and start > 0:
            end = start
    if data[end - 32:end - 24] == b"APETAGEX":
        end -= struct.unpack("<I", data[end - 20:end - 16])[0]
    return sha(data[at:end])


def validity(path, kind):
    if kind == "flac":
        result = run("flac", "-t", "-s", path)
    elif kind == "ogg":
        result = run("ogginfo", "-q", path)
    elif kind == "opus":
        result = run("opusinfo", "-q", path)
    else:
        result = run("ffprobe", "-v", "error", path)
        if result.returncode == 0 and result.stderr.strip():
            return result.stderr.decode(errors="replace").strip().splitlines()[0]
    if result.returncode != 0:
        text = (result.stderr or result.stdout).decode(errors="replace").strip()
        return text.splitlines()[0] if text else "exit %d" % result.returncode
    return "ok"


def judge(path, written):
    name = os.path.basename(path)
    data = open(path, "rb").read()
    lines = []
    if not data:
        return [(name, "valid", "empty")]
    kind = name.rsplit(".", 1)[-1]
    try:
        if kind == "mp3":
            items, fields = id3_items(data, written)
            lines.append((name, "tags", str(len(id3_tags(data)))))
            lines.append((name, "audio", mp3_audio(data)))
        else:
            audio = mutagen.File(path)
            items, fields = other_items(audio, written) if audio is not None else ({}, {})
            audio_sum = {"flac": flac_audio, "ogg": ogg_audio, "opus": ogg_audio,
                         "m4a": mp4_audio}.get(kind, sha)
            lines.append((name, "audio", audio_sum(data)))
    except Exception as error:  # a file mutagen cannot read has no items
        items, fields = {}, {}
        lines.append((name, "unreadable", type(error).__name__))
    for key in sorted(items):
        lines.append((name, "item", "%s=%s" % (key, items[key])))
    for field in FIELDS:
        if field in fields:
            lines.append((name, "field", "%s=%s" % (field, fields[field])))
    lines.append((name, "valid", validity(path, kind)))
    return lines


def dump(folder, written):
    paths = sorted(os.path.join(folder, n) for n in os.listdir(folder) if not n.startswith("."))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for lines in pool.map(lambda p: judge(p, written), paths):
            for line in lines:
                print("\t".join(line).replace("\n", "\\n"))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        dump(sys.argv[2], set(sys.argv[3:]))
