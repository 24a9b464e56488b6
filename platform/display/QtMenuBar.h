#ifndef _QT_MENU_BAR_H
#define _QT_MENU_BAR_H

#include <string>

#include "QtViewMirror.h"

class BMenuBar;

namespace BPrivate {

// A window's BMenuBar as a QMenuBar, kept inside the window where the model puts it.
class QtMenuBar : public QtViewMirror
{
public:
	QtMenuBar(QtWindow* window, BMenuBar* bar, QWidget* parent);

	virtual bool MirrorsChildren() const override;

protected:
	virtual void SyncState(BView* view) override;

private:
	std::string fSignature;
};

} // namespace BPrivate

#endif // _QT_MENU_BAR_H
