/*
 * Shows each row's name, seven values and folder, and turns what the user does in the list into
 * messages for its target. Values come from the row's own item; folders come from fFolders, keyed
 * by device and directory node, so rows of one folder share one record. UpdateFolders() has to run
 * after entries are added, since a folder missing from the map is shown as empty text. Edits and
 * column changes alter no stored state here: they are only reported.
 */
#include "shell/EntryListView.h"

#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <Catalog.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <NodeMonitor.h>
#include <Path.h>
#include <String.h>

#include "core/AudioFields.h"
#include "core/MessageCodes.h"
#include "shell/EntryRefItem.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "EntryListView"

namespace {

struct ColumnSpec
{
	// Held untranslated. The table only marks the titles for the catalog, and _AddColumns() looks
	// up the translation when it makes the column.
	const char* title;
	int32 field;
	float width;
	BColumn::sort_kind kind;
	bool shownAtFirst;
};

// The name, then the values in the order of the fields a user looks for first, then the
// folder.
const ColumnSpec kColumns[] = {
    {B_TRANSLATE_MARK("Name"), EntryListView::kNameField, 140, BColumn::B_SORT_AS_TEXT, true},
    {B_TRANSLATE_MARK("Artist"), EntryListView::kFirstValueField + int32(AudioFields::kArtist), 100,
     BColumn::B_SORT_AS_TEXT, true},
    {B_TRANSLATE_MARK("Album"), EntryListView::kFirstValueField + int32(AudioFields::kAlbum), 100,
     BColumn::B_SORT_AS_TEXT, true},
    {B_TRANSLATE_MARK("Title"), EntryListView::kFirstValueField + int32(AudioFields::kTitle), 110,
     BColumn::B_SORT_AS_TEXT, true},
    {B_TRANSLATE_MARK("Year"), EntryListView::kFirstValueField + int32(AudioFields::kYear), 44,
     BColumn::B_SORT_AS_NUMBER, false},
    {B_TRANSLATE_MARK("Track"), EntryListView::kFirstValueField + int32(AudioFields::kTrack), 44,
     BColumn::B_SORT_AS_NUMBER, true},
    {B_TRANSLATE_MARK("Genre"), EntryListView::kFirstValueField + int32(AudioFields::kGenre), 90,
     BColumn::B_SORT_AS_TEXT, false},
    {B_TRANSLATE_MARK("Comment"), EntryListView::kFirstValueField + int32(AudioFields::kComment),
     140, BColumn::B_SORT_AS_TEXT, false},
    {B_TRANSLATE_MARK("Folder"), EntryListView::kFolderField, 140, BColumn::B_SORT_AS_TEXT, false},
};

const float kMinColumnWidth = 24;
const float kMaxColumnWidth = 2000;

// The last count parts of a folder's path ("Album/CD 2" for two).
std::string
last_parts(const std::string& path, int count, bool* whole)
{
	// Steps back one slash for each part. For "/Music/Album/CD 2" and a count of 2, start goes
	// from 17 to 12 to 6, and the text after index 6 is "Album/CD 2".
	size_t start = path.size();
	for (int i = 0; i < count; i++) {
		size_t slash = start > 0 ? path.rfind('/', start - 1) : std::string::npos;
		// With no further slash, or only the leading one, the path has no more parts to give. It
		// is returned in full, leading slash included, and whole tells the caller that a higher
		// count changes nothing.
		if (slash == std::string::npos || slash == 0) {
			*whole = true;
			return path;
		}
		start = slash;
	}
	*whole = false;
	return path.substr(start + 1);
}

} // namespace

EntryListView::EntryListView(BRect frame)
    : BColumnListView(frame, "listView", B_MULTIPLE_SELECTION_LIST, B_FOLLOW_ALL,
                      B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE)
{
	SetAccessibleName(B_TRANSLATE("Files"));
	_AddColumns();
}

void
EntryListView::_AddColumns()
{
	for (const ColumnSpec& spec : kColumns) {
		BColumn* column = new BColumn(B_TRANSLATE_NOCOLLECT(spec.title), spec.width,
		                              kMinColumnWidth, kMaxColumnWidth, spec.kind);
		// Only fields 1 to 7 can be edited. The test relies on kFolderField following directly
		// after the last value.
		column->SetEditable(spec.field >= kFirstValueField && spec.field < kFolderField);
		column->SetVisible(spec.shownAtFirst);
		AddColumn(column, spec.field);
	}
}

