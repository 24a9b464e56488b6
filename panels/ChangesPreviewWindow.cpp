#include "panels/ChangesPreviewWindow.h"

#include <List.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollView.h>

#include "panels/BatchWork.h"

// Asks the window's own thread to fill the list.
static const uint32 kFillList = 'fill';
static const BRect kFrame(260, 260, 900, 660);
static const float kScrollBarWidth = 14;

static const char* const kStoreNames[] = {"attributes", "tags"};

static const char*
shown(const BString& value)
{
	return value.Length() > 0 ? value.String() : "(empty)";
}

ChangesPreviewWindow::ChangesPreviewWindow(BatchWork* work, const std::vector<entry_ref>& refs)
    : BWindow(kFrame, "Preview Changes", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS), fWork(work),
      fRefs(refs), fListView(NULL)
{
	BRect frame = Bounds();
	frame.right -= kScrollBarWidth;
	frame.bottom -= kScrollBarWidth;
	fListView = new BListView(frame, "previewList", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL);
	AddChild(new BScrollView("previewScrollView", fListView, B_FOLLOW_ALL, 0, true, true));
	AddShortcut(B_ESCAPE, 0, new BMessage(B_QUIT_REQUESTED));
	PostMessage(kFillList);
}

// The list view only shows its items; they leave it in one step.
ChangesPreviewWindow::~ChangesPreviewWindow()
{
	std::vector<BListItem*> items;
	for (int32 i = 0; i < fListView->CountItems(); i++)
		items.push_back(fListView->ItemAt(i));
	fListView->MakeEmpty();
	for (BListItem* item : items)
		delete item;
	delete fWork;
}

void
ChangesPreviewWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kFillList:
			_Fill();
			break;
		default:
			BWindow::MessageReceived(message);
	}
}

std::vector<BString>
ChangesPreviewWindow::LinesFor(const char* name, const ChangePlan& plan)
{
	std::vector<BString> lines;
	BString head(name != NULL ? name : "");
	head += "  ";
	if (!plan.ChangesFile()) {
		BString line(head);
		line += "left alone: ";
		line += plan.Why();
		lines.push_back(line);
		return lines;
	}
	for (const ChangePlan::Change& change : plan.Changes()) {
		BString line(head);
		line += AudioFields::Label(change.field);
		line += " (";
		line += kStoreNames[change.where];
		line += "): ";
		line += shown(change.before);
		line += " -> ";
		line += shown(change.after);
		lines.push_back(line);
	}
	if (plan.NewName() != NULL) {
		BString line(head);
		line += "-> ";
		line += plan.NewName();
		lines.push_back(line);
	}
	return lines;
}

void
ChangesPreviewWindow::_Fill()
{
	std::vector<ChangePlan> plans = fWork->Preview(fRefs);
	BList items((int32)plans.size() + 1);
	for (size_t i = 0; i < plans.size(); i++) {
		for (const BString& line : LinesFor(fRefs[i].name, plans[i]))
			items.AddItem(new BStringItem(line.String()));
	}
	fListView->AddList(&items);
}
