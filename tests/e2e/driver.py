"""The built program started as a user starts it, in a world of its own: an X server, a private session
bus with an unlocked keyring and the accessibility bus, and the fake server run as its own process.
The program is driven from outside through the accessibility bus, as a screen reader or a test robot
would, and every wait is on something shown, with a deadline."""

import ctypes
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib


class Failure(Exception):
    pass


def _wait(what, probe, timeout):
    """probe() until it gives something true; the result, or Failure after timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the tree changes under a walk: ask again
            last_error = error
        if time.monotonic() > deadline:
            raise Failure("not seen within %gs: %s%s" % (timeout, what, " (%s)" % last_error if last_error else ""))
        time.sleep(0.05)


def _read_line(process, timeout, what):
    """The first line a child writes on stdout."""
    import selectors

    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    if not selector.select(timeout):
        raise Failure("%s wrote nothing within %gs" % (what, timeout))
    line = process.stdout.readline()
    if not line:
        raise Failure("%s ended: %s" % (what, process.stderr.read() if process.stderr else ""))
    return line.decode().strip()


class World:
    """The processes around the program; stopped in reverse order of starting."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.children = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.join(scratch, "home"),
            "XDG_RUNTIME_DIR": os.path.join(scratch, "run"),
            "XDG_CONFIG_HOME": os.path.join(scratch, "home", ".config"),
            "XDG_DATA_HOME": os.path.join(scratch, "home", ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(scratch, "home", ".cache"),
            "LANG": "C.UTF-8",
        }
        os.makedirs(self.env["HOME"])
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)

    def start(self, name, command, env=None, **options):
        process = subprocess.Popen(command, env=env or self.env, **options)
        self.children.append((name, process))
        return process

    def start_display(self, width, height):
        read_end, write_end = os.pipe()
        process = self.start(
            "Xvfb",
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=[write_end],
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        return process

    def start_session_bus(self):
        # No service folders: nothing starts on this bus behind the test's back.
        config = os.path.join(self.scratch, "bus.conf")
        with open(config, "w") as out:
            out.write(
                """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>"""
                % self.scratch
            )
        bus = self.start(
            "dbus-daemon",
            ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(bus, 10, "dbus-daemon")

        # The keyring, unlocked with a password on its input (an empty one would ask a prompter).
        keyring = self.start(
            "gnome-keyring-daemon",
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        keyring.stdin.write(b"pelvoran-e2e-keyring")
        keyring.stdin.close()
        _wait("the Secret Service on the private bus", lambda: self._name_has_owner("org.freedesktop.secrets"), 20)

        # The accessibility bus, as a desktop session starts it, and switched on as a screen reader does.
        # Its switch lives in the settings, kept here in memory: there is no settings service.
        self.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   env=dict(self.env, GSETTINGS_BACKEND="memory"), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        _wait("the accessibility bus", lambda: self._name_has_owner("org.a11y.Bus"), 20)
        subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
             "variant:boolean:true"],
            env=self.env, check=True, stdout=subprocess.DEVNULL, timeout=10,
        )

    def _name_has_owner(self, name):
        answer = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            env=self.env, capture_output=True, timeout=10,
        )
        return b"boolean true" in answer.stdout

    def stop(self):
        for name, process in reversed(self.children):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.children.clear()


