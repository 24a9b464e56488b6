// Registering the Ogg Vorbis file type at start, and leaving a registration alone.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include <Bitmap.h>
#include <Message.h>
#include <MimeType.h>
#include <TypeConstants.h>

#include "MimeDatabase.h"
#include "filetypes/OggIcons.h"
#include "filetypes/OggMimetype.h"
#include "common/FreshSettings.h"

namespace {

// Checks what CreateOggMimetype leaves in the file type database, depending on what was there
// before. Apart from the icon test, each case takes fresh settings, prepares a starting state,
// makes the call and reads the result back through BMimeType. A type that is absent, unreadable or
// without the Audio:Artist column is registered in full; one that has the column is left as it
// stands, whatever else it holds. When nothing can be written, the type must still be known to the
// running program. The icon test looks only at the pixel tables.
struct Column
{
	const char* name;
	const char* publicName;
	int32 type;
	bool editable;
	int32 width;
};

// The order counts: entry i is compared with value i of each attr: field, so a column that moves
// fails just as a missing one does.
const Column kExpected[] = {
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

std::string
icon_of(const char* type, int32 size)
{
	// BRect edges are inclusive, so 32 pixels run from 0 to 31. B_CMAP8 uses one byte a pixel,
	// which makes 32 * 32 = 1024 bytes, or 256 for the small icon.
	BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	// The values of icon_size are the pixel sizes themselves, 32 for the large icon and 16 for the
	// mini one, so the size can be cast.
	if (BMimeType(type).GetIcon(&icon, (icon_size)size) != B_OK)
		return "(none)";
	// The length is passed because pixel bytes may be zero, which would otherwise end the string
	// early.
	return std::string((const char*)icon.Bits(), (size_t)icon.BitsLength());
}

// The getter is passed as a member pointer, so the long and the short description share this
// helper. A failed read becomes a text that no test expects by accident.
std::string
text_of(const char* type, status_t (BMimeType::*get)(char*) const)
{
	char text[B_MIME_TYPE_LENGTH];
	BMimeType mime(type);
	return (mime.*get)(text) == B_OK ? text : "(none)";
}

std::string
preferred_app_of(const char* type)
{
	char signature[B_MIME_TYPE_LENGTH];
	return BMimeType(type).GetPreferredApp(signature, B_OPEN) == B_OK ? signature : "(none)";
}

int32
column_count(const char* type)
{
	BMessage info;
	BMimeType(type).GetAttrInfo(&info);
	int32 count = 0;
	type_code code;
	// Each column has one attr:name value, so the number of values under that name is the number
	// of columns.
	info.GetInfo("attr:name", &code, &count);
	return count;
}

// Installs a type that differs from the Ogg registration in description, extension and columns and
// has no icon, so a test can tell whether it was rewritten. The ASSERT macros need a void
// function, and a failure here leaves only this function, not the calling test.
void
install_other(const char* firstColumn)
{
	BMimeType type("audio/x-vorbis");
	ASSERT_EQ(type.Install(), B_OK);
	BMessage info;
	info.AddString("attr:name", firstColumn);
	ASSERT_EQ(type.SetAttrInfo(&info), B_OK);
	ASSERT_EQ(type.SetShortDescription("Other"), B_OK);
	BMessage extensions;
	extensions.AddString("extensions", "oga");
	ASSERT_EQ(type.SetFileExtensions(&extensions), B_OK);
}

} // namespace

TEST(OggMimetype, FirstStartRegistersTheWholeType)
{
	FreshSettings settings;
	// Without this, a type left from elsewhere could satisfy the checks below with no registration
	// taking place.
	ASSERT_FALSE(BMimeType("audio/x-vorbis").IsInstalled());
	CreateOggMimetype();

	BMimeType type("audio/x-vorbis");
	EXPECT_TRUE(type.IsInstalled());
	EXPECT_EQ(icon_of("audio/x-vorbis", 32), std::string((const char*)kOggLargeIcon, 1024));
	EXPECT_EQ(icon_of("audio/x-vorbis", 16), std::string((const char*)kOggMiniIcon, 256));
	EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetLongDescription), "Ogg Vorbis Audio File");
	EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetShortDescription), "Ogg Vorbis File");
	EXPECT_EQ(preferred_app_of("audio/x-vorbis"), "application/x-vnd.orvell-soundplay");

	BMessage extensions;
	ASSERT_EQ(type.GetFileExtensions(&extensions), B_OK);
	const char* extension = nullptr;
	EXPECT_EQ(extensions.FindString("extensions", 0, &extension), B_OK);
	EXPECT_STREQ(extension, "ogg");
	// A second lookup has to fail, which shows that ogg is the only extension.
	EXPECT_NE(extensions.FindString("extensions", 1, &extension), B_OK);

	BMessage info;
	ASSERT_EQ(type.GetAttrInfo(&info), B_OK);
	EXPECT_EQ(column_count("audio/x-vorbis"), 10);
	// A column is spread over parallel fields: its name, type, width and flags all sit at the same
	// index i.
	for (int32 i = 0; i < 10; i++) {
		const Column& column = kExpected[i];
		const char* text = nullptr;
		int32 number = 0;
		bool flag = false;
		EXPECT_EQ(info.FindString("attr:name", i, &text), B_OK);
		EXPECT_STREQ(text, column.name);
		EXPECT_EQ(info.FindString("attr:public_name", i, &text), B_OK);
		EXPECT_STREQ(text, column.publicName);
		EXPECT_EQ(info.FindInt32("attr:type", i, &number), B_OK);
		EXPECT_EQ(number, column.type) << column.name;
		EXPECT_EQ(info.FindInt32("attr:width", i, &number), B_OK);
		EXPECT_EQ(number, column.width) << column.name;
		EXPECT_EQ(info.FindInt32("attr:alignment", i, &number), B_OK);
		EXPECT_EQ(number, 0);
		EXPECT_EQ(info.FindBool("attr:editable", i, &flag), B_OK);
		EXPECT_EQ(flag, column.editable) << column.name;
		EXPECT_EQ(info.FindBool("attr:public", i, &flag), B_OK);
		EXPECT_TRUE(flag);
		EXPECT_EQ(info.FindBool("attr:viewable", i, &flag), B_OK);
		EXPECT_TRUE(flag);
		EXPECT_EQ(info.FindBool("attr:extra", i, &flag), B_OK);
		EXPECT_FALSE(flag);
	}
}

