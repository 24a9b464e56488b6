/*
 * Packs an entry's values, or the reason they could not be read, into one allocated block: a head
 * of offsets, then zero-ended texts. Set() and SetProblem() build a new block and swap it in when
 * it is complete, so a failed allocation leaves the old contents standing. Pointers from Value()
 * and Problem() lead into the block and end with the next successful change, Unset() or
 * destruction.
 */
#include "shell/EntryValues.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "core/AudioFields.h"

namespace {

enum : uint8
{
	kValuesRead = 1,
	kUnreadable = 2,
	// Added to either of the other two states; it goes when a new block replaces the old.
	kStale = 4
};

// The block's head: the state, then where each value (and the problem, last) begins.
struct Head
{
	uint8 state;
	// Offsets from the block's start in 16 bits, which is why Set() keeps a block within 0xffff
	// bytes.
	uint16 starts[AudioFields::kCount + 1];
};

const size_t kMaxLength = 0x7fff;

size_t
length_of(const char* text)
{
	return text != NULL ? strnlen(text, kMaxLength) : 0;
}

} // namespace

EntryValues::EntryValues() : fBlock(NULL)
{
}

EntryValues::~EntryValues()
{
	free(fBlock);
}

bool
EntryValues::IsRead() const
{
	return fBlock != NULL;
}

bool
EntryValues::IsCurrent() const
{
	return fBlock != NULL && (reinterpret_cast<const Head*>(fBlock)->state & kStale) == 0;
}

void
EntryValues::MarkStale()
{
	if (fBlock != NULL)
		reinterpret_cast<Head*>(fBlock)->state |= kStale;
}

const char*
EntryValues::Value(int32 field) const
{
	if (fBlock == NULL || field < 0 || field >= AudioFields::kCount)
		return NULL;
	const Head* head = reinterpret_cast<const Head*>(fBlock);
	const char* value = fBlock + head->starts[field];
	return value[0] != '\0' ? value : NULL;
}

const char*
EntryValues::Problem() const
{
	if (fBlock == NULL)
		return NULL;
	const Head* head = reinterpret_cast<const Head*>(fBlock);
	if ((head->state & kUnreadable) == 0)
		return NULL;
	return fBlock + head->starts[AudioFields::kCount];
}

void
EntryValues::Set(const char* const values[])
{
	size_t lengths[AudioFields::kCount];
	// The extra byte ends the empty problem text.
	size_t size = sizeof(Head) + 1;
	for (int32 i = 0; i < AudioFields::kCount; i++) {
		lengths[i] = length_of(values[i]);
		size += lengths[i] + 1;
	}
	// The values travel from file to list unchanged; one too long for the head is cut.
	while (size > 0xffff) {
		int32 longest = 0;
		for (int32 i = 1; i < AudioFields::kCount; i++) {
			if (lengths[i] > lengths[longest])
				longest = i;
		}
		// Takes the excess from the longest value, the first among equals. Two values of 32767
		// bytes and five empty ones make 65560 with an 18-byte head, so the first loses 25.
		size_t cut = std::min(lengths[longest], size - 0xffff);
		lengths[longest] -= cut;
		size -= cut;
	}
	char* block = static_cast<char*>(malloc(size));
	if (block == NULL)
		return;
	Head* head = reinterpret_cast<Head*>(block);
	head->state = kValuesRead;
	size_t at = sizeof(Head);
	for (int32 i = 0; i < AudioFields::kCount; i++) {
		head->starts[i] = uint16(at);
		memcpy(block + at, values[i] != NULL ? values[i] : "", lengths[i]);
		at += lengths[i];
		block[at++] = '\0';
	}
	head->starts[AudioFields::kCount] = uint16(at);
	block[at] = '\0';
	// Freed only after copying, so values may point into the old block.
	free(fBlock);
	fBlock = block;
}

void
EntryValues::SetProblem(const char* problem)
{
	size_t length = std::min(length_of(problem), size_t(1024));
	size_t size = sizeof(Head) + 1 + length + 1;
	char* block = static_cast<char*>(malloc(size));
	if (block == NULL)
		return;
	Head* head = reinterpret_cast<Head*>(block);
	head->state = kUnreadable;
	size_t at = sizeof(Head);
	// All the fields share this one zero byte, so Value() returns NULL for each.
	block[at] = '\0';
	for (int32 i = 0; i < AudioFields::kCount; i++)
		head->starts[i] = uint16(at);
	at++;
	head->starts[AudioFields::kCount] = uint16(at);
	memcpy(block + at, problem != NULL ? problem : "", length);
	block[at + length] = '\0';
	free(fBlock);
	fBlock = block;
}

void
EntryValues::Unset()
{
	free(fBlock);
	fBlock = NULL;
}
