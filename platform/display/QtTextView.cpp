#include "QtTextView.h"

#include <algorithm>
#include <memory>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <Message.h>
#include <TextControl.h>
#include <TextView.h>

#include <InputMessages.h>

#include "QtConvert.h"

namespace BPrivate {

namespace {

// A line edit that answers whether it edits with a key, by trying it where no one sees.
class KeyProbe : public QLineEdit
{
public:
	bool Takes(const QKeyEvent* key, bool readOnly)
	{
		setReadOnly(readOnly);
		clear();
		QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
		keyPressEvent(&press);
		return press.isAccepted();
	}
};

// A field keeps every key it edits with from the window's shortcuts. Qt's line edit claims
// only some of them before the shortcuts see the key (Ctrl+Z, Ctrl+A), and would leave
// others it edits with (Ctrl+K, Ctrl+U) to a window command of the same key.
class FieldEdit : public QLineEdit
{
public:
	FieldEdit(QWidget* parent) : QLineEdit(parent) {}

protected:
	virtual bool event(QEvent* event) override
	{
		if (event->type() == QEvent::ShortcutOverride && _Edits(static_cast<QKeyEvent*>(event))) {
			event->accept();
			return true;
		}
		return QLineEdit::event(event);
	}

private:
	bool _Edits(const QKeyEvent* key)
	{
		if (fProbe == nullptr)
			fProbe = std::make_unique<KeyProbe>();
		return fProbe->Takes(key, isReadOnly());
	}

	std::unique_ptr<KeyProbe> fProbe;
};

} // namespace

QtTextView::QtTextView(QtWindow* window, BTextView* view, QWidget* parent)
    : QtViewMirror(window, view), fSingleLine(dynamic_cast<BTextControl*>(view->Parent()) != NULL)
{
	if (fSingleLine) {
		QLineEdit* field = new FieldEdit(parent);
		field->setFrame(true);
		// Files dropped here go to the window like anywhere else, not into the text.
		field->setAcceptDrops(false);
		KeepConnection(QObject::connect(field, &QLineEdit::textEdited, field,
		                                [this](const QString& text) { _Edited(text); }));
		SetWidget(field);
		return;
	}
	QPlainTextEdit* text = new QPlainTextEdit(parent);
	text->setFrameShape(QFrame::NoFrame);
	text->setAcceptDrops(false);
	text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	text->document()->setDocumentMargin(0);
	KeepConnection(QObject::connect(text, &QPlainTextEdit::textChanged, text, [this, text] {
		if (!text->isReadOnly())
			_Edited(text->toPlainText());
	}));
	SetWidget(text);
}

void
QtTextView::SyncState(BView* view)
{
	BTextView* textView = static_cast<BTextView*>(view);
	QString text = to_qstring(textView->Text());
	bool editable = textView->IsEditable();
	BTextControl* control = dynamic_cast<BTextControl*>(view->Parent());
	if (control != NULL)
		editable = editable && control->IsEnabled();

	// A text the user typed comes back from the model: what is shown is newer or equal.
	auto typed = std::find(fPending.begin(), fPending.end(), text);
	if (typed != fPending.end())
		fPending.erase(fPending.begin(), typed + 1);
	else {
		fPending.clear();
		if (_ShownText() != text)
			_Show(text);
	}

	if (fSingleLine) {
		QLineEdit* field = static_cast<QLineEdit*>(Widget());
		field->setReadOnly(!editable);
		field->setEnabled(control == NULL || control->IsEnabled());
		QString placeholder = control != NULL ? to_qstring(control->Placeholder()) : QString();
		if (field->placeholderText() != placeholder)
			field->setPlaceholderText(placeholder);
		// Setting the length sets the text anew, and with it the field's undo history.
		int maxLength = textView->MaxBytes() > 0 ? textView->MaxBytes() : 32767;
		if (field->maxLength() != maxLength)
			field->setMaxLength(maxLength);
		return;
	}
	QPlainTextEdit* edit = static_cast<QPlainTextEdit*>(Widget());
	edit->setReadOnly(!editable);
	// The model sizes a text it shows to fit; a bar would narrow it and wrap it anew.
	edit->setVerticalScrollBarPolicy(editable ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
	QPalette palette = edit->palette();
	palette.setColor(QPalette::Base, to_desktop_color(view->ViewColor(), QPalette::Base));
	palette.setColor(QPalette::Text, to_desktop_color(view->HighColor(), QPalette::Text));
	edit->setPalette(palette);
}

void
QtTextView::_Edited(const QString& text)
{
	fPending.push_back(text);
	BMessage input(kInputText);
	QByteArray utf8 = text.toUtf8();
	input.AddString(kInputTextField, utf8.constData());
	PostInput(&input);
}

QString
QtTextView::_ShownText() const
{
	if (fSingleLine)
		return static_cast<QLineEdit*>(Widget())->text();
	return static_cast<QPlainTextEdit*>(Widget())->toPlainText();
}

void
QtTextView::_Show(const QString& text)
{
	if (fSingleLine) {
		static_cast<QLineEdit*>(Widget())->setText(text);
		return;
	}
	QPlainTextEdit* edit = static_cast<QPlainTextEdit*>(Widget());
	// Calling setPlainText emits textChanged, which on an editable widget would post the model's
	// text as an edit.
	QSignalBlocker blocker(edit);
	edit->setPlainText(text);
}

} // namespace BPrivate
