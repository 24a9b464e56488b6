#ifndef ENTRY_LIST_VIEW_H
#define ENTRY_LIST_VIEW_H

#include <ColumnListView.h>

#include <map>
#include <utility>
#include <vector>

class EntryRefItem;
struct entry_ref;
struct node_ref;

// The file list: the entries' names, then their values as last read and their folders.
// The view that holds it reads the values; the list only shows them and asks for the rows
// in view. An edited value goes to its target as MSG_EDIT_VALUE, a column shown, hidden or
// resized as MSG_COLUMNS_CHANGED.
class EntryListView : public BColumnListView
{
public:
	// The fields the columns show: 0 the name, then the seven values in field order (1
	// to 7), then the folder.
	enum
	{
		kNameField = 0,
		kFirstValueField = 1,
		kFolderField = 8
	};

	EntryListView(BRect frame);

	virtual void GetFieldText(const BListItem* item, int32 field, BString* text) const override;
	virtual void GetFieldToolTip(const BListItem* item, int32 field, BString* tip,
	                             bool* unreadable) const override;
	virtual void RowsShown(int32 first, int32 last) override;
	virtual void FieldEdited(int32 index, int32 field, const char* text) override;
	virtual void ColumnsChanged() override;

	// The folders of the listed entries, each shortened from the left to the last parts
	// of its path that tell it from the others; after entries are added, listed holding
	// one entry of each of their folders. The folders not known before go to added.
	void UpdateFolders(const std::vector<entry_ref>& listed, std::vector<node_ref>* added);
	void ClearFolders();

private:
	struct Folder
	{
		BString path;
		BString shown;
	};
	typedef std::pair<dev_t, ino_t> FolderKey;

	void _AddColumns();
	const Folder* _FolderOf(const EntryRefItem* item) const;

	std::map<FolderKey, Folder> fFolders;
};

#endif // ENTRY_LIST_VIEW_H
