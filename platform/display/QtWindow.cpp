#include "QtWindow.h"

#include <ctype.h>
#include <string.h>

#include <vector>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <Alert.h>
#include <AppDefs.h>
#include <Debug.h>
#include <Entry.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <InputMessages.h>

#include "QtConvert.h"
#include "QtViewMirror.h"

namespace BPrivate {

static const char* const kTokenProperty = "quorvaneViewToken";

// A Wayland client is told its windows' sizes but never their places: there the model keeps
// the place it has, and only sizes go both ways.
static bool
places_are_known()
{
	static const bool sKnown = !QGuiApplication::platformName().startsWith("wayland");
	return sKnown;
}

// The headless platform's screen is a stand-in that no one sees: windows there keep the
// frames they are given.
static bool
has_real_screen()
{
	static const bool sReal = QGuiApplication::platformName() != QLatin1String("offscreen");
	return sReal;
}

// The model's key for a Qt key, or 0 for keys it has no use for.
static int32
model_key(const QKeyEvent* event)
{
	switch (event->key()) {
		case Qt::Key_Return:
		case Qt::Key_Enter:
			return B_ENTER;
		case Qt::Key_Escape:
			return B_ESCAPE;
		case Qt::Key_Backspace:
			return B_BACKSPACE;
		case Qt::Key_Delete:
			return B_DELETE;
		case Qt::Key_Tab:
		case Qt::Key_Backtab:
			return B_TAB;
		case Qt::Key_Left:
			return B_LEFT_ARROW;
		case Qt::Key_Right:
			return B_RIGHT_ARROW;
		case Qt::Key_Up:
			return B_UP_ARROW;
		case Qt::Key_Down:
			return B_DOWN_ARROW;
		default:
			break;
	}
	// With Ctrl held Qt gives no text, but the key is the character's upper case.
	int key = event->key();
	// Qt's codes for letters are the upper-case ASCII ones, so Ctrl+A arrives as 0x41 and leaves
	// as 'a'. Shift makes no difference here; it travels in the modifiers.
	if ((event->modifiers() & Qt::ControlModifier) != 0 && key > 0x20 && key < 0x7f)
		return tolower(key);
	QString text = event->text();
	// One printable ASCII character passes, space included; other text gives 0 and the event goes
	// to Qt's default handling.
	if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7f)
		return text[0].unicode();
	return 0;
}

static uint32
model_modifiers(Qt::KeyboardModifiers modifiers)
{
	uint32 result = 0;
	if ((modifiers & Qt::ShiftModifier) != 0)
		result |= B_SHIFT_KEY;
	if ((modifiers & Qt::ControlModifier) != 0)
		result |= B_COMMAND_KEY;
	if ((modifiers & Qt::AltModifier) != 0)
		result |= B_OPTION_KEY;
	return result;
}

QtWindow::QtWindow(BWindow* window)
    : QWidget(nullptr), fToken(window->Token()), fModelFrame(window->Frame()),
      fBorderWatch(new QTimer(this)), fBorderLooks(0), fFlagsSet(false), fFocusToken(-1)
{
	fBorderWatch->setInterval(50);
	connect(fBorderWatch, &QTimer::timeout, this, &QtWindow::_WatchBorders);
	setAcceptDrops(true);
	setAttribute(Qt::WA_DeleteOnClose, false);
	setProperty(kTokenProperty, fToken);
}

QtWindow::~QtWindow()
{
	// The mirrors' widgets are this window's children; they go with it.
	fMirrors.clear();
}

void
QtWindow::Sync(BWindow* window)
{
	window->_SyncStarted();
	_SyncWindowState(window);
	std::unordered_set<int32> seen;
	BView* top = window->_TopView();
	if (top != NULL)
		_SyncView(top, this, seen);
	_RemoveUnseen(seen);
	_SyncFocus(window);
	_SyncAlertIcon(window);
}

void
QtWindow::SyncUnlocked()
{
	for (auto& entry : fMirrors)
		entry.second->SyncUnlocked();
}

status_t
QtWindow::PostInput(BMessage* input) const
{
	return post_by_token(fToken, fToken, input);
}

// _SyncFocus stores the token before it calls setFocus(), so the focus event from that call finds
// an equal token here and gets false. A different token is the user's move; it is stored at once,
// so asking twice for the same view gives true and then false.
bool
QtWindow::IsFocusFromUser(int32 viewToken)
{
	if (viewToken == fFocusToken)
		return false;
	fFocusToken = viewToken;
	return true;
}

QWidget*
QtWindow::WidgetForView(int32 viewToken) const
{
	auto found = fMirrors.find(viewToken);
	return found != fMirrors.end() ? found->second->Widget() : nullptr;
}

