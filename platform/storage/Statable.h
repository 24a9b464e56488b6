#ifndef _STATABLE_H
#define _STATABLE_H

#include <SupportDefs.h>

struct stat;

// Anything that can be stat'ed: nodes and entries.
class BStatable
{
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	// All false when the object could not be stat'ed.
	virtual bool IsFile() const;
	virtual bool IsDirectory() const;
	virtual bool IsSymLink() const;

	status_t GetSize(off_t* size) const;
	status_t GetModificationTime(time_t* mtime) const;
	status_t GetOwner(uid_t* owner) const;
	status_t GetGroup(gid_t* group) const;
	// The permission bits only, without the file's kind.
	status_t GetPermissions(mode_t* permissions) const;
};

#endif // _STATABLE_H
