#ifndef GENRE_LIST_H
#define GENRE_LIST_H

// The ID3v1 genre names by number, 0 to 115; 12, "Other", stands for every number or
// name the table does not know.
extern const char* const genre_list[116];

class GenreList
{
public:
	GenreList();
	~GenreList();

	static const char* Genre(int number);
	static int Genre(const char* name);
	static int NumGenres();
	// For qsort over an array of const char*: ascending byte order of the names.
	static int GenreSort(const void* a, const void* b);
};

#endif // GENRE_LIST_H
