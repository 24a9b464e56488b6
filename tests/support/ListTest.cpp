/*
 * Checks that BList keeps plain pointers in order through growth, insertion, removal, copying and
 * sorting.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <List.h>

namespace {

// The sort passes pointers to the list's slots, so each argument needs one dereference to reach
// the stored string before strcmp.
int
compare_names(const void* a, const void* b)
{
	return strcmp(*(const char* const*)a, *(const char* const*)b);
}

} // namespace

TEST(List, GrowsPastItsBlockAndKeepsOrder)
{
	BList list(2);
	int values[50];
	for (int i = 0; i < 50; i++)
		ASSERT_TRUE(list.AddItem(&values[i]));
	EXPECT_EQ(list.CountItems(), 50);
	for (int i = 0; i < 50; i++)
		EXPECT_EQ(list.ItemAt(i), &values[i]);
	EXPECT_EQ(list.ItemAt(50), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
}

TEST(List, InsertRemoveAndReplace)
{
	int a, b, c;
	BList list;
	list.AddItem(&a);
	list.AddItem(&c);
	ASSERT_TRUE(list.AddItem(&b, 1));
	// The list has three items, so index 5 lies past its end and nothing is added.
	EXPECT_FALSE(list.AddItem(&b, 5));
	EXPECT_EQ(list.IndexOf(&b), 1);
	EXPECT_EQ(list.RemoveItem((int32)0), &a);
	EXPECT_TRUE(list.RemoveItem(&c));
	EXPECT_FALSE(list.RemoveItem(&c));
	EXPECT_TRUE(list.ReplaceItem(0, &a));
	EXPECT_EQ(list.FirstItem(), &a);
	// The copy has its own slots: emptying the original leaves its one pointer in place.
	BList copy(list);
	list.MakeEmpty();
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(copy.CountItems(), 1);
}

TEST(List, SortPassesPointersToTheItems)
{
	const char* names[] = {"Rock", "Blues", "Jazz"};
	BList list(20);
	for (const char* name : names)
		list.AddItem((void*)name);
	list.SortItems(compare_names);
	EXPECT_STREQ((const char*)list.ItemAt(0), "Blues");
	EXPECT_STREQ((const char*)list.ItemAt(2), "Rock");
}
