#include "shell/AppIcon.h"

#include <Display.h>

// kAppIconImages: the committed PNG sizes of the icon, compiled in by the build.
#include "AppIconImages.h"

static const char* const kDesktopEntry = "quorvane";

void
use_app_icon()
{
	BPrivate::set_desktop_entry(kDesktopEntry);
	for (const AppIconImage& image : kAppIconImages)
		BPrivate::add_window_icon(image.data, image.length);
}
