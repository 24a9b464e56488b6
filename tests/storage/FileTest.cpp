// The open modes of BFile and its stream.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Entry.h>
#include <File.h>
#include <MimeType.h>
#include <NodeInfo.h>

#include "common/FinishesWithin.h"
#include "common/FreshSettings.h"
#include "common/TempDir.h"

namespace {

// A missing file gives -1, so it is not mistaken for an empty one.
off_t
file_size(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace

TEST(File, OpenModesSetReadableAndWritable)
{
	TempDir dir;
	std::string path = dir.File("f");
	{
		// The block ends the object's life, which closes the file before it is opened again.
		BFile created(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(created.InitCheck(), B_OK);
		EXPECT_TRUE(created.IsReadable());
		EXPECT_TRUE(created.IsWritable());
		EXPECT_EQ(created.Write("hello", 5), 5);
	}
	BFile readOnly(path.c_str(), B_READ_ONLY);
	ASSERT_EQ(readOnly.InitCheck(), B_OK);
	EXPECT_TRUE(readOnly.IsReadable());
	EXPECT_FALSE(readOnly.IsWritable());
	EXPECT_LT(readOnly.Write("x", 1), 0);
	// The refused write left the five bytes of "hello" alone.
	EXPECT_EQ(file_size(path), 5);
}

// The journal knows a file by what its opening found: the node opened, whatever its name
// names since, and nothing kept from a file opened before it.
TEST(File, OpenStatIsOfTheNodeOpenedAndItsSizeThen)
{
	TempDir dir;
	std::string path = dir.File("f");
	std::string other = dir.File("g");
	{
		BFile first(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
		first.Write("01234", 5);
		BFile second(other.c_str(), B_READ_WRITE | B_CREATE_FILE);
		second.Write("0123456789", 10);
	}
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	BFile file(path.c_str(), B_READ_WRITE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
	EXPECT_EQ(file.WriteAt(5, "56", 2), 2);

	struct stat opened;
	struct stat now;
	ASSERT_EQ(file.GetOpenStat(&opened), B_OK);
	ASSERT_EQ(file.GetStat(&now), B_OK);
	EXPECT_EQ(opened.st_dev, before.st_dev);
	EXPECT_EQ(opened.st_ino, before.st_ino);
	EXPECT_EQ(opened.st_size, 5);
	EXPECT_EQ(now.st_size, 7);

	ASSERT_EQ(file.SetTo(path.c_str(), B_READ_ONLY), B_OK);
	ASSERT_EQ(file.GetOpenStat(&opened), B_OK);
	EXPECT_NE(opened.st_ino, before.st_ino);
	EXPECT_EQ(opened.st_size, 10);
}

TEST(File, EraseEmptiesAnExistingFile)
{
	TempDir dir;
	std::string path = dir.File("f");
	{
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
		file.Write("0123456789", 10);
	}
	ASSERT_EQ(file_size(path), 10);
	BFile erased(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(erased.InitCheck(), B_OK);
	// The file is emptied by the open itself, before anything is written.
	EXPECT_EQ(file_size(path), 0);
}

TEST(File, MissingFileIsNotOpenAndNeitherReadableNorWritable)
{
	TempDir dir;
	BFile file(dir.File("missing").c_str(), B_READ_WRITE);
	EXPECT_EQ(file.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(file.IsReadable());
	EXPECT_FALSE(file.IsWritable());
	char byte;
	EXPECT_LT(file.Read(&byte, 1), 0);
	// B_READ_WRITE without B_CREATE_FILE must not make the file.
	EXPECT_EQ(access(dir.File("missing").c_str(), F_OK), -1);
}

// Only a file opened for reading alone is reached through a link; an open for writing,
// creating or erasing refuses it and leaves the link's target as it was.
TEST(File, OpenForWritingRefusesALink)
{
	TempDir dir;
	std::string target = dir.File("target");
	std::string link = dir.File("link");
	std::string dangling = dir.File("dangling");
	{
		BFile file(target.c_str(), B_READ_WRITE | B_CREATE_FILE);
		file.Write("keep", 4);
	}
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dangling.c_str()), 0);

	EXPECT_EQ(BFile(link.c_str(), B_READ_ONLY).InitCheck(), B_OK);
	for (uint32 mode : {(uint32)B_READ_WRITE, (uint32)B_WRITE_ONLY,
	                    (uint32)(B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE)}) {
		SCOPED_TRACE(mode);
		BFile file(link.c_str(), mode);
		EXPECT_NE(file.InitCheck(), B_OK);
		EXPECT_FALSE(file.IsWritable());
		EXPECT_NE(BFile(dangling.c_str(), mode | B_CREATE_FILE).InitCheck(), B_OK);
	}
	EXPECT_EQ(file_size(target), 4);
	EXPECT_EQ(access(dir.File("nowhere").c_str(), F_OK), -1) << "no file made through a link";
}

// A batch reads a file before it decides to write it: opened again for the write, it is the
// node that was read, even once another file took its name, and never one reached by a link.
TEST(File, OpenedAgainIsTheNodeReadWhereverItsNameWent)
{
	TempDir dir;
	std::string path = dir.File("f");
	std::string moved = dir.File("moved");
	{
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
		file.Write("01234", 5);
	}
	BFile read(path.c_str(), B_READ_ONLY | B_NO_FOLLOW);
	ASSERT_EQ(read.InitCheck(), B_OK);
	ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
	BFile(path.c_str(), B_READ_WRITE | B_CREATE_FILE).Write("other", 5);

	BFile write;
	ASSERT_EQ(write.SetTo(&read, B_READ_WRITE), B_OK);
	EXPECT_TRUE(write.IsWritable());
	EXPECT_EQ(write.WriteAt(5, "56", 2), 2);
	struct stat kept;
	struct stat now;
	ASSERT_EQ(write.GetOpenStat(&kept), B_OK);
	ASSERT_EQ(stat(moved.c_str(), &now), 0);
	EXPECT_EQ(kept.st_ino, now.st_ino);
	EXPECT_EQ(kept.st_size, 5) << "the stat of the first opening";
	EXPECT_EQ(file_size(moved), 7);
	EXPECT_EQ(file_size(path), 5);
}

TEST(File, OpenedAgainForWritingRefusesWhatALinkOrTheModeWouldRefuse)
{
	TempDir dir;
	std::string target = dir.File("target");
	std::string link = dir.File("link");
	{
		BFile file(target.c_str(), B_READ_WRITE | B_CREATE_FILE);
		file.Write("keep", 4);
	}
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

	BFile followed(link.c_str(), B_READ_ONLY);
	ASSERT_EQ(followed.InitCheck(), B_OK);
	BFile again;
	EXPECT_EQ(again.SetTo(&followed, B_READ_WRITE), B_NOT_ALLOWED);
	EXPECT_FALSE(again.IsWritable());
	EXPECT_EQ(again.SetTo(&followed, B_READ_ONLY), B_OK) << "reading may follow the link";
	EXPECT_NE(BFile(link.c_str(), B_READ_ONLY | B_NO_FOLLOW).InitCheck(), B_OK);

	BFile notOpen;
	EXPECT_EQ(again.SetTo(&notOpen, B_READ_ONLY), B_BAD_VALUE);

	// The node's permissions still hold, as for an open by name.
	ASSERT_EQ(chmod(target.c_str(), 0444), 0);
	BFile unlinked(target.c_str(), B_READ_ONLY | B_NO_FOLLOW);
	ASSERT_EQ(unlinked.InitCheck(), B_OK);
	if (geteuid() != 0) {
		EXPECT_NE(again.SetTo(&unlinked, B_READ_WRITE), B_OK);
	}
	EXPECT_EQ(file_size(target), 4);
}

TEST(File, FolderIsRefused)
{
	TempDir dir;
	BFile file(dir.Path(), B_READ_ONLY);
	EXPECT_EQ(file.InitCheck(), B_IS_A_DIRECTORY);
}

// A listed file swapped for a FIFO is refused by every open, by its ref as by its path, and
// none of them waits for the FIFO's other end.
TEST(File, FileSwappedForAFifoIsRefusedWithoutBlocking)
{
	TempDir dir;
	std::string path = dir.File("song.mp3");
	{
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	}
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	ASSERT_EQ(unlink(path.c_str()), 0);
	ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);

	for (uint32 mode : {(uint32)B_READ_ONLY, (uint32)B_WRITE_ONLY, (uint32)B_READ_WRITE}) {
		SCOPED_TRACE(mode);
		status_t byRef = B_OK;
		status_t byPath = B_OK;
		ASSERT_TRUE(finishes_within(10, [&] {
			byRef = BFile(&ref, mode).InitCheck();
			byPath = BFile(path.c_str(), mode).InitCheck();
		}));
		EXPECT_EQ(byRef, B_BAD_TYPE);
		EXPECT_EQ(byPath, B_BAD_TYPE);
	}
}

// The open file's type is looked up from what it holds now, not from when it was opened.
TEST(File, ContentWrittenAfterTheOpenIsWhatATypeLookupSniffs)
{
	FreshSettings settings;
	ASSERT_EQ(BMimeType("text/plain").Install(), B_OK);
	TempDir dir;
	BFile file(dir.File("words").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	char type[B_MIME_TYPE_LENGTH] = "";
	EXPECT_EQ(BNodeInfo(&file).GetType(type), B_ENTRY_NOT_FOUND) << "an empty file has no type";
	const char kText[] = "just some words written after the open\n";
	ASSERT_EQ(file.Write(kText, sizeof(kText) - 1), (ssize_t)sizeof(kText) - 1);
	ASSERT_EQ(BNodeInfo(&file).GetType(type), B_OK);
	EXPECT_STREQ(type, "text/plain");
}

TEST(File, PositionIOReadsWritesAndSeeks)
{
	TempDir dir;
	BFile file(dir.File("f").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.Write("abcdef", 6), 6);
	EXPECT_EQ(file.Position(), 6);
	// Two bytes are replaced from offset 1, so "abcdef" becomes "aXYdef" and the length stays 6.
	EXPECT_EQ(file.WriteAt(1, "XY", 2), 2);
	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	// Seven zeroed bytes for a read of six, so the text is terminated when it is compared.
	char buffer[7] = {};
	EXPECT_EQ(file.Read(buffer, 6), 6);
	EXPECT_STREQ(buffer, "aXYdef");
	off_t size = 0;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 6);
	EXPECT_EQ(file.SetSize(2), B_OK);
	// Six bytes are asked for, but the file was cut to two: a short read gives the count it got
	// and is no error.
	EXPECT_EQ(file.ReadAt(0, buffer, 6), 2);
}
