// Where a file's type comes from, first hit wins, and that looking never writes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include <DebugCapture.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <StorageDefs.h>
#include <TypeConstants.h>

#include "common/FreshSettings.h"

namespace {

// The start of an Ogg Vorbis stream: a page header and the identification packet.
std::string
ogg_vorbis_content()
{
	// "OggS" and 24 zero bytes make 28, the length of a page header with one segment entry, so the
	// identification packet starts at offset 28. The zeros after it are padding.
	std::string data = "OggS";
	data.append(24, '\0');
	data += "\x01vorbis";
	data.append(64, '\0');
	return data;
}

std::string
mp3_content()
{
	// The explicit length is needed because the ten-byte ID3 header contains NULs, and a plain C
	// string would end after the fourth byte.
	std::string data("ID3\x03\0\0\0\0\0\0", 10);
	data.append(64, '\0');
	return data;
}

// The state of a file before and after a lookup. The attributes are the names only, as listxattr()
// returns them; a changed value shows through the change time instead.
struct Snapshot
{
	std::string content;
	std::string attributes;
	struct timespec changed;
};

// Reading the content does not move the change time, so taking a snapshot does not disturb the
// next one. A failed listxattr() counts as having no names.
Snapshot
snapshot(const std::string& path)
{
	Snapshot result;
	FILE* file = fopen(path.c_str(), "rb");
	char buffer[256];
	size_t count;
	while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
		result.content.append(buffer, count);
	fclose(file);
	char names[1024];
	ssize_t length = listxattr(path.c_str(), names, sizeof(names));
	result.attributes.assign(names, length > 0 ? (size_t)length : 0);
	struct stat st;
	stat(path.c_str(), &st);
	result.changed = st.st_ctim;
	return result;
}

// A null attribute is not set on the file, and a null expected type means that the lookup has to
// end in B_ENTRY_NOT_FOUND. The name matters too, since its extension is one of the sources.
struct LookupCase
{
	const char* name;
	std::string content;
	const char* typedAttribute;
	const char* desktopType;
	const char* expected;
};

} // namespace

TEST(NodeInfo, TypeLookupOrder)
{
	FreshSettings settings;
	// The sources disagree on purpose, so the result tells which one won. In the first row the
	// content is Vorbis, the name says MP3 and the desktop says FLAC, yet the typed attribute's
	// WAV is returned; the second row drops that attribute and FLAC wins.
	LookupCase cases[] = {
	    {"typed.mp3", ogg_vorbis_content(), "audio/x-wav", "audio/x-flac", "audio/x-wav"},
	    {"desktop.mp3", ogg_vorbis_content(), nullptr, "audio/x-flac", "audio/x-flac"},
	    // Desktop names of installed types are given by the database's names.
	    {"typed-alias.ogg", ogg_vorbis_content(), "audio/mpeg", nullptr, "audio/x-mpeg"},
	    {"desktop-alias", mp3_content(), nullptr, "audio/flac", "audio/x-flac"},
	    // Types compare case-sensitively for the list: a name in other letters stays as it is.
	    {"desktop-alias.wav", mp3_content(), nullptr, "AUDIO/MPEG", "AUDIO/MPEG"},
	    {"typed-unknown", mp3_content(), "audio/x-unknown", nullptr, "audio/x-unknown"},
	    {"LOUD.MP3", ogg_vorbis_content(), nullptr, nullptr, "audio/x-mpeg"},
	    {"extension.AiFf", mp3_content(), nullptr, nullptr, "audio/x-aiff"},
	    {"content", mp3_content(), nullptr, nullptr, "audio/x-mpeg"},
	    // The desktop's globs speak before the content, and content only where they are silent.
	    {"song.mpga", ogg_vorbis_content(), nullptr, nullptr, "audio/x-mpeg"},
	    {"notes.txt", mp3_content(), nullptr, nullptr, nullptr},
	    {"unknown.xyz", mp3_content(), nullptr, nullptr, "audio/x-mpeg"},
	    {"nothing", "just some words", nullptr, nullptr, nullptr},
	    {".mp3", "just some words", nullptr, nullptr, nullptr},
	};
	TempDir dir;
	for (const LookupCase& test : cases) {
		std::string path = dir.File(test.name);
		FILE* file = fopen(path.c_str(), "wb");
		fwrite(test.content.data(), 1, test.content.size(), file);
		fclose(file);
		if (test.typedAttribute != nullptr) {
			// A node of its own sets the type, so the node tested below starts without anything
			// remembered from the write.
			BNode typed(path.c_str());
			BNodeInfo(&typed).SetType(test.typedAttribute);
		}
		if (test.desktopType != nullptr)
			setxattr(path.c_str(), "user.mime_type", test.desktopType, strlen(test.desktopType), 0);
		// Taken after the attributes are set, so any difference later comes from the lookup.
		Snapshot before = snapshot(path);

		BNode node(path.c_str());
		BNodeInfo info(&node);
		ASSERT_EQ(info.InitCheck(), B_OK) << test.name;
		char type[B_MIME_TYPE_LENGTH] = {};
		status_t status = info.GetType(type);
		if (test.expected == nullptr) {
			EXPECT_EQ(status, B_ENTRY_NOT_FOUND) << test.name;
		} else {
			EXPECT_EQ(status, B_OK) << test.name;
			EXPECT_STREQ(type, test.expected) << test.name;
		}
		Snapshot after = snapshot(path);
		EXPECT_EQ(after.content, before.content) << test.name;
		EXPECT_EQ(after.attributes, before.attributes) << test.name;
		EXPECT_EQ(after.changed.tv_nsec, before.changed.tv_nsec) << test.name;
	}
}

