# What the checkers of the running program over AT-SPI share: finding it, and its objects.
import time

import pyatspi


def program():
    """The program's application object once it shows a window; None when it never does."""
    for attempt in range(600):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "quorvane" and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def objects(node):
    """Every object under node, node first, in order."""
    found = []

    def walk(current):
        if current is None:
            return
        found.append(current)
        for i in range(current.childCount):
            walk(current.getChildAtIndex(i))

    walk(node)
    return found
