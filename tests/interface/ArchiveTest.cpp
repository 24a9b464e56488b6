/*
 * Turns views and windows into messages and back, and checks what survives. An archive lists class
 * names; instantiate_object() looks them up among the registered functions and builds the first
 * one it knows, and children are rebuilt the same way inside their parent. The tests go from that
 * lookup to whole view trees, then to windows, with archives that are shallow, name unknown
 * classes or hold impossible values. Views come back in a unique_ptr that frees the whole tree,
 * while windows are ended with Quit().
 */
#include <gtest/gtest.h>

#include <Archivable.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Message.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include <cxxabi.h>
#include <math.h>
#include <stdlib.h>

#include <memory>
#include <typeinfo>
#include <string>

#include "common/RoundTrip.h"

// An application class that registers itself, as a program's own views do. Outside the
// unnamed namespace: the archive names the class as C++ does.
class ArchiveTestView : public BView
{
public:
	// Used to build the original; the constructor below is the one that restores it from an
	// archive.
	ArchiveTestView(BRect frame) : BView(frame, "registered", B_FOLLOW_ALL, 0) {}
	ArchiveTestView(BMessage* archive) : BView(archive) {}

	static BArchivable* Instantiate(BMessage* archive)
	{
		// Refuses an archive that doesn't name this class, so the caller gets NULL and not a view
		// made from another class's data.
		if (!validate_instantiation(archive, "ArchiveTestView"))
			return NULL;
		return new ArchiveTestView(archive);
	}
};

// The initializer does the registering as the program starts, before the tests run. The result is
// kept so that a test can check it.
static const bool sRegistered =
    BPrivate::register_archivable("ArchiveTestView", ArchiveTestView::Instantiate);

namespace {

// A class this program never registers.
class UnknownView : public BView
{
public:
	UnknownView() : BView(BRect(0, 0, 10, 10), "unknown", B_FOLLOW_NONE, 0) {}
};

// Joins the children's names with commas in child order, as in "box,status", so one comparison
// checks count, names and order. Each child needs a name, since a NULL can't be appended to a
// string.
std::string
child_names(const BView* view)
{
	std::string names;
	for (int32 i = 0; i < view->CountChildren(); i++)
		names += std::string(i > 0 ? "," : "") + view->ChildAt(i)->Name();
	return names;
}

} // namespace

// One archive's class names and the class expected from them.
struct ClassNamesCase
{
	// Becomes part of the test's name, so it may hold only letters, digits and underscores.
	const char* name;
	const char* classes[2]; // NULL ends the list
	const char* expected;   // the class that comes back, or NULL
};

class InstantiateObject : public ::testing::TestWithParam<ClassNamesCase>
{
};