// A settings folder that takes nothing (a full disk, a file in the database's place) still
// leaves the type known for the run, and Ogg files typed by their name.
TEST(OggMimetype, TheTypeIsKnownWhenTheDatabaseCannotBeWritten)
{
	for (bool wholeDatabase : {true, false}) {
		SCOPED_TRACE(wholeDatabase ? "a file for the database" : "a file for its audio types");
		FreshSettings settings;
		std::string database = settings.Database("");
		// Drops the last character to leave the path of the database itself, which can then be
		// created as a file or as a directory.
		database.pop_back();
		if (!wholeDatabase) {
			ASSERT_EQ(mkdir(database.c_str(), 0700), 0);
		}
		// A plain file where a directory is needed makes writing below it fail even for root, whom
		// permission bits would not stop. In the second round the database exists, and only its
		// audio part is blocked.
		std::string inTheWay = wholeDatabase ? database : settings.Database("audio");
		FILE* file = fopen(inTheWay.c_str(), "w");
		ASSERT_NE(file, nullptr);
		fclose(file);

		CreateOggMimetype();
		BMimeType type("audio/x-vorbis");
		EXPECT_TRUE(type.IsInstalled());
		EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetShortDescription), "Ogg Vorbis File");
		std::string found;
		// The lookup by extension is a separate route from the type's own fields, so it is checked
		// as well.
		EXPECT_EQ(BPrivate::MimeDatabase::Default().TypeForExtension("ogg", &found), B_OK);
		EXPECT_EQ(found, "audio/x-vorbis");
	}
}

TEST(OggMimetype, LaterStartsLeaveTheUsersChangesAlone)
{
	FreshSettings settings;
	CreateOggMimetype();
	BMimeType type("audio/x-vorbis");
	ASSERT_EQ(type.SetShortDescription("My Oggs"), B_OK);
	ASSERT_EQ(type.SetPreferredApp("application/x-vnd.my-player"), B_OK);
	// A null icon removes the stored one. The removal counts as a change by the user, so the
	// second call must not bring the icon back.
	ASSERT_EQ(type.SetIcon(nullptr, B_LARGE_ICON), B_OK);

	CreateOggMimetype();
	EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetShortDescription), "My Oggs");
	EXPECT_EQ(preferred_app_of("audio/x-vorbis"), "application/x-vnd.my-player");
	EXPECT_EQ(icon_of("audio/x-vorbis", 32), "(none)");
	EXPECT_EQ(column_count("audio/x-vorbis"), 10);
}

