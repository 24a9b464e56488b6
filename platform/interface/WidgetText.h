#ifndef _WIDGET_TEXT_H
#define _WIDGET_TEXT_H

#include <String.h>

namespace BPrivate {

// A widget's label or text as the widget keeps it: its own copy, or none at all, as the
// BeOS API tells a NULL label from an empty one.
class WidgetText
{
public:
	WidgetText(const char* text = NULL) { Set(text); }

	// Whether text is the one held; NULL is the same only as none.
	bool Is(const char* text) const { return text == NULL ? !fHeld : fHeld && fText == text; }
	// Takes a copy; false when it is the text already held, so that nothing changed.
	bool Set(const char* text)
	{
		if (Is(text))
			return false;
		// Copied first: the text may be a part of the one held.
		BString copy(text != NULL ? text : "");
		fHeld = text != NULL;
		fText = copy;
		return true;
	}
	// NULL while none is held.
	const char* String() const { return fHeld ? fText.String() : NULL; }

private:
	BString fText;
	bool fHeld = false;
};

} // namespace BPrivate

#endif // _WIDGET_TEXT_H
