#ifndef MESSAGE_CODES_H
#define MESSAGE_CODES_H

#include <Catalog.h>
#include <SupportDefs.h>

// The program's message codes: three characters, the first in bits 16 to 23.
enum
{
	MSG_APPLY = '000',
	MSG_RESET = '001',
	MSG_CANCEL = '002',
	MSG_WORK_STARTED = '003',
	MSG_WORK_FINISHED = '004',
	MSG_SELECTION_CHANGED = '005',
	MSG_PROGRESS_MAX = '006',
	MSG_PROGRESS_STEP = '007',
	MSG_PROGRESS_RESET = '010',
	MSG_SORT_LIST = '011',
	MSG_SELECT_VIEW = '012',
	MSG_CLEAR_LIST = '013',
	MSG_SAVE_WINDOW_SETTINGS = '014',
	MSG_SHOW_PREFERENCES = '015',
	MSG_ARTIST_TOGGLED = '016',
	MSG_ALBUM_TOGGLED = '017',
	MSG_TITLE_TOGGLED = '020',
	MSG_YEAR_TOGGLED = '021',
	MSG_COMMENT_TOGGLED = '022',
	MSG_TRACK_TOGGLED = '023',
	MSG_GENRE_TOGGLED = '024',
	MSG_MODE_CHANGED = '025',
	MSG_GENRE_CHOSEN = '026',
	MSG_NEXT_ENTRY = '040',
	MSG_PREVIOUS_ENTRY = '041',
	MSG_FIRST_ENTRY = '042',
	MSG_LAST_ENTRY = '043',
	MSG_SELECT_ALL = '044',

	// Sent by the Name & Attributes worker for each renamed entry, before its
	// MSG_SORT_LIST: the item ("item", pointer) and its new reference ("ref").
	MSG_ENTRY_RENAMED = '045',

	// Edit menu: take back the newest journalled batch; list the renames that Name &
	// Attributes would make.
	MSG_UNDO_BATCH = '046',
	MSG_PREVIEW_RENAMES = '047',
	// Sent by the undo worker before its MSG_WORK_FINISHED: the counts of files restored
	// ("restored"), left alone ("leftAlone") and missing ("missing"), the text for the
	// user ("text"), the entries it renamed back ("from" and "ref", refs) and the other
	// entries it restored ("changed", refs).
	MSG_UNDO_FINISHED = '050',
	// AppView to its window: a batch started or ended.
	MSG_BATCH_STATE_CHANGED = '051',
	// The file list's value readers: what they read (see shell/ValueReaders.h).
	MSG_VALUES_READ = '052',
	// "File List" menu: the value columns on or off, their store ("index": 0 attributes,
	// 1 tags), and the order by name.
	MSG_SHOW_VALUES = '053',
	MSG_VALUES_FROM = '054',
	MSG_SORT_BY_NAME = '055',
	// The file list: rows came into view ("from", "to", int32), and a value edited in place
	// ("index" the row, "field" the value's field number, "text").
	MSG_ROWS_SHOWN = '056',
	MSG_EDIT_VALUE = '057',
	// Clear List given by its key, which asks before a list of more than one entry goes.
	MSG_CLEAR_LIST_KEY = '060',
	// The answer of the alert that asks ("which" 1: clear).
	MSG_CLEAR_LIST_ANSWERED = '061',
	// Sent by a batch worker before its MSG_WORK_FINISHED when the batch's journal failed:
	// why ("text"), and whether the batch was stopped on the way ("stopped", bool) after
	// how many of its files ("done", int32) or never changed a file. The alert's answer
	// comes back to AppView with its "which".
	MSG_JOURNAL_FAILED = '062',
	MSG_JOURNAL_ALERT_ANSWERED = '063',
	// Edit menu: what the shown panel's Apply would change.
	MSG_PREVIEW_CHANGES = '064',
	// The Editor's reader of the selection's values: what they share (see
	// panels/FormValues.h).
	MSG_FORM_VALUES_READ = '065',
	// The user showed, hid or resized a column of the file list.
	MSG_COLUMNS_CHANGED = '066',
	// AppView to itself: read again the listed entries that changed on disk.
	MSG_READ_CHANGED = '067',

	// The view switcher's menu items.
	MSG_PICK_VIEW = 'item',
};

// Field names.
#define kMaxValueField "maxValue"
#define kIndexField "index"
#define kItemField "item"
#define kRefField "ref"
#define kRefsField "refs"
#define kFromField "from"
#define kChangedField "changed"
#define kTextField "text"
#define kRestoredField "restored"
#define kLeftAloneField "leftAlone"
#define kMissingField "missing"
// MSG_WORK_FINISHED: how many entries could not be written (only when some could not).
#define kFailedField "failed"
// MSG_WORK_FINISHED: how many files carry tags of their own format that the batch left
// aside, writing ID3v1 tags only (only when some do).
#define kOwnTagsLeftField "ownTagsLeft"
// MSG_JOURNAL_FAILED.
#define kStoppedField "stopped"
#define kDoneField "done"
// MSG_WORK_FINISHED: the user called the run off before it changed anything.
#define kCancelledField "cancelled"
// MSG_VALUES_READ.
#define kGenerationField "generation"
#define kProblemField "problem"
#define kValuesField "values"
#define kFieldField "field"
#define kToField "to"
// MSG_FORM_VALUES_READ, with kGenerationField and kValuesField.
#define kCountField "count"
#define kSharedField "shared"

// Thread names, shared by a thread and those that look it up.
#define kAddRefsThreadName "AddRefs"
#define kEntryLookerThreadName "AddRefs looker"
#define kValueReaderThreadName "ValueReader"
#define kFormValuesThreadName "FormValues"
// A batch's helpers: the one that journals and syncs beside its worker, and those that make
// the rename plans of a group side by side, and those that plan and change the files of a
// group side by side.
#define kJournalSyncerThreadName "Journal syncer"
#define kRenamePlannerThreadName "Rename planner"
// The question a renaming run asks before names that may surprise; its alert's thread.
#define kRenameQuestionTitle B_TRANSLATE_MARK_CONTEXT("Rename Files", "NAWork")
#define kBatchPlannerThreadName "Batch planner"
#define kBatchChangerThreadName "Batch changer"

// The function panels' titles, in the order of the view switcher and its menus, and the
// names of their workers' threads.
#define kPanelTitleContext "Panels"
#define kEditorTitle B_TRANSLATE_MARK_CONTEXT("The Editor", "Panels")
#define kTagsAttributesTitle B_TRANSLATE_MARK_CONTEXT("Tags & Attributes", "Panels")
#define kNameAttributesTitle B_TRANSLATE_MARK_CONTEXT("Name & Attributes", "Panels")
// The fields' names as the forms show them (AudioFields::Label), translated in this context.
#define kFieldLabelContext "Fields"
#define kEditorThreadName "TheEditor"
#define kTagsAttributesThreadName "Tags & Attributes"
#define kNameAttributesThreadName "Names & Attributes"

#endif // MESSAGE_CODES_H