// A file whose size says nothing is there (as in /proc) is not read, though reading it
// would give text.
TEST(NodeInfo, OnlyFilesWithASizeAboveZeroAreSniffed)
{
	FreshSettings settings;
	ASSERT_EQ(BMimeType("text/plain").Install(), B_OK);
	TempDir dir;
	std::string path = dir.File("words");
	FILE* file = fopen(path.c_str(), "wb");
	fputs("just some words\n", file);
	fclose(file);
	for (const char* name : {"/proc/self/status", path.c_str()}) {
		BNode node(name);
		char type[B_MIME_TYPE_LENGTH] = {};
		status_t status = BNodeInfo(&node).GetType(type);
		// Compares pointers, not text. This works because the list holds the very pointer that
		// path.c_str() returns, and path does not change during the loop.
		if (name == path.c_str()) {
			EXPECT_EQ(status, B_OK);
			EXPECT_STREQ(type, "text/plain");
		} else {
			EXPECT_EQ(status, B_ENTRY_NOT_FOUND) << type;
		}
	}
}

TEST(NodeInfo, ContentMapsToTheDatabaseNameOnceTheTypeIsInstalled)
{
	FreshSettings settings;
	TempDir dir;
	std::string path = dir.File("stream");
	FILE* file = fopen(path.c_str(), "wb");
	std::string content = ogg_vorbis_content();
	fwrite(content.data(), 1, content.size(), file);
	fclose(file);

	BNode node(path.c_str());
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	// The name has no extension and no attribute is set, so only the content could give a type,
	// and audio/x-vorbis is not installed yet.
	EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
	ASSERT_EQ(BMimeType("audio/x-vorbis").Install(), B_OK);
	// The same node and info objects are asked again, so the earlier failure must not be
	// remembered.
	ASSERT_EQ(info.GetType(type), B_OK);
	EXPECT_STREQ(type, "audio/x-vorbis");
}

TEST(NodeInfo, SetTypeWritesTheTypedAttribute)
{
	FreshSettings settings;
	TempDir dir;
	std::string path = dir.File("plain");
	fclose(fopen(path.c_str(), "w"));
	BNode node(path.c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.SetType("audio/x-vorbis"), B_OK);
	char raw[64] = {};
	ssize_t length = getxattr(path.c_str(), "user.haiku.BEOS:TYPE", raw, sizeof(raw));
	// Four bytes of type code, then 14 characters and their NUL.
	ASSERT_EQ(length, 4 + 15);
	type_code code;
	// Copied out because a char array need not be aligned for a type_code.
	memcpy(&code, raw, 4);
	EXPECT_EQ(code, (type_code)B_MIME_STRING_TYPE);
	EXPECT_STREQ(raw + 4, "audio/x-vorbis");
	EXPECT_EQ(info.SetType("not a type"), B_BAD_VALUE);
	// A null type removes the attribute. The file is empty and its name has no extension, so no
	// other source can answer afterwards.
	ASSERT_EQ(info.SetType(nullptr), B_OK);
	char type[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
}

TEST(NodeInfo, FoldersAndUnopenedNodesHaveNoType)
{
	FreshSettings settings;
	TempDir dir;
	mkdir(dir.File("album.mp3").c_str(), 0755);
	// The extension would give a type for a file, but a folder does not get one from its name.
	BNode folder(dir.File("album.mp3").c_str());
	char type[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(BNodeInfo(&folder).GetType(type), B_ENTRY_NOT_FOUND);

	BNode missing(dir.File("missing.mp3").c_str());
	BNodeInfo info(&missing);
	EXPECT_NE(info.InitCheck(), B_OK);
	// The name ends in .mp3 here too, yet a node that could not be opened gets no type from it.
	EXPECT_NE(info.GetType(type), B_OK);
	EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
}
