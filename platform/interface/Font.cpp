/*
 * Font descriptions and the text measuring behind them. BFont only holds family, style, size and
 * face; its width and height calls build a key from these and ask the one shared Measurer. That
 * finds or builds the table for the key, splits the string into characters and adds up their
 * advances. Off the main thread a missing table is replaced by a scaled one of another size, or by
 * rough averages, so a width can change slightly once the main thread has measured the same font.
 */
#include <Font.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <QtApplication.h>

namespace {

// The one family the platform lays text out with, headless and on screen alike.
const char* const kPlainFamily = "DejaVu Sans";
const char* const kFixedFamily = "DejaVu Sans Mono";
const float kPlainSize = 12.0f;

// Used for characters that no table holds yet, off the main thread: plain average advances
// in ems, wide for the East Asian scripts.
const float kFallbackAdvance = 0.55f;
const float kWideAdvance = 1.0f;

struct MetricsKey
{
	std::string family;
	float size;
	uint16 face;

	// Size is compared before face, so within a family the sizes ascend; _Nearest() relies on this
	// order.
	bool operator<(const MetricsKey& other) const
	{
		if (family != other.family)
			return family < other.family;
		if (size != other.size)
			return size < other.size;
		return face < other.face;
	}
};

// Qt measures only on the main thread: a Qt font used on another thread leaves per-thread
// caches behind that outlive the application object. So the main thread fills a table of
// advances per font, and every other thread reads the tables, scaling another size's table
// where its own is missing. Summing advances is also far cheaper than asking Qt per string.
class Measurer
{
public:
	float Width(const MetricsKey& key, const char* string, int32 length);
	void Height(const MetricsKey& key, font_height* height);

private:
	struct Table
	{
		// Used only on the main thread, while the advances and the height are plain numbers that
		// other threads may read under the lock.
		std::unique_ptr<QFontMetricsF> metrics;
		std::unordered_map<uint32, float> advances;
		font_height height;
	};

	Table* _Table(const MetricsKey& key);
	const Table* _Nearest(const MetricsKey& key, float* scale) const;
	float _Advance(const MetricsKey& key, Table* table, uint32 character);

	// Guards the map and the contents of its tables. Width() and Height() take it; the private
	// helpers expect it to be held and must not lock it again.
	std::mutex fLock;
	std::map<MetricsKey, std::unique_ptr<Table>> fTables;
};

// Never destroyed: window threads may still measure while the process exits.
Measurer& sMeasurer = *new Measurer;

// Decodes one UTF-8 character and moves the string past it. For the bytes C3 A9 the lead gives 3
// and one extra byte, so the result is (3 << 6) | 0x29 = 0xE9. At least one byte is consumed even
// for malformed text, so the loop in Width() ends.
uint32
next_character(const char*& string, const char* end)
{
	uint8 lead = (uint8)*string++;
	int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
	uint32 character = extra == 0 ? lead : lead & (0x3f >> extra);
	// A sequence cut off by the end or by a byte that is no continuation stops early, leaving that
	// byte for the next call.
	for (; extra > 0 && string < end && ((uint8)*string & 0xc0) == 0x80; extra--)
		character = (character << 6) | ((uint8)*string++ & 0x3f);
	return character;
}

bool
is_wide(uint32 character)
{
	return (character >= 0x1100 && character <= 0x115f) ||
	       (character >= 0x2e80 && character <= 0xa4cf) ||
	       (character >= 0xac00 && character <= 0xd7a3) ||
	       (character >= 0xf900 && character <= 0xfaff) ||
	       (character >= 0xfe30 && character <= 0xfe4f) ||
	       (character >= 0xff00 && character <= 0xff60) ||
	       (character >= 0x20000 && character <= 0x3fffd);
}

Measurer::Table*
Measurer::_Table(const MetricsKey& key)
{
	auto found = fTables.find(key);
	if (found != fTables.end())
		return found->second.get();
	// Elsewhere than on the main thread a null result is normal, and the callers fall back to
	// other tables.
	if (!BPrivate::is_main_thread() || !BPrivate::ensure_qt_application())
		return nullptr;

	QFont font(QString::fromUtf8(key.family.c_str()));
	// Qt takes whole pixels: 12.4 is measured as 12 and 12.5 as 13, though each size keeps its own
	// table.
	font.setPixelSize(key.size > 0 ? int(key.size + 0.5f) : 1);
	font.setBold((key.face & B_BOLD_FACE) != 0);
	font.setItalic((key.face & B_ITALIC_FACE) != 0);
	// Widths are sums of single advances, which kerning between pairs would contradict.
	font.setKerning(false);
	auto table = std::make_unique<Table>();
	table->metrics = std::make_unique<QFontMetricsF>(font);
	table->height.ascent = table->metrics->ascent();
	table->height.descent = table->metrics->descent();
	table->height.leading = table->metrics->leading();
	// Latin text, the common case, is measured at once.
	for (uint32 character = 0x20; character < 0x250; character++)
		_Advance(key, table.get(), character);
	// The table lives on the heap, so this pointer stays valid after the move and when the map
	// grows.
	Table* result = table.get();
	fTables[key] = std::move(table);
	return result;
}

const Measurer::Table*
Measurer::_Nearest(const MetricsKey& key, float* scale) const
{
	const Table* nearest = nullptr;
	// Picks the first size not below the wanted one, or else the largest smaller one. With tables
	// for 10, 14 and 20, size 12 uses 14 with scale 0.857, and size 24 uses 20 with scale 1.2.
	for (const auto& [other, table] : fTables) {
		if (other.family != key.family || other.face != key.face || other.size <= 0)
			continue;
		nearest = table.get();
		*scale = key.size / other.size;
		if (other.size >= key.size)
			break;
	}
	return nearest;
}

float
Measurer::_Advance(const MetricsKey& key, Table* table, uint32 character)
{
	if (table != nullptr) {
		auto found = table->advances.find(character);
		if (found != table->advances.end())
			return found->second;
		if (BPrivate::is_main_thread()) {
			char32_t text = character;
			float advance = table->metrics->horizontalAdvance(QString::fromUcs4(&text, 1));
			table->advances[character] = advance;
			return advance;
		}
	}
	float scale = 1;
	// If the key has its own table, that is the nearest one, so a character missing there goes on
	// to the average below.
	const Table* nearest = _Nearest(key, &scale);
	if (nearest != nullptr) {
		auto found = nearest->advances.find(character);
		if (found != nearest->advances.end())
			return found->second * scale;
	}
	// At size 12 this gives 12 for a wide character and 6.6 for others.
	return key.size * (is_wide(character) ? kWideAdvance : kFallbackAdvance);
}

float
Measurer::Width(const MetricsKey& key, const char* string, int32 length)
{
	std::lock_guard<std::mutex> guard(fLock);
	Table* table = _Table(key);
	const char* end = string + length;
	float width = 0;
	while (string < end)
		width += _Advance(key, table, next_character(string, end));
	return width;
}

void
Measurer::Height(const MetricsKey& key, font_height* height)
{
	std::lock_guard<std::mutex> guard(fLock);
	const Table* table = _Table(key);
	float scale = 1;
	if (table == nullptr)
		table = _Nearest(key, &scale);
	// With no table of this family and face, the size is split 80 to 20: size 12 gives an ascent
	// of 9.6 and a descent of 2.4.
	if (table == nullptr) {
		height->ascent = key.size * 0.8f;
		height->descent = key.size * 0.2f;
		height->leading = 0;
		return;
	}
	height->ascent = table->height.ascent * scale;
	height->descent = table->height.descent * scale;
	height->leading = table->height.leading * scale;
}

BFont
make_font(const char* family, uint16 face)
{
	BFont font;
	font.SetFamilyAndStyle(family, face == B_BOLD_FACE ? "Bold" : "Book");
	font.SetFace(face);
	return font;
}

const BFont sPlainFont = make_font(kPlainFamily, B_REGULAR_FACE);
const BFont sBoldFont = make_font(kPlainFamily, B_BOLD_FACE);
const BFont sFixedFont = make_font(kFixedFamily, B_REGULAR_FACE);

} // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

