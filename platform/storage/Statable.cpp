/*
 * Answers questions about an object's kind, size, time, owner and permissions from the one
 * GetStat() that a subclass supplies. Each call stats afresh and nothing is cached, so two calls
 * may see different states of the same object.
 */
#include <Statable.h>

#include <sys/stat.h>

BStatable::~BStatable()
{
}

bool
BStatable::IsFile() const
{
	struct stat st;
	// The order matters: st is filled only if GetStat() succeeded, and && keeps it from being read
	// otherwise.
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}

bool
BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}

bool
BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}

namespace {

// One value of the object's stat into *out, through take; B_BAD_VALUE for no out.
template <typename Value, typename Take>
status_t
get_stat_value(const BStatable* statable, Value* out, Take take)
{
	if (out == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = statable->GetStat(&st);
	// On failure *out keeps its old value and the caller gets GetStat()'s error.
	if (status == B_OK)
		*out = take(st);
	return status;
}

} // namespace

status_t
BStatable::GetSize(off_t* size) const
{
	return get_stat_value(this, size, [](const struct stat& st) { return st.st_size; });
}

status_t
BStatable::GetModificationTime(time_t* mtime) const
{
	return get_stat_value(this, mtime, [](const struct stat& st) { return st.st_mtime; });
}

status_t
BStatable::GetOwner(uid_t* owner) const
{
	return get_stat_value(this, owner, [](const struct stat& st) { return st.st_uid; });
}

status_t
BStatable::GetGroup(gid_t* group) const
{
	return get_stat_value(this, group, [](const struct stat& st) { return st.st_gid; });
}

status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	// The mask keeps the set-id and sticky bits too: a mode of 0104755 gives 04755.
	return get_stat_value(this, permissions,
	                      [](const struct stat& st) { return (mode_t)(st.st_mode & 07777); });
}
