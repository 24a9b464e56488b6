#ifndef _QT_MENU_FIELD_BAR_H
#define _QT_MENU_FIELD_BAR_H

#include <string>

#include "QtViewMirror.h"

class BMenuBar;
class QMenu;

namespace BPrivate {

// The one-item bar of a BMenuField as a push button that pops up the field's menu and
// shows the marked item's label.
class QtMenuFieldBar : public QtViewMirror
{
public:
	QtMenuFieldBar(QtWindow* window, BMenuBar* bar, QWidget* parent);

	virtual bool MirrorsChildren() const override;

protected:
	virtual void SyncState(BView* view) override;

private:
	QMenu* fMenu;
	std::string fSignature;
};

} // namespace BPrivate

#endif // _QT_MENU_FIELD_BAR_H
