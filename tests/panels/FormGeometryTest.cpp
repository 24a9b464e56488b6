// Where each form puts its widgets, computed from the widgets' own sizes.
#include "PanelTest.h"

#include <Box.h>
#include <CheckBox.h>
#include <MenuField.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>

#include "core/AudioFields.h"
#include "panels/EditorView.h"
#include "panels/NAView.h"
#include "panels/TAView.h"

namespace {

class FormGeometry : public PanelTest
{
protected:
	// The view's preferred width, as a fresh widget of its class and label measures it.
	static float PreferredWidth(BView* view)
	{
		// GetPreferredSize only measures; the view keeps its frame, so the result can be compared
		// with the size the form gave it.
		float width;
		float height;
		view->GetPreferredSize(&width, &height);
		return width;
	}

	// The name is printed on a failure, as the same check runs over many widgets.
	static void ExpectPreferredSize(BView* view)
	{
		float width;
		float height;
		view->GetPreferredSize(&width, &height);
		EXPECT_EQ(view->Frame().Width(), width) << view->Name();
		EXPECT_EQ(view->Frame().Height(), height) << view->Name();
	}

	// Each view starts 6 pixels below the bottom of the one before.
	static void ExpectColumn(const std::vector<BView*>& views, float top)
	{
		// The next top comes from the real bottom of the view, so one wrong height does not make
		// every later view fail. A view from 100 to 118 puts the next at 124.
		for (BView* view : views) {
			EXPECT_EQ(view->Frame().left, 6) << view->Name();
			EXPECT_EQ(view->Frame().top, top) << view->Name();
			top = view->Frame().bottom + 6;
		}
	}
};

} // namespace

TEST_F(FormGeometry, EditorPlacesModeBoxFieldRowsAndGenreBox)
{
	EditorView* editor = AddPanel<EditorView>();
	Lock();
	BView* modeBox = editor->ChildAt(0);
	BView* attributes = modeBox->ChildAt(0);
	BView* tags = modeBox->ChildAt(1);
	BCheckBox* secondStore = dynamic_cast<BCheckBox*>(modeBox->ChildAt(2));
	// Stops here if the child is of another class, as its label is changed below.
	ASSERT_NE(secondStore, nullptr);

	EXPECT_EQ(modeBox->Frame().LeftTop(), BPoint(6, 6));
	EXPECT_EQ(attributes->Frame().LeftTop(), BPoint(6, 6));
	EXPECT_EQ(tags->Frame().LeftTop(), BPoint(attributes->Frame().right + 6, 6));
	EXPECT_EQ(secondStore->Frame().LeftTop(), BPoint(6, attributes->Frame().bottom + 6));
	// Sized for the longer label it may show.
	secondStore->SetLabel("Also Apply To Attributes");
	EXPECT_EQ(secondStore->Frame().Width(), PreferredWidth(secondStore));
	secondStore->SetLabel("Also Apply To Tags");
	// The widest child plus a margin of 6 on either side.
	EXPECT_EQ(modeBox->Frame().Width(), secondStore->Frame().Width() + 12);
	EXPECT_EQ(modeBox->Frame().Height(), secondStore->Frame().bottom + 6);

	// The texts share one left edge, 5 pixels right of the mode box, while the check boxes stay at
	// 6.
	float textLeft = modeBox->Frame().right + 5;
	float top = modeBox->Frame().bottom + 12;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		BView* checkBox = editor->ChildAt(1 + 2 * field);
		EXPECT_EQ(checkBox->Frame().LeftTop(), BPoint(6, top)) << field;
		ExpectPreferredSize(checkBox);
		// The taller of the two sets the step: a check box 18 high beside a text 22 high puts the
		// next row 28 lower.
		float rowHeight = checkBox->Frame().Height();
		if (field < AudioFields::kGenre) {
			BView* text = editor->ChildAt(2 + 2 * field);
			EXPECT_EQ(text->Frame().LeftTop(), BPoint(textLeft, top)) << field;
			EXPECT_EQ(text->Frame().Width(), 180) << field;
			rowHeight = std::max(rowHeight, text->Frame().Height());
		}
		// One row below the other, a text field taller than its check box included.
		top += rowHeight + 6;
	}

	BView* genreCheckBox = editor->ChildAt(1 + 2 * AudioFields::kGenre);
	// The genre box is the last field's input, so it lines up with that field's check box and is
	// as wide as the texts.
	BView* genreBox = editor->ChildAt(2 * AudioFields::kCount);
	BView* menuField = genreBox->ChildAt(0);
	BView* genreText = genreBox->ChildAt(1);
	EXPECT_EQ(genreBox->Frame().LeftTop(), BPoint(textLeft, genreCheckBox->Frame().top));
	EXPECT_EQ(genreBox->Frame().Width(), 180);
	EXPECT_EQ(menuField->Frame().LeftTop(), BPoint(6, 6));
	EXPECT_GT(genreText->Frame().top, menuField->Frame().bottom);
	EXPECT_EQ(genreText->Frame().Width(), 98);
	EXPECT_EQ(genreBox->Frame().Height(), genreText->Frame().bottom + 12);

	BView* artistText = editor->ChildAt(2);
	EXPECT_EQ(editor->Bounds().Width(),
	          std::max(artistText->Frame().right, modeBox->Frame().right));
	// The panel ends at the genre box, without a margin below it.
	EXPECT_EQ(editor->Bounds().Height(), genreBox->Frame().bottom);
	Unlock();
}

