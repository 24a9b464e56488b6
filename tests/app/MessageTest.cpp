/*
 * Checks the message as a container in memory: names that each hold a list of values of one type,
 * reached by name and index. The tests cover adding, finding, replacing, removing and listing
 * values, and the exact error code for each kind of misuse. Others check that copies share nothing
 * with their source and that nested messages and refs come back equal.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <Entry.h>
#include <Message.h>

TEST(Message, EachAddAppendsOneMoreValueUnderItsName)
{
	BMessage message('abcd');
	ASSERT_EQ(message.AddString("attr:name", "Audio:Artist"), B_OK);
	ASSERT_EQ(message.AddString("attr:name", "Audio:Album"), B_OK);
	ASSERT_EQ(message.AddInt32("attr:type", B_STRING_TYPE), B_OK);
	ASSERT_EQ(message.AddInt32("attr:type", B_INT32_TYPE), B_OK);

	const char* name;
	// Indexes start at 0 in the order of adding, so index 1 is the second string.
	ASSERT_EQ(message.FindString("attr:name", 1, &name), B_OK);
	EXPECT_STREQ(name, "Audio:Album");
	int32 type;
	ASSERT_EQ(message.FindInt32("attr:type", 1, &type), B_OK);
	EXPECT_EQ(type, (int32)B_INT32_TYPE);

	type_code found;
	int32 count;
	ASSERT_EQ(message.GetInfo("attr:name", &found, &count), B_OK);
	EXPECT_EQ(found, (type_code)B_STRING_TYPE);
	EXPECT_EQ(count, 2);
	// Four values were added, but under two names, and names are what is counted.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 1);
}

TEST(Message, FindFailsForMissingNameOtherTypeAndIndexPastTheEnd)
{
	BMessage message;
	message.AddInt32("index", 7);
	int32 value = 99;
	const char* string;
	EXPECT_EQ(message.FindInt32("missing", &value), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.FindString("index", &string), B_BAD_TYPE);
	EXPECT_EQ(message.FindInt32("index", 1, &value), B_BAD_INDEX);
	EXPECT_EQ(message.FindInt32("index", -1, &value), B_BAD_INDEX);
	// None of the failed calls wrote to the output, so a caller can set a default before looking a
	// value up.
	EXPECT_EQ(value, 99);
	// The Get form returns the given default when the name is missing and the stored value
	// otherwise, without telling the caller which it was.
	EXPECT_EQ(message.GetInt32("missing", 5), 5);
	EXPECT_EQ(message.GetInt32("index", 5), 7);
}

TEST(Message, AddingAnotherTypeUnderAnExistingNameFails)
{
	BMessage message;
	ASSERT_EQ(message.AddInt32("value", 1), B_OK);
	// The first value decides the type of a name, and later additions have to match it.
	EXPECT_EQ(message.AddString("value", "one"), B_BAD_TYPE);
	EXPECT_EQ(message.AddInt32(NULL, 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddString("text", NULL), B_BAD_VALUE);
	// An int32 takes four bytes and two are given, so the size is checked against the type.
	EXPECT_EQ(message.AddData("short", B_INT32_TYPE, "ab", 2), B_BAD_VALUE);
}

TEST(Message, ReplaceChangesOnlyTheValueAtItsIndex)
{
	BMessage message;
	message.AddString("name", "first");
	message.AddString("name", "second");
	// The new text is longer than the old one, so storage must grow without disturbing the value
	// at index 0.
	ASSERT_EQ(message.ReplaceString("name", 1, "a much longer second"), B_OK);
	EXPECT_STREQ(message.GetString("name", ""), "first");
	const char* string;
	message.FindString("name", 1, &string);
	EXPECT_STREQ(string, "a much longer second");

	// Index 2 is one past the end. Replacing does not append, so this is an error.
	EXPECT_EQ(message.ReplaceString("name", 2, "x"), B_BAD_INDEX);
	EXPECT_EQ(message.ReplaceInt32("name", 1), B_BAD_TYPE);
	EXPECT_EQ(message.ReplaceInt32("missing", 1), B_NAME_NOT_FOUND);
}

TEST(Message, RemovingTheLastValueRemovesTheName)
{
	BMessage message;
	message.AddInt32("a", 1);
	message.AddInt32("a", 2);
	message.AddBool("b", true);
	// Removing index 0 moves the later value down, so 2 is now found at index 0. The next removal
	// takes that last value and the name goes with it.
	ASSERT_EQ(message.RemoveData("a", 0), B_OK);
	EXPECT_EQ(message.GetInt32("a", 0), 2);
	ASSERT_EQ(message.RemoveData("a"), B_OK);
	EXPECT_FALSE(message.HasData("a"));
	EXPECT_EQ(message.RemoveName("a"), B_NAME_NOT_FOUND);
	ASSERT_EQ(message.RemoveName("b"), B_OK);
	EXPECT_TRUE(message.IsEmpty());
}

TEST(Message, GetInfoByTypeWalksTheNamesOfThatType)
{
	BMessage message;
	message.AddInt32("one", 1);
	message.AddString("text", "t");
	message.AddInt32("two", 2);
	message.AddInt32("two", 3);

	char* name;
	type_code type;
	int32 count;
	// The index counts only names of the given type. "text" is skipped, so index 1 among the int32
	// names is "two", while with B_ANY_TYPE below index 1 is "text".
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "two");
	EXPECT_EQ(count, 2);
	// Running past the last name of a type gives B_BAD_INDEX, whereas a type that no name has
	// gives B_BAD_TYPE, even at index 0.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_RECT_TYPE, 0, &name, &type), B_BAD_TYPE);
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type), B_OK);
	EXPECT_STREQ(name, "text");
}

TEST(Message, CopiesAreIndependent)
{
	BMessage original('orig');
	original.AddString("name", "kept");
	BMessage copy(original);
	// Changes both the field and the what code of the copy, since either could be shared by
	// mistake.
	copy.ReplaceString("name", "changed");
	copy.what = 'copy';
	EXPECT_STREQ(original.GetString("name", ""), "kept");
	EXPECT_EQ(original.what, (uint32)'orig');

	BMessage assigned;
	assigned = copy;
	EXPECT_STREQ(assigned.GetString("name", ""), "changed");
	EXPECT_EQ(assigned.what, (uint32)'copy');
}

TEST(Message, DropPointIsSetOnlyByTheInputCode)
{
	BMessage message(B_SIMPLE_DATA);
	EXPECT_FALSE(message.WasDropped());
	BPrivate::set_message_drop_point(&message, BPoint(12, 34));
	EXPECT_TRUE(message.WasDropped());
	EXPECT_EQ(message.DropPoint(), BPoint(12, 34));
	BMessage copy(message);
	// The drop point is not a field, so copying has to carry it over separately.
	EXPECT_TRUE(copy.WasDropped());
}

TEST(Message, NestedMessagesAndRefsComeBackWhole)
{
	BMessage inner('innr');
	inner.AddString("extensions", "ogg");
	BMessage outer;
	ASSERT_EQ(outer.AddMessage("attr", &inner), B_OK);
	entry_ref ref(3, 42, "song.mp3");
	ASSERT_EQ(outer.AddRef("refs", &ref), B_OK);

	// Starts empty, with no what code of its own set, so 'innr' and the string below can only come
	// from the stored message.
	BMessage found;
	ASSERT_EQ(outer.FindMessage("attr", &found), B_OK);
	EXPECT_EQ(found.what, (uint32)'innr');
	EXPECT_STREQ(found.GetString("extensions", ""), "ogg");
	entry_ref foundRef;
	ASSERT_EQ(outer.FindRef("refs", &foundRef), B_OK);
	EXPECT_EQ(foundRef, ref);
	EXPECT_EQ(outer.FindRef("refs", 1, &foundRef), B_BAD_INDEX);
}
