#ifndef FORM_LAYOUT_H
#define FORM_LAYOUT_H

#include <View.h>

// Sizing shared by the panels' forms.
class FormLayout
{
public:
	// The room between a form's widgets; how its widgets follow the panel and take part in
	// keyboard navigation.
	static constexpr float kSpacing = 6;
	static constexpr uint32 kFollow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
	static constexpr uint32 kWidgetFlags = B_WILL_DRAW | B_NAVIGABLE;

	static float PreferredHeight(BView* view);
	// The preferred height of a text control; the forms build their controls at it.
	static float TextControlHeight();
};

#endif // FORM_LAYOUT_H
