// The installed program as the desktop sees it: its entries, icon, folder action, metainfo
// and manual pages, judged by the desktop's own tools.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/RunCommand.h"
#include "common/TempDir.h"

namespace {

const char* const kOurEntries[] = {"quorvane.desktop", "quorvane_open.desktop"};

std::string
contents_of(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

bool
exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

// One install as a package stages it: prefix /usr inside a scratch root.
class InstallTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		sRoot = new TempDir();
		int status;
		sInstallOutput = run_command("DESTDIR='" + Root() +
		                                 "' cmake --install '" QUORVANE_BINARY_DIR
		                                 "' --prefix /usr --strip 2>&1",
		                             &status);
		sInstalled = status == 0;
	}
	static void TearDownTestSuite()
	{
		delete sRoot;
		sRoot = nullptr;
	}
	virtual void SetUp() override { ASSERT_TRUE(sInstalled) << sInstallOutput; }

	static std::string Root() { return sRoot->Path(); }
	static std::string Installed(const std::string& path) { return Root() + "/usr/" + path; }

	// What `xdg-mime query default` answers for type with data folders, as on a desktop
	// without a session of its own.
	static std::string DefaultFor(const std::string& type, const std::string& dataDirs)
	{
		int status;
		std::string answer =
		    run_command("env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION "
		                "-u GNOME_DESKTOP_SESSION_ID XDG_DATA_DIRS='" +
		                    dataDirs + "' xdg-mime query default " + type + " 2>&1",
		                &status);
		return answer;
	}

	static TempDir* sRoot;
	static bool sInstalled;
	static std::string sInstallOutput;
};

TempDir* InstallTest::sRoot = nullptr;
bool InstallTest::sInstalled = false;
std::string InstallTest::sInstallOutput;

TEST_F(InstallTest, DesktopEntriesPassTheValidatorAndShowTheInstalledIcon)
{
	for (const char* entry : kOurEntries) {
		SCOPED_TRACE(entry);
		std::string path = Installed("share/applications/") + entry;
		int status;
		std::string complaints = run_command("desktop-file-validate '" + path + "' 2>&1", &status);
		EXPECT_EQ(status, 0) << complaints;
		EXPECT_EQ(complaints, "");
		EXPECT_NE(contents_of(path).find("\nIcon=quorvane\n"), std::string::npos);
	}
	// Menus that sort editors apart list the program among them.
	EXPECT_NE(contents_of(Installed("share/applications/quorvane.desktop"))
	              .find("\nCategories=AudioVideo;Audio;AudioVideoEditing;\n"),
	          std::string::npos);
	EXPECT_TRUE(exists(Installed("share/icons/hicolor/scalable/apps/quorvane.svg")));
	for (const char* language : {"de", "fr", "es"})
		EXPECT_TRUE(
		    exists(Installed(std::string("share/locale/") + language + "/LC_MESSAGES/quorvane.mo")))
		    << language;
	for (int size : {16, 24, 32, 48, 64, 128, 256}) {
		std::string name = std::to_string(size) + "x" + std::to_string(size);
		std::string png = Installed("share/icons/hicolor/" + name + "/apps/quorvane.png");
		int status;
		// The image is of the size its folder names.
		std::string kind = run_command("file -b '" + png + "'", &status);
		EXPECT_NE(
		    kind.find("PNG image data, " + std::to_string(size) + " x " + std::to_string(size)),
		    std::string::npos)
		    << name << ": " << kind;
	}
}

