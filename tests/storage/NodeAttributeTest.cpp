// Typed attributes on real files: the layout other tools see, round trips, replacement,
// listing, and every malformed or refused case failing without touching the file.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include <DebugCapture.h>
#include <File.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include "common/TempDir.h"

namespace {

// The file is closed before its path is returned, so no other handle is open on it when a test
// starts. The four bytes of content are filler: the tests here look at attributes.
std::string
make_file(const TempDir& dir, const char* name)
{
	std::string path = dir.File(name);
	FILE* file = fopen(path.c_str(), "w");
	fputs("data", file);
	fclose(file);
	return path;
}

// Runs the command through the shell and gathers its standard output in pieces of at most 255
// characters. The exit status is dropped and a failed popen() gives an empty string, so a caller
// has to judge by the text alone.
std::string
run(const std::string& command)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	char buffer[256];
	while (pipe != nullptr && fgets(buffer, sizeof(buffer), pipe) != nullptr)
		output += buffer;
	if (pipe != nullptr)
		pclose(pipe);
	return output;
}

} // namespace

TEST(NodeAttribute, GetfattrShowsTypeCodeThenData)
{
	TempDir dir;
	std::string path = make_file(dir, "song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	// The length 4 is three letters and the terminating NUL. The result counts data bytes only,
	// without the four bytes of type code stored in front of them.
	ASSERT_EQ(file.WriteAttr("Audio:Artist", B_STRING_TYPE, 0, "Abc", 4), 4);
	int32 year = 1999;
	ASSERT_EQ(file.WriteAttr("Audio:Year", B_INT32_TYPE, 0, &year, 4), 4);

	// Reads the attribute from outside the classes under test, so a layout error that writing and
	// reading share would still show. If getfattr is not installed, the dump is empty and both
	// searches fail.
	std::string dump = run("getfattr -d -e hex '" + path + "' 2>/dev/null");
	// 'CSTR' and 'LONG' in host (little-endian) order, then the data.
	EXPECT_NE(dump.find("user.haiku.Audio:Artist=0x5254534341626300"), std::string::npos) << dump;
	// 1999 is 0x7cf, which gives the data bytes cf 07 00 00 in little-endian order.
	EXPECT_NE(dump.find("user.haiku.Audio:Year=0x474e4f4ccf070000"), std::string::npos) << dump;
}

TEST(NodeAttribute, WriteReplacesTypeAndContent)
{
	TempDir dir;
	BNode node(make_file(dir, "a").c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	// The first value is longer than its successor on purpose: 14 characters and the NUL make 15
	// bytes, so any tail left by the second write would show in the size.
	ASSERT_EQ(node.WriteAttr("Audio:Year", B_STRING_TYPE, 0, "2001 long text", 15), 15);
	int32 year = 7;
	ASSERT_EQ(node.WriteAttr("Audio:Year", B_INT32_TYPE, 0, &year, 4), 4);

	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("Audio:Year", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_INT32_TYPE);
	// The size leaves out the type code: 4 for the int32, where 8 would mean that the header was
	// counted.
	EXPECT_EQ(info.size, 4);
	int32 read = 0;
	EXPECT_EQ(node.ReadAttr("Audio:Year", B_INT32_TYPE, 0, &read, sizeof(read)), 4);
	EXPECT_EQ(read, 7);
}

TEST(NodeAttribute, ZeroLengthWriteKeepsOnlyTheType)
{
	TempDir dir;
	BNode node(make_file(dir, "a").c_str());
	ASSERT_EQ(node.WriteAttr("Audio:Title", B_STRING_TYPE, 0, "x", 2), 2);
	// A null buffer is accepted here because the length is zero; with a length above zero it is
	// refused, as RefusedArgumentsChangeNothing shows.
	ASSERT_EQ(node.WriteAttr("Audio:Title", B_INT32_TYPE, 0, nullptr, 0), 0);
	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("Audio:Title", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_INT32_TYPE);
	EXPECT_EQ(info.size, 0);
	char buffer[8];
	// Zero means that the attribute exists and is empty. An absent one would give
	// B_ENTRY_NOT_FOUND instead.
	EXPECT_EQ(node.ReadAttr("Audio:Title", B_INT32_TYPE, 0, buffer, sizeof(buffer)), 0);
}

// Values from empty to far past any first guess of their size come back whole.
TEST(NodeAttribute, ValuesOfEveryLengthReadBackWhole)
{
	TempDir dir;
	BNode node(make_file(dir, "file").c_str());
	// With the four-byte type code, 251, 252 and 253 become 255, 256 and 257 stored bytes, one on
	// each side of 256 and one exactly on it. The name stays the same, so each round also replaces
	// the value of the round before, and zero is the case of a type without data.
	for (size_t length : {0, 1, 251, 252, 253, 2000}) {
		std::string value(length, 'v');
		// The letters run from a to z and start again at index 26, so a shifted or partly filled
		// result differs from the original, which a run of equal letters would hide.
		for (size_t i = 0; i < length; i++)
			value[i] = (char)('a' + i % 26);
		ASSERT_EQ(node.WriteAttr("Long", B_RAW_TYPE, 0, value.data(), length), (ssize_t)length);
		attr_info info;
		ASSERT_EQ(node.GetAttrInfo("Long", &info), B_OK) << length;
		EXPECT_EQ(info.type, B_RAW_TYPE);
		EXPECT_EQ(info.size, (off_t)length);
		// Eight spare bytes make the buffer larger than the value, so the result has to be the
		// stored length and not the size asked for.
		std::string read(length + 8, '\0');
		EXPECT_EQ(node.ReadAttr("Long", B_RAW_TYPE, 0, read.data(), read.size()), (ssize_t)length);
		read.resize(length);
		EXPECT_EQ(read, value) << length;
	}
}

// Offsets count from the start of the data, after the type code. A write at an offset above zero
// keeps what lies before it, unlike a write at zero, which replaces the whole value.
TEST(NodeAttribute, OffsetsReadAndExtendThePart)
{
	TempDir dir;
	BNode node(make_file(dir, "a").c_str());
	ASSERT_EQ(node.WriteAttr("raw", B_RAW_TYPE, 0, "abcdef", 6), 6);
	// Keeps "abcd", overwrites "ef" and adds one byte: 4 + 3 makes a value of 7 bytes. The result
	// is the 3 bytes written, not the new size.
	ASSERT_EQ(node.WriteAttr("raw", B_RAW_TYPE, 4, "XYZ", 3), 3);
	char buffer[16] = {};
	EXPECT_EQ(node.ReadAttr("raw", B_RAW_TYPE, 0, buffer, sizeof(buffer)), 7);
	EXPECT_STREQ(buffer, "abcdXYZ");
	// Cleared so that the single byte read next is followed by a NUL and can be compared as a
	// string.
	memset(buffer, 0, sizeof(buffer));
	EXPECT_EQ(node.ReadAttr("raw", B_RAW_TYPE, 5, buffer, 1), 1);
	EXPECT_STREQ(buffer, "Y");
	// Reading past the end of the 7 bytes is no error; it gives zero bytes.
	EXPECT_EQ(node.ReadAttr("raw", B_RAW_TYPE, 100, buffer, 1), 0);
}

// In the stored name a slash becomes a percent sign and a backslash, and a percent sign is
// doubled, so the two cannot be confused when the listing turns them back.
TEST(NodeAttribute, NamesWithSlashAndPercentAreEscaped)
{
	TempDir dir;
	std::string path = make_file(dir, "a");
	BNode node(path.c_str());
	ASSERT_EQ(node.WriteAttr("a/b%c", B_STRING_TYPE, 0, "v", 2), 2);
	char raw[16];
	// Six bytes are the type code and the two bytes of "v" with its NUL. Finding them under this
	// exact name proves the escaping.
	EXPECT_EQ(getxattr(path.c_str(), "user.haiku.a%\\b%%c", raw, sizeof(raw)), 6);
	char name[B_ATTR_NAME_LENGTH];
	ASSERT_EQ(node.GetNextAttrName(name), B_OK);
	EXPECT_STREQ(name, "a/b%c");
}

TEST(NodeAttribute, ListsOnlyTypedAttributesThenEnds)
{
	TempDir dir;
	std::string path = make_file(dir, "a");
	// This name lacks the "user.haiku." prefix, so the listing has to pass over it.
	ASSERT_EQ(setxattr(path.c_str(), "user.mime_type", "audio/x-mpeg", 12, 0), 0);
	BNode node(path.c_str());
	ASSERT_EQ(node.WriteAttr("Audio:Album", B_STRING_TYPE, 0, "x", 2), 2);
	ASSERT_EQ(node.WriteAttr("Audio:Genre", B_STRING_TYPE, 0, "y", 2), 2);

	std::string names;
	char name[B_ATTR_NAME_LENGTH];
	// The loop stops at any result other than B_OK, so the check after it makes sure that the end
	// was reached and not some other error. The order of names is left to the file system, which
	// is why both orders are accepted.
	while (node.GetNextAttrName(name) == B_OK)
		names += std::string(name) + ";";
	EXPECT_TRUE(names == "Audio:Album;Audio:Genre;" || names == "Audio:Genre;Audio:Album;")
	    << names;
	EXPECT_EQ(node.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
	// Without the rewind the node would stay at the end of its listing.
	ASSERT_EQ(node.RewindAttrs(), B_OK);
	EXPECT_EQ(node.GetNextAttrName(name), B_OK);
}

TEST(NodeAttribute, RemoveMakesItAbsent)
{
	TempDir dir;
	BNode node(make_file(dir, "a").c_str());
	ASSERT_EQ(node.WriteAttr("Audio:Album", B_STRING_TYPE, 0, "x", 2), 2);
	EXPECT_EQ(node.RemoveAttr("Audio:Album"), B_OK);
	attr_info info;
	EXPECT_EQ(node.GetAttrInfo("Audio:Album", &info), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.RemoveAttr("Audio:Album"), B_ENTRY_NOT_FOUND);
}

TEST(NodeAttribute, ShorterThanItsTypeHeaderIsBadData)
{
	TempDir dir;
	std::string path = make_file(dir, "a");
	// Written with setxattr() because WriteAttr() puts a four-byte type code in front of the data
	// and so could not leave a value of two bytes.
	ASSERT_EQ(setxattr(path.c_str(), "user.haiku.Audio:Track", "ab", 2, 0), 0);
	BNode node(path.c_str());
	// Has to exist before the calls whose debug message it is asked about.
	BPrivate::DebugCapture capture;
	attr_info info;
	EXPECT_EQ(node.GetAttrInfo("Audio:Track", &info), B_BAD_DATA);
	char buffer[8];
	EXPECT_EQ(node.ReadAttr("Audio:Track", B_INT32_TYPE, 0, buffer, sizeof(buffer)), B_BAD_DATA);
	EXPECT_TRUE(capture.Contains("shorter than its type"));
	char raw[8];
	// The damaged value is reported but neither repaired nor removed: its two bytes are still
	// there.
	EXPECT_EQ(getxattr(path.c_str(), "user.haiku.Audio:Track", raw, sizeof(raw)), 2);
}

TEST(NodeAttribute, RefusedArgumentsChangeNothing)
{
	TempDir dir;
	std::string path = make_file(dir, "a");
	BNode node(path.c_str());
	EXPECT_EQ(node.WriteAttr(nullptr, B_STRING_TYPE, 0, "x", 2), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr("", B_STRING_TYPE, 0, "x", 2), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr("n", B_STRING_TYPE, -1, "x", 2), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr("n", B_STRING_TYPE, 0, nullptr, 2), B_BAD_VALUE);
	// Past what the kernel keeps: refused before any buffer of that size is built.
	EXPECT_EQ(node.WriteAttr("n", B_RAW_TYPE, 1LL << 40, "x", 1), B_BAD_VALUE);
	// Adding the length to this offset would overflow a signed 64-bit number, so the range check
	// must not depend on that sum.
	EXPECT_EQ(node.WriteAttr("n", B_RAW_TYPE, INT64_MAX, "x", 1), B_BAD_VALUE);
	// Offset 65536 and one byte make 65537, just over the 65536 bytes Linux allows for a value,
	// even before the type code is added.
	EXPECT_EQ(node.WriteAttr("n", B_RAW_TYPE, 65536, "x", 1), B_BAD_VALUE);
	// With no buffer, listxattr() returns the space the names would need, so zero means that none
	// of the refused writes left an attribute.
	EXPECT_EQ(listxattr(path.c_str(), nullptr, 0), 0);
}

TEST(NodeAttribute, UnopenedNodeFailsEverywhere)
{
	BNode node("/nonexistent/quorvane/file");
	EXPECT_EQ(node.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(node.IsFile());
	EXPECT_FALSE(node.IsDirectory());
	EXPECT_FALSE(node.IsSymLink());
	attr_info info;
	EXPECT_NE(node.GetAttrInfo("x", &info), B_OK);
	// Errors are negative, which keeps them apart from byte counts in the same return value.
	EXPECT_LT(node.WriteAttr("x", B_STRING_TYPE, 0, "x", 2), 0);
	char buffer[4];
	EXPECT_LT(node.ReadAttr("x", B_STRING_TYPE, 0, buffer, 4), 0);
}

TEST(NodeAttribute, FileSystemWithoutUserAttributesIsAnError)
{
	// /proc keeps no user attributes.
	BNode node("/proc/self/status");
	// Opening succeeds; it is the attribute calls that have to report the failure.
	ASSERT_EQ(node.InitCheck(), B_OK);
	BPrivate::DebugCapture capture;
	EXPECT_LT(node.WriteAttr("Audio:Artist", B_STRING_TYPE, 0, "x", 2), 0);
	attr_info info;
	EXPECT_NE(node.GetAttrInfo("Audio:Artist", &info), B_OK);
}

// The node stands for the link itself, not for what it points to. The result of the write is not
// checked, since only the state of the target matters here.
TEST(NodeAttribute, LinksAreNotFollowed)
{
	TempDir dir;
	std::string target = make_file(dir, "target");
	std::string link = dir.File("link");
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	BNode node(link.c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	EXPECT_TRUE(node.IsSymLink());
	EXPECT_FALSE(node.IsFile());
	// Linux keeps no user attributes on links; the target must stay untouched.
	node.WriteAttr("Audio:Artist", B_STRING_TYPE, 0, "x", 2);
	EXPECT_EQ(listxattr(target.c_str(), nullptr, 0), 0);
}

// A plain open of a FIFO for reading waits for a writer, and none ever comes here, so a blocking
// open would hang the test. BNode accepts the FIFO, while BFile has to report an error.
TEST(NodeAttribute, FifoOpensWithoutBlocking)
{
	TempDir dir;
	std::string fifo = dir.File("fifo");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
	BNode node(fifo.c_str());
	EXPECT_EQ(node.InitCheck(), B_OK);
	EXPECT_FALSE(node.IsFile());
	BFile file(fifo.c_str(), B_READ_ONLY);
	EXPECT_NE(file.InitCheck(), B_OK);
}

// The value that GetAttrInfo() fetched serves only the read of that attribute that comes
// next: a change through the node in between, or any later read, sees the file.
TEST(NodeAttribute, ReadAfterInfoSeesEveryChangeBetween)
{
	// What happens between GetAttrInfo() and the read that is checked.
	enum between
	{
		kNothing,
		kWrite,
		kRemove,
		kOutsideChangeThenSecondRead
	};
	const struct
	{
		// The expected result and text of that read. After a removal the buffer stays zeroed,
		// hence the empty text.
		between change;
		ssize_t result;
		const char* text;
	} cases[] = {{kNothing, 4, "old"},
	             {kWrite, 4, "new"},
	             {kRemove, B_ENTRY_NOT_FOUND, ""},
	             {kOutsideChangeThenSecondRead, 4, "out"}};
	for (const auto& c : cases) {
		TempDir dir;
		std::string path = make_file(dir, "a");
		// A new folder and node for each case, so nothing remembered from one case can reach the
		// next.
		BNode node(path.c_str());
		ASSERT_EQ(node.WriteAttr("Audio:Title", B_STRING_TYPE, 0, "old", 4), 4);
		ASSERT_EQ(node.WriteAttr("Audio:Album", B_STRING_TYPE, 0, "alb", 4), 4);
		attr_info info;
		ASSERT_EQ(node.GetAttrInfo("Audio:Title", &info), B_OK);
		char text[8] = {};
		if (c.change == kWrite) {
			ASSERT_EQ(node.WriteAttr("Audio:Title", B_STRING_TYPE, 0, "new", 4), 4);
		}
		if (c.change == kRemove) {
			ASSERT_EQ(node.RemoveAttr("Audio:Title"), B_OK);
		}
		if (c.change == kOutsideChangeThenSecondRead) {
			// This read uses up the value fetched by GetAttrInfo(), so the next one has to go to
			// the file.
			ASSERT_EQ(node.ReadAttr("Audio:Title", B_STRING_TYPE, 0, text, sizeof(text)), 4);
			// A separate, temporary node makes the change, so the first node is not told of it.
			ASSERT_EQ(BNode(path.c_str()).WriteAttr("Audio:Title", B_STRING_TYPE, 0, "out", 4), 4);
		}
		// Wipes "old" from the earlier read; otherwise a read that fills nothing could pass for a
		// stale value.
		memset(text, 0, sizeof(text));
		EXPECT_EQ(node.ReadAttr("Audio:Title", B_STRING_TYPE, 0, text, sizeof(text)), c.result)
		    << c.change;
		EXPECT_STREQ(text, c.text) << c.change;
		// Another attribute read after the info is its own.
		ASSERT_EQ(node.GetAttrInfo("Audio:Title", &info),
		          c.change == kRemove ? B_ENTRY_NOT_FOUND : B_OK);
		// The info call just before was about the title, so a value kept without regard to its
		// name would come back here as the album.
		memset(text, 0, sizeof(text));
		EXPECT_EQ(node.ReadAttr("Audio:Album", B_STRING_TYPE, 0, text, sizeof(text)), 4);
		EXPECT_STREQ(text, "alb");
	}
}

// After a listing, what it lacks is not asked for; but once the node itself has written
// or removed an attribute, or been rewound, every read goes to the file again.
TEST(NodeAttribute, ReadsAfterAListingSeeChangesOnceTheNodeChangedOrRewound)
{
	enum change
	{
		kOwnWrite,
		kOwnRemoveThenOutsideWrite,
		kOutsideWriteThenRewind
	};
	const struct
	{
		change made;
		const char* title;
	} cases[] = {
	    {kOwnWrite, "new"}, {kOwnRemoveThenOutsideWrite, "out"}, {kOutsideWriteThenRewind, "out"}};
	for (const auto& c : cases) {
		TempDir dir;
		std::string path = make_file(dir, "a");
		BNode node(path.c_str());
		ASSERT_EQ(node.WriteAttr("Audio:Album", B_STRING_TYPE, 0, "alb", 4), 4);
		char name[B_ATTR_NAME_LENGTH];
		// Runs the listing to its end, after which the node can know that there is no Audio:Title.
		// The names themselves are not needed.
		while (node.GetNextAttrName(name) == B_OK) {
		}
		char text[8] = {};
		EXPECT_EQ(node.ReadAttr("Audio:Album", B_STRING_TYPE, 0, text, sizeof(text)), 4);
		if (c.made == kOwnWrite) {
			ASSERT_EQ(node.WriteAttr("Audio:Title", B_STRING_TYPE, 0, "new", 4), 4);
		} else {
			if (c.made == kOwnRemoveThenOutsideWrite) {
				// Removing a different attribute is enough: any change by the node ends its trust
				// in the listing, so the title written from outside is found.
				ASSERT_EQ(node.RemoveAttr("Audio:Album"), B_OK);
			}
			ASSERT_EQ(BNode(path.c_str()).WriteAttr("Audio:Title", B_STRING_TYPE, 0, "out", 4), 4);
			if (c.made == kOutsideWriteThenRewind) {
				// The rewind comes after the outside write, since it is what makes the node look
				// at the file again.
				ASSERT_EQ(node.RewindAttrs(), B_OK);
			}
		}
		memset(text, 0, sizeof(text));
		EXPECT_EQ(node.ReadAttr("Audio:Title", B_STRING_TYPE, 0, text, sizeof(text)), 4) << c.made;
		EXPECT_STREQ(text, c.title) << c.made;
		attr_info info;
		EXPECT_EQ(node.GetAttrInfo("Audio:Title", &info), B_OK) << c.made;
	}
}
