#ifndef FORM_LAYOUT_H
#define FORM_LAYOUT_H

class BView;

// Sizing shared by the panels' forms.
class FormLayout
{
public:
	static float PreferredHeight(BView* view);
	// The preferred height of a text control; the forms build their controls at it.
	static float TextControlHeight();
};

#endif // FORM_LAYOUT_H
