"""Reads and drives a program's accessibility tree over AT-SPI, for the
end-to-end tests on a compositor without an input seat.

Runs under the system's Python (it needs the GObject bindings of
python3-gi and gir1.2-atspi-2.0) on the session bus in
DBUS_SESSION_BUS_ADDRESS:

    atspi_driver.py tree APP               JSON list of every node under the application
    atspi_driver.py do APP PATH ACTION     runs the named action of the node at PATH
    atspi_driver.py set-text APP PATH TEXT replaces the text of an editable node

PATH is the node's child indexes from the application, comma-separated.
Extents are in window coordinates, as the toolkit knows its windows.
"""
import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)


# A tree read while the program changes it (a dialog closing, a menu
# rebuilt) can meet an object that went away between two reads. The walk
# then starts again from the application, this many times at most.
WALKS = 5


class Vanished(Exception):
    """An object of the tree could not be read: it went away while the walk read it."""


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        try:
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        except GLib.Error:
            continue  # another application that just left the bus
    return None


def describe(node, path):
    extents = node.get_extents(Atspi.CoordType.WINDOW)
    states = node.get_state_set()
    actions = []
    if node.get_action_iface() is not None:
        actions = [node.get_action_name(i) for i in range(node.get_n_actions())]
    keys = []
    if node.get_action_iface() is not None:
        keys = [node.get_key_binding(i) for i in range(node.get_n_actions())]
    text = None
    if node.get_text_iface() is not None:
        text = node.get_text(0, node.get_character_count())
    labelled_by = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            labelled_by += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return {
        "path": path, "role": node.get_role_name(), "name": node.get_name(),
        "description": node.get_description(),
        "extents": [extents.x, extents.y, extents.width, extents.height],
        "showing": states.contains(Atspi.StateType.SHOWING),
        "checked": states.contains(Atspi.StateType.CHECKED),
        "focused": states.contains(Atspi.StateType.FOCUSED),
        "actions": actions, "keys": keys, "text": text, "labelled_by": labelled_by,
    }


def walk(node, path, out):
    try:
        out.append(describe(node, path))
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error as error:
        raise Vanished(f"the node at [{','.join(map(str, path))}]: {error.message}") from None
    for i, child in enumerate(children):
        if child is not None:
            walk(child, path + [i], out)


def tree(find_application, walks=WALKS):
    """Every node under the application (None when it is not on the bus),
    read again from the top when an object vanishes during a walk."""
    for _ in range(walks):
        app = find_application()
        if app is None:
            return None
        nodes = []
        try:
            walk(app, [], nodes)
            return nodes
        except Vanished as error:
            vanished = error
    raise SystemExit(f"the tree changed under each of {walks} walks; last, {vanished}")


def resolve(app, path):
    node = app
    for index in (int(p) for p in path.split(",") if p != ""):
        node = node.get_child_at_index(index)
        if node is None:
            raise SystemExit(f"no node at {path}")
    return node


def main(argv):
    command, name = argv[1], argv[2]
    if command == "tree":
        print(json.dumps(tree(lambda: application(name))))
        return 0
    app = application(name)
    if app is None:
        return 3
    node = resolve(app, argv[3])
    if command == "do":
        for i in range(node.get_n_actions()):
            if node.get_action_name(i) == argv[4]:
                return 0 if node.do_action(i) else 4
        raise SystemExit(f"no action {argv[4]} on {argv[3]}")
    if command == "set-text":
        return 0 if node.set_text_contents(argv[4]) else 4
    raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
