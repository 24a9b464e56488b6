/*
 * Finds where the header pages of an Ogg stream end, and renumbers the pages behind them when
 * other headers take their place. Both walks step from page to page by the 27 fixed bytes, the
 * segment table and the body length that the table adds up to. Renumber() first has _Count() prove
 * the new headers whole, then collects a patch with a new _Checksum() for each later page, and
 * changes the TagStream only once the walk has reached the end.
 */
#include "core/OggPages.h"

#include <string.h>

#include <utility>
#include <vector>

#include <File.h>

#include "core/TagStream.h"

static uint32
little_endian32(const uint8* bytes)
{
	return (uint32)bytes[0] | ((uint32)bytes[1] << 8) | ((uint32)bytes[2] << 16) |
	       ((uint32)bytes[3] << 24);
}

static void
put_little_endian32(uint8* bytes, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[i] = (uint8)(value >> (8 * i));
}

status_t
OggPages::HeadersLength(BFile* file, off_t size, off_t* length)
{
	off_t at = 0;
	while (at + 27 <= size) {
		uint8 header[27 + 255];
		if (file->ReadAt(at, header, 27) != 27 || memcmp(header, "OggS", 4) != 0)
			return B_BAD_DATA;
		int64 granule = 0;
		// The granule position is copied in the host's byte order, which is enough here: 0 and -1
		// have the same bytes in either order.
		memcpy(&granule, header + 6, sizeof(granule));
		if (granule != 0 && granule != -1) {
			*length = at;
			return B_OK;
		}
		uint8 segments = header[26];
		if (file->ReadAt(at + 27, header + 27, segments) != (ssize_t)segments)
			return B_BAD_DATA;
		off_t body = 0;
		// Each table entry is the size of one segment: entries 255, 255 and 10 make a body of 520
		// bytes and a page of 27 + 3 + 520 = 550.
		for (int i = 0; i < segments; i++)
			body += header[27 + i];
		at += 27 + segments + body;
	}
	return B_NOT_SUPPORTED;
}

status_t
OggPages::Renumber(TagStream* stream, const std::string& headers, off_t headerEnd)
{
	// Empty headers count 0 and broken ones -1. Past this check the loop below can read page
	// fields and tables without testing their bounds.
	if (_Count(headers) <= 0)
		return B_NOT_SUPPORTED;
	const uint8* first = (const uint8*)headers.data();
	uint32 serial = little_endian32(first + 14);
	// The last page's number: the page starts can be walked from the front only.
	uint32 lastNumber = 0;
	for (size_t at = 0; at < headers.size();) {
		const uint8* page = first + at;
		if (little_endian32(page + 14) != serial)
			return B_NOT_SUPPORTED;
		lastNumber = little_endian32(page + 18);
		size_t segments = page[26];
		size_t body = 0;
		for (size_t i = 0; i < segments; i++)
			body += page[27 + i];
		at += 27 + segments + body;
	}

	std::vector<std::pair<off_t, std::string>> patches;
	off_t size = stream->length();
	uint32 shift = 0;
	for (off_t at = headerEnd; at < size;) {
		if (size - at < 27)
			return B_NOT_SUPPORTED;
		stream->seek((long)at);
		TagLib::ByteVector page = stream->readBlock(27);
		if (page.size() != 27)
			return B_IO_ERROR;
		uint8 header[27];
		memcpy(header, page.data(), sizeof(header));
		if (memcmp(header, "OggS", 4) != 0 || little_endian32(header + 14) != serial ||
		    (header[5] & 0x02) != 0) {
			return B_NOT_SUPPORTED;
		}
		uint32 number = little_endian32(header + 18);
		if (at == headerEnd) {
			// Unsigned arithmetic serves both directions: with a last header 4 and a first page 3
			// the shift is 2; with a last header 1 it wraps to 0xFFFFFFFF, and adding that takes 1
			// away.
			shift = lastNumber + 1 - number;
			if (shift == 0)
				return B_OK;
		}
		size_t segments = header[26];
		page.append(stream->readBlock(segments));
		size_t body = 0;
		for (size_t i = 0; i < segments && 27 + i < page.size(); i++)
			body += (uint8)page[27 + i];
		page.append(stream->readBlock(body));
		if (page.size() != 27 + segments + body)
			return B_NOT_SUPPORTED;
		uint8* bytes = (uint8*)page.data();
		put_little_endian32(bytes + 18, number + shift);
		put_little_endian32(bytes + 22, _Checksum(bytes, page.size()));
		// Number and checksum lie side by side at bytes 18 to 25, so one patch of 8 holds both. It
		// is kept back because a later page may still be refused, and the stream must then be
		// unchanged.
		patches.emplace_back(at + 18, std::string((const char*)bytes + 18, 8));
		at += page.size();
	}
	// From the front, so that each change splits only the stretch of file still whole.
	for (const auto& [at, patch] : patches)
		stream->insert(TagLib::ByteVector(patch.data(), (unsigned int)patch.size()),
		               (unsigned long)at, (unsigned long)patch.size());
	return B_OK;
}

// How many whole Ogg pages the bytes are; -1 when they are not.
int32
OggPages::_Count(const std::string& bytes)
{
	size_t at = 0;
	int32 count = 0;
	while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
		size_t segments = (uint8)bytes[at + 26];
		if (at + 27 + segments > bytes.size())
			return -1;
		size_t body = 0;
		for (size_t i = 0; i < segments; i++)
			body += (uint8)bytes[at + 27 + i];
		at += 27 + segments + body;
		count++;
	}
	return at == bytes.size() ? count : -1;
}

// An Ogg page's checksum: CRC-32 of polynomial 0x04C11DB7 taken most significant bit
// first, over the page with its checksum field zero.
uint32
OggPages::_Checksum(const uint8* page, size_t length)
{
	struct Table
	{
		uint32 entries[256];
		Table()
		{
			for (uint32 i = 0; i < 256; i++) {
				uint32 value = i << 24;
				for (int bit = 0; bit < 8; bit++)
					value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
				entries[i] = value;
			}
		}
	};
	static const Table table;
	uint32 crc = 0;
	for (size_t i = 0; i < length; i++) {
		// The old checksum is still in the page, so its four bytes are counted as zero.
		uint8 byte = (i >= 22 && i < 26) ? 0 : page[i];
		crc = (crc << 8) ^ table.entries[((crc >> 24) ^ byte) & 0xFF];
	}
	return crc;
}
