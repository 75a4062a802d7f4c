#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A Secret Service as a fresh desktop has it: no keyring but the session one, no "default"
alias. Asked to create a collection it raises a prompt; the answers come from the file named
by TESV_PROMPT_ANSWERS, one line each ("create" or "dismiss"; "create" when the file has no
more), and every prompt shown adds a line to TESV_PROMPT_LOG. Secrets travel in "plain"
sessions only, as the service may choose. Keeps everything in memory; ends with its bus."""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.secrets"
ROOT = "/org/freedesktop/secrets"
SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
SESSION = "org.freedesktop.Secret.Session"
PROMPT = "org.freedesktop.Secret.Prompt"
NO_OBJECT = dbus.ObjectPath("/")


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class NoSuchObject(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.Secret.Error.NoSuchObject"


def next_answer():
    path = os.environ["TESV_PROMPT_ANSWERS"]
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        lines = []
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines[1:]))
    return lines[0] if lines else "create"


class Item(dbus.service.Object):
    def __init__(self, service, collection, path, label, attributes, secret, content_type):
        super().__init__(service.bus, path)
        self.service, self.collection, self.path = service, collection, path
        self.label, self.attributes = label, dict(attributes)
        self.secret, self.content_type = bytes(secret), content_type

    @dbus.service.method(ITEM, in_signature="", out_signature="o")
    def Delete(self):
        self.collection.items.remove(self)
        self.remove_from_connection()
        return NO_OBJECT

    @dbus.service.method(ITEM, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return self.service.secret_of(self, session)


class Collection(dbus.service.Object):
    def __init__(self, service, path, label):
        super().__init__(service.bus, path)
        self.service, self.path, self.label, self.items = service, path, label, []

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        attributes = dict(properties.get(ITEM + ".Attributes", {}))
        session, _parameters, value, content_type = secret
        self.service.check_session(session)
        if replace:
            for old in [i for i in self.items if i.attributes == attributes]:
                old.Delete()
        self.service.serial += 1
        item = Item(self.service, self, "%s/%d" % (self.path, self.service.serial),
                    str(properties.get(ITEM + ".Label", "")), attributes, value, str(content_type))
        self.items.append(item)
        return dbus.ObjectPath(item.path), NO_OBJECT


class Prompt(dbus.service.Object):
    def __init__(self, service, path, on_create):
        super().__init__(service.bus, path)
        self.on_create = on_create

    @dbus.service.method(PROMPT, in_signature="s", out_signature="")
    def Prompt(self, _window_id):
        answer = next_answer()
        with open(os.environ["TESV_PROMPT_LOG"], "a", encoding="utf-8") as f:
            f.write(answer + "\n")
        if answer == "dismiss":
            GLib.idle_add(self.finish, True, dbus.String("", variant_level=1))
        else:
            GLib.idle_add(self.finish, False, dbus.ObjectPath(self.on_create(), variant_level=1))

    @dbus.service.method(PROMPT, in_signature="", out_signature="")
    def Dismiss(self):
        GLib.idle_add(self.finish, True, dbus.String("", variant_level=1))

    def finish(self, dismissed, result):
        self.Completed(dismissed, result)
        self.remove_from_connection()
        return False

    @dbus.service.signal(PROMPT, signature="bv")
    def Completed(self, dismissed, result):
        pass


class Session(dbus.service.Object):
    def __init__(self, service, path):
        super().__init__(service.bus, path)
        self.service, self.path = service, path

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.service.sessions.discard(self.path)
        self.remove_from_connection()


class Service(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, ROOT)
        self.bus, self.serial, self.sessions, self.aliases = bus, 0, set(), {}
        self.collections = {}
        self.add_collection("session", "Session")

    def add_collection(self, name, label):
        path = ROOT + "/collection/" + name
        self.collections[path] = Collection(self, path, label)
        return path

    def check_session(self, session):
        if str(session) not in self.sessions:
            raise NoSuchObject("no session " + str(session))

    def secret_of(self, item, session):
        self.check_session(session)
        return (session, dbus.ByteArray(b""), dbus.ByteArray(item.secret), item.content_type)

    def all_items(self):
        return [i for c in self.collections.values() for i in c.items]

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, _input):
        if algorithm != "plain":
            raise NotSupported("only plain sessions")
        self.serial += 1
        path = ROOT + "/session/s%d" % self.serial
        Session(self, path)
        self.sessions.add(path)
        return dbus.String("", variant_level=1), dbus.ObjectPath(path)

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(self.aliases.get(name, "/"))

    @dbus.service.method(SERVICE, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, properties, alias):
        label = str(properties.get(COLLECTION + ".Label", ""))

        def create():
            path = self.add_collection("c%d" % (len(self.collections) + 1), label)
            if alias:
                self.aliases[str(alias)] = path
            return path

        self.serial += 1
        prompt = ROOT + "/prompt/p%d" % self.serial
        Prompt(self, prompt, create)
        return NO_OBJECT, dbus.ObjectPath(prompt)

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        wanted = dict(attributes)
        found = [dbus.ObjectPath(i.path) for i in self.all_items()
                 if all(i.attributes.get(k) == v for k, v in wanted.items())]
        return dbus.Array(found, signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return dbus.Array(objects, signature="o"), NO_OBJECT

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        by_path = {i.path: i for i in self.all_items()}
        return dbus.Dictionary({p: self.secret_of(by_path[str(p)], session) for p in items if str(p) in by_path},
                               signature="o(oayays)")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SERVICE and name == "Collections":
            return dbus.Array([dbus.ObjectPath(p) for p in self.collections], signature="o")
        raise dbus.DBusException("org.freedesktop.DBus.Error.UnknownProperty")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda _bus: loop.quit())
    service = Service(bus)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)  # released when collected
    loop.run()
    del name, service
    return 0


if __name__ == "__main__":
    sys.exit(main())
