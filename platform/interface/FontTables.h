#ifndef _FONT_TABLES_H
#define _FONT_TABLES_H

namespace BPrivate {

// Loads the tables that every thread measures text from. On the main thread, once the Qt
// application object exists; the GUI context does it as it starts. Until then widths are
// estimated.
void load_font_tables();

} // namespace BPrivate

#endif // _FONT_TABLES_H
