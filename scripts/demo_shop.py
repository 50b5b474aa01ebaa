"""A demo shop for the fake server program: what a signed-in user meets on every page. The customer
files are today's (the shop's day), one in each state of the daily list. Any user name and password
sign in; the README names "demo"."""

import datetime

USER = "demo"
PASSWORD = "demo"

GRANTS = ["catalog.read", "catalog.import", "stock.read", "stock.history.read", "stock.change", "stock.adjust",
          "sale.read", "sale.create", "sale.cancel", "currentAccount.read", "currentAccount.mutate", "report.read"]

WAREHOUSES = [
    {"id": "w-1", "name": "Merkez", "racks": [{"id": "r-1", "code": "A-01", "stockQuantity": 7},
                                             {"id": "r-2", "code": "A-02", "stockQuantity": 4},
                                             {"id": "r-3", "code": "B-01", "stockQuantity": 0}]},
    {"id": "w-2", "name": "Sanayi", "racks": [{"id": "r-5", "code": "S-05", "stockQuantity": 2}]},
]
RACKS = [{"id": r["id"], "code": r["code"], "warehouseId": w["id"], "warehouse": {"id": w["id"], "name": w["name"]}}
         for w in WAREHOUSES for r in w["racks"]]


def _balance(rack_id, quantity):
    rack = next(r for r in RACKS if r["id"] == rack_id)
    return {"rackId": rack_id, "rack": {"code": rack["code"], "warehouse": rack["warehouse"]},
            "quantity": quantity, "version": 1}


PRODUCTS = [
    {"id": "p-1", "olimpiaCode": "000568", "colorKey": "BEYAZ", "description": "ÖN CAM SENSÖRLÜ", "position": "Ön",
     "model": "301", "features": "Sensör", "variantLabel": "", "listPriceKurus": 250000, "priceConflict": False,
     "attributes": {"euroCode": "2436AGNMVW", "uy": "UY", "hole": "", "thickness": "4,7", "width": "1420",
                    "height": "860"}, "vehicleNames": ["Peugeot 301", "Citroën C-Elysée"],
     "balances": [_balance("r-1", 3), _balance("r-5", 2)]},
    {"id": "p-2", "olimpiaCode": "000612", "colorKey": "YEŞİL", "description": "ÖN CAM", "position": "Ön",
     "model": "Egea", "features": "", "variantLabel": "", "listPriceKurus": 185000, "priceConflict": False,
     "attributes": {"euroCode": "3361AGNV", "thickness": "4,5", "width": "1480", "height": "890"},
     "vehicleNames": ["Fiat Egea"], "balances": [_balance("r-1", 4)]},
    {"id": "p-3", "olimpiaCode": "001104", "colorKey": "FÜME", "description": "ARKA CAM REZİSTANSLI",
     "position": "Arka", "model": "Clio", "features": "Rezistans", "variantLabel": "", "listPriceKurus": 132500,
     "priceConflict": False, "attributes": {"euroCode": "6015BGSHRW", "thickness": "3,15"},
     "vehicleNames": ["Renault Clio"], "balances": [_balance("r-2", 4)]},
    {"id": "p-4", "olimpiaCode": "002270", "colorKey": "BEYAZ", "description": "SAĞ ÖN KAPI CAMI",
     "position": "Sağ ön", "model": "Corolla", "features": "", "variantLabel": "", "listPriceKurus": 64000,
     "priceConflict": False, "attributes": {"euroCode": "8255RGSFD5F", "thickness": "3,85"},
     "vehicleNames": ["Toyota Corolla"], "balances": []},
]

PARTIES = [
    {"id": "c-1", "name": "Yıldız Oto Servis", "phone": "0532 111 22 33", "receivableKurus": 420000,
     "payableKurus": 0},
    {"id": "c-2", "name": "Kaya Sigorta", "phone": "0212 444 55 66", "receivableKurus": 1250000,
     "payableKurus": 0},
    {"id": "c-3", "name": "Cam Tedarik A.Ş.", "phone": None, "receivableKurus": 0, "payableKurus": 980000},
]


def shop_today():
    # The shop's day (UTC+3 all year).
    return (datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=3)).date()


def _at(hour, minute):
    """Today at the shop's hour, as the server writes moments (UTC)."""
    day = shop_today()
    moment = datetime.datetime(day.year, day.month, day.day, hour, minute, tzinfo=datetime.timezone.utc)
    return (moment - datetime.timedelta(hours=3)).strftime("%Y-%m-%dT%H:%M:%SZ")


def _line(product, quantity):
    return {"productLabel": "%s · %s" % (product["olimpiaCode"], product["description"]),
            "productVariant": {k: product[k] for k in ("olimpiaCode", "description", "colorKey")},
            "sourceStock": {"warehouseName": "Merkez", "rackCode": "A-01", "quantity": quantity},
            "quantity": quantity, "listPriceKurus": product["listPriceKurus"],
            "unitPriceKurus": product["listPriceKurus"], "discountBasisPoints": 0}


def _sale(product, quantity, paid, receipts=()):
    return {"totalKurus": product["listPriceKurus"] * quantity, "paidKurus": paid, "paymentMethod": "CASH",
            "deliveredAt": None, "receipts": list(receipts), "lines": [_line(product, quantity)]}


