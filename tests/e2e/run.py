#!/usr/bin/python3
"""End-to-end flows of the built program: norvik_shop started as a user starts it, on its own X server,
session bus, keyring and accessibility bus, against the fake server program, and driven through the
accessibility bus. Screenshots go to --shots. Exits non-zero on the first flow that fails."""

import argparse
import collections
import datetime
import fcntl
import json
import os
import sys
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import Failure  # noqa: E402

PRODUCT = {
    "id": "p-1",
    "olimpiaCode": "000568",
    "colorKey": "BEYAZ",
    "description": "ÖN CAM SENSÖRLÜ",
    "position": "Ön",
    "model": "301",
    "features": "Sensör",
    "variantLabel": "",
    "listPriceKurus": 250000,
    "priceConflict": False,
    "balances": [{"rackId": "r-1", "rack": {"code": "A-01", "warehouse": {"id": "w-1", "name": "Merkez"}},
                  "quantity": 3, "version": 4}],
}
RACKS = [{"id": "r-1", "code": "A-01", "warehouseId": "w-1", "warehouse": {"id": "w-1", "name": "Merkez"}},
         {"id": "r-5", "code": "S-05", "warehouseId": "w-2", "warehouse": {"id": "w-2", "name": "Sanayi"}}]
WAREHOUSES = [{"id": "w-1", "name": "Merkez", "racks": [{"id": "r-1", "code": "A-01", "stockQuantity": 3},
                                                       {"id": "r-2", "code": "B-01", "stockQuantity": 0}]},
              {"id": "w-2", "name": "Sanayi", "racks": [{"id": "r-5", "code": "S-05", "stockQuantity": 0}]}]
MONTHS = ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım",
          "Aralık"]
SHIPMENT = {
    "id": "s-1",
    "productVariant": {"olimpiaCode": "000568", "colorKey": "BEYAZ", "description": "ÖN CAM"},
    "sourceWarehouse": {"name": "Merkez"},
    "sourceRack": {"code": "A-01"},
    "targetWarehouse": {"name": "Sanayi"},
    "targetWarehouseId": "w-2",
    "quantity": 3,
    "usableQuantity": 0,
    "damagedQuantity": 0,
    "remainingQuantity": 3,
    "createdAt": "2026-03-04T09:05:00Z",
    "createdBy": {"username": "ayse"},
    "note": "Acil",
}
GRANTS = ["catalog.read", "stock.read", "stock.history.read", "stock.change", "stock.adjust", "sale.read",
          "sale.create", "sale.cancel", "currentAccount.read", "currentAccount.mutate", "report.read"]


def route(method, path, body, status=200):
    return {"method": method, "path": path, "status": status, "body": body}


ROUTES = [
    route("POST", "devices/register", {"status": "ACTIVE", "id": "dev-12345678"}),
    route("POST", "auth/login", {"accessToken": "token-1"}),
    route("GET", "auth/me", {"id": "u-1", "role": "OWNER", "username": "ayse"}),
    route("GET", "access", {"permissions": GRANTS, "priceAuthority": True}),
    route("GET", "context", {"company": {"name": "Merkez Oto Cam"}}),
    route("GET", "dashboard", {}),
    route("GET", "products", {"items": [PRODUCT], "total": 1}),
    route("GET", "products/p-1", PRODUCT),
    route("GET", "racks", RACKS),
    route("GET", "warehouses", WAREHOUSES),
    route("GET", "parties", []),
    route("POST", "sales", {"id": "s-1", "customerFileId": "cf-1"}),
    route("GET", "customer-files/cf-1", {"id": "cf-1", "status": "OPEN", "customerName": "Ayse Yilmaz"}),
    route("GET", "warehouse-shipments", {"items": [SHIPMENT], "total": 1}),
    route("POST", "warehouse-shipments/receive", {}),
    route("GET", "customer-files", {"items": [], "total": 0}),
    route("GET", "customer-files/summary", {"open": 0, "unpaid": 0, "documents": 0}),
]


def shop_today():
    # The shop's day (Istanbul: UTC+3 all year).
    return (datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=3)).date()


def inside_the_launcher(app, server):
    """The launcher's window is the one shown as "Pelvoran", and the app's view its only child: shown,
    over all of it, drawing the sign-in there (not one colour, as a view drawing nothing is)."""
    app.wait("Giriş yap", "push button", timeout=90)
    display = app.world.env["DISPLAY"]
    window = launcher_window(display)
    top = driver.window_state(display, window)
    if view_place(display, window) != (True, 0, 0, top["width"], top["height"]):
        raise Failure("the view in the launcher's window %dx%d: shown, at %r" % (
            top["width"], top["height"], view_place(display, window)))
    width, height, rows = app.grab()
    colours = collections.Counter(
        rows[y][3 * x:3 * x + 3]
        for y in range(max(0, top["y"]), min(height, top["y"] + top["height"]), 2)
        for x in range(max(0, top["x"]), min(width, top["x"] + top["width"]), 2))
    commonest = colours.most_common(1)[0][1] / sum(colours.values()) if colours else 1
    if commonest > 0.97 or len(colours) < 16:
        raise Failure("the launcher's window shows %d colours, the commonest on %.0f%%" % (
            len(colours), 100 * commonest))


