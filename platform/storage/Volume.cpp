/*
 * Wraps a device number and a status, with (dev_t)-1 standing for no device. SetTo rejects only
 * that value and does not ask the system whether the device is mounted.
 */
#include <Volume.h>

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