TEST_F(FormGeometry, TagsAndAttributesPlacesDirectionBoxAndCheckBoxes)
{
	TAView* panel = AddPanel<TAView>();
	Lock();
	BBox* box = dynamic_cast<BBox*>(panel->FindView("directionBox"));
	ASSERT_NE(box, nullptr);
	EXPECT_STREQ(box->Label(), "Choose Direction");
	BView* first = panel->FindView("a2tRadioButton");
	BView* second = panel->FindView("t2aRadioButton");
	// FindView searches at any depth, so the parent is checked to make sure that the buttons lie
	// inside the box.
	ASSERT_EQ(first->Parent(), box);
	ASSERT_EQ(second->Parent(), box);

	ExpectPreferredSize(first);
	EXPECT_EQ(first->Frame().LeftTop(), BPoint(6, 12));
	EXPECT_EQ(second->Frame().LeftTop(), BPoint(6, first->Frame().bottom + 6));
	// The second button takes the first one's width and not its own preferred one, so
	// ExpectPreferredSize is not used on it.
	EXPECT_EQ(second->Frame().Width(), first->Frame().Width());
	EXPECT_EQ(box->Frame().LeftTop(), BPoint(6, 6));
	EXPECT_EQ(box->Frame().Width(), first->Frame().Width() + 12);
	// The 24 is 12 above the first button, 6 between the two and 6 below the second.
	EXPECT_EQ(box->Frame().Height(), 2 * first->Frame().Height() + 24);

	std::vector<BView*> checkBoxes;
	// Child 0 is the direction box; the check boxes follow it, one for each field.
	for (int32 index = 1; index < panel->CountChildren(); index++) {
		checkBoxes.push_back(panel->ChildAt(index));
		ExpectPreferredSize(checkBoxes.back());
	}
	ASSERT_EQ(checkBoxes.size(), (size_t)AudioFields::kCount);
	ExpectColumn(checkBoxes, box->Frame().bottom + 6);

	EXPECT_EQ(panel->Bounds().Width(), box->Frame().right);
	EXPECT_EQ(panel->Bounds().Height(), checkBoxes.back()->Frame().bottom);
	Unlock();
}

TEST_F(FormGeometry, NameAndAttributesPlacesDirectionBoxLegendAndPattern)
{
	NAView* panel = AddPanel<NAView>();
	Lock();
	BBox* box = dynamic_cast<BBox*>(panel->FindView("directionBox"));
	ASSERT_NE(box, nullptr);
	EXPECT_STREQ(box->Label(), "Choose Direction");
	ASSERT_EQ(box->CountChildren(), 2);
	BView* first = box->ChildAt(0);
	BView* second = box->ChildAt(1);

	ExpectPreferredSize(first);
	ExpectPreferredSize(second);
	EXPECT_EQ(first->Frame().LeftTop(), BPoint(6, 12));
	EXPECT_EQ(second->Frame().LeftTop(), BPoint(6, first->Frame().bottom + 6));
	EXPECT_EQ(box->Frame().LeftTop(), BPoint(6, 6));
	// Here each button keeps its own preferred width, so the box has to fit the wider one.
	EXPECT_EQ(box->Frame().Width(), std::max(first->Frame().Width(), second->Frame().Width()) + 12);
	EXPECT_EQ(box->Frame().Height(), first->Frame().Height() + second->Frame().Height() + 24);

	// The legend keeps its place for the wildcard's line while that line is hidden.
	std::vector<BView*> column;
	for (int32 index = 1; index < panel->CountChildren(); index++)
		column.push_back(panel->ChildAt(index));
	// Eight lines of legend and the pattern below them.
	ASSERT_EQ(column.size(), 9u);
	// The pattern is left out, as its width follows the panel: it must reach to 6 pixels from the
	// right edge.
	for (size_t line = 0; line < 8; line++)
		ExpectPreferredSize(column[line]);
	ExpectColumn(column, box->Frame().bottom + 6);

	BTextControl* pattern = dynamic_cast<BTextControl*>(column.back());
	ASSERT_NE(pattern, nullptr);
	EXPECT_STREQ(pattern->Label(), "Pattern:");
	// The platform keeps dividers on whole pixels.
	EXPECT_NEAR(pattern->Divider(), pattern->StringWidth("Pattern:") + 5, 0.5);
	EXPECT_EQ(pattern->Frame().right, panel->Bounds().right - 6);
	EXPECT_EQ(panel->Bounds().Height(), pattern->Frame().bottom);
	Unlock();
}
