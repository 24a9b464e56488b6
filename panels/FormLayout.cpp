#include "panels/FormLayout.h"

#include <TextControl.h>

float
FormLayout::PreferredHeight(BView* view)
{
	float width;
	float height;
	view->GetPreferredSize(&width, &height);
	return height;
}

float
FormLayout::TextControlHeight()
{
	// The platform's one plain font decides it, so it is measured once.
	static const float sHeight = [] {
		BTextControl probe(BRect(0, 0, 100, 0), NULL, NULL, "", NULL);
		return PreferredHeight(&probe);
	}();
	return sHeight;
}
