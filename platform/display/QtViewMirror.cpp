/*
 * Chooses a widget class for a view and runs the part of syncing that all mirrors share. Create()
 * picks the subclass; once a widget is set with SetWidget(), Sync() checks geometry and accessible
 * name each time, and calls SyncState() only at the first sync or when the view's change count
 * differs from the last one seen. In the other direction PostInput() adds the view's token and
 * passes the message to the window. The base keeps that token and no pointer to the view, so
 * Sync() is given the view anew.
 */
#include "QtViewMirror.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ColumnListView.h>
#include <Font.h>
#include <ListView.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <Message.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>

#include <InputMessages.h>

#include "QtBox.h"
#include "QtButton.h"
#include "QtCheckBox.h"
#include "QtColumnListView.h"
#include "QtConvert.h"
#include "QtDrawnView.h"
#include "QtListView.h"
#include "QtMenuBar.h"
#include "QtMenuFieldBar.h"
#include "QtRadioButton.h"
#include "QtScrollBar.h"
#include "QtStatusBar.h"
#include "QtStringView.h"
#include "QtTextControl.h"
#include "QtTextView.h"
#include "QtWindow.h"

namespace BPrivate {

QtViewMirror::QtViewMirror(QtWindow* window, BView* view)
    : fWindow(window), fToken(view->Token()), fChangeCount(0), fSynced(false)
{
}

QtViewMirror::~QtViewMirror()
{
	// The slots capture the mirror, and the widget can still emit until it is deleted, so they are
	// cut first.
	for (const QMetaObject::Connection& connection : fConnections)
		QObject::disconnect(connection);
	// Later, not now: the widget may be the one whose signal led here.
	if (fWidget != nullptr) {
		fWidget->hide();
		fWidget->deleteLater();
	}
}

QtViewMirror*
QtViewMirror::Create(QtWindow* window, BView* view, QWidget* parent)
{
	// The first cast that matches decides, so a class must be tested before any class it derives
	// from.
	if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view)) {
		if (dynamic_cast<BMenuField*>(view->Parent()) != NULL)
			return new QtMenuFieldBar(window, bar, parent);
		return new QtMenuBar(window, bar, parent);
	}
	if (BButton* button = dynamic_cast<BButton*>(view))
		return new QtButton(window, button, parent);
	if (BCheckBox* checkBox = dynamic_cast<BCheckBox*>(view))
		return new QtCheckBox(window, checkBox, parent);
	if (BRadioButton* radioButton = dynamic_cast<BRadioButton*>(view))
		return new QtRadioButton(window, radioButton, parent);
	if (BTextControl* textControl = dynamic_cast<BTextControl*>(view))
		return new QtTextControl(window, textControl, parent);
	if (BTextView* textView = dynamic_cast<BTextView*>(view))
		return new QtTextView(window, textView, parent);
	if (BStringView* stringView = dynamic_cast<BStringView*>(view))
		return new QtStringView(window, stringView, parent);
	if (BBox* box = dynamic_cast<BBox*>(view))
		return new QtBox(window, box, parent);
	if (BColumnListView* list = dynamic_cast<BColumnListView*>(view))
		return new QtColumnListView(window, list, parent);
	if (BListView* list = dynamic_cast<BListView*>(view))
		return new QtListView(window, list, parent);
	if (BScrollBar* scrollBar = dynamic_cast<BScrollBar*>(view))
		return new QtScrollBar(window, scrollBar, parent);
	if (BStatusBar* statusBar = dynamic_cast<BStatusBar*>(view))
		return new QtStatusBar(window, statusBar, parent);
	// Menu fields and scroll views draw their label and border themselves.
	return new QtDrawnView(window, view, parent);
}

QWidget*
QtViewMirror::ChildParent() const
{
	return fWidget;
}

bool
QtViewMirror::MirrorsChildren() const
{
	return true;
}

void
QtViewMirror::Sync(BView* view)
{
	// fWidget is a QPointer and turns null if Qt deletes the widget, for instance along with its
	// parent.
	if (fWidget == nullptr)
		return;
	_SyncGeometry(view);
	// Checked at every sync: a field's name may come from a check box beside it.
	_SyncAccessibleName(view);
	uint32 changeCount = view->_ChangeCount();
	// fSynced lets the first sync through even if the view's count equals the initial 0.
	if (fSynced && changeCount == fChangeCount)
		return;
	if (!fSynced)
		fWidget->setObjectName(to_qstring(view->Name()));
	fSynced = true;
	fChangeCount = changeCount;

	BFont font;
	view->GetFont(&font);
	QFont qtFont = to_qfont(font);
	if (fWidget->font() != qtFont)
		fWidget->setFont(qtFont);
	SyncState(view);
}

void
QtViewMirror::SyncUnlocked()
{
}

void
QtViewMirror::SetAccessibleName(const QString& name)
{
	fWidget->setAccessibleName(name);
}

void
QtViewMirror::SetWidget(QWidget* widget)
{
	fWidget = widget;
}

void
QtViewMirror::PostInput(BMessage* input) const
{
	input->AddInt32(kInputViewField, fToken);
	fWindow->PostInput(input);
}

void
QtViewMirror::PostInput(uint32 what) const
{
	BMessage input(what);
	PostInput(&input);
}

void
QtViewMirror::KeepConnection(const QMetaObject::Connection& connection)
{
	fConnections.push_back(connection);
}

void
QtViewMirror::_SyncGeometry(BView* view)
{
	BRect frame = view->Frame();
	if (view->Parent() != NULL) {
		// The widget goes where the child appears after scrolling: top 10 in a parent scrolled by
		// 30 gives -20. The parent's offset counts too, so the result can change while the view's
		// own frame does not.
		BPoint scroll = view->Parent()->_ScrollOffset();
		frame.OffsetBy(-scroll.x, -scroll.y);
	}
	QRect geometry = to_qrect(frame);
	if (fWidget->geometry() != geometry)
		fWidget->setGeometry(geometry);
	bool hidden = view->IsHidden();
	// isHidden() tells only whether this widget itself is hidden; isVisible() would also be false
	// under a hidden parent and lead to needless calls.
	if (fWidget->isHidden() != hidden)
		fWidget->setVisible(!hidden);
}

void
QtViewMirror::_SyncAccessibleName(BView* view)
{
	QString name = to_qstring(view->AccessibleName());
	// fAccessibleName starts empty, so a view that has had no name does not reach
	// SetAccessibleName(), while a name that is later emptied does.
	if (name == fAccessibleName)
		return;
	fAccessibleName = name;
	SetAccessibleName(name);
}

} // namespace BPrivate
