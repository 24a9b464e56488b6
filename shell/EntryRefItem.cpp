/*
 * Keeps a file reference and the row text made from it in step: the constructor and SetEntryRef()
 * store a fresh copy, then call UpdateText().
 */
#include "shell/EntryRefItem.h"

#include <Debug.h>
#include <Entry.h>

// A NULL reference gives an empty entry_ref, so fEntryRef is never NULL; its name is, and
// UpdateText() then shows an empty row.
static entry_ref*
copy_ref(const entry_ref* ref)
{
	return ref != NULL ? new entry_ref(*ref) : new entry_ref();
}

EntryRefItem::EntryRefItem(entry_ref* ref, uint32 outlineLevel, bool expanded)
    : BStringItem("", outlineLevel, expanded), fEntryRef(copy_ref(ref))
{
	_debugPrintf("EntryRefItem::EntryRefItem(entry_ref*, uint32, bool)\n");
	UpdateText();
}

EntryRefItem::~EntryRefItem()
{
	_debugPrintf("EntryRefItem::~EntryRefItem()\n");
	delete fEntryRef;
}

entry_ref*
EntryRefItem::EntryRef()
{
	_debugPrintf("EntryRefItem::EntryRef()\n");
	return fEntryRef;
}

void
EntryRefItem::SetEntryRef(entry_ref* ref)
{
	_debugPrintf("EntryRefItem::SetEntryRef(entry_ref*)\n");
	// Copy before freeing: the caller may hand back the item's own reference.
	entry_ref* copy = copy_ref(ref);
	delete fEntryRef;
	fEntryRef = copy;
	UpdateText();
}

void
EntryRefItem::UpdateText()
{
	_debugPrintf("EntryRefItem::UpdateText()\n");
	SetText(fEntryRef->name != NULL ? fEntryRef->name : "");
}