class FakeServer:
    """The fake server program with the given routes; every request it saw is read back from its log."""

    def __init__(self, world, program, authority, port, routes):
        self.log = os.path.join(world.scratch, "requests.jsonl")
        routes_file = os.path.join(world.scratch, "routes.json")
        with open(routes_file, "w") as out:
            json.dump(routes, out, ensure_ascii=False)
        self.process = world.start(
            "fake server",
            [program, "--port", str(port), "--certificate", os.path.join(authority, "server.pem"),
             "--key", os.path.join(authority, "server.key"), "--routes", routes_file, "--log", self.log],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
        line = _read_line(self.process, 30, "the fake server")
        if not line.startswith("listening"):
            raise Failure("the fake server: " + line)

    def requests(self, method=None, path=None):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as log:
            seen = [json.loads(line) for line in log if line.endswith("\n")]
        return [r for r in seen if (method is None or r["method"] == method) and (path is None or r["path"] == path)]

    def wait_request(self, method, path, count=1, timeout=20):
        return _wait("%s %s (%d)" % (method, path, count), lambda: self.requests(method, path)[count - 1:], timeout)[-1]


class Program:
    """The launcher and its window, seen through the accessibility bus."""

    def __init__(self, world, launcher, shots, log_name="program.log", extra_env=None):
        self.world = world
        self.shots = shots
        env = dict(world.env)
        env.update(
            {
                "QT_QPA_PLATFORM": "xcb",
                # The controls' plugins name the style they resolve to.
                "QT_LOGGING_RULES": "qt.quick.controls.qtquickcontrols2plugin.debug=true;"
                "qt.quick.controls.styleplugin.debug=true",
                "ASAN_OPTIONS": "detect_leaks=0:detect_stack_use_after_return=0",
            }
        )
        env.update(extra_env or {})
        self.log_path = os.path.join(world.scratch, log_name)
        self._log = open(self.log_path, "wb")
        self.process = world.start("norvik_shop", [launcher], env=env, stdout=self._log, stderr=subprocess.STDOUT)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = world.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = world.env["DISPLAY"]
        import pyatspi

        self.atspi = pyatspi
        self.app = _wait("the program on the accessibility bus", self._find_app, 60)
        # Every read asks the program: a name it changed without an event must not be read stale.
        from gi.repository import Atspi

        self.app.set_cache_mask(Atspi.Cache.NONE)

    def log(self):
        self._log.flush()
        with open(self.log_path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def _find_app(self):
        if self.process.poll() is not None:
            raise Failure("norvik_shop ended with %s:\n%s" % (self.process.returncode, self.log()[-4000:]))
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    # The tree. Only what is shown counts: a hidden item is not there for a user.
    def _showing(self, node):
        states = node.getState()
        return states.contains(self.atspi.STATE_SHOWING) and states.contains(self.atspi.STATE_VISIBLE)

    def all(self, name=None, role=None, where=None):
        found = []

        def walk(node, depth):
            if node is None or depth > 60:
                return
            if depth > 1 and not self._showing(node):
                return
            if (name is None or node.name == name) and (role is None or node.getRoleName() == role):
                if where is None or where(node):
                    found.append(node)
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)

        walk(self.app, 0)
        return found

    def wait(self, name=None, role=None, where=None, timeout=30):
        what = "%s %r" % (role or "item", name)
        return _wait(what, lambda: (self.all(name, role, where) or [None])[0], timeout)

    def wait_gone(self, name=None, role=None, timeout=30):
        _wait("%s %r gone" % (role or "item", name), lambda: not self.all(name, role), timeout)

    def texts(self):
        """Every shown name and text, to say what was on screen when a wait failed."""
        out = []
        for node in self.all():
            value = node.name
            if "Text" in node.get_interfaces():
                value = "%s=%s" % (value, self.text(node))
            if value:
                out.append("%s %r" % (node.getRoleName(), value))
        return out

    @staticmethod
    def text(node):
        text = node.queryText()
        return text.getText(0, text.characterCount)

    # Input, as a user gives it: the press action, or the mouse and keyboard of the X server.
    def press(self, node):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("press", "Press", "click", "activate"):
                action.doAction(i)
                return
        raise Failure("%r has no press action" % node.name)

    def click(self, node):
        box = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        self.atspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")

    def type_into(self, node, text):
        """Clicks the field, clears it and types text (ASCII: the keyboard is the X server's)."""
        self.click(node)
        _wait("focus in %r" % node.name, lambda: node.getState().contains(self.atspi.STATE_FOCUSED), 10)
        for _ in range(len(self.text(node))):
            self.key(0xFF57)  # End, then BackSpace
            self.key(0xFF08)
        if text:
            self.atspi.Registry.generateKeyboardEvent(0, text, self.atspi.KEY_STRING)
        _wait("%r typed into %r" % (text, node.name), lambda: self.text(node) == text, 10)

    def key(self, keysym):
        self.atspi.Registry.generateKeyboardEvent(keysym, None, self.atspi.KEY_SYM)

    def ink_above_value(self, node):
        """How many columns of the top third of a field's box carry marks (a label's glyphs reach over
        several rows; a border is one or two rows). A field whose label vanished with its value
        shows nothing there."""
        box = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        width, height, rows = self.grab()
        top, bottom = max(0, box.y), min(height, box.y + max(4, box.height // 3))
        left, right = max(0, box.x + 10), min(width, box.x + min(box.width - 10, 260))
        if bottom <= top or right <= left:
            return 0
        background = rows[top][3 * left:3 * left + 3]

        def ink(row, x):
            pixel = rows[row][3 * x:3 * x + 3]
            return sum(abs(a - b) for a, b in zip(pixel, background)) > 90

        return sum(1 for x in range(left, right) if sum(ink(y, x) for y in range(top, bottom)) >= 3)

    def screenshot(self, name):
        """The X screen as a PNG under the screenshot folder."""
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, name + ".png")
        with open(path, "wb") as out:
            out.write(_png(*self.grab()))
        return path

    def grab(self):
        """The X screen: width, height and RGB rows."""
        raw = subprocess.run(["xwd", "-root", "-silent", "-display", self.world.env["DISPLAY"]],
                             check=True, capture_output=True, timeout=30).stdout
        return _xwd_pixels(raw)


def windows(display, parent=None):
    """The ids and names (None when unnamed) of a window's children, the root's without a parent."""
    out = _xwininfo(display, *(["-id", parent] if parent else ["-root"]), "-children")
    found = []
    for line in out.splitlines():
        match = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):', line)
        if match:
            found.append((match.group(1), match.group(2)))
    return found


def window_state(display, window):
    """A window's place on the screen, its size and whether it is shown (mapped with its ancestors)."""
    fields = dict(re.findall(r"^\s+([A-Za-z -]+):\s+(.*)$", _xwininfo(display, "-id", window), re.M))
    return {"x": int(fields["Absolute upper-left X"]), "y": int(fields["Absolute upper-left Y"]),
            "width": int(fields["Width"]), "height": int(fields["Height"]),
            "viewable": fields["Map State"] == "IsViewable"}


class WindowManager:
    """The requests a window manager makes of a top-level window (any X client may make them)."""

    def __init__(self, display):
        xcb = self.xcb = ctypes.CDLL("libxcb.so.1")
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        for name, args in (("xcb_configure_window", [ctypes.c_uint32, ctypes.c_uint16, ctypes.c_void_p]),
                           ("xcb_intern_atom", [ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]),
                           ("xcb_intern_atom_reply", [ctypes.c_uint, ctypes.c_void_p]),
                           ("xcb_send_event", [ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_char_p]),
                           ("xcb_flush", []), ("xcb_disconnect", [])):
            getattr(xcb, name).argtypes = [ctypes.c_void_p] + args
        xcb.xcb_intern_atom.restype = ctypes.c_uint  # a cookie: one sequence number
        xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(ctypes.c_uint32)
        self.connection = xcb.xcb_connect(display.encode(), None)

    def resize(self, window, width, height):
        sizes = (ctypes.c_uint32 * 2)(width, height)
        self.xcb.xcb_configure_window(self.connection, int(window, 16), 4 | 8, sizes)  # width | height
        self.xcb.xcb_flush(self.connection)

    def close(self, window):
        """WM_DELETE_WINDOW, as the close button of a frame sends it."""
        protocols, delete = self._atom(b"WM_PROTOCOLS"), self._atom(b"WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, int(window, 16), protocols, delete, 0, 0, 0, 0)  # ClientMessage
        self.xcb.xcb_send_event(self.connection, 0, int(window, 16), 0, event)
        self.xcb.xcb_flush(self.connection)

    def _atom(self, name):
        reply = self.xcb.xcb_intern_atom_reply(
            self.connection, self.xcb.xcb_intern_atom(self.connection, 0, len(name), name), None)
        atom = reply[2]  # after the reply's type, sequence and length
        ctypes.CDLL(None).free(reply)
        return atom

    def __del__(self):
        self.xcb.xcb_disconnect(self.connection)


def _xwininfo(display, *args):
    return subprocess.run(["xwininfo", "-display", display, *args], check=True, capture_output=True, text=True,
                          timeout=30).stdout


def _xwd_pixels(raw):
    """The width, height and RGB rows of a TrueColor X window dump (24 or 32 bits a pixel)."""
    fields = struct.unpack(">25I", raw[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        raise Failure("screen dump with %d bits per pixel" % bits_per_pixel)
    step = bits_per_pixel // 8
    pixels = raw[header_size + 12 * ncolors:]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + step * width]
        rgb = bytearray(3 * width)
        if byte_order == 0:  # LSBFirst: blue first
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::step], line[1::step], line[0::step]
        else:
            first = step - 3
            rgb[0::3], rgb[1::3], rgb[2::3] = line[first::step], line[first + 1::step], line[first + 2::step]
        rows.append(bytes(rgb))
    return width, height, rows


def _png(width, height, rows):
    data = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(data, 6)) + chunk(b"IEND", b""))


def scratch_folder():
    return tempfile.mkdtemp(prefix="pelvoran-e2e-")


def remove(folder):
    shutil.rmtree(folder, ignore_errors=True)
