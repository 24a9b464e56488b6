/*
 * Checks BTextControl, a label with an editable BTextView to the right of a divider, and the
 * selection limits of BTextView. The first tests look at names, layout and archiving, with
 * expected_field giving the frame the inner view must have after each resize or divider change.
 * TypedText shows a RecordingWindow with one control, types into it through user_type, and
 * compares the control's text with the messages the window received.
 */
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include <CheckBox.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>
#include <Window.h>

#include "common/Recording.h"

using namespace BPrivate;

namespace {

TEST(TextControl, KeepsLabelTextAndDivider)
{
	BTextControl control(BRect(0, 0, 200, 20), "artist", "Artist", "Someone", NULL);
	EXPECT_STREQ(control.Label(), "Artist");
	EXPECT_STREQ(control.Text(), "Someone");
	// NULL empties the text but Text() must still return a string, so callers need no NULL check.
	control.SetText(NULL);
	ASSERT_NE(control.Text(), nullptr);
	EXPECT_STREQ(control.Text(), "");

	float divider = control.StringWidth("Artist") + 5;
	control.SetDivider(divider);
	// The divider is rounded to a whole pixel, and label widths are often fractional.
	EXPECT_EQ(control.Divider(), roundf(divider));
	EXPECT_GT(control.TextView()->Frame().left, control.Divider());
	EXPECT_EQ(control.ChildAt(0), control.TextView());
}

// What a screen reader calls the field (and the editable text inside it): its own name, its
// label, or the check box just before it.
TEST(TextControl, TheFieldIsNamedByItsLabelOrTheCheckBoxBeforeIt)
{
	// A name set explicitly comes first, then a label that is not empty, then the label of the
	// check box before the field. With none of them there is no name at all.
	struct Case
	{
		const char* label;
		const char* checkBox; // the sibling before the field, NULL for none
		const char* explicitName;
		const char* expected;
	} cases[] = {
	    {"Pattern:", NULL, NULL, "Pattern:"},
	    {NULL, "Artist", NULL, "Artist"},
	    {"", "Artist", NULL, "Artist"},
	    {"Pattern:", "Artist", NULL, "Pattern:"},
	    {NULL, "Genre", "Other Genre", "Other Genre"},
	    {NULL, NULL, NULL, NULL},
	};
	for (const Case& test : cases) {
		// Deletes the check box and the field added to it when each case ends.
		BView parent(BRect(0, 0, 300, 100), "form", B_FOLLOW_NONE, 0);
		if (test.checkBox != NULL)
			parent.AddChild(new BCheckBox(BRect(0, 0, 50, 20), NULL, test.checkBox, NULL));
		BTextControl* field = new BTextControl(BRect(60, 0, 200, 20), NULL, test.label, "", NULL);
		parent.AddChild(field);
		field->SetAccessibleName(test.explicitName);
		const char* name = field->AccessibleName();
		const char* inner = field->TextView()->AccessibleName();
		// A std::string cannot be made from NULL, so "(none)" stands in for it on both sides.
		EXPECT_EQ(std::string(name != NULL ? name : "(none)"),
		          std::string(test.expected != NULL ? test.expected : "(none)"))
		    << test.label << " / " << test.checkBox;
		// Compares the pointers: the inner view has to hand out the same string as the control, or
		// NULL like it.
		EXPECT_EQ(inner, name);
	}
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
	// Measured before resizing, so the check is about the growth alone. The whole 100 goes to the
	// field and none to the label.
	float fieldWidth = control.TextView()->Frame().Width();
	control.ResizeBy(100, 0);
	EXPECT_EQ(control.Frame(), BRect(0, 0, 300, 20));
	EXPECT_EQ(control.TextView()->Frame().Width(), fieldWidth + 100);
}

// The field inside the control's frame, right of the divider, inset by 2 on every side.
BRect
expected_field(const BTextControl& control)
{
	// With a divider of 0 and a control 200 wide and 24 high this gives BRect(2, 2, 198, 22).
	BRect bounds = control.Bounds();
	return BRect(control.Divider() + 2, 2, bounds.right - 2, bounds.bottom - 2);
}

// One way of hosting the control. The layout may not depend on being in a window, nor on
// B_FRAME_EVENTS, without which a view in a window gets no FrameResized call.
struct FieldLayoutCase
{
	const char* name;
	bool inWindow;
	uint32 flags;
};

class TextControlFieldLayout : public ::testing::TestWithParam<FieldLayoutCase>
{
};

TEST_P(TextControlFieldLayout, TheFieldFollowsEveryResize)
{
	// Built zero high, as a form builds its fields before it knows their height.
	BTextControl* control = new BTextControl(BRect(10, 10, 210, 10), "t", NULL, "", NULL,
	                                         B_FOLLOW_LEFT | B_FOLLOW_TOP, GetParam().flags);
	// Created even for the case that leaves the control outside, so the steps below are the same
	// for each case.
	BWindow* window = new BWindow(BRect(100, 100, 500, 400), "w", B_TITLED_WINDOW, 0);
	window->Lock();
	if (GetParam().inWindow)
		window->AddChild(control);

	control->ResizeTo(200, 24);
	// The first resize takes the control from no height to 24, the second to 150 by 30, where the
	// field must be BRect(2, 2, 148, 28).
	EXPECT_EQ(expected_field(*control), control->TextView()->Frame());
	control->ResizeBy(-50, 6);
	EXPECT_EQ(expected_field(*control), control->TextView()->Frame());

	// A control in the window is deleted with it; one left outside still belongs to the test.
	if (!GetParam().inWindow)
		delete control;
	// Quit needs the window locked, as it has been since its creation above, and deletes the
	// window.
	window->Quit();
}

// The last argument builds each test's name from the case's own name, so a failure tells which way
// of hosting broke.
INSTANTIATE_TEST_SUITE_P(Cases, TextControlFieldLayout,
                         ::testing::Values(FieldLayoutCase{"OutOfAWindow", false, B_WILL_DRAW},
                                           FieldLayoutCase{"InAWindowWithoutFrameEvents", true,
                                                           B_WILL_DRAW},
                                           FieldLayoutCase{"InAWindowWithFrameEvents", true,
                                                           B_WILL_DRAW | B_FRAME_EVENTS}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextControl, SettingTheSameDividerLaysTheFieldOut)
{
	BTextControl control(BRect(0, 0, 200, 20), "t", NULL, "", NULL);
	// Misplace the field, as only a caller reaching into the control could.
	control.TextView()->MoveTo(50, 10);
	control.TextView()->ResizeTo(5, 1);
	// Setting the value it already has must still place the field again; an early return for an
	// unchanged divider would leave it at (50, 10).
	control.SetDivider(control.Divider());
	EXPECT_EQ(expected_field(control), control.TextView()->Frame());
	control.SetDivider(40);
	EXPECT_EQ(expected_field(control), control.TextView()->Frame());
}

TEST(TextControl, AnArchiveGivesBackTextDividerAlignmentAndEnabling)
{
	BTextControl control(BRect(0, 0, 200, 20), "album", "Album", "Blue", new BMessage('albm'));
	control.SetDivider(60);
	control.SetAlignment(B_ALIGN_RIGHT, B_ALIGN_CENTER);
	control.SetEnabled(false);
	BMessage archive;
	// Asks for a deep archive, which includes children. The copy must nevertheless end up with one
	// text view, not two.
	ASSERT_EQ(B_OK, control.Archive(&archive, true));

	// Creates the object from the class name stored in the archive. The caller owns the result.
	BTextControl* copy = dynamic_cast<BTextControl*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_STREQ("Blue", copy->Text());
	EXPECT_STREQ("Album", copy->Label());
	EXPECT_EQ(60, copy->Divider());
	alignment forLabel, forText;
	copy->GetAlignment(&forLabel, &forText);
	EXPECT_EQ(B_ALIGN_RIGHT, forLabel);
	EXPECT_EQ(B_ALIGN_CENTER, forText);
	EXPECT_FALSE(copy->IsEnabled());
	// Disabling the control must reach the inner view of the copy as well, or its text could still
	// be edited.
	EXPECT_FALSE(copy->TextView()->IsEditable());
	ASSERT_NE(nullptr, copy->Message());
	EXPECT_EQ('albm', copy->Message()->what);
	// One field, laid out: the archive holds none of its own.
	EXPECT_EQ(1, copy->CountChildren());
	EXPECT_EQ(expected_field(*copy), copy->TextView()->Frame());
	delete copy;
}

// Shows a window with one control whose text is "old". No target is set, so the control's 'edit'
// messages go to the window, which records them.
class TypedText : public ::testing::Test
{
protected:
	virtual void SetUp() override
	{
		fWindow = new RecordingWindow();
		fControl =
		    new BTextControl(BRect(10, 10, 300, 30), "album", "Album", "old", new BMessage('edit'));
		// Added before Show, which starts the window's message loop, so the control is in place
		// when the first input arrives.
		fWindow->AddChild(fControl);
		fWindow->Show();
	}
	virtual void TearDown() override { quit_window(fWindow); }

	// Copies the text while the window is locked, since the pointer from the control may become
	// invalid with the next change.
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
	// Typing replaces the whole old text, and the spaces at both ends are kept.
	ASSERT_EQ(user_type(fControl, "  New Album "), B_OK);
	EXPECT_EQ(Text(), "  New Album ");
	EXPECT_EQ(fWindow->Whats(), std::vector<uint32>{'edit'});

	// Typing the same text again changes nothing and sends nothing.
	ASSERT_EQ(user_type(fControl, "  New Album "), B_OK);
	// The record is not cleared in between, so a size of 1 means that the second typing added
	// nothing.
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
	// The call reports B_OK although the field takes no input; only the kept text and the missing
	// message show the refusal.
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
	// The bytes c3 a9 are one character in UTF-8. After "abc" one of the 4 bytes is left, too
	// little for it, so it is dropped whole. The "z" after it is dropped too, although it would
	// fit.
	ASSERT_EQ(user_type(fControl, "abc\xc3\xa9z"), B_OK);
	EXPECT_EQ(Text(), "abc");
}

TEST(TextView, SelectionStaysInsideTheText)
{
	BTextView view(BRect(0, 0, 100, 20), "tv", BRect(0, 0, 100, 20), 0, B_WILL_DRAW);
	view.SetText("hello");
	// Both ends are pulled into the text of 5 bytes, giving 0 to 5.
	view.Select(-3, 99);
	int32 start, end;
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 5);
	// An end before the start gives an empty selection at the start, 4 to 4; the two are not
	// swapped.
	view.Select(4, 2);
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, 4);
	EXPECT_EQ(end, 4);
}

} // namespace
