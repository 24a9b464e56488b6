# Prints what the running program shows, as a screen reader reads it: every menu, menu
# item, button, box, label and field name, one a line ("menu Datei"); then chooses the menu
# item named ITEM and prints the texts of the alert it opens ("alert ..."), then closes it.
# Usage: translated_texts.py ITEM
import sys
import time

import pyatspi

from accessible import objects, program

kRoles = {pyatspi.ROLE_MENU: "menu", pyatspi.ROLE_MENU_ITEM: "item",
          pyatspi.ROLE_PUSH_BUTTON: "button", pyatspi.ROLE_CHECK_BOX: "check",
          pyatspi.ROLE_RADIO_BUTTON: "radio", pyatspi.ROLE_LABEL: "label",
          pyatspi.ROLE_TEXT: "field", pyatspi.ROLE_TABLE_COLUMN_HEADER: "column"}


def main():
    app = program()
    if app is None:
        print("the program never showed up on the accessibility bus")
        sys.exit(1)
    found = objects(app)
    for node in found:
        if node.getRole() in kRoles and node.name:
            print("%s %s" % (kRoles[node.getRole()], node.name.split("\t")[0]))
    items = [n for n in found if n.getRole() == pyatspi.ROLE_MENU_ITEM
             and n.name.split("\t")[0] == sys.argv[1]]
    if not items:
        print("no menu item %r" % sys.argv[1])
        sys.exit(1)
    items[0].queryAction().doAction(0)
    for attempt in range(300):
        windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
        # Every window but the main one, which the program showed first.
        alerts = [w for w in windows[1:] if w is not None]
        texts = [n for a in alerts for n in objects(a) if n.name or n.getRole() == pyatspi.ROLE_TEXT]
        if texts:
            for node in texts:
                name = node.name
                if not name and node.getRole() == pyatspi.ROLE_TEXT:
                    text = node.queryText()
                    name = text.getText(0, text.characterCount)
                print("alert %s" % name.replace("\n", " "))
            # Closed as the user closes it, so that the program can quit.
            buttons = [n for n in texts if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
            if buttons:
                buttons[0].queryAction().doAction(0)
            return
        time.sleep(0.1)
    print("no alert opened: %r" % [(w.getRoleName(), w.name) for w in windows if w is not None])
    sys.exit(1)


main()
