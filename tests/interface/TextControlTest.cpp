#include <gtest/gtest.h>

#include <math.h>

#include <Message.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>
#include <Window.h>

#include "RecordingWindow.h"

using namespace BPrivate;

namespace {

TEST(TextControl, KeepsLabelTextAndDivider)
{
	BTextControl control(BRect(0, 0, 200, 20), "artist", "Artist", "Someone", NULL);
	EXPECT_STREQ(control.Label(), "Artist");
	EXPECT_STREQ(control.Text(), "Someone");
	control.SetText(NULL);
	ASSERT_NE(control.Text(), nullptr);
	EXPECT_STREQ(control.Text(), "");

	float divider = control.StringWidth("Artist") + 5;
	control.SetDivider(divider);
	EXPECT_EQ(control.Divider(), roundf(divider));
	EXPECT_GT(control.TextView()->Frame().left, control.Divider());
	EXPECT_EQ(control.ChildAt(0), control.TextView());
}

TEST(TextControl, WithoutALabelTheFieldTakesTheWholeWidth)
{
	BTextControl control(BRect(0, 0, 200, 20), "pattern", NULL, "/a - /t", NULL);
	EXPECT_EQ(control.Divider(), 0);
	EXPECT_LT(control.TextView()->Frame().left, 5);
}

TEST(TextControl, WideningMovesTheFieldsRightEdge)
{
	BTextControl control(BRect(0, 0, 200, 20), "t", "Title", "", NULL,
	                     B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	float fieldWidth = control.TextView()->Frame().Width();
	control.ResizeBy(100, 0);
	EXPECT_EQ(control.Frame(), BRect(0, 0, 300, 20));
	EXPECT_EQ(control.TextView()->Frame().Width(), fieldWidth + 100);
}

class TypedText : public ::testing::Test
{
protected:
	virtual void SetUp() override
	{
		fWindow = new RecordingWindow();
		fControl =
		    new BTextControl(BRect(10, 10, 300, 30), "album", "Album", "old", new BMessage('edit'));
		fWindow->AddChild(fControl);
		fWindow->Show();
	}
	virtual void TearDown() override { quit_window(fWindow); }

	std::string Text()
	{
		fWindow->Lock();
		std::string text = fControl->Text();
		fWindow->Unlock();
		return text;
	}

	RecordingWindow* fWindow;
	BTextControl* fControl;
};

TEST_F(TypedText, ReplacesTheTextAsTypedAndInvokes)
{
	ASSERT_EQ(user_type(fControl, "  New Album "), B_OK);
	EXPECT_EQ(Text(), "  New Album ");
	EXPECT_EQ(fWindow->Whats(), std::vector<uint32>{'edit'});

	// Typing the same text again changes nothing and sends nothing.
	ASSERT_EQ(user_type(fControl, "  New Album "), B_OK);
	EXPECT_EQ(fWindow->Whats().size(), 1u);
	ASSERT_EQ(user_type(fControl, ""), B_OK);
	EXPECT_EQ(Text(), "");
}

TEST_F(TypedText, ADisabledFieldCannotBeEdited)
{
	fWindow->Lock();
	fControl->SetEnabled(false);
	EXPECT_FALSE(fControl->TextView()->IsEditable());
	fWindow->Unlock();
	ASSERT_EQ(user_type(fControl, "changed"), B_OK);
	EXPECT_EQ(Text(), "old");
	EXPECT_TRUE(fWindow->Whats().empty());

	fWindow->Lock();
	fControl->SetEnabled(true);
	fWindow->Unlock();
	ASSERT_EQ(user_type(fControl, "changed"), B_OK);
	EXPECT_EQ(Text(), "changed");
}

TEST_F(TypedText, TheFieldKeepsItsByteLimitWithoutSplittingCharacters)
{
	fWindow->Lock();
	fControl->TextView()->SetMaxBytes(4);
	fWindow->Unlock();
	ASSERT_EQ(user_type(fControl, "abc\xc3\xa9z"), B_OK);
	EXPECT_EQ(Text(), "abc");
}

TEST(TextView, SelectionStaysInsideTheText)
{
	BTextView view(BRect(0, 0, 100, 20), "tv", BRect(0, 0, 100, 20), 0, B_WILL_DRAW);
	view.SetText("hello");
	view.Select(-3, 99);
	int32 start, end;
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 5);
	view.Select(4, 2);
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, 4);
	EXPECT_EQ(end, 4);
}

} // namespace
