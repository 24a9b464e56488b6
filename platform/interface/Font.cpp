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

// Used only when Qt cannot be started on this thread: a plain average advance.
const float kFallbackAdvance = 0.55f;

struct MetricsKey
{
	std::string family;
	float size;
	uint16 face;

	bool operator<(const MetricsKey& other) const
	{
		if (family != other.family)
			return family < other.family;
		if (size != other.size)
			return size < other.size;
		return face < other.face;
	}
};

// Qt's font metrics, one per family, size and face, shared by every thread under one lock.
class Measurer
{
public:
	float Width(const MetricsKey& key, const char* string, int32 length);
	void Height(const MetricsKey& key, font_height* height);

private:
	QFontMetricsF* _Metrics(const MetricsKey& key);

	std::mutex fLock;
	std::map<MetricsKey, std::unique_ptr<QFontMetricsF>> fMetrics;
};

Measurer sMeasurer;

QFontMetricsF*
Measurer::_Metrics(const MetricsKey& key)
{
	auto found = fMetrics.find(key);
	if (found != fMetrics.end())
		return found->second.get();
	if (!BPrivate::ensure_qt_application())
		return nullptr;

	QFont font(QString::fromUtf8(key.family.c_str()));
	font.setPixelSize(key.size > 0 ? int(key.size + 0.5f) : 1);
	font.setBold((key.face & B_BOLD_FACE) != 0);
	font.setItalic((key.face & B_ITALIC_FACE) != 0);
	font.setKerning(false);
	auto metrics = std::make_unique<QFontMetricsF>(font);
	QFontMetricsF* result = metrics.get();
	fMetrics[key] = std::move(metrics);
	return result;
}

float
Measurer::Width(const MetricsKey& key, const char* string, int32 length)
{
	std::lock_guard<std::mutex> guard(fLock);
	QFontMetricsF* metrics = _Metrics(key);
	if (metrics == nullptr)
		return length * key.size * kFallbackAdvance;
	return metrics->horizontalAdvance(QString::fromUtf8(string, length));
}

void
Measurer::Height(const MetricsKey& key, font_height* height)
{
	std::lock_guard<std::mutex> guard(fLock);
	QFontMetricsF* metrics = _Metrics(key);
	if (metrics == nullptr) {
		height->ascent = key.size * 0.8f;
		height->descent = key.size * 0.2f;
		height->leading = 0;
		return;
	}
	height->ascent = metrics->ascent();
	height->descent = metrics->descent();
	height->leading = metrics->leading();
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
	return sMeasurer.Width(MetricsKey{fFamily, fSize, fFace}, string, length);
}

void
BFont::GetHeight(font_height* height) const
{
	if (height != NULL)
		sMeasurer.Height(MetricsKey{fFamily, fSize, fFace}, height);
}
