#ifndef SCROLL_VIEW_CORNER_H
#define SCROLL_VIEW_CORNER_H

#include <View.h>

// The square between a scroll view's two bars; its owner colours it darker while a bar can
// scroll.
class ScrollViewCorner : public BView
{
public:
	ScrollViewCorner(float left, float top);
	virtual ~ScrollViewCorner() override;

	virtual void Draw(BRect updateRect) override;
};

#endif // SCROLL_VIEW_CORNER_H
