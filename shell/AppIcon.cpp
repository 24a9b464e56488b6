#include "shell/AppIcon.h"

#include <Application.h>

// kAppIconImages: the committed PNG sizes of the icon, compiled in by the build.
#include "AppIconImages.h"

static const char* const kDesktopEntry = "quorvane";

void
use_app_icon(BApplication* application)
{
	application->SetDesktopEntry(kDesktopEntry);
	for (const AppIconImage& image : kAppIconImages)
		application->AddWindowIcon(image.data, image.length);
}
