/*
 * Shows a radio button whose value the model alone decides. SyncState() copies label, value and
 * enabled state to the widget and remembers the value in fOn; a click puts that value back and
 * posts kInputClick, so a change appears with a later sync. The accessible interface reads the
 * same widget and presses it through click(), so a screen reader's press takes the same path as
 * the mouse.
 */
#include "QtRadioButton.h"

#include <QAccessibleWidget>
#include <QRadioButton>

#include <RadioButton.h>

#include <InputMessages.h>

#include "QtConvert.h"

namespace BPrivate {

namespace {

// Only to be told apart from other radio buttons.
class RadioWidget : public QRadioButton
{
public:
	using QRadioButton::QRadioButton;
};

// Qt announces a radio button that is not auto-exclusive as a check box. The model keeps
// the buttons of one parent exclusive, so Qt's exclusivity stays off and this says what
// they are.
class RadioAccessible : public QAccessibleWidget
{
public:
	RadioAccessible(RadioWidget* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

	virtual QAccessible::State state() const override
	{
		QAccessible::State state = QAccessibleWidget::state();
		state.checkable = true;
		state.checked = _Button()->isChecked();
		return state;
	}

	virtual QString text(QAccessible::Text kind) const override
	{
		QString text = QAccessibleWidget::text(kind);
		if (kind != QAccessible::Name || !text.isEmpty())
			return text;
		// A button text writes a literal ampersand as two, so the fallback name joins them: "Cut
		// && Paste" becomes "Cut & Paste".
		return _Button()->text().replace(QLatin1String("&&"), QLatin1String("&"));
	}

	virtual QStringList actionNames() const override
	{
		return QStringList(pressAction()) + QAccessibleWidget::actionNames();
	}

	virtual void doAction(const QString& action) override
	{
		if (action == pressAction())
			_Button()->click();
		else
			QAccessibleWidget::doAction(action);
	}

private:
	QRadioButton* _Button() const { return static_cast<QRadioButton*>(widget()); }
};

} // namespace

QtRadioButton::QtRadioButton(QtWindow* window, BRadioButton* control, QWidget* parent)
    : QtViewMirror(window, control), fOn(false)
{
	QRadioButton* widget = new RadioWidget(parent);
	widget->setAutoExclusive(false);
	KeepConnection(
	    QObject::connect(widget, &QRadioButton::clicked, widget, [this] { _Clicked(); }));
	SetWidget(widget);
}

QAccessibleInterface*
QtRadioButton::AccessibleFactory(const QString& key, QObject* object)
{
	if (key != QLatin1String("QRadioButton"))
		return nullptr;
	// RadioWidget declares no Q_OBJECT, so Qt knows it by its base class's name. The cast picks
	// out the buttons made here; null leaves any other to Qt.
	RadioWidget* button = dynamic_cast<RadioWidget*>(object);
	return button != nullptr ? new RadioAccessible(button) : nullptr;
}

void
QtRadioButton::SyncState(BView* view)
{
	BRadioButton* control = static_cast<BRadioButton*>(view);
	QRadioButton* widget = static_cast<QRadioButton*>(Widget());
	fOn = control->Value() == B_CONTROL_ON;
	widget->setText(to_qlabel(control->Label()));
	widget->setChecked(fOn);
	widget->setEnabled(control->IsEnabled());
}

void
QtRadioButton::_Clicked()
{
	// Qt has already toggled the box when clicked arrives. setChecked() does not emit clicked, so
	// this cannot loop.
	static_cast<QRadioButton*>(Widget())->setChecked(fOn);
	PostInput(kInputClick);
}

} // namespace BPrivate
