#include "panels/RenamePreviewWindow.h"

#include <Catalog.h>
#include <List.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollView.h>

#include "core/MessageCodes.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "RenamePreviewWindow"

// Asks the window's own thread to fill the list.
static const uint32 kFillList = 'fill';
static const BRect kFrame(240, 240, 840, 640);
static const float kScrollBarWidth = 14;

RenamePreviewWindow::RenamePreviewWindow(NAWork::direction way, const char* pattern,
                                         const std::vector<entry_ref>& refs)
    : BWindow(kFrame, B_TRANSLATE("Preview Renames"), B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS),
      fDirection(way), fPattern(pattern), fRefs(refs), fListView(NULL)
{
	BRect frame = Bounds();
	frame.right -= kScrollBarWidth;
	frame.bottom -= kScrollBarWidth;
	fListView = new BListView(frame, "previewList", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL);
	fListView->SetAccessibleName(B_TRANSLATE("New Names"));
	AddChild(new BScrollView("previewScrollView", fListView, B_FOLLOW_ALL, 0, true, true));
	AddShortcut(B_ESCAPE, 0, new BMessage(B_QUIT_REQUESTED));
	PostMessage(kFillList);
}

RenamePreviewWindow::~RenamePreviewWindow()
{
	_Empty();
}

// The list view only shows its items. They leave it in one step, as the main list's do: one
// at a time from the front takes time that grows with the square of the list.
void
RenamePreviewWindow::_Empty()
{
	std::vector<BListItem*> items;
	items.reserve(fListView->CountItems());
	for (int32 i = 0; i < fListView->CountItems(); i++)
		items.push_back(fListView->ItemAt(i));
	fListView->MakeEmpty();
	for (BListItem* item : items)
		delete item;
}

void
RenamePreviewWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kFillList:
			_Fill();
			break;
		case kShowRefs:
			_ShowRefs(message);
			break;
		default:
			BWindow::MessageReceived(message);
	}
}

BString
RenamePreviewWindow::LineFor(const NAWork::PreviewLine& line)
{
	BString text(line.oldName);
	const char* why = NAWork::OutcomeText(line.outcome);
	if (why == NULL) {
		text += "  ->  ";
		text += line.newName;
	} else {
		text += B_TRANSLATE("  keeps its name: ");
		text += why;
	}
	return text;
}

void
RenamePreviewWindow::_Fill()
{
	std::vector<NAWork::PreviewLine> lines = NAWork::Preview(fDirection, fPattern.String(), fRefs);
	BList items((int32)lines.size() + 1);
	for (const NAWork::PreviewLine& line : lines)
		items.AddItem(new BStringItem(LineFor(line).String()));
	fListView->AddList(&items);
}

void
RenamePreviewWindow::_ShowRefs(BMessage* message)
{
	fRefs.clear();
	entry_ref ref;
	for (int32 i = 0; message->FindRef(kRefsField, i, &ref) == B_OK; i++)
		fRefs.push_back(ref);
	_Empty();
	_Fill();
}
