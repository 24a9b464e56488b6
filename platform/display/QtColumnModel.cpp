/*
 * Feeds a Qt table from text copies of the list rows around the visible ones. Take() reads the
 * list into fTakenColumns, fRows and fCount; Apply() then publishes that to Qt, moving fShown, the
 * row count Qt has been told, up or down to fCount. Qt's read calls find a row in the copies and
 * split it into pieces, and a row outside the held window reads as blank. An edit leaves the
 * copies alone and goes out through the edit handler.
 */
#include "QtColumnModel.h"

#include <algorithm>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <ColumnListView.h>
#include <ListItem.h>
#include <String.h>

namespace BPrivate {

// Rows this many pages each way of those in view are held, at least kMinRowsAround, so
// that the wheel or a page key shows rows at once.
static const int32 kPagesAround = 2;
static const int32 kMinRowsAround = 64;

// The heights start above zero because _Window() divides by the taken one even when the list has
// no item to measure.
QtColumnModel::QtColumnModel(QObject* parent)
    : QAbstractTableModel(parent), fFirst(0), fCount(0), fShown(0), fTaken(false), fCopied(false),
      fColumnsTaken(false), fRowHeight(16), fTakenHeight(16)
{
}

void
QtColumnModel::Take(BColumnListView* list, bool all)
{
	fTakenColumns.clear();
	for (int32 i = 0; i < list->CountColumns(); i++) {
		BColumn* column = list->ColumnAt(i);
		fTakenColumns.push_back(Column{QString::fromUtf8(column->Title()),
		                               int(column->LogicalFieldNum()), int(column->Width()),
		                               column->IsVisible(), column->IsEditable()});
	}
	fColumnsTaken = true;
	int32 count = list->CountItems();
	// An empty list keeps the last height.
	if (count > 0)
		fTakenHeight = std::max(1, int(list->ItemAt(0)->Height()));
	int32 from, to;
	list->_TakeChangedRows(&from, &to);
	if (!fCopied || all) {
		fCopied = true;
		from = 0;
		to = count - 1;
	}
	// Rows beyond the old count are new whatever the list says.
	from = std::min(from, int32(fCount));
	// A changed count shifts rows, so everything from the first change to the end counts as
	// changed: growing from 10 rows to 12 copies row 10 or earlier through 11.
	if (count != fCount)
		to = count - 1;
	int32 first, last;
	_Window(list, count, &first, &last);
	list->_SetRowsHeld(first, last);
	std::vector<std::string> rows(size_t(std::max(0, last - first + 1)));
	int32 copiedFrom = count;
	int32 copiedTo = -1;
	for (int32 row = first; row <= last; row++) {
		std::string& copy = rows[row - first];
		bool held = row >= fFirst && row < fFirst + int32(fRows.size());
		// An unchanged row still in the window moves over from the old copies, without asking the
		// list for its fields again.
		if (held && (row < from || row > to)) {
			copy.swap(fRows[row - fFirst]);
			continue;
		}
		_CopyRow(list, row, &copy);
		copiedFrom = std::min(copiedFrom, row);
		copiedTo = row;
	}
	fRows.swap(rows);
	fFirst = first;
	fCount = count;
	// fTaken still has its value from before this call: true when an earlier Take() has not been
	// applied yet. If no row was copied, the range runs from count to -1 and is empty.
	fChanged.Copied(fTaken, copiedFrom, copiedTo, count);
	fTaken = true;
}

// The rows in view and as many pages again each way.
void
QtColumnModel::_Window(BColumnListView* list, int32 count, int32* first, int32* last) const
{
	BRect bounds = list->Bounds();
	int32 top = int32(std::max(0.0f, bounds.top) / fTakenHeight);
	int32 page = int32(bounds.Height() / fTakenHeight) + 1;
	// With rows 16 high, top 1600 and height 479, top is row 100 and a page 30 rows, so 64 rows
	// are added each way: 36 to 194 in a long list. Capping top at count keeps the window near the
	// end when the list shrank under its scroll position.
	int32 around = std::max(kMinRowsAround, page * kPagesAround);
	*first = std::max(int32(0), std::min(top, count) - around);
	*last = std::min(count - 1, top + page + around);
}

void
QtColumnModel::_CopyRow(BColumnListView* list, int32 row, std::string* copy)
{
	const BListItem* item = list->ItemAt(row);
	copy->clear();
	BString text;
	// Hidden columns are copied too, so that piece n of a row is column n. Two fields "a" and "12"
	// with tooltip "tip" give a, 12 and tip, each ended by a zero byte, then the flag 0.
	for (const Column& column : fTakenColumns) {
		list->GetFieldText(item, column.field, &text);
		copy->append(text.String(), text.Length());
		copy->push_back('\0');
	}
	bool unreadable = false;
	list->GetFieldToolTip(item, 0, &text, &unreadable);
	copy->append(text.String(), text.Length());
	copy->push_back('\0');
	copy->push_back(unreadable ? '1' : '0');
}

const std::string*
QtColumnModel::_Row(int row) const
{
	if (row < fFirst || row - fFirst >= int(fRows.size()))
		return NULL;
	return &fRows[row - fFirst];
}

bool
QtColumnModel::Apply()
{
	if (!fTaken && !fColumnsTaken)
		return false;
	bool layout = false;
	if (fColumnsTaken) {
		fColumnsTaken = false;
		if (fTakenColumns.size() != fColumns.size()) {
			// Row signals cannot express another number of columns. The reset makes Qt read
			// everything again, so the pending row changes are dropped with it.
			beginResetModel();
			fColumns = fTakenColumns;
			fShown = fCount;
			endResetModel();
			fTaken = false;
			return true;
		}
		fColumns = fTakenColumns;
		emit headerDataChanged(Qt::Horizontal, 0, int(fColumns.size()) - 1);
	}
	if (!fTaken)
		return false;
	fTaken = false;
	int old = fShown;
	int count = fCount;
	if (fRowHeight != fTakenHeight) {
		fRowHeight = fTakenHeight;
		layout = true;
	}
	if (count > old) {
		beginInsertRows(QModelIndex(), old, count - 1);
		fShown = count;
		endInsertRows();
	} else if (count < old) {
		// Rows always leave at the end, whichever were really removed; those that moved up are
		// reported as changed below.
		beginRemoveRows(QModelIndex(), count, old - 1);
		fShown = count;
		endRemoveRows();
	}
	// Only rows that existed before and still do are reported: with 10 rows grown to 12 and 8 to
	// 11 changed, that is 8 and 9, the insertion having announced the rest.
	int lastChanged = std::min(fChanged.To(), std::min(old, count) - 1);
	if (fChanged.From() <= lastChanged && !fColumns.empty())
		emit dataChanged(index(fChanged.From(), 0), index(lastChanged, int(fColumns.size()) - 1));
	return layout || count != old;
}

QString
QtColumnModel::_Piece(int row, int piece) const
{
	const std::string* held = _Row(row);
	if (held == NULL)
		return QString();
	const std::string& copy = *held;
	size_t start = 0;
	// Each round skips one zero byte: in a, 12, tip, piece 1 starts at offset 2 and ends at 4. The
	// flag has no zero after it and runs to the end.
	for (int i = 0; i < piece; i++) {
		start = copy.find('\0', start);
		if (start == std::string::npos)
			return QString();
		start++;
	}
	size_t end = copy.find('\0', start);
	if (end == std::string::npos)
		end = copy.size();
	return QString::fromUtf8(copy.data() + start, qsizetype(end - start));
}

QString
QtColumnModel::Text(int row, int column) const
{
	return _Piece(row, column);
}

QString
QtColumnModel::ToolTip(int row) const
{
	return _Piece(row, int(fColumns.size()));
}

bool
QtColumnModel::IsUnreadable(int row) const
{
	const std::string* copy = _Row(row);
	return copy != NULL && !copy->empty() && copy->back() == '1';
}

int
QtColumnModel::rowCount(const QModelIndex& parent) const
{
	return parent.isValid() ? 0 : fShown;
}

int
QtColumnModel::columnCount(const QModelIndex& parent) const
{
	return parent.isValid() ? 0 : int(fColumns.size());
}

QVariant
QtColumnModel::data(const QModelIndex& index, int role) const
{
	// Between Take() and Apply() the two counts can differ, and Qt may still ask for rows the list
	// no longer has.
	if (!index.isValid() || index.row() >= fShown || index.row() >= fCount)
		return QVariant();
	switch (role) {
		case Qt::DisplayRole:
		case Qt::EditRole:
			return Text(index.row(), index.column());
		case Qt::AccessibleTextRole:
			return _AccessibleText(index.row(), index.column());
		case Qt::FontRole: {
			if (index.column() != 0 || !IsUnreadable(index.row()))
				return QVariant();
			QFont font;
			font.setStrikeOut(true);
			return font;
		}
		case Qt::ForegroundRole:
			if (!IsUnreadable(index.row()))
				return QVariant();
			return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
		default:
			return QVariant();
	}
}

// A row is named by its first cell, the file's name; every other cell by its column too, so
// that an empty value is not read as nothing.
QString
QtColumnModel::_AccessibleText(int row, int column) const
{
	QString text = Text(row, column);
	if (column == 0 || column >= int(fColumns.size()))
		return text;
	if (text.isEmpty())
		return fColumns[column].title;
	return fColumns[column].title + QLatin1String(": ") + text;
}

QVariant
QtColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
	if (orientation != Qt::Horizontal || section < 0 || section >= int(fColumns.size()))
		return QVariant();
	if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
		return fColumns[section].title;
	return QVariant();
}

Qt::ItemFlags
QtColumnModel::flags(const QModelIndex& index) const
{
	Qt::ItemFlags flags = QAbstractTableModel::flags(index);
	if (index.isValid() && index.column() < int(fColumns.size()) &&
	    fColumns[index.column()].editable && !IsUnreadable(index.row()))
		flags |= Qt::ItemIsEditable;
	return flags;
}

// The copy keeps the old text until the model has written the new one and says so.
bool
QtColumnModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
	if (role != Qt::EditRole || !index.isValid() || index.column() >= int(fColumns.size()) ||
	    !fEditHandler)
		return false;
	if (value.toString() == Text(index.row(), index.column()))
		return false;
	// The handler gets the column's logical field number, not its position in the table.
	fEditHandler(index.row(), fColumns[index.column()].field, value.toString());
	return true;
}

void
QtColumnModel::SetEditHandler(std::function<void(int row, int field, const QString& text)> handler)
{
	fEditHandler = std::move(handler);
}

} // namespace BPrivate