def customer_files():
    """Today's files, one in each state: no sale yet, owed, owed on account, documents pending, done."""
    p1, p2, p3, p4 = PRODUCTS
    return [
        {"id": "cf-1", "kind": "WALK_IN", "customerName": "Ayşe Yılmaz", "vehicleName": "Fiat Egea",
         "vehiclePlate": "34 ABC 123", "note": "Ön cam, yarın teslim", "createdAt": _at(9, 10), "assets": []},
        {"id": "cf-2", "kind": "WALK_IN", "customerName": "Mehmet Demir", "vehicleName": "Peugeot 301",
         "vehiclePlate": "06 DEF 456", "createdAt": _at(10, 25), "saleId": "s-2", "sale": _sale(p1, 1, 100000)},
        {"id": "cf-3", "kind": "ACCOUNT", "customerName": "Yıldız Oto Servis", "counterpartyId": "c-1",
         "counterparty": PARTIES[0], "vehicleName": "Renault Clio", "vehiclePlate": "35 GHI 789",
         "createdAt": _at(11, 40), "saleId": "s-3", "sale": _sale(p3, 1, 0)},
        {"id": "cf-4", "kind": "WALK_IN", "customerName": "Zeynep Kaya", "vehicleName": "Toyota Corolla",
         "vehiclePlate": "16 JKL 012", "createdAt": _at(13, 5), "saleId": "s-4",
         "sale": _sale(p4, 1, 64000, [{"id": "rc-4", "method": "MAIL_ORDER", "amountKurus": 64000,
                                       "createdAt": _at(13, 20), "invoiceRecipient": "Zeynep Kaya"}])},
        {"id": "cf-5", "kind": "WALK_IN", "customerName": "Ali Çelik", "vehicleName": "Fiat Egea",
         "vehiclePlate": "34 MNO 345", "createdAt": _at(14, 30), "saleId": "s-5",
         "sale": _sale(p2, 1, 185000, [{"id": "rc-5", "method": "CASH", "amountKurus": 185000,
                                        "createdAt": _at(14, 45)}])},
    ]


def routes():
    def route(method, path, body, status=200):
        return {"method": method, "path": path, "status": status, "body": body}

    files = customer_files()
    rows = [dict(p, variants=[dict(p)]) for p in PRODUCTS]
    movements = [
        {"id": "m-1", "type": "SALE", "quantityDelta": -1, "createdAt": _at(14, 30),
         "productVariant": PRODUCTS[1], "rack": RACKS[0], "createdBy": {"username": USER}},
        {"id": "m-2", "type": "RECEIPT", "quantityDelta": 4, "createdAt": _at(8, 45),
         "productVariant": PRODUCTS[2], "rack": RACKS[1], "createdBy": {"username": USER}},
    ]
    cash = [
        {"kind": "SALE_COLLECTION", "amountDelta": 185000, "method": "CASH", "note": "Ali Çelik",
         "createdAt": _at(14, 45)},
        {"kind": "SALE_COLLECTION", "amountDelta": 100000, "method": "CARD", "note": "Mehmet Demir",
         "createdAt": _at(10, 30)},
        {"kind": "SUPPLIER_PAYMENT", "amountDelta": -250000, "method": "TRANSFER", "note": "Cam Tedarik A.Ş.",
         "createdAt": _at(9, 0)},
    ]
    shipment = {
        "id": "sh-1", "productVariant": {k: PRODUCTS[0][k] for k in ("olimpiaCode", "colorKey", "description")},
        "sourceWarehouse": {"name": "Merkez"}, "sourceRack": {"code": "A-01"}, "targetWarehouse": {"name": "Sanayi"},
        "targetWarehouseId": "w-2", "quantity": 2, "usableQuantity": 0, "damagedQuantity": 0,
        "remainingQuantity": 2, "createdAt": _at(8, 30), "createdBy": {"username": USER}, "note": "Sanayi şubesine",
    }
    return [
        route("POST", "devices/register", {"status": "ACTIVE", "id": "dev-demo-0001"}),
        route("POST", "auth/login", {"accessToken": "demo-token"}),
        route("POST", "auth/logout", {}),
        route("GET", "auth/me", {"id": "u-1", "role": "OWNER", "username": USER}),
        route("GET", "auth/sessions", [{"id": "se-1", "current": True, "deviceName": "Bu bilgisayar",
                                        "createdAt": _at(8, 0), "lastSeenAt": _at(15, 0)}]),
        route("GET", "access", {"permissions": GRANTS, "priceAuthority": True}),
        route("GET", "context", {"company": {"name": "Demo Oto Cam"}}),
        route("GET", "dashboard", {"catalogCount": len(PRODUCTS), "stockQuantity": 13, "todaySales": 4,
                                   "todayRevenueKurus": 686500, "pendingEvents": 0}),
        # One answer for the catalogue's sheet (a row of variants each) and the stock list (variants).
        route("GET", "products", {"items": rows, "total": len(rows)}),
        route("GET", "best-sellers", {"items": rows[:3], "total": 3}),
        route("GET", "catalog/imports", [{"sourceName": "Tedarikçi fiyat listesi.xlsx", "createdAt": _at(8, 15)}]),
    ] + [route("GET", "products/" + p["id"], p) for p in PRODUCTS] + [
        route("GET", "racks", RACKS),
        route("GET", "warehouses", WAREHOUSES),
        route("GET", "parties", PARTIES),
        route("GET", "customer-files", {"items": files, "total": len(files)}),
        route("GET", "customer-files/summary", {"open": 3, "unpaid": 2, "documents": 1}),
    ] + [route("GET", "customer-files/" + f["id"], f) for f in files] + [
        route("GET", "stock/movements", movements),
        route("GET", "cash", cash),
        route("GET", "warehouse-shipments", {"items": [shipment], "total": 1}),
        route("GET", "payment-destinations", []),
        route("GET", "backups/status", {}),
    ]
