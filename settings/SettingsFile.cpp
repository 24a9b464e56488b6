#include "settings/SettingsFile.h"

#include <stdio.h>

#include <random>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>

static const char* kCompanyFolder = "Dunmarrow Software (no longer...)";
static const char* kProgramFolder = "Quorvane";
// Settings are the user's own: nobody else may list or read them.
static const mode_t kFolderMode = 0700;

// Tries before giving up on finding a free temporary name.
static const int kTemporaryNameTries = 8;

SettingsFile::SettingsFile(const char* leafName) : fLeafName(leafName)
{
}

status_t
SettingsFile::GetFolder(BPath* path)
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, path);
	if (status != B_OK)
		return status;
	status = path->Append(kCompanyFolder);
	if (status != B_OK)
		return status;
	return path->Append(kProgramFolder);
}

status_t
SettingsFile::Load(BMessage* message) const
{
	BPath path;
	status_t status = _GetPath(&path);
	if (status != B_OK)
		return status;
	BFile file(path.Path(), B_READ_ONLY);
	status = file.InitCheck();
	if (status != B_OK)
		return status;
	return message->Unflatten(&file);
}

status_t
SettingsFile::Save(const BMessage& message) const
{
	BPath folder;
	status_t status = GetFolder(&folder);
	if (status != B_OK)
		return status;
	// The result does not matter: if the folder is missing, the write below fails.
	create_directory(folder.Path(), kFolderMode);

	BString temporaryPath;
	status = _WriteTemporary(message, folder, &temporaryPath);
	if (status != B_OK)
		return status;

	// Replacing in one rename: a reader sees the old file or the new one, never a part.
	BEntry temporary(temporaryPath.String());
	status = temporary.Rename(fLeafName.String(), true);
	if (status != B_OK)
		temporary.Remove();
	return status;
}

status_t
SettingsFile::_GetPath(BPath* path) const
{
	status_t status = GetFolder(path);
	if (status != B_OK)
		return status;
	return path->Append(fLeafName.String());
}

// Writes the whole message to a new file in the folder; the file is removed again when any
// step fails.
status_t
SettingsFile::_WriteTemporary(const BMessage& message, const BPath& folder,
                              BString* temporaryPath) const
{
	std::random_device random;
	for (int attempt = 0; attempt < kTemporaryNameTries; attempt++) {
		char name[B_FILE_NAME_LENGTH];
		snprintf(name, sizeof(name), ".%s.%08x.tmp", fLeafName.String(), (unsigned int)random());
		BPath path(folder);
		if (path.Append(name) != B_OK)
			return B_ERROR;

		BFile file(path.Path(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		status_t status = file.InitCheck();
		if (status == B_FILE_EXISTS)
			continue;
		if (status != B_OK)
			return status;

		*temporaryPath = path.Path();
		status = message.Flatten(&file);
		if (status == B_OK)
			status = file.Sync();
		if (status != B_OK)
			BEntry(path.Path()).Remove();
		return status;
	}
	return B_FILE_EXISTS;
}
