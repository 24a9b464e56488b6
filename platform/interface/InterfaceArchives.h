#ifndef _INTERFACE_ARCHIVES_H
#define _INTERFACE_ARCHIVES_H

namespace BPrivate {

// True once the interface kit's classes are known to instantiate_object. They register
// before main; a view that is rebuilt from an archive asks, so that a static link keeps
// the registrations whenever views are linked at all.
bool interface_archives_registered();

} // namespace BPrivate

#endif // _INTERFACE_ARCHIVES_H