def launcher_window(display):
    shown = [w for w, name in driver.windows(display)
             if name == "Pelvoran" and driver.window_state(display, w)["viewable"]]
    if len(shown) != 1:
        raise Failure("%d windows named Pelvoran shown" % len(shown))
    return shown[0]


def view_place(display, window):
    """Whether the launcher window's only child is shown, and its place and size in that window."""
    children = driver.windows(display, window)
    if len(children) != 1:
        raise Failure("the launcher's window has %d children" % len(children))
    top, child = driver.window_state(display, window), driver.window_state(display, children[0][0])
    return child["viewable"], child["x"] - top["x"], child["y"] - top["y"], child["width"], child["height"]


def resized_and_closed(app, server):
    """Resized, the launcher's window keeps the view over all of it; closed as a window manager closes
    a window, the program ends with 0."""
    display = app.world.env["DISPLAY"]
    window = launcher_window(display)
    manager = driver.WindowManager(display)
    manager.resize(window, 1000, 600)
    driver._wait("the view 1000x600", lambda: view_place(display, window) == (True, 0, 0, 1000, 600), 10)
    manager.close(window)
    driver._wait("the program's end", lambda: app.process.poll() is not None, 30)
    if app.process.returncode != 0:
        raise Failure("closed, the program ended with %s:\n%s" % (app.process.returncode, app.log()[-4000:]))


def sign_in(app, server):
    app.wait("Giriş yap", "push button", timeout=90)
    app.type_into(app.wait("Kullanıcı adı", "text"), "ayse")
    app.type_into(app.wait("Parola", "password text"), "sifre")
    app.press(app.wait("Giriş yap", "push button"))
    app.wait("Stok ve Mal Kabul", "push button")
    login = json.loads(server.wait_request("POST", "/api/auth/login")["body"])
    if login.get("username") != "ayse" or login.get("password") != "sifre":
        raise Failure("sign-in sent %r" % login)


def open_section(app, label):
    app.click(app.wait(label, "push button"))


def sale_from_catalogue_row(app, server):
    open_section(app, "Stok ve Mal Kabul")
    app.click(app.wait(where=lambda n: n.name.startswith("000568 BEYAZ, ")))
    app.click(app.wait("Fiyat ver / Satış", "push button"))
    app.wait("Fiyat ver ve satış oluştur")
    app.type_into(app.wait("Müşteri / teslim alacak kişi", "text"), "Ayse Yilmaz")
    quantity = app.wait("Adet", "text")
    app.type_into(quantity, "2")
    app.wait("Toplam: 5.000,00 ₺")
    _wait_label(app, quantity, "Adet")
    app.screenshot("sale-dialog-filled")
    app.click(app.wait("Müşteri onayladı · Satışı kaydet", "push button"))
    app.wait("Satış kaydedildi; stok ve cari birlikte işlendi.")
    sale = json.loads(server.wait_request("POST", "/api/sales")["body"])
    line = sale["lines"][0]
    expected = {"quantity": 2, "rackId": "r-1", "warehouseId": "w-1"}
    if sale.get("customerName") != "Ayse Yilmaz" or any(line.get(k) != v for k, v in expected.items()) \
            or not sale.get("operationId"):
        raise Failure("the sale sent %r" % sale)
    # The file the answer named opens next.
    app.wait("Müşteri dosyası")
    app.click(app.wait("Kapat", "push button"))
    app.wait_gone("Müşteri dosyası")


def shipment_receipt_keeps_labels(app, server):
    open_section(app, "Depolar Arası Sevk")
    app.click(app.wait("Teslim al", "push button"))
    app.wait("Teslimi kaydet", "push button")
    for label, value in (("Sağlam teslim alınan adet", "3"), ("Kırık / hasarlı adet", "0")):
        field = app.wait(label, "text")
        if app.text(field) != value:
            raise Failure("%r holds %r, not %r" % (label, app.text(field), value))
        # The label drawn over the field's top border while it holds its value.
        _wait_label(app, field, label)
    app.screenshot("shipment-receipt")
    app.click(app.wait("Vazgeç", "push button"))
    app.wait_gone("Teslimi kaydet", "push button")


def _wait_label(app, field, label):
    driver._wait("the label %r above its value" % label, lambda: app.ink_above_value(field) >= 12, 10)


def date_picked_in_daily_list(app, server):
    open_section(app, "Günlük Eksik Listesi")
    today = shop_today()
    app.click(app.wait(today.strftime("%d.%m.%Y"), "push button"))
    app.wait("Tamam", "push button")
    # The 10th: never in the first week, so a grid whose weeks lie on top of each other cannot give it.
    day = today.replace(day=10)
    if today.day < 10:
        app.click(app.wait("Önceki ay", "push button"))
        day = (today.replace(day=1) - datetime.timedelta(days=1)).replace(day=10)
    cell = app.wait("%d %s %d" % (day.day, MONTHS[day.month - 1], day.year))
    app.click(cell)
    driver._wait("the 10th chosen", lambda: cell.getState().contains(app.atspi.STATE_SELECTED), 10)
    app.screenshot("date-picker-open")
    loads = len(server.requests("GET", "/api/customer-files"))
    app.click(app.wait("Tamam", "push button"))
    app.wait(day.strftime("%d.%m.%Y"), "push button")
    listed = server.wait_request("GET", "/api/customer-files", loads + 1)
    if "date=" + day.isoformat() not in listed["query"]:
        raise Failure("the list was asked with %r" % listed["query"])


