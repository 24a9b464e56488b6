#ifndef _VOLUME_H
#define _VOLUME_H

#include <SupportDefs.h>

// A mounted volume, known by its device number.
class BVolume
{
public:
	BVolume();
	BVolume(dev_t device);
	BVolume(const BVolume& volume);
	virtual ~BVolume();

	BVolume& operator=(const BVolume& volume);
	bool operator==(const BVolume& volume) const;
	bool operator!=(const BVolume& volume) const;

	status_t SetTo(dev_t device);
	void Unset();
	status_t InitCheck() const;
	dev_t Device() const;
	// No BeOS counterpart: a file system that the kernel makes up of its own state
	// (processes, devices, its settings), which holds no files of a user's. Reading its
	// files can block or change the system, so a walk over folders leaves it out.
	bool IsVirtual() const;

private:
	dev_t fDevice;
	// B_NO_INIT until SetTo runs, and again after Unset.
	status_t fStatus;
};

#endif // _VOLUME_H
