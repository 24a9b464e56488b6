#ifndef ENTRY_REF_ITEM_H
#define ENTRY_REF_ITEM_H

#include <ListItem.h>

#include "shell/EntryValues.h"

struct entry_ref;

// One entry of the file list: holds its own copy of a file reference and shows the
// reference's leaf name.
class EntryRefItem : public BStringItem
{
public:
	EntryRefItem(entry_ref* ref, uint32 outlineLevel = 0, bool expanded = true);
	virtual ~EntryRefItem() override;

	// The item's own copy; callers may overwrite it and then call UpdateText().
	entry_ref* EntryRef();
	void SetEntryRef(entry_ref* ref);
	// Takes the text from the held reference; the list shows it when it next draws the row.
	void UpdateText();

	// The file's values as the list last read them, from the store the list shows.
	EntryValues& Values() { return fValues; }
	const EntryValues& Values() const { return fValues; }

private:
	entry_ref* fEntryRef;
	EntryValues fValues;
};

#endif // ENTRY_REF_ITEM_H
