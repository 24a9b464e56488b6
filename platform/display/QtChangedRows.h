#ifndef QT_CHANGED_ROWS_H
#define QT_CHANGED_ROWS_H

#include <algorithm>

// The rows a model copied from its list since Qt last heard of them. A copy made before the
// last one was told widens the range; one made after it starts a new range.
class QtChangedRows
{
public:
	void Copied(bool pending, int from, int to, int count)
	{
		if (!pending) {
			fFrom = from;
			fTo = to;
		} else if (from <= to) {
			fFrom = std::min(fFrom, from);
			fTo = std::max(fTo, to);
		}
		fTo = std::min(fTo, count - 1);
	}

	int From() const { return fFrom; }
	int To() const { return fTo; }

private:
	int fFrom = 0;
	int fTo = -1;
};

#endif // QT_CHANGED_ROWS_H
