#ifndef _QT_VIEW_MIRROR_H
#define _QT_VIEW_MIRROR_H

#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <SupportDefs.h>

class BMessage;
class BView;

namespace BPrivate {

class QtWindow;

// The Qt widget that shows one view of a window. The display builds one per view and
// calls Sync() with the window locked; the mirror copies what it shows from the view and
// turns the user's actions on the widget into input messages for the window's thread.
class QtViewMirror
{
public:
	QtViewMirror(QtWindow* window, BView* view);
	virtual ~QtViewMirror();

	// The mirror for the kind of view, its widget made a child of parent.
	static QtViewMirror* Create(QtWindow* window, BView* view, QWidget* parent);

	int32 Token() const { return fToken; }
	QWidget* Widget() const { return fWidget; }
	// Where the widgets of the view's children go.
	virtual QWidget* ChildParent() const;
	// False for widgets that show the view's children themselves.
	virtual bool MirrorsChildren() const;

	// Copies frame, visibility and font always, the rest when the view changed.
	void Sync(BView* view);
	// Runs after every sync, once the window is unlocked: shows what SyncState() copied
	// where that costs more than the copy.
	virtual void SyncUnlocked();

protected:
	// The state of this kind of widget; runs when the view's change count moved.
	virtual void SyncState(BView* view) = 0;

	// Gives screen readers the view's name; the default names the mirror's widget.
	virtual void SetAccessibleName(const QString& name);

	void SetWidget(QWidget* widget);
	QtWindow* MirrorWindow() const { return fWindow; }
	// Posts an input message aimed at this view to the window's thread.
	void PostInput(BMessage* input) const;
	void PostInput(uint32 what) const;
	// The widget outlives the mirror a little (it goes later, see the destructor): its
	// signals are cut from the mirror when the mirror goes.
	void KeepConnection(const QMetaObject::Connection& connection);

private:
	void _SyncGeometry(BView* view);
	void _SyncAccessibleName(BView* view);

	QtWindow* fWindow;
	int32 fToken;
	uint32 fChangeCount;
	bool fSynced;
	QPointer<QWidget> fWidget;
	QString fAccessibleName;
	std::vector<QMetaObject::Connection> fConnections;
};

} // namespace BPrivate

#endif // _QT_VIEW_MIRROR_H
