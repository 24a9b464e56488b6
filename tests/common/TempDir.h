#ifndef TEMP_DIR_H
#define TEMP_DIR_H

#include <string>

// A fresh folder under the system's temporary folder, removed with all it holds on
// destruction.
class TempDir
{
public:
	TempDir();
	~TempDir();

	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const char* Path() const { return fPath.c_str(); }
	// The path of name inside the folder.
	std::string File(const char* name) const;

private:
	std::string fPath;
};

#endif // TEMP_DIR_H
