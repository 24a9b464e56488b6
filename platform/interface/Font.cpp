#include <Font.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include <QChar>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include "FontTables.h"

namespace {

// The one family the platform lays text out with, headless and on screen alike; any other
// family is measured as this one.
const char* const kPlainFamily = "DejaVu Sans";
const char* const kFixedFamily = "DejaVu Sans Mono";
const float kPlainSize = 12.0f;

// Used while no table is loaded (no GUI context yet): average advances in ems, wide for the
// East Asian scripts.
const float kFallbackAdvance = 0.55f;
const float kWideAdvance = 1.0f;

// The faces a table is kept for.
const uint16 kTableFaces = B_BOLD_FACE | B_ITALIC_FACE;

// One family in one face, in font units: Qt's raw font at the size of its em gives them
// exactly, and the sizes are scaled as the font engine scales them, so a width is the one Qt
// draws. The raw font is made on the main thread and only ever used under the measurer's
// lock; it has an engine of its own, so no Qt data of the calling thread is touched.
struct FaceTable
{
	QRawFont font;
	int64_t unitsPerEm;
	int64_t ascent;
	int64_t descent;
	int64_t leading;
	std::unordered_map<uint32, int64_t> advances;
};

class Measurer
{
public:
	void Load();
	float Width(const char* family, uint16 face, float size, const char* string, int32 length);
	void Height(const char* family, uint16 face, float size, font_height* height);

private:
	typedef std::pair<std::string, uint16> TableKey;

	void _LoadTable(const char* family, int face);
	FaceTable* _Table(const char* family, uint16 face);
	int64_t _Advance(FaceTable* table, uint32 character);

	std::mutex fLock;
	std::map<TableKey, std::unique_ptr<FaceTable>> fTables;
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

// Marks and format characters take no room of their own when the text is laid out.
bool
is_zero_width(uint32 character)
{
	QChar::Category category = QChar::category(char32_t(character));
	return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
	       category == QChar::Other_Format;
}

int
pixel_size(float size)
{
	return size > 0 ? int(size + 0.5f) : 1;
}

// The font engine's fixed-point scaling: font units to 1/64 pixels, rounded as it rounds.
int64_t
scale_of(int64_t unitsPerEm, float size)
{
	return ((int64_t)pixel_size(size) * 64 * 65536 + unitsPerEm / 2) / unitsPerEm;
}

float
scaled_metric(int64_t units, int64_t scale)
{
	int64_t magnitude = units < 0 ? -units : units;
	int64_t scaled = (magnitude * scale + 0x8000) >> 16;
	return (units < 0 ? -scaled : scaled) / 64.0f;
}

float
scaled_advance(int64_t units, int64_t scale)
{
	// A linear advance in 16.16 pixels, cut to 1/64 pixels.
	int64_t linear = (units * scale + 32) / 64;
	return (linear >> 10) / 64.0f;
}

void
Measurer::Load()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (!fTables.empty())
		return;
	for (const char* family : {kPlainFamily, kFixedFamily}) {
		for (int face : {0, (int)B_BOLD_FACE, (int)B_ITALIC_FACE, (int)kTableFaces})
			_LoadTable(family, face);
	}
}

void
Measurer::_LoadTable(const char* family, int face)
{
	QFont font(QString::fromUtf8(family));
	font.setPixelSize(pixel_size(kPlainSize));
	font.setBold((face & B_BOLD_FACE) != 0);
	font.setItalic((face & B_ITALIC_FACE) != 0);
	font.setKerning(false);
	auto table = std::make_unique<FaceTable>();
	table->font = QRawFont::fromFont(font);
	if (!table->font.isValid())
		return;
	table->unitsPerEm = (int64_t)table->font.unitsPerEm();
	// A size of its own makes the raw font an engine of its own, apart from the display's.
	table->font.setPixelSize(table->unitsPerEm);
	table->ascent = llround(table->font.ascent());
	table->descent = llround(table->font.descent());
	table->leading = llround(table->font.leading());
	// Latin text, the common case, is measured at once.
	for (uint32 character = 0x20; character < 0x250; character++)
		_Advance(table.get(), character);
	fTables[TableKey(family, (uint16)face)] = std::move(table);
}

FaceTable*
Measurer::_Table(const char* family, uint16 face)
{
	face &= kTableFaces;
	auto found = fTables.find(TableKey(family, face));
	if (found == fTables.end())
		found = fTables.find(TableKey(kPlainFamily, face));
	return found != fTables.end() ? found->second.get() : nullptr;
}

int64_t
Measurer::_Advance(FaceTable* table, uint32 character)
{
	auto found = table->advances.find(character);
	if (found != table->advances.end())
		return found->second;
	int64_t advance = 0;
	if (!is_zero_width(character)) {
		char32_t text = character;
		QList<quint32> glyphs = table->font.glyphIndexesForString(QString::fromUcs4(&text, 1));
		QList<QPointF> advances = table->font.advancesForGlyphIndexes(glyphs);
		if (!advances.isEmpty())
			advance = llround(advances[0].x());
	}
	table->advances[character] = advance;
	return advance;
}

float
Measurer::Width(const char* family, uint16 face, float size, const char* string, int32 length)
{
	std::lock_guard<std::mutex> guard(fLock);
	FaceTable* table = _Table(family, face);
	const char* end = string + length;
	float width = 0;
	if (table == nullptr) {
		while (string < end)
			width +=
			    size * (is_wide(next_character(string, end)) ? kWideAdvance : kFallbackAdvance);
		return width;
	}
	int64_t scale = scale_of(table->unitsPerEm, size);
	while (string < end)
		width += scaled_advance(_Advance(table, next_character(string, end)), scale);
	return width;
}

void
Measurer::Height(const char* family, uint16 face, float size, font_height* height)
{
	std::lock_guard<std::mutex> guard(fLock);
	const FaceTable* table = _Table(family, face);
	if (table == nullptr) {
		height->ascent = size * 0.8f;
		height->descent = size * 0.2f;
		height->leading = 0;
		return;
	}
	int64_t scale = scale_of(table->unitsPerEm, size);
	height->ascent = scaled_metric(table->ascent, scale);
	height->descent = scaled_metric(table->descent, scale);
	height->leading = scaled_metric(table->leading, scale);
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
	return sMeasurer.Width(fFamily, fFace, fSize, string, length);
}

void
BFont::GetHeight(font_height* height) const
{
	if (height != NULL)
		sMeasurer.Height(fFamily, fFace, fSize, height);
}

namespace BPrivate {

void
load_font_tables()
{
	sMeasurer.Load();
}

} // namespace BPrivate
