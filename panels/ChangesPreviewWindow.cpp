/*
 * Fills a list with what a batch work would do to the files. Fill asks the work for its plans and
 * pairs them with the files by index, and LinesFor turns each plan into at least one line of text.
 */
#include "panels/ChangesPreviewWindow.h"

#include <Catalog.h>
#include <List.h>
#include <ListItem.h>
#include <ListView.h>

#include "core/MessageCodes.h"
#include "panels/BatchWork.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "ChangesPreviewWindow"

static const BRect kFrame(260, 260, 900, 660);

// Indexed by where_stored, so the order must follow that enum; the words are translated where they
// are used.
static const char* const kStoreNames[] = {B_TRANSLATE_MARK("attributes"), B_TRANSLATE_MARK("tags")};

static const char*
shown(const BString& value)
{
	return value.Length() > 0 ? value.String() : B_TRANSLATE("(empty)");
}

ChangesPreviewWindow::ChangesPreviewWindow(BatchWork* work, const std::vector<entry_ref>& refs)
    : PreviewWindow(kFrame, B_TRANSLATE("Preview Changes")), fWork(work), fRefs(refs)
{
}

ChangesPreviewWindow::~ChangesPreviewWindow()
{
	delete fWork;
}

std::vector<BString>
ChangesPreviewWindow::LinesFor(const char* name, const ChangePlan& plan)
{
	std::vector<BString> lines;
	BString head(name != NULL ? name : "");
	head += "  ";
	if (!plan.ChangesFile()) {
		BString line(head);
		line += B_TRANSLATE("left alone: ");
		// Not NULL here, as Why returns a text whenever ChangesFile is false.
		line += plan.Why();
		lines.push_back(line);
		return lines;
	}
	for (const ChangePlan::Change& change : plan.Changes()) {
		BString line(head);
		line += B_TRANSLATE_CONTEXT(AudioFields::Label(change.field), kFieldLabelContext);
		line += " (";
		line += B_TRANSLATE_NOCOLLECT(kStoreNames[change.where]);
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
ChangesPreviewWindow::Fill()
{
	std::vector<ChangePlan> plans = fWork->Preview(fRefs);
	// The count is the step by which the list grows; adding one keeps it above zero when there are
	// no plans.
	BList items((int32)plans.size() + 1);
	for (size_t i = 0; i < plans.size(); i++) {
		for (const BString& line : LinesFor(fRefs[i].name, plans[i]))
			items.AddItem(new BStringItem(line.String()));
	}
	// The local list frees only its array of pointers; the items live on in the list view.
	ListView()->AddList(&items);
}
