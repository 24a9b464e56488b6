// The built programs themselves, run as a user runs them: under a real X server, quit with
// Ctrl+Q.
#include "ShellTest.h"

#include <sys/stat.h>

#include <fstream>

#include "common/RunCommand.h"
#include "common/XvfbRun.h"

static const std::string kShell = QUORVANE_BINARY_DIR "/shell/";
static const std::string kScript = QUORVANE_SOURCE_DIR "/tests/shell/run_under_x.sh";
static const std::string kSecondLaunch = QUORVANE_SOURCE_DIR "/tests/shell/run_second_launch.sh";
static const std::string kAccessible = QUORVANE_SOURCE_DIR "/tests/shell/run_accessible.sh";

static bool
is_png(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	char signature[8] = {};
	file.read(signature, 8);
	return file && std::string(signature, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

class ProgramTest : public ::testing::Test
{
protected:
	// Runs the program under xvfb-run; its window is pictured, then quit with Ctrl+Q.
	int RunUnderX(const std::string& program, const std::string& argument)
	{
		std::string command = xvfb_run() + kScript + " '" + Shot() + "' '" + kShell + program +
		                      "' '" + argument + "' 2>&1";
		int status;
		fOutput = run_command(command, &status);
		// On a loaded machine a fresh X server now and then takes no window; try one more.
		if (fOutput.find("no main window appeared") != std::string::npos)
			fOutput = run_command(command, &status);
		return status;
	}

	std::string Shot() const { return std::string(fDir.Path()) + "/window.png"; }
	// The main window's size as the script printed it, such as "652x466".
	std::string WindowSize() const
	{
		size_t start = fOutput.find("size ");
		if (start == std::string::npos)
			return "";
		start += 5;
		return fOutput.substr(start, fOutput.find('\n', start) - start);
	}
	// The icon sizes the script printed, such as "16x16 32x32".
	std::string IconSizes() const
	{
		size_t start = fOutput.find("icons");
		if (start == std::string::npos)
			return "";
		return fOutput.substr(start + 5, fOutput.find('\n', start) - start - 5) + " ";
	}
	std::string Folder()
	{
		std::string folder = make_folder(std::string(fDir.Path()) + "/Music");
		make_mp3(folder + "/Song.mp3");
		return folder;
	}

	TempDir fDir;
	std::string fOutput;
};

TEST_F(ProgramTest, ProgramShowsItsWindowUnderXAndQuitsOnCtrlQ)
{
	EXPECT_EQ(RunUnderX("quorvane", Folder()), 0) << fOutput;
	EXPECT_TRUE(is_png(Shot()));
	EXPECT_NE(IconSizes().find(" 16x16 "), std::string::npos) << fOutput;
	EXPECT_NE(IconSizes().find(" 128x128 "), std::string::npos) << fOutput;
}

// Each case is the environment the two launches share.
TEST_F(ProgramTest, ASecondLaunchHandsItsFilesToTheRunningProgramAndEnds)
{
	// The user's runtime folder, where the running program is found.
	std::string runtime = make_folder(std::string(fDir.Path()) + "/runtime");
	chmod(runtime.c_str(), 0700);
	// Without one (startx without a login manager, sudo), both meet in a folder of the
	// user's own in the temporary folder.
	std::string temporary = make_folder(std::string(fDir.Path()) + "/tmp");
	std::string song = Folder() + "/Song.mp3";
	const std::string environments[] = {"XDG_RUNTIME_DIR='" + runtime + "'",
	                                    "-u XDG_RUNTIME_DIR TMPDIR='" + temporary + "'"};
	for (const std::string& environment : environments) {
		std::string command = xvfb_run() + "env " + environment + " " + kSecondLaunch + " '" +
		                      kShell + "quorvane' '" + song + "' 2>&1";
		int status;
		fOutput = run_command(command, &status);
		if (fOutput.find("no main window appeared") != std::string::npos)
			fOutput = run_command(command, &status);
		EXPECT_EQ(status, 0) << environment << "\n" << fOutput;
		EXPECT_NE(fOutput.find("windows 1\n"), std::string::npos) << environment << "\n" << fOutput;
		EXPECT_NE(fOutput.find("listed yes\n"), std::string::npos) << environment << "\n"
		                                                           << fOutput;
	}
}

TEST_F(ProgramTest, HostOpensTheAddOnsWindowAndEndsAfterIt)
{
	EXPECT_EQ(RunUnderX("quorvane-open", Folder()), 0) << fOutput;
	EXPECT_TRUE(is_png(Shot()));
	// The host's window is the program's: it shows the program's icon.
	EXPECT_NE(IconSizes().find(" 48x48 "), std::string::npos) << fOutput;
}

// The add-on builds its window on the host's calling thread, not on the main thread; its
// text is measured all the same, so the window is laid out as the program's own.
TEST_F(ProgramTest, HostLaysTheWindowOutAsTheProgramDoes)
{
	std::string folder = Folder();
	ASSERT_EQ(RunUnderX("quorvane", folder), 0) << fOutput;
	std::string programSize = WindowSize();
	ASSERT_EQ(RunUnderX("quorvane-open", folder), 0) << fOutput;
	EXPECT_FALSE(programSize.empty());
	EXPECT_EQ(WindowSize(), programSize);
}

TEST_F(ProgramTest, AddOnExportsProcessRefsAndCarriesNoPlatform)
{
	int status;
	std::string library = kShell + "libquorvane-addon.so";
	std::string exported = run_command("nm -D --defined-only '" + library + "'", &status);
	ASSERT_EQ(status, 0);
	EXPECT_NE(exported.find(" T process_refs\n"), std::string::npos) << exported;
	// The host's platform serves the add-on: one application object, one display.
	EXPECT_EQ(exported.find("be_app"), std::string::npos) << exported;
	std::string needed = run_command("nm -D --undefined-only '" + library + "'", &status);
	EXPECT_NE(needed.find("be_app"), std::string::npos);
}

TEST_F(ProgramTest, AnyHostThatLinksThePlatformLoadsTheAddOn)
{
	int status;
	std::string output =
	    run_command("QT_QPA_PLATFORM=offscreen '" QUORVANE_BINARY_DIR "/tests/addon_host' '" +
	                    kShell + "libquorvane-addon.so' 2>&1",
	                &status);
	EXPECT_EQ(status, 0) << output;
	EXPECT_NE(output.find("loaded"), std::string::npos) << output;
}

TEST_F(ProgramTest, WithoutADisplayTheProgramSaysSoAndFails)
{
	int status;
	std::string output = run_command("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
	                                     kShell + "quorvane' 2>&1",
	                                 &status);
	EXPECT_NE(status, 0);
	EXPECT_NE(output.find("cannot open the display"), std::string::npos) << output;
}

// The options are answered before any display is looked for: with none reachable, help and
// version still print and end with 0, and an unknown option is refused with 2.
TEST_F(ProgramTest, OptionsAreAnsweredWithoutOpeningAWindow)
{
	struct Case
	{
		const char* option;
		int status;
		const char* output;
	} cases[] = {
	    {"--help", 0, "Usage: "},
	    {"--version", 0, " " QUORVANE_VERSION "\n"},
	    {"--no-such-option", 2, ": unknown option '--no-such-option'"},
	};
	for (const char* program : {"quorvane", "quorvane-open"}) {
		for (const Case& test : cases) {
			SCOPED_TRACE(std::string(program) + " " + test.option);
			int status;
			std::string output =
			    run_command("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" + kShell +
			                    program + "' " + test.option + " 2>&1",
			                &status);
			EXPECT_EQ(status, test.status);
			EXPECT_NE(output.find(test.output), std::string::npos) << output;
			EXPECT_EQ(output.find("display"), std::string::npos) << output;
		}
	}
	// The help names what a newcomer looks for first.
	int status;
	std::string help = run_command("'" + kShell + "quorvane' --help", &status);
	for (const char* topic : {"Preferences", "Also use ID3v2, Vorbis comment and MP4 tags",
	                          "Undo Last Batch", "Preview Renames"})
		EXPECT_NE(help.find(topic), std::string::npos) << topic << " in " << help;
}

// A screen reader's view over the desktop's accessibility bus: every control named for what
// it is for, radio buttons as radio buttons, each row by its file, the count text announced.
TEST_F(ProgramTest, ScreenReadersFindEveryControlNamedAndInItsRole)
{
	std::string folder = Folder();
	make_mp3(folder + "/Other Song.mp3");
	std::string command = xvfb_run() + "dbus-run-session -- " + kAccessible +
	                      " accessible_tree.py '" + kShell + "quorvane' '" + folder +
	                      "' Song.mp3 'Other Song.mp3' 2>&1";
	int status;
	fOutput = run_command(command, &status);
	EXPECT_EQ(status, 0) << fOutput;
	EXPECT_NE(fOutput.find("accessible tree checked"), std::string::npos) << fOutput;
}

// The program in the user's language: menus, panels, the count text and an alert, read as a
// screen reader reads them. The locale is one the machine may not have installed.
TEST_F(ProgramTest, TheProgramSpeaksTheUsersLanguage)
{
	struct Case
	{
		const char* environment;
		const char* about; // the About item, chosen to open the alert
		const char* alert; // a part of its text
		std::vector<std::string> lines;
	} cases[] = {
	    {"LANGUAGE=de",
	     "Über Quorvane …",
	     "Quorvane wurde vom Quorvane-Team geschrieben.",
	     {"item Datei", "item Bearbeiten", "item Dateiliste", "item Ansicht", "item Der Editor",
	      "item Letzten Durchgang rückgängig machen", "check Interpret", "radio Attribute",
	      "field Muster:", "label 1 / 1 ausgewählt", "button Zurücksetzen", "alert Rock on!"}},
	    {"LC_ALL=fr_FR.UTF-8",
	     "À propos…",
	     "Quorvane a été écrit par l’équipe de Quorvane.",
	     {"item Fichier", "item Édition", "item Liste des fichiers", "item Affichage",
	      "check Artiste", "radio Attributs", "label 1 / 1 sélectionné(s)",
	      "button Réinitialiser"}},
	    {"LANG=es_ES.UTF-8",
	     "Acerca de…",
	     "Quorvane fue escrito por el equipo de Quorvane.",
	     {"item Archivo", "item Editar", "item Lista de archivos", "item Vista", "check Artista",
	      "radio Etiquetas", "label 1 / 1 seleccionados", "button Restablecer"}},
	};
	std::string folder = Folder();
	for (const Case& test : cases) {
		std::string command = xvfb_run() + "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " +
		                      test.environment + " dbus-run-session -- " + kAccessible +
		                      " translated_texts.py '" + kShell + "quorvane' '" + folder + "' '" +
		                      test.about + "' 2>&1";
		int status;
		fOutput = run_command(command, &status);
		EXPECT_EQ(status, 0) << test.environment << "\n" << fOutput;
		for (const std::string& line : test.lines)
			EXPECT_NE(fOutput.find("\n" + line + "\n"), std::string::npos)
			    << test.environment << ": " << line << "\n"
			    << fOutput;
		size_t alert = fOutput.find("\nalert The Quorvane (2003 Remix) ");
		EXPECT_NE(fOutput.find(test.alert, alert), std::string::npos) << fOutput;
	}
}