TEST_F(InstallTest, FoldersStayWithTheFileManager)
{
	int status;
	std::string output = run_command(
	    "update-desktop-database '" + Installed("share/applications") + "' 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	std::string ours = Installed("share");
	struct Case
	{
		const char* type;
		std::string dataDirs;
		bool answersOurs;
	} cases[] = {
	    {"inode/directory", ours + ":/usr/share", false},
	    {"inode/directory", ours, false},
	    // The same query does find our entries where they offer themselves.
	    {"audio/mpeg", ours, true},
	    {"audio/x-vorbis+ogg", ours, true},
	};
	for (const Case& test : cases) {
		std::string answer = DefaultFor(test.type, test.dataDirs);
		SCOPED_TRACE(std::string(test.type) + " in " + test.dataDirs + ": " + answer);
		EXPECT_EQ(answer.find("quorvane") != std::string::npos, test.answersOurs);
	}
}

// A file manager's "Open With" lists every entry that names the type, hidden or not: one
// entry for audio files, and the folder action for folders alone.
TEST_F(InstallTest, FilesOfferOneEntryAndFoldersTheAction)
{
	int status;
	std::string output = run_command(
	    "update-desktop-database '" + Installed("share/applications") + "' 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	std::string cache = contents_of(Installed("share/applications/mimeinfo.cache"));
	for (const char* type : {"audio/mpeg", "audio/flac", "audio/x-vorbis+ogg"})
		EXPECT_NE(cache.find(std::string("\n") + type + "=quorvane.desktop;\n"), std::string::npos)
		    << cache;
	EXPECT_EQ(cache.find("quorvane_open.desktop"), std::string::npos) << cache;

	std::string action =
	    contents_of(Installed("share/file-manager/actions/quorvane-open-folder.desktop"));
	EXPECT_NE(action.find("\nType=Action\n"), std::string::npos) << action;
	size_t profile = action.find("\n[X-Action-Profile folders]\n");
	ASSERT_NE(profile, std::string::npos) << action;
	// The conditions hold for the action as a whole and for its one profile, which is
	// labelled as the action is.
	for (size_t start : {size_t(0), profile}) {
		std::string group = action.substr(start, action.find("\n[", start + 1) - start);
		EXPECT_NE(group.find("\nMimeTypes=inode/directory;\n"), std::string::npos) << group;
		EXPECT_NE(group.find("\nName=Open in Quorvane\n"), std::string::npos) << group;
	}
	EXPECT_NE(action.find("\nExec=quorvane-open %F\n", profile), std::string::npos) << action;
}

TEST_F(InstallTest, MetainfoPassesAppStreamWithAScreenshotFromTheDocs)
{
	std::string path = Installed("share/metainfo/com.dunmarrowsoftware.quorvane.metainfo.xml");
	int status;
	std::string output = run_command("appstreamcli validate --no-net '" + path + "' 2>&1", &status);
	EXPECT_EQ(status, 0) << output;
	std::string metainfo = contents_of(path);
	size_t start = metainfo.find("<image>");
	ASSERT_NE(start, std::string::npos) << metainfo;
	size_t end = metainfo.find("</image>", start);
	std::string image = metainfo.substr(start, end - start);
	std::string docs = image.substr(image.rfind("/docs/") + 1);
	EXPECT_TRUE(exists(QUORVANE_SOURCE_DIR "/" + docs)) << image;
}

TEST_F(InstallTest, ManualPagesRenderWithoutWarnings)
{
	for (const char* page : {"quorvane", "quorvane-open"}) {
		SCOPED_TRACE(page);
		int status;
		std::string text =
		    run_command("MANWIDTH=80 man --warnings -l '" +
		                    Installed(std::string("share/man/man1/") + page + ".1.gz") +
		                    "' 2>&1 >/dev/null; echo; MANWIDTH=80 man -l '" +
		                    Installed(std::string("share/man/man1/") + page + ".1.gz") + "'",
		                &status);
		EXPECT_EQ(status, 0);
		// The warnings come first, then an empty line, then the page.
		EXPECT_EQ(text.find('\n'), 0u) << text;
		EXPECT_NE(text.find("--version"), std::string::npos) << text;
		EXPECT_NE(text.find(std::string("Quorvane ") + QUORVANE_VERSION), std::string::npos);
	}
}

TEST_F(InstallTest, ProgramsAreStrippedAndRunFromTheInstall)
{
	// The add-on and the platform are the program's own: in a private folder, not among the
	// system's libraries.
	for (const char* file :
	     {"bin/quorvane", "bin/quorvane-open", "lib/quorvane/libquorvane-addon.so",
	      "lib/quorvane/libquorvane-platform.so.0"}) {
		int status;
		std::string kind = run_command("file -bL '" + Installed(file) + "'", &status);
		EXPECT_NE(kind.find(", stripped"), std::string::npos) << file << ": " << kind;
	}
	int status;
	EXPECT_EQ(run_command("ls '" + Installed("lib") + "'", &status), "quorvane\n");
	std::string version = run_command("'" + Installed("bin/quorvane") + "' --version", &status);
	EXPECT_EQ(status, 0);
	EXPECT_EQ(version, std::string("quorvane ") + QUORVANE_VERSION + "\n");
}

TEST_F(InstallTest, UninstallRemovesWhatWasInstalledAndNothingElse)
{
	std::string other = Installed("share/applications/other.desktop");
	std::ofstream(other) << "[Desktop Entry]\n";
	int status;
	std::string output =
	    run_command(QUORVANE_SOURCE_DIR "/scripts/uninstall '" QUORVANE_BINARY_DIR "' /usr '" +
	                    Root() + "' 2>&1",
	                &status);
	ASSERT_EQ(status, 0) << output;
	// The desktop's own cache, made by another test of the run, is not ours to remove.
	std::string left = run_command(
	    "cd '" + Root() + "' && find . ! -type d ! -name mimeinfo.cache | sort", &status);
	EXPECT_EQ(left, "./usr/share/applications/other.desktop\n");
}

} // namespace