TEST_P(InstantiateObject, UsesTheFirstKnownClassName)
{
	BMessage archive;
	for (const char* name : GetParam().classes) {
		// Empty places add nothing, so "NoClassAtAll" ends up with an archive that has no "class"
		// field at all.
		if (name != nullptr)
			archive.AddString("class", name);
	}
	archive.AddRect("_frame", BRect(0, 0, 20, 20));

	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	// Has to return here: the type check below dereferences the object.
	if (GetParam().expected == nullptr) {
		EXPECT_EQ(nullptr, object);
		return;
	}
	ASSERT_NE(nullptr, object);
	int status = 0;
	// typeid on the dereferenced object gives its real class, not BArchivable. The name is mangled
	// ("4BBox" for BBox), and the demangled copy comes from malloc(), hence free() as the deleter.
	std::unique_ptr<char, decltype(&free)> name(
	    abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status), free);
	EXPECT_STREQ(GetParam().expected, name.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstantiateObject,
    ::testing::Values(ClassNamesCase{"MostDerivedKnown", {"BBox", "BView"}, "BBox"},
                      ClassNamesCase{"UnknownFirst", {"NoSuchView", "BButton"}, "BButton"},
                      ClassNamesCase{
                          "ApplicationClass", {"ArchiveTestView", nullptr}, "ArchiveTestView"},
                      ClassNamesCase{"NoneKnown", {"NoSuchView", nullptr}, nullptr},
                      ClassNamesCase{"NoClassAtAll", {nullptr, nullptr}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstantiateObject, RefusesNullAndFindsRegisteredFunctions)
{
	EXPECT_TRUE(sRegistered);
	EXPECT_EQ(nullptr, instantiate_object(nullptr));
	EXPECT_EQ(nullptr, find_instantiation_func(nullptr));
	EXPECT_EQ(nullptr, find_instantiation_func("NoSuchView"));
	// Compares function addresses: a class of the kit is found without this program registering
	// it.
	EXPECT_EQ(&BStringView::Instantiate, find_instantiation_func("BStringView"));
	EXPECT_FALSE(BPrivate::register_archivable("Nothing", nullptr));
}

TEST(ViewArchive, DeepRoundTripRebuildsTheTreeInOrderWithItsState)
{
	BView root(BRect(0, 0, 300, 200), "root", B_FOLLOW_ALL, B_WILL_DRAW);
	BBox* box = new BBox(BRect(10, 10, 290, 190), "box", B_FOLLOW_ALL, B_WILL_DRAW, B_PLAIN_BORDER);
	// The label view becomes child zero of the box, which is why "title" comes first in the list
	// of names checked below.
	box->SetLabel(new BStringView(BRect(0, 0, 60, 15), "title", "Fields"));
	BButton* button = new BButton(BRect(10, 30, 90, 50), "apply", "Apply", new BMessage('aply'));
	button->SetEnabled(false);
	BCheckBox* check = new BCheckBox(BRect(10, 60, 90, 80), "check", "Year", NULL);
	check->SetValue(B_CONTROL_ON);
	BRadioButton* radio = new BRadioButton(BRect(10, 90, 90, 110), "radio", "Tags", NULL);
	radio->SetValue(B_CONTROL_ON);
	BView* hidden = new ArchiveTestView(BRect(100, 30, 200, 100));
	// Hide() calls are counted, so two of them need two Show() calls. The copy must keep the count
	// and not just the fact of being hidden.
	hidden->Hide();
	hidden->Hide();
	box->AddChild(button);
	box->AddChild(check);
	box->AddChild(radio);
	box->AddChild(hidden);
	root.AddChild(box);
	root.AddChild(new BStringView(BRect(0, 190, 100, 200), "status", "Ready"));

	std::unique_ptr<BView> copy = round_trip<BView>(root);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ("box,status", child_names(copy.get()));
	// The casts also check the class: a child that came back as a plain BView would give NULL.
	BBox* boxCopy = dynamic_cast<BBox*>(copy->ChildAt(0));
	ASSERT_NE(nullptr, boxCopy);
	// The label first, then the four others in the order they were added.
	EXPECT_EQ("title,apply,check,radio,registered", child_names(boxCopy));
	EXPECT_EQ(B_PLAIN_BORDER, boxCopy->Border());
	EXPECT_EQ(box->Frame(), boxCopy->Frame());
	EXPECT_EQ((uint32)B_FOLLOW_ALL, boxCopy->ResizingMode());

	// LabelView() must find the copied child again, not merely have it among the children.
	BStringView* title = dynamic_cast<BStringView*>(boxCopy->LabelView());
	ASSERT_NE(nullptr, title);
	EXPECT_STREQ("Fields", title->Text());

	BButton* buttonCopy = dynamic_cast<BButton*>(boxCopy->ChildAt(1));
	ASSERT_NE(nullptr, buttonCopy);
	EXPECT_STREQ("Apply", buttonCopy->Label());
	EXPECT_FALSE(buttonCopy->IsEnabled());
	ASSERT_NE(nullptr, buttonCopy->Message());
	EXPECT_EQ('aply', buttonCopy->Message()->what);
	EXPECT_EQ(button->Frame(), buttonCopy->Frame());

	BCheckBox* checkCopy = dynamic_cast<BCheckBox*>(boxCopy->ChildAt(2));
	ASSERT_NE(nullptr, checkCopy);
	EXPECT_EQ(B_CONTROL_ON, checkCopy->Value());
	BRadioButton* radioCopy = dynamic_cast<BRadioButton*>(boxCopy->ChildAt(3));
	ASSERT_NE(nullptr, radioCopy);
	EXPECT_EQ(B_CONTROL_ON, radioCopy->Value());

	// Hidden twice: one show is not enough to bring it back.
	BView* hiddenCopy = boxCopy->ChildAt(4);
	ASSERT_NE(nullptr, dynamic_cast<ArchiveTestView*>(hiddenCopy));
	EXPECT_TRUE(hiddenCopy->IsHidden());
	hiddenCopy->Show();
	EXPECT_TRUE(hiddenCopy->IsHidden());
	hiddenCopy->Show();
	EXPECT_FALSE(hiddenCopy->IsHidden());

	EXPECT_STREQ("Ready", dynamic_cast<BStringView*>(copy->ChildAt(1))->Text());
}

TEST(ViewArchive, ShallowArchiveHoldsNoChildren)
{
	BBox box(BRect(0, 0, 100, 100), "box");
	box.SetLabel(new BStringView(BRect(0, 0, 60, 15), "title", "Fields"));
	box.AddChild(new BView(BRect(10, 20, 50, 50), "page", 0, 0));

	// False asks for a shallow archive. The label view is a child like the others, so it is
	// missing too.
	std::unique_ptr<BBox> copy = round_trip<BBox>(box, false);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(0, copy->CountChildren());
	EXPECT_EQ(nullptr, copy->LabelView());
}

TEST(ViewArchive, AChildOfAnUnknownClassIsLeftOutAndTheOthersKeepTheirOrder)
{
	BBox box(BRect(0, 0, 100, 100), "box");
	// The label is of the unknown class as well. Without it "page" moves from index 1 to 0, the
	// place where a label view would be.
	box.SetLabel(new UnknownView());
	box.AddChild(new BView(BRect(10, 20, 50, 50), "page", 0, 0));
	box.AddChild(new UnknownView());
	box.AddChild(new BView(BRect(10, 20, 50, 50), "last", 0, 0));

	std::unique_ptr<BBox> copy = round_trip<BBox>(box);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ("page,last", child_names(copy.get()));
	// The first child that did come back is no label view.
	EXPECT_EQ(nullptr, copy->LabelView());
}

TEST(WindowArchive, DeepRoundTripRebuildsTheWindowsViews)
{
	BWindow* window = new BWindow(BRect(40, 50, 340, 250), "Fields", B_TITLED_WINDOW, 0);
	// The window must be locked while views are added and when Quit() is called.
	window->Lock();
	window->AddChild(new BTextControl(BRect(10, 10, 200, 30), "artist", "Artist", "Someone", NULL));
	window->AddChild(new BButton(BRect(10, 40, 90, 60), "ok", "OK", NULL));
	BMessage archive;
	ASSERT_EQ(B_OK, window->Archive(&archive, true));
	// Quit() deletes the window; the archive is a message of its own and is still good afterwards.
	window->Quit();

	// A plain pointer, since a window is ended with Quit() and not with delete.
	BWindow* copy = dynamic_cast<BWindow*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	copy->Lock();
	EXPECT_EQ(BRect(40, 50, 340, 250), copy->Frame());
	EXPECT_EQ(2, copy->CountChildren());
	BTextControl* artist = dynamic_cast<BTextControl*>(copy->FindView("artist"));
	ASSERT_NE(nullptr, artist);
	EXPECT_STREQ("Someone", artist->Text());
	// The view has to be attached to the new window, not just present in its tree.
	EXPECT_EQ(copy, artist->Window());
	EXPECT_NE(nullptr, dynamic_cast<BButton*>(copy->FindView("ok")));
	copy->Quit();
}

// An archive may come from a file: a frame, type or size limits no window can have are not
// taken, and the window is what it would be without them.
TEST(WindowArchive, ValuesNoWindowCanHaveAreNotTaken)
{
	BMessage archive;
	// The right side (100) lies left of the left side (300). Merely swapping them would give a
	// window from 100 to 300, and the frame expected below reaches to 400.
	archive.AddRect("_frame", BRect(300, 100, 100, 300));
	archive.AddInt32("_type", 77);
	// NaN compares false with every number, so a check such as "less than zero" alone doesn't
	// catch it.
	archive.AddRect("_limits", BRect(NAN, 0, -5, 100));
	BWindow* window = new BWindow(&archive);
	window->Lock();
	EXPECT_EQ(B_TITLED_WINDOW, window->Type());
	EXPECT_EQ(BRect(100, 100, 400, 300), window->Frame());
	float minWidth, maxWidth, minHeight, maxHeight;
	window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	EXPECT_EQ(0, minWidth);
	EXPECT_EQ(0, minHeight);
	// The largest width must leave room for the default frame, which is 300 wide.
	EXPECT_LT(300, maxWidth);
	window->Quit();
}
