#ifndef _QT_RADIO_BUTTON_H
#define _QT_RADIO_BUTTON_H

#include "QtViewMirror.h"

class BRadioButton;
class QAccessibleInterface;
class QObject;
class QString;

namespace BPrivate {

// A BRadioButton as a QRadioButton. A click posts kInputClick and leaves the box as the model
// had it: the model decides the new value, and the next sync shows it.
class QtRadioButton : public QtViewMirror
{
public:
	QtRadioButton(QtWindow* window, BRadioButton* control, QWidget* parent);

	// Tells screen readers these buttons are radio buttons (see the .cpp); installed once
	// with the application.
	static QAccessibleInterface* AccessibleFactory(const QString& key, QObject* object);

protected:
	virtual void SyncState(BView* view) override;

private:
	void _Clicked();

	bool fOn;
};

} // namespace BPrivate

#endif // _QT_RADIO_BUTTON_H
