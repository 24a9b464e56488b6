#ifndef _QT_COLUMN_MODEL_H
#define _QT_COLUMN_MODEL_H

#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include <SupportDefs.h>

#include "QtChangedRows.h"

class BColumnListView;

namespace BPrivate {

// The rows of a BColumnListView for a QTableView: a copy of the fields of the rows around
// those in view (a few pages each way), so Qt paints and scrolls there without touching the
// model, and a list of any length costs the display only that window. The model scrolls
// (the display posts what the user scrolls), so the window follows it. As with the
// one-column list, Take() copies under the window's lock the rows that changed or came
// into the window and Apply() tells Qt once the lock is let go. Each row's fields, its
// tooltip and whether it could be read are one string, the fields ended by a zero byte.
class QtColumnModel : public QAbstractTableModel
{
public:
	struct Column
	{
		QString title;
		int field;
		int width;
		bool visible;
		bool editable;
	};

	QtColumnModel(QObject* parent);

	// The window is locked.
	void Take(BColumnListView* list, bool all);
	// True when Qt must lay the rows out again.
	bool Apply();
	// The next Take() copies every row.
	void Forget() { fCopied = false; }

	const std::vector<Column>& Columns() const { return fColumns; }
	int RowHeight() const { return fRowHeight; }
	QString Text(int row, int column) const;
	// The row's full tooltip, or why it could not be read.
	QString ToolTip(int row) const;
	bool IsUnreadable(int row) const;

	virtual int rowCount(const QModelIndex& parent = QModelIndex()) const override;
	virtual int columnCount(const QModelIndex& parent = QModelIndex()) const override;
	virtual QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
	virtual QVariant headerData(int section, Qt::Orientation orientation,
	                            int role = Qt::DisplayRole) const override;
	virtual Qt::ItemFlags flags(const QModelIndex& index) const override;
	// An edit goes to the model's window as input, set by the mirror.
	virtual bool setData(const QModelIndex& index, const QVariant& value,
	                     int role = Qt::EditRole) override;
	void SetEditHandler(std::function<void(int row, int field, const QString& text)> handler);

private:
	void _Window(BColumnListView* list, int32 count, int32* first, int32* last) const;
	void _CopyRow(BColumnListView* list, int32 row, std::string* copy);
	const std::string* _Row(int row) const;
	QString _AccessibleText(int row, int column) const;
	// The piece'th zero-ended piece of a row: its fields, then the tooltip, then a flag.
	QString _Piece(int row, int piece) const;

	std::vector<Column> fColumns;
	std::vector<Column> fTakenColumns;
	// The copies of rows fFirst onwards; fCount the rows the list had.
	std::vector<std::string> fRows;
	int fFirst;
	int fCount;
	int fShown;
	QtChangedRows fChanged;
	bool fTaken;
	bool fCopied;
	bool fColumnsTaken;
	int fRowHeight;
	int fTakenHeight;
	std::function<void(int, int, const QString&)> fEditHandler;
};

} // namespace BPrivate

#endif // _QT_COLUMN_MODEL_H
