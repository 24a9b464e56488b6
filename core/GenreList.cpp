/*
 * Translates between genre numbers and names through a fixed table in which a name's position is
 * its number. Both directions fall back to "Other" for input they don't know, so neither reports
 * an error. A comparison function for sorting arrays of names completes the class, which keeps no
 * state of its own here.
 */
#include "core/GenreList.h"

#include <string.h>

#include <Debug.h>

namespace {

// Must match the number of names in the table: a larger count would leave null entries at the end,
// which the name search would pass to strcmp().
const int kGenreCount = 116;
// The position of "Other" in the table, counted from 0; it has to move if that entry does.
const int kOtherGenre = 12;

} // namespace

// The order is the numbering, so a name inserted in the middle would renumber all those after it.
// The spelling matters too, since names are searched for by exact match.
const char* const genre_list[kGenreCount] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Games",
    "Sound Clip",
    "Gospel",
    "Noise",
    "Alternative Rock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk/Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychadelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
};

GenreList::GenreList()
{
	_debugPrintf("GenreList::GenreList()\n");
}

GenreList::~GenreList()
{
	_debugPrintf("GenreList::~GenreList()\n");
}

// Valid numbers run from 0 to 115: 0 gives "Blues", 115 gives "Folklore", and -1 or 116 gives
// "Other".
const char*
GenreList::Genre(int number)
{
	_debugPrintf("GenreList::Genre(int)\n");
	if (number < 0 || number >= kGenreCount)
		return genre_list[kOtherGenre];
	return genre_list[number];
}

// The match is exact and case-sensitive: "Jazz" gives 8, but "jazz" gives 12. A result of 12 can
// thus mean "Other" itself, an unknown name or null.
int
GenreList::Genre(const char* name)
{
	_debugPrintf("GenreList::Genre(const char*)\n");
	if (name == nullptr)
		return kOtherGenre;
	for (int number = 0; number < kGenreCount; number++) {
		if (strcmp(genre_list[number], name) == 0)
			return number;
	}
	return kOtherGenre;
}

int
GenreList::NumGenres()
{
	_debugPrintf("GenreList::NumGenres()\n");
	return kGenreCount;
}

// Has the form qsort() expects. The arguments point to array elements that are themselves string
// pointers, hence the extra dereference. The order is by byte value, so "R&B" sorts before "Rap".
int
GenreList::GenreSort(const void* a, const void* b)
{
	return strcmp(*(const char* const*)a, *(const char* const*)b);
}
