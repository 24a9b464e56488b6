# Reads the running program's accessible tree over AT-SPI, as a screen reader does, and
# checks that every control says what it is and what it is for.
# Usage: accessible_tree.py FILE_NAME... (the names the list shows); prints FAIL lines and
# ends with status 1 when a check fails.
import sys
import time

import pyatspi
from gi.repository import GLib

from accessible import objects, program

kFieldNames = ["Artist", "Album", "Title", "Year", "Comment", "Track"]
failures = []


def fail(text):
    failures.append(text)
    print("FAIL " + text)


def running_program():
    app = program()
    if app is None:
        fail("the program never showed up on the accessibility bus")
        sys.exit(1)
    return app


def wait_for(condition, what):
    for attempt in range(300):
        if condition():
            return True
        time.sleep(0.1)
    fail(what)
    return False


def role_names(found, role):
    return [node.name for node in found if node.getRole() == role]


def file_rows(found):
    """The names of the shown file list's rows: a list, or a table's first column."""
    for node in found:
        if node.name != "Files" or not node.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if node.getRole() == pyatspi.ROLE_LIST:
            return [child.name for child in node]
        if node.getRole() == pyatspi.ROLE_TABLE:
            grid = node.queryTable()
            return [grid.getAccessibleAt(row, 0).name for row in range(grid.nRows)]
    return None


def choose(app, prefix):
    """Chooses the menu item whose name starts with prefix, as a screen reader user does."""
    items = [n for n in objects(app)
             if n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.startswith(prefix)]
    if not items:
        fail("no menu item %r" % prefix)
        return False
    items[0].queryAction().doAction(0)
    return True


def check_tree(found, files):
    for node in found:
        state = node.getState()
        if state.contains(pyatspi.STATE_FOCUSABLE) and not node.name:
            fail("a focusable %s has no name" % node.getRoleName())

    radios = role_names(found, pyatspi.ROLE_RADIO_BUTTON)
    for name in ["Attributes", "Tags", "Attributes -> Tags", "Tags -> Attributes",
                 "Attributes -> Name", "Name -> Attributes"]:
        if name not in radios:
            fail("no radio button %r (radio buttons: %r)" % (name, radios))
    checks = role_names(found, pyatspi.ROLE_CHECK_BOX)
    for name in radios:
        if name in checks and name not in kFieldNames:
            fail("%r is announced as a check box too" % name)

    texts = role_names(found, pyatspi.ROLE_TEXT)
    for name in kFieldNames + ["Other Genre", "Pattern:"]:
        if name not in texts:
            fail("no text field named %r (text fields: %r)" % (name, texts))
    buttons = role_names(found, pyatspi.ROLE_PUSH_BUTTON)
    for name in ["Panel", "Genre", "Apply", "Reset"]:
        if name not in buttons:
            fail("no button named %r (buttons: %r)" % (name, buttons))

    rows = file_rows(found)
    if rows is None:
        fail("no shown list or table named 'Files'")
    elif sorted(rows) != sorted(files):
        fail("the file list's rows are %r, not %r" % (rows, files))

    bars = [node for node in found if node.getRole() == pyatspi.ROLE_PROGRESS_BAR]
    if [node.name for node in bars] != ["Progress"]:
        fail("the progress is not one bar named 'Progress': %r" % [n.name for n in bars])
    else:
        value = bars[0].queryValue()
        if value.maximumValue <= value.minimumValue:
            fail("the progress bar has no range of values")


def count_text_is_announced(app, files):
    """Selects one row as a screen reader user may, and waits for the count text's news."""
    heard = []

    def listener(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_LABEL:
            heard.append(event.source.name)

    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name")
    choose(app, "First Entry")
    expected = "1 / %d selected" % len(files)
    loop = GLib.MainLoop()
    deadline = time.time() + 30

    def check():
        if expected in heard or time.time() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(50, check)
    loop.run()
    pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-name")
    if expected not in heard:
        fail("the count text %r was not announced (heard %r)" % (expected, heard))


def cells_are_named(found):
    """Each value cell of the table says which column it is in, even when it is empty."""
    tables = [n for n in found if n.getRole() == pyatspi.ROLE_TABLE and n.name == "Files"]
    if not tables:
        fail("no table named 'Files'")
        return
    grid = tables[0].queryTable()
    for column in range(1, grid.nColumns):
        header = grid.getColumnHeader(column).name
        for row in range(grid.nRows):
            name = grid.getAccessibleAt(row, column).name
            if not header or not name.startswith(header):
                fail("the cell of column %r in row %d is named %r" % (header, row, name))


def main():
    files = sys.argv[1:]
    app = running_program()
    wait_for(lambda: file_rows(objects(app)) is not None and
             len(file_rows(objects(app))) == len(files), "the list never held the files")
    found = objects(app)
    check_tree(found, files)
    cells_are_named(found)
    if failures:
        for node in found:
            print("  %s %r" % (node.getRoleName(), node.name))
        sys.exit(1)
    count_text_is_announced(app, files)
    if failures:
        sys.exit(1)
    print("accessible tree checked")


main()
