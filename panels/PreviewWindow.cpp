#include "panels/PreviewWindow.h"

#include <vector>

#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollView.h>

// Asks the window's own thread to fill the list.
static const uint32 kFillList = 'fill';
static const float kScrollBarWidth = 14;

PreviewWindow::PreviewWindow(BRect frame, const char* title)
    : BWindow(frame, title, B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS), fListView(NULL)
{
	BRect bounds = Bounds();
	bounds.right -= kScrollBarWidth;
	bounds.bottom -= kScrollBarWidth;
	fListView = new BListView(bounds, "previewList", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL);
	AddChild(new BScrollView("previewScrollView", fListView, B_FOLLOW_ALL, 0, true, true));
	AddShortcut(B_ESCAPE, 0, new BMessage(B_QUIT_REQUESTED));
	PostMessage(kFillList);
}

PreviewWindow::~PreviewWindow()
{
	Empty();
}

void
PreviewWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kFillList:
			Fill();
			break;
		default:
			BWindow::MessageReceived(message);
	}
}

// The list view only shows its items. They leave it in one step, as the main list's do: one
// at a time from the front takes time that grows with the square of the list.
void
PreviewWindow::Empty()
{
	std::vector<BListItem*> items;
	items.reserve(fListView->CountItems());
	for (int32 i = 0; i < fListView->CountItems(); i++)
		items.push_back(fListView->ItemAt(i));
	fListView->MakeEmpty();
	for (BListItem* item : items)
		delete item;
}