int32
QtWindow::ViewTokenFor(const QWidget* widget)
{
	// The walk stops before the top-level window, whose own token names the window and must not
	// pass for a view's. A widget without the property resolves to its nearest parent that has
	// one.
	for (; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget()) {
		QVariant token = widget->property(kTokenProperty);
		if (token.isValid())
			return token.toInt();
	}
	return -1;
}

void
QtWindow::closeEvent(QCloseEvent* event)
{
	// The window decides: it quits, hides, or refuses and stays.
	event->ignore();
	BMessage request(B_QUIT_REQUESTED);
	PostInput(&request);
}

void
QtWindow::moveEvent(QMoveEvent* event)
{
	QWidget::moveEvent(event);
	_SyncScreen();
	_FrameChangedByUser();
}

void
QtWindow::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	_SyncScreen();
	_FrameChangedByUser();
}

void
QtWindow::showEvent(QShowEvent* event)
{
	QWidget::showEvent(event);
	if (!has_real_screen())
		return;
	fBorderLooks = 0;
	fBorderWatch->start();
}

void
QtWindow::_WatchBorders()
{
	_SyncScreen();
	// Two seconds at most: a window manager that draws no borders never will.
	if (frameGeometry() != geometry() || ++fBorderLooks >= 40)
		fBorderWatch->stop();
}

void
QtWindow::keyPressEvent(QKeyEvent* event)
{
	int32 key = model_key(event);
	if (key == 0) {
		QWidget::keyPressEvent(event);
		return;
	}
	BMessage input(kInputKey);
	input.AddInt32(kInputKeyField, key);
	input.AddInt32(kInputModifiersField, int32(model_modifiers(event->modifiers())));
	PostInput(&input);
}

void
QtWindow::dragEnterEvent(QDragEnterEvent* event)
{
	// The refs are collected only to be counted: the drag is accepted when at least one file
	// passes the filter that dropEvent uses.
	BMessage refs;
	if (_AddFileRefs(event->mimeData(), &refs) > 0)
		event->acceptProposedAction();
}

void
QtWindow::dragMoveEvent(QDragMoveEvent* event)
{
	BMessage refs;
	if (_AddFileRefs(event->mimeData(), &refs) > 0)
		event->acceptProposedAction();
	else
		event->ignore();
}

void
QtWindow::dropEvent(QDropEvent* event)
{
	BMessage input(kInputDrop);
	if (_AddFileRefs(event->mimeData(), &input) == 0) {
		event->ignore();
		return;
	}
	QPointF where = event->position();
	input.AddPoint(kInputPointField, BPoint(floorf(where.x()), floorf(where.y())));
	PostInput(&input);
	event->acceptProposedAction();
}

void
QtWindow::_SyncWindowState(BWindow* window)
{
	// An alert's title only names its window and thread, as an alert has no title tab: the
	// desktop, which shows a title bar anyway, is left to show the program's name.
	QString title = dynamic_cast<BAlert*>(window) == NULL ? to_qstring(window->Title()) : QString();
	if (windowTitle() != title)
		setWindowTitle(title);
	_SyncFlags(window);
	_SyncSizeLimits(window);
	_SyncFrame(window);
	_SyncScreen();
	_SyncShortcuts(window);
}

void
QtWindow::_SyncFlags(BWindow* window)
{
	// Changing the flags of a shown window hides it in Qt, so this runs before it shows.
	if (fFlagsSet)
		return;
	fFlagsSet = true;
	Qt::WindowFlags flags = Qt::Window;
	if (window->Type() == B_MODAL_WINDOW) {
		flags = Qt::Dialog;
		setWindowModality(Qt::ApplicationModal);
	} else if (window->Type() == B_FLOATING_WINDOW)
		flags = Qt::Tool;
	flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
	if ((window->Flags() & B_NOT_CLOSABLE) == 0)
		flags |= Qt::WindowCloseButtonHint;
	if ((window->Flags() & B_NOT_MINIMIZABLE) == 0 && window->Type() != B_MODAL_WINDOW)
		flags |= Qt::WindowMinimizeButtonHint;
	// A window of one fixed size has nothing to grow to.
	float minWidth, maxWidth, minHeight, maxHeight;
	window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	bool fixedSize = minWidth == maxWidth && minHeight == maxHeight;
	if ((window->Flags() & (B_NOT_ZOOMABLE | B_NOT_RESIZABLE)) == 0 && !fixedSize)
		flags |= Qt::WindowMaximizeButtonHint;
	setWindowFlags(flags);
}

