#ifndef FORMAT_TAGS_PREFERENCE_H
#define FORMAT_TAGS_PREFERENCE_H

// The user's choice of what "Tags" means.
class FormatTagsPreference
{
public:
	// Whether "Tags" also means the file's own tag format (ID3v2, Vorbis comments, MP4
	// atoms). On the window's thread; off when the preferences cannot be asked.
	static bool IsChosen();
};

#endif // FORMAT_TAGS_PREFERENCE_H
