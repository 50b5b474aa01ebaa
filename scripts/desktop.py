#!/usr/bin/python3
"""The program in a private desktop session, for a machine without a display: its own X server,
session bus, unlocked keyring and accessibility bus (the end-to-end layer's, tests/e2e/driver.py).
It waits for the sign-in form and writes a screenshot of it; with --server (the demo) it also starts
the fake server program with the demo shop, signs in as the demo user and writes a screenshot of every
section. Prints each screenshot's path; ends the session when done."""

import argparse
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
_here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(_here, "..", "tests", "e2e"))
sys.path.insert(0, _here)
import demo_shop  # noqa: E402
import driver  # noqa: E402

# The menu's sections as the demo user sees them, with the name of each screenshot.
SECTIONS = [("Ana Sayfa", "home"), ("Pelvoran", "catalog"), ("Günlük Eksik Listesi", "sales"), ("Cariler", "parties"),
            ("Çok Satanlar", "best"), ("Stok ve Mal Kabul", "stock"), ("Depo ve Raflar", "racks"),
            ("Stok Hareketleri", "movements"), ("Depolar Arası Sevk", "shipments"), ("Para Hareketleri", "cash"),
            ("Fiyat Listesi", "import")]


def settle(app):
    # The pointer leaves the button it pressed (no tooltip over the page); the page's answers come
    # from the local fake server at once, and this leaves its frames time to draw.
    app.atspi.Registry.generateMouseEvent(1, 899, "abs")
    time.sleep(1.5)


def shoot(app, name):
    """The program's window as a PNG in the screenshot folder; its absolute path."""
    display = app.world.env["DISPLAY"]
    shown = [w for w, title in driver.windows(display)
             if title == "Pelvoran" and driver.window_state(display, w)["viewable"]]
    width, height, rows = app.grab()
    box = driver.window_state(display, shown[0]) if len(shown) == 1 else {"x": 0, "y": 0, "width": width,
                                                                           "height": height}
    left, top = max(0, box["x"]), max(0, box["y"])
    right, bottom = min(width, box["x"] + box["width"]), min(height, box["y"] + box["height"])
    os.makedirs(app.shots, exist_ok=True)
    path = os.path.abspath(os.path.join(app.shots, name + ".png"))
    with open(path, "wb") as out:
        out.write(driver._png(right - left, bottom - top, [row[3 * left:3 * right] for row in rows[top:bottom]]))
    return path


def sign_in(app):
    app.type_into(app.wait("Kullanıcı adı", "text"), demo_shop.USER)
    app.type_into(app.wait("Parola", "password text"), demo_shop.PASSWORD)
    app.press(app.wait("Giriş yap", "push button"))
    app.wait("Stok ve Mal Kabul", "push button", timeout=60)


def shoot_sections(app):
    shots = []
    for label, name in SECTIONS:
        app.click(app.wait(label, "push button"))
        settle(app)
        shots.append(shoot(app, "section-" + name))
    # The profile page sits in the account menu.
    app.click(app.wait("Hesabım ve yönetim"))
    app.click(app.wait("Profilim ve Sistem"))
    settle(app)
    shots.append(shoot(app, "section-settings"))
    return shots


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--shots", required=True, help="the folder the screenshots go to")
    parser.add_argument("--server", help="the fake server program: the demo")
    parser.add_argument("--authority", help="the demo tree's authority folder (server.pem, server.key)")
    parser.add_argument("--port", type=int)
    args = parser.parse_args()

    scratch = driver.scratch_folder()
    world = driver.World(scratch)
    try:
        world.start_display(1440, 900)
        world.start_session_bus()
        server = None
        if args.server:
            server = driver.FakeServer(world, args.server, args.authority, args.port, demo_shop.routes())
        app = driver.Program(world, args.launcher, args.shots)
        app.wait("Giriş yap", "push button", timeout=120)
        settle(app)
        print("screenshot (the sign-in form): " + shoot(app, "sign-in"), flush=True)
        if server:
            sign_in(app)
            for path in shoot_sections(app):
                print("screenshot: " + path, flush=True)
            unknown = sorted({"%s %s" % (r["method"], r["path"]) for r in server.requests() if not r["known"]})
            if unknown:
                print("asked of the demo server but not in its shop: " + ", ".join(unknown))
        return 0
    except driver.Failure as failure:
        print("failed: %s" % failure, file=sys.stderr)
        return 1
    finally:
        world.stop()
        driver.remove(scratch)


if __name__ == "__main__":
    sys.exit(main())
