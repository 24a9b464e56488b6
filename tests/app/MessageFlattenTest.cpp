/*
 * Checks the flattened form of a message, both through a memory buffer and through a stream. One
 * sample message with every field type used here is flattened, read back and compared value by
 * value. The other tests start from valid bytes, damage them at known offsets and expect
 * Unflatten() to fail, leaving the receiving message unchanged where that is checked. The patching
 * helper writes little-endian numbers, so the offsets and byte order here have to follow the
 * format.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <DataIO.h>
#include <Entry.h>
#include <Message.h>

namespace {

// Several names carry two values so that reading at index 1 is covered as well. Among them are
// values that are easy to lose, such as an empty string, data of zero length and data that starts
// with a zero byte. expect_every_type() checks for exactly these values, so the two functions must
// change together.
BMessage
every_type_message()
{
	BMessage message('full');
	int value = 0;
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -1600);
	message.AddInt32("int32", -320000);
	message.AddInt32("int32", 2147483647);
	message.AddInt64("int64", -6400000000LL);
	message.AddBool("bool", true);
	message.AddBool("bool", false);
	message.AddFloat("float", 1.5f);
	message.AddDouble("double", -2.25);
	message.AddString("string", "Audio:Artist");
	message.AddString("string", "");
	message.AddRect("rect", BRect(1, 2, 30, 40));
	message.AddPoint("point", BPoint(-5, 6.5f));
	// Only the address is stored. The variable is gone once this function returns, so the pointer
	// must not be followed later.
	message.AddPointer("pointer", &value);
	// The last argument says that the values are not of one fixed size, which lets four bytes and
	// zero bytes share a name.
	message.AddData("raw", B_RAW_TYPE, "\0\1\2\3", 4, false);
	message.AddData("raw", B_RAW_TYPE, "", 0, false);
	entry_ref ref(2049, 123456789, "Song - Title.mp3");
	message.AddRef("refs", &ref);
	BMessage inner('innr');
	inner.AddString("attr:name", "Audio:Genre");
	message.AddMessage("message", &inner);
	BPrivate::set_message_drop_point(&message, BPoint(10, 20));
	return message;
}

// The ASSERT macros return from the function they are in, so this helper has to be void, and a
// failure ends the helper but not the calling test.
void
expect_every_type(const BMessage& message)
{
	int8 int8Value;
	int16 int16Value;
	int32 int32Value;
	int64 int64Value;
	bool boolValue;
	float floatValue;
	double doubleValue;
	const char* string;
	BRect rect;
	BPoint point;
	void* pointer;
	const void* data;
	ssize_t size;

	EXPECT_EQ(message.what, (uint32)'full');
	ASSERT_EQ(message.FindInt8("int8", &int8Value), B_OK);
	EXPECT_EQ(int8Value, -8);
	ASSERT_EQ(message.FindInt16("int16", &int16Value), B_OK);
	EXPECT_EQ(int16Value, -1600);
	ASSERT_EQ(message.FindInt32("int32", 1, &int32Value), B_OK);
	EXPECT_EQ(int32Value, 2147483647);
	ASSERT_EQ(message.FindInt64("int64", &int64Value), B_OK);
	EXPECT_EQ(int64Value, -6400000000LL);
	ASSERT_EQ(message.FindBool("bool", 1, &boolValue), B_OK);
	EXPECT_FALSE(boolValue);
	ASSERT_EQ(message.FindFloat("float", &floatValue), B_OK);
	EXPECT_EQ(floatValue, 1.5f);
	ASSERT_EQ(message.FindDouble("double", &doubleValue), B_OK);
	EXPECT_EQ(doubleValue, -2.25);
	ASSERT_EQ(message.FindString("string", 1, &string), B_OK);
	EXPECT_STREQ(string, "");
	ASSERT_EQ(message.FindRect("rect", &rect), B_OK);
	EXPECT_EQ(rect, BRect(1, 2, 30, 40));
	ASSERT_EQ(message.FindPoint("point", &point), B_OK);
	EXPECT_EQ(point, BPoint(-5, 6.5f));
	ASSERT_EQ(message.FindPointer("pointer", &pointer), B_OK);
	// The address belonged to a local variable of the function that built the message, so there is
	// no value left to compare it with.
	EXPECT_NE(pointer, nullptr);
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, 0, &data, &size), B_OK);
	ASSERT_EQ(size, 4);
	EXPECT_EQ(memcmp(data, "\0\1\2\3", 4), 0);
	ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(size, 0);
	entry_ref ref;
	ASSERT_EQ(message.FindRef("refs", &ref), B_OK);
	EXPECT_EQ(ref, entry_ref(2049, 123456789, "Song - Title.mp3"));
	BMessage inner;
	ASSERT_EQ(message.FindMessage("message", &inner), B_OK);
	EXPECT_STREQ(inner.GetString("attr:name", ""), "Audio:Genre");
	EXPECT_TRUE(message.WasDropped());
	EXPECT_EQ(message.DropPoint(), BPoint(10, 20));
	// Counts names, not values, so the second values under int32, bool, string and raw add
	// nothing. The drop point is not a field and does not count either.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 14);
}

// Allocates exactly FlattenedSize() bytes, so it also checks that this size is enough for
// Flatten().
std::string
flattened(const BMessage& message)
{
	std::string flat(message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(flat.data(), flat.size()), B_OK);
	return flat;
}

// Overwrites four bytes with the lowest byte first, so 99 becomes 63 00 00 00 in hexadecimal. The
// offset is not checked, so offset + 4 must lie within the data.
void
put_uint32(std::string& flat, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		flat[offset + i] = (char)(value >> (8 * i));
}

} // namespace

TEST(MessageFlatten, EveryTypeSurvivesABufferRoundTrip)
{
	std::string flat = flattened(every_type_message());
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);
	expect_every_type(back);
}

TEST(MessageFlatten, EveryTypeSurvivesAStreamRoundTrip)
{
	BMallocIO stream;
	ssize_t size = 0;
	ASSERT_EQ(every_type_message().Flatten(&stream, &size), B_OK);
	// With one message written so far, the reported size has to be the length of the whole stream.
	EXPECT_EQ((size_t)size, stream.BufferLength());
	// A second message after the first: the stream read stops at the first one's end.
	BMessage second('next');
	second.Flatten(&stream);
	// Writing left the position at the end, so reading has to start over from the beginning.
	stream.Seek(0, SEEK_SET);

	BMessage back, next;
	ASSERT_EQ(back.Unflatten(&stream), B_OK);
	expect_every_type(back);
	ASSERT_EQ(next.Unflatten(&stream), B_OK);
	EXPECT_EQ(next.what, (uint32)'next');
}

TEST(MessageFlatten, StringWithANulInsideComesBackAsItWasAdded)
{
	BMessage message('nuls');
	ASSERT_EQ(message.AddData("text", B_STRING_TYPE, "ab\0cd", 5, false), B_OK);
	std::string flat = flattened(message);
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(back.FindData("text", B_STRING_TYPE, &data, &size), B_OK);
	// Five bytes were added without a final NUL and six come back, because a terminator is
	// appended to string data. The NUL in the middle is kept, but reading the value as a C string
	// stops there and gives "ab".
	EXPECT_EQ(std::string((const char*)data, size), std::string("ab\0cd\0", 6));
	EXPECT_STREQ(back.GetString("text", NULL), "ab");
}

TEST(MessageFlatten, BufferTooSmallIsRefused)
{
	BMessage message('smal');
	message.AddString("text", "hello");
	// One byte less than needed, the closest size that must be refused.
	std::vector<char> buffer(message.FlattenedSize() - 1);
	EXPECT_EQ(message.Flatten(buffer.data(), buffer.size()), B_BUFFER_OVERFLOW);
}

// Each case is a valid message with one defect. Unflatten() has to fail without touching what the
// receiving message held before.
TEST(MessageFlatten, CorruptInputFailsAndLeavesTheMessageAsItWas)
{
	BMessage sample('samp');
	sample.AddString("name", "value");
	sample.AddInt32("count", 3);
	const std::string good = flattened(sample);
	// Offsets: magic 0, version 4, size 8, what 12, flags 16, drop 20, field count 28,
	// first field name length 32, name "name" 36, type 40, fixed 44, count 48, size 52.
	struct Case
	{
		const char* what;
		std::string data;
	};
	std::vector<Case> cases;
	cases.push_back({"empty", ""});
	// Twelve bytes hold magic, version and size but end before the what code.
	cases.push_back({"header only", good.substr(0, 12)});
	cases.push_back({"truncated by one", good.substr(0, good.size() - 1)});
	cases.push_back({"trailing byte", good + "x"});
	auto patched = [&](const char* what, size_t offset, uint32 value) {
		std::string data = good;
		put_uint32(data, offset, value);
		cases.push_back({what, data});
	};
	patched("wrong magic", 0, 'XMSG');
	patched("wrong version", 4, 99);
	patched("size beyond buffer", 8, (uint32)good.size() + 100);
	patched("unknown flag", 16, 0x80);
	patched("huge field count", 28, 0x7fffffff);
	patched("empty name", 32, 0);
	// Added to the name's offset 36, this length wraps round to 20 in 32-bit arithmetic, so a
	// bounds check that adds the two in 32 bits would let it pass.
	patched("name beyond buffer", 32, 0xfffffff0);
	patched("any type", 40, B_ANY_TYPE);
	patched("bad fixed flag", 44, 7);
	patched("zero values", 48, 0);
	patched("huge value count", 48, 0x40000000);
	patched("value beyond buffer", 52, 0x7fffffff);
	// The value starts at 56 and "value" has five letters, so its NUL is at 61. The patch replaces
	// it together with the three bytes that follow.
	patched("string without NUL", 56 + 5, 'xxxx');

	for (const Case& test : cases) {
		BMessage message('keep');
		message.AddBool("kept", true);
		EXPECT_NE(message.Unflatten(test.data.data(), test.data.size()), B_OK) << test.what;
		EXPECT_EQ(message.what, (uint32)'keep') << test.what;
		EXPECT_TRUE(message.GetBool("kept", false)) << test.what;

		// A stream may go on after a message, so only the buffer form rejects a trailing byte.
		if (test.data.size() > good.size())
			continue;
		// The same message is used again, since the failed buffer read has left it as it was.
		BMemoryIO stream(test.data.data(), test.data.size());
		EXPECT_NE(message.Unflatten(&stream), B_OK) << test.what;
	}
}

TEST(MessageFlatten, WrongSizedFixedValueIsRefused)
{
	BMessage sample;
	sample.AddInt32("count", 3);
	// The field starts at 32 with the name length, the name follows at 36, and "count" has five
	// letters, so the type code is at 41.
	std::string flat = flattened(sample);
	// Turn the int32 field into a bool field: a 4-byte bool is not a flattened message.
	put_uint32(flat, 32 + 4 + 5, B_BOOL_TYPE);
	BMessage message;
	EXPECT_EQ(message.Unflatten(flat.data(), flat.size()), B_BAD_DATA);
}

// Wraps a message in another one 40 times. Flattening such a message still works, but reading it
// back stops at a nesting limit and reports bad data.
TEST(MessageFlatten, DeeplyNestedMessagesAreRefused)
{
	BMessage message('deep');
	for (int i = 0; i < 40; i++) {
		BMessage outer('deep');
		outer.AddMessage("inner", &message);
		// The outer message holds its own copy of the inner one, so the variable can be
		// overwritten and wrapped again in the next round.
		message = outer;
	}
	std::string flat = flattened(message);
	BMessage back;
	EXPECT_EQ(back.Unflatten(flat.data(), flat.size()), B_BAD_DATA);
}
