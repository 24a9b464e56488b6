/*
 * Maps colour constants to fixed RGB values through one switch, with no state behind it.
 */
#include <InterfaceDefs.h>

// BListView::Draw compares its view colour with this value and, on a match, paints rows on the low
// colour instead.
const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};

rgb_color
ui_color(color_which which)
{
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
			return make_color(216, 216, 216);
		case B_MENU_BACKGROUND_COLOR:
			return make_color(216, 216, 216);
		case B_WINDOW_TAB_COLOR:
			return make_color(255, 203, 0);
		case B_KEYBOARD_NAVIGATION_COLOR:
			return make_color(0, 0, 229);
		case B_DESKTOP_COLOR:
			return make_color(51, 102, 152);
		case B_MENU_SELECTION_BACKGROUND_COLOR:
			return make_color(168, 168, 168);
		case B_MENU_ITEM_TEXT_COLOR:
		case B_MENU_SELECTED_ITEM_TEXT_COLOR:
		case B_PANEL_TEXT_COLOR:
		case B_DOCUMENT_TEXT_COLOR:
		case B_CONTROL_TEXT_COLOR:
			return make_color(0, 0, 0);
		case B_DOCUMENT_BACKGROUND_COLOR:
		case B_SHINE_COLOR:
			return make_color(255, 255, 255);
		case B_CONTROL_BACKGROUND_COLOR:
			return make_color(245, 245, 245);
		case B_CONTROL_BORDER_COLOR:
			return make_color(152, 152, 152);
		case B_CONTROL_HIGHLIGHT_COLOR:
			return make_color(102, 152, 203);
		case B_SHADOW_COLOR:
			return make_color(0, 0, 0);
	}
	// A constant with no case above comes out black, so a new one needs its own case to differ.
	return make_color(0, 0, 0);
}
