#ifndef OGG_MIMETYPE_H
#define OGG_MIMETYPE_H

// Registers the file type "audio/x-vorbis" with its audio attribute columns, icons, file
// name extension, descriptions and preferred player, unless it is registered already with
// an "Audio:Artist" column. It reports nothing: the program starts whatever the database did.
void CreateOggMimetype();

#endif // OGG_MIMETYPE_H
