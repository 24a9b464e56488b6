#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <ColumnListView.h>
#include <ListItem.h>

namespace {

const int32 kNumberField = 1;

// Each row's number is looked up by its name.
class NumbersList : public BColumnListView
{
public:
	NumbersList(const std::map<std::string, std::string>& numbers)
	    : BColumnListView(BRect(0, 0, 199, 99), "list", B_MULTIPLE_SELECTION_LIST, B_FOLLOW_ALL,
	                      B_WILL_DRAW),
	      fNumbers(numbers)
	{
		AddColumn(new BColumn("Name", 100, 20, 400), 0);
		AddColumn(new BColumn("Number", 100, 20, 400, BColumn::B_SORT_AS_NUMBER), kNumberField);
		for (const auto& row : numbers)
			AddItem(new BStringItem(row.first.c_str()));
	}
	~NumbersList() override
	{
		while (!IsEmpty())
			delete RemoveItem(int32(0));
	}

	void GetFieldText(const BListItem* item, int32 field, BString* text) const override
	{
		BColumnListView::GetFieldText(item, 0, text);
		if (field == kNumberField)
			*text = fNumbers.at(text->String()).c_str();
	}

	std::vector<std::string> Names() const
	{
		std::vector<std::string> names;
		for (int32 i = 0; i < CountItems(); i++)
			names.push_back(static_cast<BStringItem*>(ItemAt(i))->Text());
		return names;
	}

	// Takes the keys a few rows at a time, as a thread holding the window briefly does.
	void TakeInSteps(_SortPlan* plan)
	{
		while (!_TakeSortKeys(plan, 2))
			;
	}

	std::map<std::string, std::string> fNumbers;
};

const std::map<std::string, std::string> kNumbers = {
    {"a", "10"}, {"b", "9"}, {"c", ""}, {"d", "9"}, {"e", "3/12"}, {"f", "x"}, {"g", "2"}};

} // namespace

// Made in steps, the sort orders as a whole one: numbers, then the texts, then the names.
TEST(ColumnListView, ASortInStepsOrdersAsTheWholeSort)
{
	NumbersList whole(kNumbers);
	whole.SetSortColumn(whole.ColumnForField(kNumberField), false);
	EXPECT_EQ(whole.Names(), (std::vector<std::string>{"a", "d", "b", "e", "g", "f", "c"}));

	NumbersList stepped(kNumbers);
	stepped.SetSortColumn(stepped.ColumnForField(kNumberField), false);
	// Out of order again, as rows added after a sort are.
	for (int32 i = 0; i < 3; i++)
		stepped.AddItem(stepped.RemoveItem(int32(0)));
	ASSERT_NE(stepped.Names(), whole.Names());
	BColumnListView::_SortPlan plan;
	stepped.TakeInSteps(&plan);
	plan.Order();
	ASSERT_TRUE(stepped._ApplySort(&plan));
	EXPECT_EQ(stepped.Names(), whole.Names());
}

// Rows added or removed between the steps: the keys are taken again, or the order is
// refused, never applied to rows it was not made for.
TEST(ColumnListView, ASortInStepsIsRefusedForRowsThatChanged)
{
	NumbersList list(kNumbers);
	list.SetSortColumn(list.ColumnForField(kNumberField), true);
	std::vector<std::string> before = list.Names();

	BColumnListView::_SortPlan plan;
	EXPECT_FALSE(list._TakeSortKeys(&plan, 2));
	list.fNumbers["h"] = "1";
	list.AddItem(new BStringItem("h"), 0);
	list.TakeInSteps(&plan);
	plan.Order();
	ASSERT_TRUE(list._ApplySort(&plan));
	EXPECT_EQ(list.Names(), (std::vector<std::string>{"c", "f", "h", "g", "e", "b", "d", "a"}));

	// As many rows as before, but one of them another.
	list.TakeInSteps(&plan);
	plan.Order();
	delete list.RemoveItem(int32(0));
	list.fNumbers["i"] = "0";
	list.AddItem(new BStringItem("i"));
	before = list.Names();
	EXPECT_FALSE(list._ApplySort(&plan));
	EXPECT_EQ(list.Names(), before);

	// The order chosen changed meanwhile: refused too.
	list.TakeInSteps(&plan);
	plan.Order();
	list.SetSortColumn(NULL, true);
	before = list.Names();
	EXPECT_FALSE(list._ApplySort(&plan));
	EXPECT_EQ(list.Names(), before);
}
