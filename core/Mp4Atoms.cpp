/*
 * Walks TagLib's atom tree depth first, handing each atom's bounds down as the limits for its
 * children, and stops at the first misfit.
 */
#include "core/Mp4Atoms.h"

#include <Debug.h>

// Before any declaration of TagLib::MP4::File: the File of this header is TagLib::File, as
// the library was built.
#include <taglib/mp4atom.h>
#include <taglib/tfile.h>

static bool
table_holds(TagLib::File* file, const TagLib::MP4::Atom& atom)
{
	long entrySize = atom.name == "stco" ? 4 : atom.name == "co64" ? 8 : 0;
	if (entrySize == 0)
		return true;
	if (atom.length < 16)
		return false;
	file->seek(atom.offset + 12);
	TagLib::ByteVector count = file->readBlock(4);
	// Sixteen bytes precede the entries, the count last: an stco of length 32 has room for (32 -
	// 16) / 4 = 4.
	return count.size() == 4 && count.toUInt() <= (unsigned long)((atom.length - 16) / entrySize);
}

static bool
atoms_hold(TagLib::File* file, const TagLib::MP4::AtomList& atoms, long start, long end)
{
	for (const TagLib::MP4::Atom* atom : atoms) {
		// Subtracting avoids overflow in offset + length; an atom starting past end leaves
		// negative room and fails too.
		if (atom->offset < start || atom->length < 8 || atom->length > end - atom->offset)
			return false;
		if (!table_holds(file, *atom) ||
		    !atoms_hold(file, atom->children, atom->offset + 8, atom->offset + atom->length))
			return false;
	}
	return true;
}

bool
Mp4Atoms::HoldWhatTheyClaim(TagLib::File* file)
{
	TagLib::MP4::Atoms atoms(file);
	if (atoms_hold(file, atoms.atoms, 0, file->length()))
		return true;
	_debugPrintf("Mp4Atoms: %s has atoms that claim more than they hold\n", file->name());
	return false;
}