void
QtWindow::_SyncSizeLimits(BWindow* window)
{
	// The model's limits are widths (right - left); Qt's are pixel counts.
	float minWidth, maxWidth, minHeight, maxHeight;
	window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	// A width of 99 becomes 100 pixels. Huge limits turn into Qt's own maximum before the
	// conversion to int could overflow, and no limit falls below 1 pixel.
	auto pixels = [](float size) {
		return size >= QWIDGETSIZE_MAX - 1 ? QWIDGETSIZE_MAX : qMax(1, int(size) + 1);
	};
	QSize minimum(pixels(minWidth), pixels(minHeight));
	QSize maximum(pixels(maxWidth), pixels(maxHeight));
	QSize size = to_qrect(window->Frame()).size();
	uint32 flags = window->Flags();
	// A direction the user may not resize is pinned by equal minimum and maximum. Both follow the
	// model's frame at each sync, so the program can still change the size.
	if ((flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0) {
		minimum.setWidth(size.width());
		maximum.setWidth(size.width());
	}
	if ((flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0) {
		minimum.setHeight(size.height());
		maximum.setHeight(size.height());
	}
	if (minimumSize() != minimum)
		setMinimumSize(minimum);
	if (maximumSize() != maximum)
		setMaximumSize(maximum);
}

void
QtWindow::_SyncFrame(BWindow* window)
{
	BRect frame = window->Frame();
	fModelFrame = frame;
	QRect geometry = to_qrect(frame);
	if (!places_are_known()) {
		if (size() != geometry.size())
			resize(geometry.size());
	} else if (this->geometry() != geometry) {
		setGeometry(geometry);
	}
}

// The window stays on the screen it opened on, within what the desktop's panels leave of
// it; its borders are taken off once the window manager has put them on.
void
QtWindow::_SyncScreen()
{
	if (!has_real_screen())
		return;
	if (fScreen == nullptr)
		fScreen = QGuiApplication::screenAt(to_qrect(fModelFrame).center());
	if (fScreen == nullptr)
		fScreen = QGuiApplication::primaryScreen();
	if (fScreen == nullptr)
		return;
	QRect inner = geometry();
	QRect outer = frameGeometry();
	QMargins borders(inner.left() - outer.left(), inner.top() - outer.top(),
	                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
	QRect area = fScreen->availableGeometry().marginsRemoved(borders);
	// Where places are not known, only the area's size counts.
	if (!places_are_known())
		area.moveTopLeft(to_qrect(fModelFrame).topLeft());
	BRect frame = to_brect(area);
	if (frame == fScreenArea)
		return;
	fScreenArea = frame;
	BMessage input(kInputScreen);
	input.AddRect(kInputFrameField, frame);
	PostInput(&input);
}

void
QtWindow::_SyncShortcuts(BWindow* window)
{
	std::vector<Shortcut> keys;
	_CollectShortcuts(window->KeyMenuBar(), keys);
	if (keys == fShortcutKeys)
		return;
	for (QShortcut* shortcut : fShortcuts)
		delete shortcut;
	fShortcuts.clear();
	fShortcutKeys = keys;
	for (const Shortcut& key : keys) {
		QKeyCombination combination(Qt::ControlModifier, Qt::Key(toupper(key.key)));
		if ((key.modifiers & B_SHIFT_KEY) != 0)
			combination =
			    QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(toupper(key.key)));
		QShortcut* shortcut = new QShortcut(QKeySequence(combination), this);
		shortcut->setContext(Qt::WindowShortcut);
		int32 code = tolower(key.key);
		int32 modifiers = int32(B_COMMAND_KEY | (key.modifiers & B_SHIFT_KEY));
		connect(shortcut, &QShortcut::activated, this, [this, code, modifiers] {
			BMessage input(kInputKey);
			input.AddInt32(kInputKeyField, code);
			input.AddInt32(kInputModifiersField, modifiers);
			PostInput(&input);
		});
		fShortcuts.push_back(shortcut);
	}
}

void
QtWindow::_SyncFocus(BWindow* window)
{
	BView* focus = window->CurrentFocus();
	int32 token = focus != NULL ? focus->Token() : -1;
	if (token == fFocusToken)
		return;
	fFocusToken = token;
	QWidget* widget = WidgetForView(token);
	if (widget != nullptr)
		widget->setFocus(Qt::OtherFocusReason);
}

void
QtWindow::_SyncAlertIcon(BWindow* window)
{
	// The model leaves a strip left of an alert's text for the icon of its type.
	BAlert* alert = dynamic_cast<BAlert*>(window);
	// The icon is a child of the background's widget and fAlertIcon is a QPointer: if that widget
	// is destroyed, the pointer turns null and a later sync makes a new icon.
	if (alert == NULL || alert->Type() == B_EMPTY_ALERT || fAlertIcon != nullptr ||
	    alert->TextView() == NULL || alert->TextView()->Parent() == NULL)
		return;
	QWidget* background = WidgetForView(alert->TextView()->Parent()->Token());
	if (background == nullptr)
		return;
	QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
	if (alert->Type() == B_WARNING_ALERT)
		kind = QStyle::SP_MessageBoxWarning;
	else if (alert->Type() == B_STOP_ALERT)
		kind = QStyle::SP_MessageBoxCritical;
	const int size = 32;
	BRect text = alert->TextView()->Frame();
	fAlertIcon = new QLabel(background);
	fAlertIcon->setPixmap(style()->standardIcon(kind).pixmap(size, size));
	// Centres the icon in the strip: with the text at 55, (55 - 32) / 2 gives 11. qMax keeps it
	// from starting left of the background.
	fAlertIcon->setGeometry(qMax(0, (int(text.left) - size) / 2), int(text.top), size, size);
	fAlertIcon->show();
}

void
QtWindow::_CollectShortcuts(BMenu* menu, std::vector<Shortcut>& shortcuts)
{
	if (menu == NULL)
		return;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (item->Submenu() != NULL) {
			_CollectShortcuts(item->Submenu(), shortcuts);
			continue;
		}
		uint32 modifiers = 0;
		char key = item->Shortcut(&modifiers);
		if (key > 0x20 && key < 0x7f)
			shortcuts.push_back(Shortcut{key, modifiers});
	}
}

// A parent is synced before its children, whose widgets go into its ChildParent(). A view moved
// within the window keeps its mirror as long as its token stays the same; just the widget changes
// parent.
void
QtWindow::_SyncView(BView* view, QWidget* parent, std::unordered_set<int32>& seen)
{
	int32 token = view->Token();
	QtViewMirror* mirror;
	auto found = fMirrors.find(token);
	if (found == fMirrors.end()) {
		mirror = QtViewMirror::Create(this, view, parent);
		mirror->Widget()->setProperty(kTokenProperty, token);
		fMirrors.emplace(token, std::unique_ptr<QtViewMirror>(mirror));
	} else {
		mirror = found->second.get();
		if (mirror->Widget() != nullptr && mirror->Widget()->parentWidget() != parent)
			mirror->Widget()->setParent(parent);
	}
	seen.insert(token);
	mirror->Sync(view);
	// Children that the widget shows itself get no mirror and are not marked as seen, so
	// _RemoveUnseen drops mirrors they had before.
	if (!mirror->MirrorsChildren() || mirror->ChildParent() == nullptr)
		return;
	for (int32 i = 0; i < view->CountChildren(); i++)
		_SyncView(view->ChildAt(i), mirror->ChildParent(), seen);
}

void
QtWindow::_RemoveUnseen(const std::unordered_set<int32>& seen)
{
	// This has to wait until the whole tree is walked, or a view moved to a later branch would
	// lose its mirror.
	for (auto it = fMirrors.begin(); it != fMirrors.end();) {
		if (seen.count(it->first) == 0)
			it = fMirrors.erase(it);
		else
			++it;
	}
}

void
QtWindow::_FrameChangedByUser()
{
	if (!isVisible())
		return;
	BRect frame = to_brect(geometry());
	if (!places_are_known())
		frame.OffsetTo(fModelFrame.LeftTop());
	if (frame == fModelFrame)
		return;
	fModelFrame = frame;
	BMessage input(kInputFrame);
	input.AddRect(kInputFrameField, frame);
	PostInput(&input);
}

// The local file paths of a drop, as bytes. A file name is bytes on Linux, and one that is
// not UTF-8 does not survive a QString, so the URL list is read as it was sent.
static std::vector<QByteArray>
local_paths(const QMimeData* data)
{
	std::vector<QByteArray> paths;
	QByteArray list = data->data("text/uri-list");
	for (QByteArray line : list.split('\n')) {
		line = line.trimmed();
		if (line.isEmpty() || line.startsWith('#'))
			continue;
		// Only this machine's files: a file URL naming another host is not ours to open.
		QUrl url = QUrl::fromEncoded(line);
		if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == "localhost"))
			continue;
		qsizetype start = line.indexOf('/', qsizetype(strlen("file://")));
		qsizetype end = line.indexOf('?');
		if (line.indexOf('#') >= 0 && (end < 0 || line.indexOf('#') < end))
			end = line.indexOf('#');
		if (start < 0 || (end >= 0 && end < start))
			continue;
		QByteArray encoded = line.mid(start, end < 0 ? -1 : end - start);
		paths.push_back(QByteArray::fromPercentEncoding(encoded));
	}
	return paths;
}

int32
QtWindow::_AddFileRefs(const QMimeData* data, BMessage* message)
{
	if (data == nullptr || !data->hasUrls())
		return 0;
	int32 count = 0;
	for (const QByteArray& path : local_paths(data)) {
		entry_ref ref;
		if (path.isEmpty() || get_ref_for_path(path.constData(), &ref) != B_OK)
			continue;
		message->AddRef(kInputRefsField, &ref);
		count++;
	}
	return count;
}

} // namespace BPrivate
