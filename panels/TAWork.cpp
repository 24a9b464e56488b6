#include "panels/TAWork.h"

#include <File.h>

#include "core/AudioAttributes.h"
#include "core/ID3Tags.h"

TAWork::TAWork(direction way) : fDirection(way)
{
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fChosen[field] = false;
}

void
TAWork::SetChosen(int32 field, bool chosen)
{
	if (field >= 0 && field < AudioFields::kCount)
		fChosen[field] = chosen;
}

void
TAWork::ProcessEntry(const Entry& entry)
{
	BFile file(&entry.ref, B_READ_WRITE);
	if (file.InitCheck() != B_OK || !AudioFields::IsMpeg(&file))
		return;

	AudioAttributes attributes(&file);
	ID3Tags tags(&file);
	if (fDirection == kAttributesToTags) {
		_Copy(&attributes, &tags);
		return;
	}

	// A file without a tag has nothing to copy: its attributes are kept rather than
	// emptied (and its genre set to the tag's default for genre byte 0).
	if (tags.HasID3Tags())
		_Copy(&tags, &attributes);
}

void
TAWork::_Copy(AudioInfo* from, AudioInfo* to) const
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (fChosen[field])
			AudioFields::SetAndWrite(to, field, AudioFields::Get(from, field));
	}
}
