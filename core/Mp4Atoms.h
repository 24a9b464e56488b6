#ifndef MP4_ATOMS_H
#define MP4_ATOMS_H

namespace TagLib {
class File;
}

// The atoms of an MP4 file as TagLib finds them, checked before a save trusts them.
class Mp4Atoms
{
public:
	// Whether each atom lies within the one holding it and each chunk offset table (stco,
	// co64) holds the entries it claims: when a save moves the media data, TagLib rewrites
	// as many entries as a table's count says, wherever they end.
	static bool HoldWhatTheyClaim(TagLib::File* file);
};

#endif // MP4_ATOMS_H
