/* The floor for Tags -> Attributes: for each file named on the command line, one open, one
 * 128-byte read of the tag and the seven attribute writes, laid out as the program stores
 * them: the 4-byte type code, then the text with its 0 byte (Year and Track: a 32-bit
 * integer), or the type code alone for a field the tag leaves empty. A file without a tag
 * is left alone. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

/* kGenres: the genres by number, as the program names them, made by the build from its table. */
#include "floor_genres.h"

/* Copies the ID3v1 tag at the end of an audio file into extended attributes of that same file.
   main finds the tag and hands its 128 bytes to write_fields, which cuts them at fixed offsets and
   sends each piece through write_text or write_number. Both end in write_attribute, which puts the
   type code in front of the data and sets the attribute with one call. Nothing is kept between
   files: the open descriptor and the tag buffer are passed down, and the constants and genre table
   are read-only. */
static const uint32_t kStringType = 0x43535452; /* 'CSTR' */
/* Goes in front of Year and Track, whose data is an int32_t in the machine's own byte order. */
static const uint32_t kInt32Type = 0x4c4f4e47;  /* 'LONG' */

/* Every other number reads as "Other". */
static const int kGenreCount = sizeof(kGenres) / sizeof(kGenres[0]);

/* Joins type code and data in one buffer because an attribute is set as a single value. A length
   of 0 leaves the 4-byte code alone, which replaces an earlier value instead of removing the
   attribute. */
static void
write_attribute(int fd, const char* name, uint32_t type, const void* data, size_t length)
{
	/* The callers here pass at most 31 bytes of data (30 characters and the 0 byte), so 35 bytes
	   are used at most. A longer field would need a larger buffer. */
	char buffer[64];
	memcpy(buffer, &type, 4);
	memcpy(buffer + 4, data, length);
	/* Flags of 0 let the call create the attribute or replace an existing one. */
	fsetxattr(fd, name, buffer, 4 + length, 0);
}

/* A text field of the tag, trimmed of blanks as the program stores it. */
static void
write_text(int fd, const char* name, const char* field, size_t width)
{
	/* A field that fills its whole width has no 0 byte, so the search must stop at width. */
	size_t length = strnlen(field, width);
	/* A field of nothing but blanks reaches length 0 here, which keeps the next loop from reading
	   in front of the field. */
	while (length > 0 && (field[0] == ' ' || field[0] == '\t')) {
		field++;
		length--;
	}
	while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\t'))
		length--;
	/* Holds the widest field, 30 characters, plus the 0 byte. */
	char text[32];
	memcpy(text, field, length);
	text[length] = '\0';
	/* The 0 byte counts as data when text is left: "  Abc " shrinks from 6 characters to 3, giving
	   4 bytes of data and an 8-byte attribute. With no text left, the length is 0 rather than 1,
	   so not even the 0 byte is stored. */
	write_attribute(fd, name, kStringType, text, length > 0 ? length + 1 : 0);
}

/* The caller decides whether the field is present, since the number alone can't tell an empty
   field from a stored 0. */
static void
write_number(int fd, const char* name, int32_t number, int present)
{
	write_attribute(fd, name, kInt32Type, &number, present ? sizeof(number) : 0);
}

/* Expects a full 128-byte tag whose "TAG" mark has already been checked. */
static void
write_fields(int fd, const char* tag)
{
	/* The tag's four year bytes have no room for a 0 byte, which atol needs to stop at. */
	char year[5];
	memcpy(year, tag + 93, 4);
	year[4] = '\0';
	/* A 0 in byte 125 marks the ID3v1.1 layout, with the track in byte 126. Otherwise both bytes
	   may belong to a 30-character comment, so the track counts as absent. */
	unsigned char track = tag[125] == 0 ? (unsigned char)tag[126] : 0;
	/* Without the cast, a number such as 255 could become -1 where char is signed, pass the test
	   below and index in front of the table. */
	unsigned char genre = (unsigned char)tag[127];
	const char* genreName = genre < kGenreCount ? kGenres[genre] : "Other";

	write_text(fd, "user.haiku.Audio:Artist", tag + 33, 30);
	write_text(fd, "user.haiku.Audio:Album", tag + 63, 30);
	write_text(fd, "user.haiku.Audio:Title", tag + 3, 30);
	/* Presence hangs on the first byte: "1999" becomes the integer 1999, while a leading 0 byte
	   leaves just the type code. */
	write_number(fd, "user.haiku.Audio:Year", (int32_t)atol(year), year[0] != '\0');
	/* Stops at 28 bytes, short of the two that ID3v1.1 uses for the track. */
	write_text(fd, "user.haiku.Audio:Comment", tag + 97, 28);
	write_number(fd, "user.haiku.Audio:Track", track, track != 0);
	/* Genre names end in a 0 byte well before 30 characters, so the tag's field width serves as
	   the limit here too. */
	write_text(fd, "user.haiku.Audio:Genre", genreName, 30);
}

int
main(int argc, char** argv)
{
	/* Files are handled independently: one that can't be opened is passed over, and the exit
	   status stays 0. */
	for (int i = 1; i < argc; i++) {
		int fd = open(argv[i], O_RDWR);
		if (fd < 0)
			continue;
		char tag[128];
		off_t end = lseek(fd, 0, SEEK_END);
		/* The size test comes first so that the read offset can't be negative; it also catches a
		   failed lseek, which returns -1. The mark is compared only after all 128 bytes have
		   arrived. */
		if (end >= 128 && pread(fd, tag, 128, end - 128) == 128 && memcmp(tag, "TAG", 3) == 0)
			write_fields(fd, tag);
		close(fd);
	}
	return 0;
}
