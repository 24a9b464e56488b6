/*
 * Turns a pattern and a set of files into list lines. Fill() gets an outcome for each file from
 * NAWork::Preview() and LineFor() words it; a kShowRefs message replaces the files and goes
 * through Fill() again, while the direction and pattern stay as constructed.
 */
#include "panels/RenamePreviewWindow.h"

#include <Catalog.h>
#include <List.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>

#include "core/MessageCodes.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "RenamePreviewWindow"

static const BRect kFrame(240, 240, 840, 640);

RenamePreviewWindow::RenamePreviewWindow(NAWork::direction way, const char* pattern,
                                         const std::vector<entry_ref>& refs)
    : PreviewWindow(kFrame, B_TRANSLATE("Preview Renames")), fDirection(way), fPattern(pattern),
      fRefs(refs)
{
}

void
RenamePreviewWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kShowRefs:
			_ShowRefs(message);
			break;
		default:
			PreviewWindow::MessageReceived(message);
	}
}

BString
RenamePreviewWindow::LineFor(const NAWork::PreviewLine& line)
{
	BString text(line.oldName);
	const char* why = NAWork::OutcomeText(line.outcome);
	// A NULL reason means kRename, so the line reads "a.mp3  ->  b.mp3".
	if (why == NULL) {
		text += "  ->  ";
		text += line.newName;
		// What Apply asks about before it renames.
		if (line.facts.newExtension && line.facts.emptyValue)
			text += B_TRANSLATE("   [new extension, from an empty value]");
		else if (line.facts.newExtension)
			text += B_TRANSLATE("   [new extension]");
		else if (line.facts.emptyValue)
			text += B_TRANSLATE("   [from an empty value]");
	} else {
		text += B_TRANSLATE("  keeps its name: ");
		text += why;
	}
	return text;
}

void
RenamePreviewWindow::Fill()
{
	std::vector<NAWork::PreviewLine> lines = NAWork::Preview(fDirection, fPattern.String(), fRefs);
	// One more than the lines, so that the block size is 1 and not 0 without files.
	BList items((int32)lines.size() + 1);
	for (const NAWork::PreviewLine& line : lines)
		items.AddItem(new BStringItem(LineFor(line).String()));
	// The list view takes only the pointers; Empty() deletes the items later.
	ListView()->AddList(&items);
}

void
RenamePreviewWindow::_ShowRefs(BMessage* message)
{
	fRefs.clear();
	entry_ref ref;
	for (int32 i = 0; message->FindRef(kRefsField, i, &ref) == B_OK; i++)
		fRefs.push_back(ref);
	// Fill() only appends, so the old lines have to go first.
	Empty();
	Fill();
}