def rack_view(app, server):
    open_section(app, "Depo ve Raflar")
    app.click(app.wait("Merkez", where=lambda n: "Action" in n.get_interfaces()))
    app.wait("A-01")
    app.screenshot("rack-view")


def style_in_effect(app, server):
    """The controls' plugin names the style it resolved once the views load their controls; a style
    module imported before the controls takes the process over at compile time, whatever is asked."""
    registered = "registerTypes() called with uri QtQuick.Controls\n"
    log = driver._wait("the controls' registration in the log", lambda: registered in app.log() and app.log(), 30)
    if 'effective style: "Pelvoran.Style"' not in log or "compile-time style selection" in log:
        lines = [line for line in log.splitlines() if line.startswith("qt.quick.controls")]
        raise Failure("the controls did not take the project's style:\n" + "\n".join(lines))


STARTS = 30


def starts_in_a_row(world, launcher, shots):
    """The launcher started again and again by one user, each run ended as a crash or a power cut ends
    it (killed, its lock left behind): every start shows the view inside the launcher's window with the
    sign-in form on it. Screenshots of the first start and of any that fails."""
    display = world.env["DISPLAY"]
    for n in range(1, STARTS + 1):
        began = time.monotonic()
        app = driver.Program(world, launcher, shots, log_name="start-%02d.log" % n)
        try:
            app.wait("Giriş yap", "push button", timeout=60)
            app.wait("Kullanıcı adı", "text", timeout=10)
            window = launcher_window(display)
            top = driver.window_state(display, window)
            place = view_place(display, window)
            if place != (True, 0, 0, top["width"], top["height"]):
                raise Failure("the view in the launcher's window %dx%d: shown, at %r" % (
                    top["width"], top["height"], place))
            if n == 1:
                app.screenshot("start-01")
        except Exception as error:
            try:
                shot = app.screenshot("start-%02d-failed" % n)
            except Exception as unreadable:
                shot = "(none: %s)" % unreadable
            raise Failure("start %d of %d: %s; screenshot %s\n%s" % (n, STARTS, error, shot, app.log()[-3000:]))
        finally:
            app.process.kill()
            app.process.wait()
        print("ok: start %d of %d (%.1fs)" % (n, STARTS, time.monotonic() - began))


FLOWS = [
    ("the view inside the launcher's window", inside_the_launcher),
    ("sign-in", sign_in),
    ("the project's style in effect", style_in_effect),
    ("sale from a catalogue row", sale_from_catalogue_row),
    ("shipment receipt keeps its labels", shipment_receipt_keeps_labels),
    ("date picked in the daily list", date_picked_in_daily_list),
    ("rack view", rack_view),
    ("the launcher's window resized and closed", resized_and_closed),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--authority", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()

    # The port is built into the program: one run at a time on this machine.
    lock = open("/tmp/pelvoran-e2e-%d.lock" % args.port, "w")
    fcntl.flock(lock, fcntl.LOCK_EX)

    started = time.monotonic()
    scratch = driver.scratch_folder()
    world = driver.World(scratch)
    app = None
    try:
        world.start_display(1280, 720)
        world.start_session_bus()
        server = driver.FakeServer(world, args.server, args.authority, args.port, ROUTES)
        began = time.monotonic()
        starts_in_a_row(world, args.launcher, args.shots)
        print("ok: %d starts in a row (%.1fs)" % (STARTS, time.monotonic() - began))
        app = driver.Program(world, args.launcher, args.shots)
        for name, flow in FLOWS:
            began = time.monotonic()
            try:
                flow(app, server)
            except Exception:
                print("FAILED: %s" % name)
                traceback.print_exc()
                try:
                    print("shown:\n  " + "\n  ".join(app.texts()))
                    print("screenshot: " + app.screenshot("failed"))
                except Exception as error:
                    print("(the screen could not be read: %s)" % error)
                unknown = sorted({"%s %s" % (r["method"], r["path"]) for r in server.requests() if not r["known"]})
                if unknown:
                    print("requests to unknown routes: " + ", ".join(unknown))
                return 1
            print("ok: %s (%.1fs)" % (name, time.monotonic() - began))
        print("e2e: %d flows in %.1fs; screenshots in %s" % (len(FLOWS), time.monotonic() - started, args.shots))
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        if app is not None:
            print(app.log()[-4000:])
        return 1
    finally:
        world.stop()
        if args.keep:
            print("scratch: " + scratch)
        else:
            driver.remove(scratch)


if __name__ == "__main__":
    sys.exit(main())
