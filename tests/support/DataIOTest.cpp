/*
 * Checks how the two in-memory streams treat their ends: BMallocIO grows to fit a write, while
 * BMemoryIO stays inside the caller's buffer and refuses to write to const data.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <DataIO.h>

TEST(DataIO, MallocIOGrowsAndReadsBack)
{
	BMallocIO io;
	ASSERT_EQ(io.Write("hello", 5), 5);
	// Writing at 10 after 5 bytes grows the buffer to 11, fills the gap with zeros and leaves the
	// position at 5.
	ASSERT_EQ(io.WriteAt(10, "x", 1), 1);
	EXPECT_EQ(io.BufferLength(), 11u);
	off_t size;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 11);
	EXPECT_EQ(io.Position(), 5);

	char buffer[16] = {};
	io.Seek(0, SEEK_SET);
	ASSERT_EQ(io.Read(buffer, sizeof(buffer)), 11);
	EXPECT_EQ(memcmp(buffer, "hello\0\0\0\0\0x", 11), 0);
	EXPECT_EQ(io.Read(buffer, 1), 0);
	EXPECT_LT(io.Seek(-1, SEEK_SET), 0);
}

TEST(DataIO, MemoryIONeverWritesPastItsBufferOrIntoConstData)
{
	char data[4] = {'a', 'b', 'c', 'd'};
	BMemoryIO io(data, sizeof(data));
	io.Seek(2, SEEK_SET);
	EXPECT_EQ(io.Write("xyz", 3), 2);
	EXPECT_EQ(memcmp(data, "abxy", 4), 0);

	const char fixed[2] = {'q', 'r'};
	BMemoryIO readOnly(fixed, sizeof(fixed));
	EXPECT_EQ(readOnly.Write("z", 1), B_NOT_ALLOWED);
	char out[4];
	EXPECT_EQ(readOnly.ReadAt(1, out, 4), 1);
	EXPECT_EQ(out[0], 'r');
}
