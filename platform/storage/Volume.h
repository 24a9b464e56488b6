/*
 * Declares a small value type that owns no resources, so copying it copies just the number and the
 * status.
 */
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

private:
	dev_t fDevice;
	// B_NO_INIT until SetTo runs, and again after Unset.
	status_t fStatus;
};

#endif // _VOLUME_H
