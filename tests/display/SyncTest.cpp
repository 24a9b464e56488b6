// A model change shows up in the Qt widget that mirrors it.

#include "DisplayTesting.h"

#include <QCheckBox>
#include <QPushButton>

#include <Button.h>
#include <CheckBox.h>

namespace {

class Sync : public DisplayTest
{
};

TEST_F(Sync, AShownWindowAppearsWhereItsFrameSays)
{
	TestWindow* window = new TestWindow(BRect(120, 80, 419, 279));
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	ASSERT_NE(qtWindow, nullptr);
	EXPECT_TRUE(qtWindow->isVisible());
	EXPECT_EQ(qtWindow->geometry(), QRect(120, 80, 300, 200));
	EXPECT_EQ(qtWindow->windowTitle(), QString("Display test"));
	Close(window);
}

TEST_F(Sync, ButtonLabelEnabledHiddenAndFrameFollowTheModel)
{
	TestWindow* window = new TestWindow;
	BButton* button = new BButton(BRect(10, 10, 89, 34), "ok", "OK", new BMessage('okay'));
	window->AddChild(button);
	ShowWindow(window);
	QPushButton* widget = WidgetOf<QPushButton>(button);
	ASSERT_NE(widget, nullptr);
	EXPECT_EQ(widget->text(), QString("OK"));
	EXPECT_EQ(widget->geometry(), QRect(10, 10, 80, 25));

	ASSERT_TRUE(window->Lock());
	button->SetLabel("Tags & Attributes");
	button->SetEnabled(false);
	button->MoveTo(20, 40);
	button->ResizeTo(99, 29);
	window->Unlock();
	Settle(window);
	EXPECT_EQ(widget->text(), QString("Tags && Attributes"));
	EXPECT_FALSE(widget->isEnabled());
	EXPECT_EQ(widget->geometry(), QRect(20, 40, 100, 30));
	EXPECT_TRUE(widget->isVisible());

	ASSERT_TRUE(window->Lock());
	button->Hide();
	window->Unlock();
	Settle(window);
	EXPECT_FALSE(widget->isVisible());
	Close(window);
}

} // namespace
