#ifndef SETTINGS_TEST_SUPPORT_H
#define SETTINGS_TEST_SUPPORT_H

#include <filesystem>
#include <string>
#include <vector>

class BMessage;

// The program's settings folder under the test's XDG_CONFIG_HOME, and the folder above it.
std::filesystem::path company_folder();
std::filesystem::path settings_folder();
std::filesystem::path settings_path(const char* leafName);

std::vector<char> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<char>& bytes);
std::vector<char> flattened(const BMessage& message);
// Unflattens the file; false when it does not hold a message.
bool read_message(const std::filesystem::path& path, BMessage* message);
// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::filesystem::path& folder);

#endif // SETTINGS_TEST_SUPPORT_H