BFont::BFont() : fSize(kPlainSize), fFace(B_REGULAR_FACE)
{
	snprintf(fFamily, sizeof(fFamily), "%s", kPlainFamily);
	snprintf(fStyle, sizeof(fStyle), "%s", "Book");
}

BFont::BFont(const BFont& font) : BFont()
{
	*this = font;
}

// The delegated constructor sets the plain defaults first, so a NULL font yields those.
BFont::BFont(const BFont* font) : BFont()
{
	if (font != NULL)
		*this = *font;
}

BFont&
BFont::operator=(const BFont& font)
{
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	fSize = font.fSize;
	fFace = font.fFace;
	return *this;
}

bool
BFont::operator==(const BFont& font) const
{
	return strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0 &&
	       fSize == font.fSize && fFace == font.fFace;
}

bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}

status_t
BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	// A NULL part stays as it was, and a name longer than 63 bytes is cut to fit.
	if (family != NULL)
		snprintf(fFamily, sizeof(fFamily), "%s", family);
	if (style != NULL)
		snprintf(fStyle, sizeof(fStyle), "%s", style);
	return B_OK;
}

void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != NULL)
		memcpy(*family, fFamily, sizeof(fFamily));
	if (style != NULL)
		memcpy(*style, fStyle, sizeof(fStyle));
}

void
BFont::SetSize(float size)
{
	// Zero and negative sizes are ignored and the old size stays.
	if (size > 0)
		fSize = size;
}

float
BFont::Size() const
{
	return fSize;
}

void
BFont::SetFace(uint16 face)
{
	fFace = face;
}

uint16
BFont::Face() const
{
	return fFace;
}

float
BFont::StringWidth(const char* string) const
{
	if (string == NULL)
		return 0;
	return StringWidth(string, strlen(string));
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == NULL || length <= 0)
		return 0;
	// The style name is not part of the key; only the face decides bold or italic.
	return sMeasurer.Width(MetricsKey{fFamily, fSize, fFace}, string, length);
}

void
BFont::GetHeight(font_height* height) const
{
	if (height != NULL)
		sMeasurer.Height(MetricsKey{fFamily, fSize, fFace}, height);
}
