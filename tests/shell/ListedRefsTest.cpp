#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <Entry.h>

#include "shell/ListedRefs.h"

namespace {

using Key = std::tuple<dev_t, ino_t, std::string>;

Key
key_of(const entry_ref& ref)
{
	return Key(ref.device, ref.directory, ref.name);
}

} // namespace

// Adds and removes in a long mixed run, past several growths and through many removed
// slots, and asks after references (by an equal copy, not the held one) at every step and
// after every one at the end, against a plain set doing the same.
TEST(ListedRefs, AnswersAsASetWouldThroughGrowthAndRemovals)
{
	std::vector<entry_ref> refs;
	for (int i = 0; i < 3000; i++)
		refs.emplace_back(dev_t(1 + i % 2), ino_t(10 + i % 7),
		                  ("Song " + std::to_string(i)).c_str());
	ListedRefs listed;
	std::set<Key> expected;
	uint32_t random = 12345;
	for (int step = 0; step < 40000; step++) {
		random = random * 1103515245 + 12345;
		const entry_ref& ref = refs[(random >> 8) % refs.size()];
		// More adds than removals, so the table grows while gaps keep appearing.
		if ((random >> 4) % 5 < 3) {
			listed.Add(&ref);
			expected.insert(key_of(ref));
		} else {
			listed.Remove(&ref);
			expected.erase(key_of(ref));
		}
		// The table grows a little at a time: it answers all along, not only at the end.
		const entry_ref& other = refs[(random >> 12) % refs.size()];
		ASSERT_EQ(listed.Contains(entry_ref(other)), expected.count(key_of(other)) == 1)
		    << other.name << " at step " << step;
	}
	for (const entry_ref& ref : refs) {
		entry_ref copy(ref);
		ASSERT_EQ(listed.Contains(copy), expected.count(key_of(ref)) == 1) << ref.name;
	}
}

TEST(ListedRefs, EqualReferencesAreOneEntryAndClearForgetsAll)
{
	entry_ref a(1, 2, "Song.mp3");
	entry_ref sameAsA(1, 2, "Song.mp3");
	entry_ref otherFolder(1, 3, "Song.mp3");
	entry_ref otherDevice(2, 2, "Song.mp3");
	ListedRefs listed;
	EXPECT_FALSE(listed.Contains(a));
	listed.Remove(&a);
	listed.Add(&a);
	listed.Add(&sameAsA);
	EXPECT_TRUE(listed.Contains(sameAsA));
	EXPECT_FALSE(listed.Contains(otherFolder));
	EXPECT_FALSE(listed.Contains(otherDevice));
	// One entry: one removal takes it.
	listed.Remove(&sameAsA);
	EXPECT_FALSE(listed.Contains(a));

	listed.Add(&a);
	listed.Add(&otherFolder);
	listed.Clear();
	EXPECT_FALSE(listed.Contains(a));
	EXPECT_FALSE(listed.Contains(otherFolder));
	listed.Add(&otherDevice);
	EXPECT_TRUE(listed.Contains(otherDevice));
}
