/*
 * Declares a path value that owns its string, so copies are independent, and that reports failures
 * through InitCheck instead of exceptions of its own.
 */
#ifndef _PATH_H
#define _PATH_H

#include <SupportDefs.h>

struct entry_ref;

// An absolute path.
class BPath
{
public:
	BPath();
	BPath(const entry_ref* ref);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	BPath(const BPath& path);
	virtual ~BPath();

	BPath& operator=(const BPath& path);
	BPath& operator=(const char* path);
	bool operator==(const BPath& path) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& path) const;
	bool operator!=(const char* path) const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const char* dir, const char* leaf = NULL, bool normalize = false);
	void Unset();
	status_t InitCheck() const;

	// Appends a relative path.
	status_t Append(const char* path, bool normalize = false);

	// The pointer belongs to the object and is valid only until the path is changed or destroyed.
	const char* Path() const;
	const char* Leaf() const;
	status_t GetParent(BPath* path) const;

private:
	status_t _Set(const char* path);

	// Allocated with strdup; never NULL while fStatus is B_OK.
	char* fName;
	status_t fStatus;
};

#endif // _PATH_H
