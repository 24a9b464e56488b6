#include <Volume.h>

#include <stdio.h>
#include <string.h>
#include <sys/sysmacros.h>

#include <string>

// The kernel's own file systems, by the names that the mount table gives them. A plain
// array: a thread still walking while the process exits finds it intact.
static const char* const kVirtualFileSystems[] = {
    "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs", "devpts",
    "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",    "proc",
    "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs"};

// The type of the file system mounted from this device, from the mount table; empty when
// the device is not mounted.
static std::string
file_system_type(dev_t device)
{
	FILE* table = fopen("/proc/self/mountinfo", "re");
	if (table == NULL)
		return std::string();
	std::string type;
	char line[4096];
	while (type.empty() && fgets(line, sizeof(line), table) != NULL) {
		// "id parent major:minor root mount-point options [optional...] - type source ..."
		unsigned int major, minor;
		if (sscanf(line, "%*d %*d %u:%u", &major, &minor) != 2 || makedev(major, minor) != device)
			continue;
		const char* separator = strstr(line, " - ");
		char name[64];
		if (separator != NULL && sscanf(separator + 3, "%63s", name) == 1)
			type = name;
	}
	fclose(table);
	return type;
}

BVolume::BVolume() : fDevice((dev_t)-1), fStatus(B_NO_INIT)
{
}

BVolume::BVolume(dev_t device) : BVolume()
{
	SetTo(device);
}

BVolume::BVolume(const BVolume& volume) : fDevice(volume.fDevice), fStatus(volume.fStatus)
{
}

BVolume::~BVolume()
{
}

BVolume&
BVolume::operator=(const BVolume& volume)
{
	fDevice = volume.fDevice;
	fStatus = volume.fStatus;
	return *this;
}

bool
BVolume::operator==(const BVolume& volume) const
{
	// The status counts too: an unset volume differs from one given (dev_t)-1, though both hold
	// the same number.
	return fDevice == volume.fDevice && fStatus == volume.fStatus;
}

bool
BVolume::operator!=(const BVolume& volume) const
{
	return !(*this == volume);
}

status_t
BVolume::SetTo(dev_t device)
{
	fDevice = device;
	fStatus = device == (dev_t)-1 ? B_BAD_VALUE : B_OK;
	return fStatus;
}

void
BVolume::Unset()
{
	fDevice = (dev_t)-1;
	fStatus = B_NO_INIT;
}

status_t
BVolume::InitCheck() const
{
	return fStatus;
}

dev_t
BVolume::Device() const
{
	return fStatus == B_OK ? fDevice : (dev_t)-1;
}

bool
BVolume::IsVirtual() const
{
	if (fStatus != B_OK)
		return false;
	std::string type = file_system_type(fDevice);
	for (const char* name : kVirtualFileSystems) {
		if (type == name)
			return true;
	}
	return false;
}
