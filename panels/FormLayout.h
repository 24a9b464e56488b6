#ifndef FORM_LAYOUT_H
#define FORM_LAYOUT_H

class BView;

// Sizing shared by the panels' forms.
class FormLayout
{
public:
	static float PreferredHeight(BView* view);
	// The preferred height of a text control. Controls are built at this height: one
	// resized before it is in a window would keep its entry at the old height.
	static float TextControlHeight();
};

#endif // FORM_LAYOUT_H
