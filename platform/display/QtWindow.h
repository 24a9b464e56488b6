#ifndef _QT_WINDOW_H
#define _QT_WINDOW_H

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <Rect.h>
#include <SupportDefs.h>

class BMenu;
class BMessage;
class BView;
class BWindow;
class QLabel;
class QMimeData;
class QScreen;
class QShortcut;

namespace BPrivate {

class QtViewMirror;

// The top-level Qt window that shows one BWindow: one mirror per view, placed where the
// model's frames say. It only reads the model (under the window's lock, in Sync) and
// posts the user's actions to the window's looper; the window's thread decides.
class QtWindow : public QWidget
{
public:
	QtWindow(BWindow* window);
	virtual ~QtWindow() override;

	int32 Token() const { return fToken; }

	// Copies the window's and its views' state into Qt; the window is locked.
	void Sync(BWindow* window);
	// Finishes the sync once the window is unlocked.
	void SyncUnlocked();
	// Posts an input message to the window's looper; fails when the window is gone.
	status_t PostInput(BMessage* input) const;

	// True when Qt's focus moved to this view by the user rather than by a sync; the
	// window then knows it as the model's focus.
	bool IsFocusFromUser(int32 viewToken);

	// The widget that shows the view with this token, or NULL.
	QWidget* WidgetForView(int32 viewToken) const;
	// The token of the view a widget (or one of its parents) shows, or -1.
	static int32 ViewTokenFor(const QWidget* widget);

protected:
	virtual void closeEvent(QCloseEvent* event) override;
	virtual void moveEvent(QMoveEvent* event) override;
	virtual void resizeEvent(QResizeEvent* event) override;
	virtual void showEvent(QShowEvent* event) override;
	virtual void keyPressEvent(QKeyEvent* event) override;
	virtual void dragEnterEvent(QDragEnterEvent* event) override;
	virtual void dragMoveEvent(QDragMoveEvent* event) override;
	virtual void dropEvent(QDropEvent* event) override;

private:
	struct Shortcut
	{
		char key;
		uint32 modifiers;
		bool operator==(const Shortcut& other) const
		{
			return key == other.key && modifiers == other.modifiers;
		}
	};

	void _SyncWindowState(BWindow* window);
	void _SyncFlags(BWindow* window);
	void _SyncSizeLimits(BWindow* window);
	void _SyncFrame(BWindow* window);
	void _SyncScreen();
	void _WatchBorders();
	void _SyncShortcuts(BWindow* window);
	void _SyncFocus(BWindow* window);
	void _SyncAlertIcon(BWindow* window);
	static void _CollectShortcuts(BMenu* menu, std::vector<Shortcut>& shortcuts);
	void _SyncView(BView* view, QWidget* parent, std::unordered_set<int32>& seen);
	void _RemoveUnseen(const std::unordered_set<int32>& seen);
	void _FrameChangedByUser();
	static int32 _AddFileRefs(const QMimeData* data, BMessage* message);

	int32 fToken;
	BRect fModelFrame;
	// The screen the window opened on, and the area last given to the model.
	QPointer<QScreen> fScreen;
	BRect fScreenArea;
	// The window manager puts its borders on a while after the window shows, and no event
	// says so: they are looked for a few times.
	QTimer* fBorderWatch;
	int fBorderLooks;
	bool fFlagsSet;
	int32 fFocusToken;
	std::unordered_map<int32, std::unique_ptr<QtViewMirror>> fMirrors;
	std::vector<Shortcut> fShortcutKeys;
	std::vector<QShortcut*> fShortcuts;
	QPointer<QLabel> fAlertIcon;
};

} // namespace BPrivate

#endif // _QT_WINDOW_H
