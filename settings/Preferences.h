#ifndef PREFERENCES_H
#define PREFERENCES_H

#include <String.h>
#include <Window.h>

class BButton;
class BCheckBox;
class BMenuField;
class BTextControl;

// The two user settings, the default function and the default Name & Attributes pattern:
// the hidden window in which the user edits them and the store the program reads them
// from. Other threads read them between Lock() and Unlock().
class Preferences : public BWindow
{
public:
	Preferences();
	Preferences(BMessage* archive);
	virtual ~Preferences() override;

	virtual status_t Archive(BMessage* archive, bool deep = true) const override;
	virtual void MessageReceived(BMessage* message) override;
	// The close box works as Cancel; the end of the program, asking from its own thread,
	// closes the window.
	virtual bool QuitRequested() override;

	// Builds the one object from the preferences file and starts it, hidden.
	static void CreatePrefs();

	void InitWindow();
	int32 GetPrefFunction() const;
	// Valid until the pattern next changes.
	const char* GetPrefNAPattern() const;
	// Whether "Tags" also means the ID3v2 tag, the Vorbis comment and MP4's atoms: the
	// file's own tag format. Off unless the user turned it on.
	bool GetPrefFormatTags() const;
	void ResetWidgets();
	void ApplyAction();
	void CancelAction();
	// Takes the values from the widgets and writes the preferences file.
	void SaveWindow();

private:
	static BMessage* _WithUsableFrame(BMessage* archive);
	void _BuildViews();

	int32 fPrefFunction;
	BString fPrefNAPattern;
	bool fPrefFormatTags;
	BMenuField* fFunctionField;
	BTextControl* fPatternControl;
	BCheckBox* fFormatTagsCheckBox;
	BButton* fApplyButton;
	BButton* fCancelButton;
};

extern Preferences* prefs;

#endif // PREFERENCES_H
