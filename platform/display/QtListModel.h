#ifndef _QT_LIST_MODEL_H
#define _QT_LIST_MODEL_H

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QString>

#include <SupportDefs.h>

#include "QtChangedRows.h"

class BListView;

namespace BPrivate {

// The rows of a BListView for a QListView: a copy of their texts, so Qt can paint and
// scroll any number of rows without touching the model. A sync costs the rows that
// changed: Take() copies their bytes under the window's lock, Apply() tells Qt once the
// lock is let go (until then Qt sees the rows it was last told of). The texts are kept as
// UTF-8 in one buffer and turned into Qt strings only for the rows Qt asks for. Every row
// is as wide as the widest text, so Qt draws whole texts and scrolls sideways.
class QtListModel : public QAbstractListModel
{
public:
	QtListModel(QObject* parent);

	// The window is locked: copies the number of rows, their height and the texts of the
	// rows that changed since the last call.
	void Take(BListView* list);
	// Tells Qt what Take() copied. True when Qt must lay the rows out again (rows came or
	// went, or the widest row or the row height changed).
	bool Apply(const QFontMetrics& metrics);
	int RowWidth() const { return fRowWidth; }
	// The next Take() copies every row, as the rows went unwatched meanwhile.
	void Forget() { fCopied = false; }

	virtual int rowCount(const QModelIndex& parent = QModelIndex()) const override;
	virtual QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
	int _Stored() const { return int(fEnds.size()); }
	uint32 _Start(int row) const { return row > 0 ? fEnds[row - 1] : 0; }
	QString _Text(int row) const;
	void _CopyRows(BListView* list, int32 from, int32 to, int32 count);
	void _Measure(const QFontMetrics& metrics, int old);
	int _Width(int row, const QFontMetrics& metrics);

	// Row i's text is fBytes[_Start(i), fEnds[i]).
	std::string fBytes;
	std::vector<uint32> fEnds;
	// The rows Qt has been told of, and what Take() copied since.
	int fShown;
	QtChangedRows fChanged;
	int fTakenHeight;
	bool fTaken;
	bool fCopied;
	int fRowHeight;
	int fRowWidth;
	// The advances of the ASCII characters in the font last measured with (-1: not yet).
	QFontMetrics fAdvanceMetrics;
	int fAdvances[128];
};

} // namespace BPrivate

#endif // _QT_LIST_MODEL_H
