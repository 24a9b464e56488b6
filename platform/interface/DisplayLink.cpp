/*
 * Keeps the display pointer in one atomic; the release store makes a fully built object visible to
 * acquiring readers.
 */
#include "DisplayLink.h"

#include <atomic>

namespace BPrivate {

static std::atomic<DisplayLink*> sDisplayLink{nullptr};

DisplayLink::~DisplayLink()
{
}

DisplayLink*
display_link()
{
	return sDisplayLink.load(std::memory_order_acquire);
}

void
set_display_link(DisplayLink* link)
{
	sDisplayLink.store(link, std::memory_order_release);
}

} // namespace BPrivate
