// Text widths: a function of the font and the text alone, whichever thread measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <Font.h>
#include <OS.h>

namespace {

struct Sample
{
	const char* name;
	const char* text;
	float size;
	uint16 face;
};

// Texts whose characters no other test measures, so the worker is the first to ask for them.
const Sample kSamples[] = {
    {"Latin", "Quixotic Jazz Étude", 13, B_REGULAR_FACE},
    {"LatinBold", "Björk - Vespertine", 12, B_BOLD_FACE},
    {"Cyrillic", "Щёлкунчик Жюри", 12, B_REGULAR_FACE},
    {"CyrillicLarge", "Ёлочка Ъ Ы", 19, B_BOLD_FACE},
    {"Japanese", "日本語の歌 カナ", 12, B_REGULAR_FACE},
};

BFont
font_of(const Sample& sample)
{
	BFont font(be_plain_font);
	font.SetSize(sample.size);
	font.SetFace(sample.face);
	return font;
}

struct WorkerMeasure
{
	std::vector<float> widths;
};

int32
measure_all(void* data)
{
	WorkerMeasure* measure = static_cast<WorkerMeasure*>(data);
	for (const Sample& sample : kSamples)
		measure->widths.push_back(font_of(sample).StringWidth(sample.text));
	return 0;
}

// What Qt's own metrics give for the platform's font, one character after the other.
float
qt_width(const Sample& sample)
{
	QFont font(QString::fromUtf8("DejaVu Sans"));
	font.setPixelSize(int(sample.size + 0.5f));
	font.setBold(sample.face == B_BOLD_FACE);
	font.setKerning(false);
	QFontMetricsF metrics(font);
	float width = 0;
	for (char32_t character : QString::fromUtf8(sample.text).toUcs4())
		width += metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
	return width;
}

} // namespace

TEST(Font, WidthsOnAWorkerThreadEqualThoseOnTheMainThread)
{
	WorkerMeasure worker;
	thread_id thread = spawn_thread(measure_all, "measurer", B_NORMAL_PRIORITY, &worker);
	ASSERT_GE(thread, 0);
	ASSERT_EQ(resume_thread(thread), B_OK);
	status_t result;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	ASSERT_EQ(worker.widths.size(), std::size(kSamples));

	for (size_t i = 0; i < std::size(kSamples); i++) {
		const Sample& sample = kSamples[i];
		SCOPED_TRACE(sample.name);
		EXPECT_GT(worker.widths[i], 0);
		EXPECT_EQ(worker.widths[i], font_of(sample).StringWidth(sample.text));
	}
}

TEST(Font, LatinAndCyrillicWidthsAreTheOnesQtDraws)
{
	for (const Sample& sample : kSamples) {
		if (std::string(sample.name).find("Japanese") != std::string::npos)
			continue;
		SCOPED_TRACE(sample.name);
		EXPECT_FLOAT_EQ(font_of(sample).StringWidth(sample.text), qt_width(sample));
	}
}

TEST(Font, MarksAndFormatCharactersTakeNoRoom)
{
	// "e" with a combining acute accent, and a soft hyphen.
	EXPECT_FLOAT_EQ(be_plain_font->StringWidth("e\xcc\x81"), be_plain_font->StringWidth("e"));
	EXPECT_FLOAT_EQ(be_plain_font->StringWidth("ab\xc2\xad"
	                                           "c"),
	                be_plain_font->StringWidth("abc"));
}
