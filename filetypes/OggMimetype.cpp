/*
 * Enters one audio file type into the system's MIME database. CreateOggMimetype looks for an
 * earlier registration first; one without the artist column is deleted and built up again from the
 * tables here. That column, written by set_columns after the icons, thus doubles as the mark by
 * which a later call knows to stop.
 */
#include "filetypes/OggMimetype.h"

#include <string.h>

#include <Bitmap.h>
#include <Debug.h>
#include <Message.h>
#include <Mime.h>
#include <TypeConstants.h>

#include "filetypes/OggIcons.h"

namespace {

const char kOggType[] = "audio/x-vorbis";
const char kPlayerSignature[] = "application/x-vnd.orvell-soundplay";

// One row supplies one value to each of the attr: fields in set_columns.
struct AttributeColumn
{
	const char* name;
	const char* publicName;
	uint32 type;
	bool editable;
	int32 width;
};

const AttributeColumn kColumns[] = {
    {"Audio:Artist", "Artist", B_STRING_TYPE, true, 30},
    {"Audio:Album", "Album", B_STRING_TYPE, true, 30},
    {"Audio:Title", "Title", B_STRING_TYPE, true, 30},
    {"Audio:Track", "Track", B_INT32_TYPE, true, 30},
    {"Audio:Year", "Year", B_INT32_TYPE, true, 30},
    {"Audio:Comment", "Comment", B_STRING_TYPE, true, 40},
    {"Audio:Genre", "Genre", B_STRING_TYPE, true, 30},
    {"Audio:Rating", "Rating", B_INT32_TYPE, true, 15},
    {"Audio:Length", "Playing Time", B_STRING_TYPE, false, 60},
    {"Audio:Bitrate", "Bitrate", B_STRING_TYPE, false, 50},
};

bool
declares_artist(const BMimeType& type)
{
	BMessage info;
	type.GetAttrInfo(&info);
	const char* name;
	// The names are values of one repeated field. FindString fails past the last index, which ends
	// the loop; a message without names gives false at once.
	for (int32 i = 0; info.FindString("attr:name", i, &name) == B_OK; i++) {
		if (strcmp(name, "Audio:Artist") == 0)
			return true;
	}
	return false;
}

void
set_icon(BMimeType& type, const uint8* bits, int32 size, icon_size which)
{
	// BRect edges are inclusive, so 32 pixels run from 0 to 31.
	BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	icon.SetBits(bits, size * size, 0, B_CMAP8);
	type.SetIcon(&icon, which);
}

void
set_columns(BMimeType& type)
{
	BMessage info;
	// Values belong together by index: the third value of every field describes "Title". A pass
	// that left a field out would shift that field for all later columns.
	for (const AttributeColumn& column : kColumns) {
		info.AddString("attr:name", column.name);
		info.AddString("attr:public_name", column.publicName);
		info.AddInt32("attr:type", (int32)column.type);
		info.AddBool("attr:public", true);
		info.AddBool("attr:viewable", true);
		info.AddBool("attr:editable", column.editable);
		info.AddInt32("attr:width", column.width);
		info.AddInt32("attr:alignment", 0);
		info.AddBool("attr:extra", false);
	}
	type.SetAttrInfo(&info);
}

} // namespace

void
CreateOggMimetype()
{
	_debugPrintf("CreateOggMimetype()\n");
	BMimeType type;
	type.SetTo(kOggType);
	if (type.IsInstalled()) {
		// A registration with the artist column is ours or the user's: leave it alone.
		if (declares_artist(type))
			return;
		type.Delete();
	}
	type.Install();
	set_icon(type, kOggLargeIcon, kOggLargeIconSize, B_LARGE_ICON);
	set_icon(type, kOggMiniIcon, kOggMiniIconSize, B_MINI_ICON);
	set_columns(type);

	BMessage extensions;
	extensions.AddString("extensions", "ogg");
	type.SetFileExtensions(&extensions);
	type.SetLongDescription("Ogg Vorbis Audio File");
	type.SetShortDescription("Ogg Vorbis File");
	type.SetPreferredApp(kPlayerSignature, B_OPEN);
}