void
EntryListView::GetFieldText(const BListItem* item, int32 field, BString* text) const
{
	// The cast is unchecked, so the list may hold no items but EntryRefItems.
	const EntryRefItem* entry = static_cast<const EntryRefItem*>(item);
	if (field == kNameField) {
		BColumnListView::GetFieldText(item, field, text);
		return;
	}
	if (field == kFolderField) {
		const Folder* folder = _FolderOf(entry);
		*text = folder != NULL ? folder->shown.String() : "";
		return;
	}
	// Column fields start at 1 and values at 0, so field 3 reads value 2. Value() gives NULL both
	// for an empty value and for a row not read yet.
	const char* value = entry->Values().Value(field - kFirstValueField);
	*text = value != NULL ? value : "";
}

void
EntryListView::GetFieldToolTip(const BListItem* item, int32 field, BString* tip,
                               bool* unreadable) const
{
	const EntryRefItem* entry = static_cast<const EntryRefItem*>(item);
	const char* problem = entry->Values().Problem();
	*unreadable = problem != NULL;
	// A read problem takes the place of the path, and unreadable tells the caller which of the two
	// the tip holds.
	if (problem != NULL) {
		*tip = problem;
		return;
	}
	const Folder* folder = _FolderOf(entry);
	BString name;
	BColumnListView::GetFieldText(item, kNameField, &name);
	*tip = folder != NULL ? folder->path.String() : "";
	*tip += "/";
	*tip += name;
}

void
EntryListView::RowsShown(int32 first, int32 last)
{
	BMessage message(MSG_ROWS_SHOWN);
	message.AddInt32(kFromField, first);
	message.AddInt32(kToField, last);
	Messenger().SendMessage(&message);
}

void
EntryListView::FieldEdited(int32 index, int32 field, const char* text)
{
	BMessage message(MSG_EDIT_VALUE);
	message.AddInt32(kIndexField, index);
	// Sent as a value index counted from 0, not as the column's field number. The item keeps its
	// old value until the receiver sets a new one.
	message.AddInt32(kFieldField, field - kFirstValueField);
	message.AddString(kTextField, text);
	Messenger().SendMessage(&message);
}

void
EntryListView::ColumnsChanged()
{
	Messenger().SendMessage(MSG_COLUMNS_CHANGED);
}

const EntryListView::Folder*
EntryListView::_FolderOf(const EntryRefItem* item) const
{
	// EntryRef() has no const form; the reference is only read here.
	const entry_ref* ref = const_cast<EntryRefItem*>(item)->EntryRef();
	auto found = fFolders.find(FolderKey(ref->device, ref->directory));
	// Points into the map. Later insertions leave it valid, but ClearFolders() does not.
	return found != fFolders.end() ? &found->second : NULL;
}

void
EntryListView::UpdateFolders(const std::vector<entry_ref>& listed, std::vector<node_ref>* added)
{
	// Only the new entries' folders are looked at: a large list is not walked again.
	for (const entry_ref& ref : listed) {
		FolderKey key(ref.device, ref.directory);
		if (fFolders.count(key) > 0)
			continue;
		BPath path(&ref);
		BPath parent;
		// The record is made even when the path can't be found. Such a folder keeps an empty path,
		// is still reported in added, and is not looked up again.
		Folder& folder = fFolders[key];
		if (path.InitCheck() == B_OK && path.GetParent(&parent) == B_OK)
			folder.path = parent.Path();
		added->push_back(node_ref(ref.device, ref.directory));
	}
	if (added->empty())
		return;
	// Each folder by the fewest last parts of its path that no other listed folder ends in.
	std::vector<Folder*> open;
	// Known folders are worked out again too, because a new one can make their names ambiguous.
	// When "/x/b/CD 1" joins "/x/a/CD 1", the latter changes from "CD 1" to "a/CD 1".
	for (auto& entry : fFolders)
		open.push_back(&entry.second);
	for (int count = 1; !open.empty(); count++) {
		std::unordered_map<std::string, int> uses;
		for (auto& entry : fFolders) {
			bool isWhole;
			uses[last_parts(entry.second.path.String(), count, &isWhole)]++;
		}
		std::vector<Folder*> still;
		for (size_t i = 0; i < open.size(); i++) {
			bool isWhole;
			std::string shown = last_parts(open[i]->path.String(), count, &isWhole);
			// A whole path is accepted even if it is not unique. Two folders with empty paths
			// would otherwise stay open and the loop would not end.
			if (uses[shown] == 1 || isWhole)
				open[i]->shown = shown.c_str();
			else
				still.push_back(open[i]);
		}
		open.swap(still);
	}
}

void
EntryListView::ClearFolders()
{
	// After this, the next UpdateFolders() reports each folder it meets as added again.
	fFolders.clear();
}
