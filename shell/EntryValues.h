#ifndef ENTRY_VALUES_H
#define ENTRY_VALUES_H

#include <SupportDefs.h>

// The seven values of one list entry as last read, in one block: a state, the end of each
// value, then the values, each ended by a zero byte. An entry holds the block alone (one
// pointer), so that a list of 100,000 entries keeps its values in a few hundred bytes each.
// Not read yet, the entry has no block.
class EntryValues
{
public:
	EntryValues();
	~EntryValues();

	EntryValues(const EntryValues&) = delete;
	EntryValues& operator=(const EntryValues&) = delete;

	// Whether values (or why there are none) were read.
	bool IsRead() const;
	// Read, and not marked to be read again since.
	bool IsCurrent() const;
	// The values stay shown until they are read again.
	void MarkStale();
	// NULL when the field has no value, or nothing was read.
	const char* Value(int32 field) const;
	// Why the file could not be read, or NULL.
	const char* Problem() const;

	// Copies the values (NULL or "" for none) of the fields in field order.
	void Set(const char* const values[]);
	void SetProblem(const char* problem);
	void Unset();

private:
	char* fBlock;
};

#endif // ENTRY_VALUES_H