TEST(OggMimetype, ForeignTypeWithoutTheArtistColumnIsRegisteredAfresh)
{
	FreshSettings settings;
	// This column is not Audio:Artist, so the type is treated as foreign and replaced.
	install_other("Media:Length");
	CreateOggMimetype();
	EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetShortDescription), "Ogg Vorbis File");
	EXPECT_EQ(column_count("audio/x-vorbis"), 10);
	BMessage extensions;
	BMimeType("audio/x-vorbis").GetFileExtensions(&extensions);
	const char* extension = nullptr;
	extensions.FindString("extensions", 0, &extension);
	EXPECT_STREQ(extension, "ogg");
	// The earlier oga entry must be gone: the extensions are replaced, not added to.
	EXPECT_NE(extensions.FindString("extensions", 1, &extension), B_OK);
}

TEST(OggMimetype, TypeDeclaringOnlyTheArtistIsLeftUnchanged)
{
	FreshSettings settings;
	install_other("Audio:Artist");
	CreateOggMimetype();
	// The artist column alone decides. The other nine are not filled in, and the description and
	// the missing icon stay as they were.
	EXPECT_EQ(column_count("audio/x-vorbis"), 1);
	EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetShortDescription), "Other");
	EXPECT_EQ(icon_of("audio/x-vorbis", 16), "(none)");
}

TEST(OggMimetype, CorruptRegistrationIsReplaced)
{
	FreshSettings settings;
	CreateOggMimetype();
	// Overwrites the stored type with text that cannot be read as a registration, so the call
	// below has to write it again.
	FILE* file = fopen(settings.Database("audio/x-vorbis").c_str(), "wb");
	fputs("garbage", file);
	fclose(file);
	CreateOggMimetype();
	EXPECT_EQ(column_count("audio/x-vorbis"), 10);
	EXPECT_EQ(text_of("audio/x-vorbis", &BMimeType::GetLongDescription), "Ogg Vorbis Audio File");
}

TEST(OggMimetype, IconsAreNotesOutlinedInBlackOnTransparent)
{
	struct Picture
	{
		const uint8* bits;
		int32 size;
	} pictures[] = {{kOggLargeIcon, 32}, {kOggMiniIcon, 16}};
	for (const Picture& picture : pictures) {
		int32 size = picture.size;
		// Points outside the picture count as transparent, so a drawn pixel on the border is an
		// edge too and must be black. Inside, the rows follow one another without padding: in the
		// large icon, x 3, y 2 is byte 2 * 32 + 3 = 67.
		auto at = [&](int32 x, int32 y) -> int {
			if (x < 0 || y < 0 || x >= size || y >= size)
				return B_TRANSPARENT_MAGIC_CMAP8;
			return picture.bits[y * size + x];
		};
		int drawn = 0;
		for (int32 y = 0; y < size; y++) {
			for (int32 x = 0; x < size; x++) {
				if (at(x, y) == B_TRANSPARENT_MAGIC_CMAP8)
					continue;
				drawn++;
				// Only the four direct neighbours count; a pixel that touches transparency just at
				// a corner may have any colour.
				bool edge = at(x - 1, y) == B_TRANSPARENT_MAGIC_CMAP8 ||
				            at(x + 1, y) == B_TRANSPARENT_MAGIC_CMAP8 ||
				            at(x, y - 1) == B_TRANSPARENT_MAGIC_CMAP8 ||
				            at(x, y + 1) == B_TRANSPARENT_MAGIC_CMAP8;
				if (edge) {
					// Index 0 is black in the system palette that B_CMAP8 pixels refer to.
					EXPECT_EQ(at(x, y), 0) << size << ": " << x << "," << y;
				}
			}
		}
		EXPECT_EQ(at(0, 0), B_TRANSPARENT_MAGIC_CMAP8);
		// An empty picture would pass the outline check without testing a pixel, and a filled one
		// would be no note. The large icon must have 205 to 818 drawn pixels (1024 / 5 = 204, 4096
		// / 5 = 819), the small one 52 to 203.
		EXPECT_GT(drawn, size * size / 5) << size;
		EXPECT_LT(drawn, size * size * 4 / 5) << size;
	}
}
