#ifndef _QT_TEXT_VIEW_H
#define _QT_TEXT_VIEW_H

#include <deque>

#include <QString>

#include "QtViewMirror.h"

class BTextView;

namespace BPrivate {

// A BTextView: a QLineEdit as the field of a text control, a QPlainTextEdit elsewhere
// (an alert's text). Every edit posts kInputText with the whole text, so the model
// always holds what the user sees.
class QtTextView : public QtViewMirror
{
public:
	QtTextView(QtWindow* window, BTextView* view, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;

private:
	void _Edited(const QString& text);
	QString _ShownText() const;
	void _Show(const QString& text);

	bool fSingleLine;
	// Texts posted that the model has not shown back yet.
	std::deque<QString> fPending;
};

} // namespace BPrivate

#endif // _QT_TEXT_VIEW_H
