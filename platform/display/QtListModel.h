#ifndef _QT_LIST_MODEL_H
#define _QT_LIST_MODEL_H

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QString>

#include <SupportDefs.h>

class BListView;

namespace BPrivate {

// The rows of a BListView for a QListView: a copy of their texts, so Qt can paint and
// scroll any number of rows without touching the model. A sync costs the rows that
// changed: Take() copies their bytes under the window's lock, Apply() hands them to Qt
// once the lock is let go. The texts are kept as UTF-8 in one buffer and turned into Qt
// strings only for the rows Qt asks for. Every row is as wide as the widest text, so Qt
// draws whole texts and scrolls sideways.
class QtListModel : public QAbstractListModel
{
public:
	QtListModel(QObject* parent);

	// The window is locked: copies the number of rows, their height and the texts of the
	// rows that changed since the last call.
	void Take(BListView* list);
	// Shows what Take() copied. True when Qt must lay the rows out again (rows came or
	// went, or the widest row changed).
	bool Apply(const QFontMetrics& metrics);
	int RowWidth() const { return fRowWidth; }

	virtual int rowCount(const QModelIndex& parent = QModelIndex()) const override;
	virtual QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
	struct Change
	{
		bool taken = false;
		int count = 0;
		int height = 16;
		int from = 0; // the rows from..from + ends.size() - 1 hold new texts
		std::string bytes;
		std::vector<uint32> ends;
	};

	int _Count() const { return int(fEnds.size()); }
	void _Splice(const Change& change);
	void _Measure(int from, int to, const QFontMetrics& metrics);
	uint32 _Start(int row) const { return row > 0 ? fEnds[row - 1] : 0; }

	Change fChange;
	bool fCopied;
	// Row i's text is fBytes[_Start(i), fEnds[i]); fWidths[i] its width in pixels.
	std::string fBytes;
	std::vector<uint32> fEnds;
	std::vector<uint16> fWidths;
	int fRowHeight;
	int fRowWidth;
};

} // namespace BPrivate

#endif // _QT_LIST_MODEL_H
