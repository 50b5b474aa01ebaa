/*
 * Sorts API writes into a fixed table of journalled kinds and decides whether a newly requested
 * write is the same as one already recorded. A kind is a method plus a path shape in which "*"
 * stands for any one segment, and the first matching row wins. Two writes can only match if they
 * are of the same kind on the same path, or if both belong to the file-opening family. Within
 * that, target keys pick out what the write acts on, and comparing the bodies without their
 * operation identifier tells an unchanged resend from a changed one.
 */
#include "core/net/journalledwrites.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelvoran {
namespace {

// Target keys of the body; a write to an identified path is told apart by its path alone.
constexpr std::array<const char*, 0> kPathOnly{};
// A key ending in "~" is a name and compares loosely: whitespace is simplified and case folded, so
// "Raf  A" and "raf a" are one target.
constexpr std::array kVariant{"baseProductId", "label~"};
constexpr std::array kStockChange{"productVariantId", "rackId", "warehouseId"};
constexpr std::array kRackTransfer{"productVariantId", "sourceRackId", "sourceWarehouseId", "targetRackId",
                                   "targetWarehouseId"};
constexpr std::array kReclassify{"sourceProductVariantId", "targetProductVariantId", "sourceRackId",
                                 "sourceWarehouseId"};
constexpr std::array kNamed{"name~"};
constexpr std::array kRack{"warehouseId", "code~"};
constexpr std::array kDispatch{"productVariantId", "sourceWarehouseId", "sourceRackId", "targetWarehouseId"};
constexpr std::array kReceipt{"shipmentId"};
constexpr std::array kNewFile{"customerName~"};
constexpr std::array kUpload{"kind", "receiptId"};
// "lines[].productVariantId" collects that member from every line in order, so the same variants
// in another order form a different target.
constexpr std::array kSale{"customerName~", "customerFileId", "lines[].productVariantId"};
constexpr std::array kLedger{"counterpartyId"};
constexpr std::array kDestination{"kind", "label~"};
// What a file-opening write and a sale agree on when they are the same: the customer.
constexpr std::array kOpensFileTarget{"customerName~"};
// In the cross-kind case the whole bodies of a file and a sale differ in shape, so only these
// members decide whether the content is the same.
constexpr std::array kOpensFileContent{"customerName", "counterpartyId"};
constexpr const char* kOpensFile = "opens-file";

// Shapes are matched against an ApiPath's decoded values, so "*" matches any single value,
// including one that contains "/".
constexpr std::array kWrites = {
    // Catalogue and stock
    JournalledWrite{"POST", "catalog/variants", "alt ürün", kVariant},
    JournalledWrite{"POST", "stock/change", "stok hareketi", kStockChange},
    JournalledWrite{"POST", "stock/transfer-rack", "raf transferi", kRackTransfer},
    JournalledWrite{"POST", "stock/reclassify", "ürün değişimi", kReclassify},
    JournalledWrite{"POST", "warehouses", "yeni depo", kNamed},
    JournalledWrite{"PATCH", "warehouses/*", "depo adı değişikliği", kPathOnly},
    JournalledWrite{"POST", "warehouses/*/delete", "depo silme", kPathOnly},
    JournalledWrite{"POST", "racks", "yeni raf", kRack},
    JournalledWrite{"POST", "warehouse-shipments", "depolar arası sevk", kDispatch},
    JournalledWrite{"POST", "warehouse-shipments/receive", "sevk teslim alma", kReceipt},
    // Customer files and sales
    JournalledWrite{"POST", "customer-files", "yeni müşteri dosyası", kNewFile, kOpensFile},
    JournalledWrite{"PATCH", "customer-files/*", "dosya bilgileri", kPathOnly},
    JournalledWrite{"POST", "customer-files/*/void", "dosya iptali", kPathOnly},
    JournalledWrite{"POST", "customer-files/*/delete", "dosya silme", kPathOnly},
    JournalledWrite{"POST", "customer-files/*/assets", "dosya yüklemesi", kUpload},
    JournalledWrite{"POST", "customer-files/*/receipts/*/documents", "fatura belgesi", kPathOnly},
    JournalledWrite{"POST", "customer-files/*/payments", "tahsilat", kPathOnly},
    JournalledWrite{"POST", "sales", "satış", kSale, kOpensFile},
    JournalledWrite{"POST", "sales/*/deliver", "teslim", kPathOnly},
    JournalledWrite{"POST", "sales/*/cancel", "satış iptali", kPathOnly},
    JournalledWrite{"POST", "sales/*/return", "iade", kPathOnly},
    // Accounts
    JournalledWrite{"POST", "parties", "yeni cari", kNamed},
    JournalledWrite{"POST", "ledger", "cari hareket", kLedger},
    JournalledWrite{"POST", "payment-destinations", "yeni ödeme hesabı", kDestination},
    JournalledWrite{"PATCH", "payment-destinations/*", "ödeme hesabı değişikliği", kPathOnly},
};

bool matches(const JournalledWrite& kind, const QString& method, const ApiPath& path) {
    if (method != QLatin1String(kind.method)) {
        return false;
    }
    const QStringList shape = QString::fromLatin1(kind.shape).split(u'/');
    const QStringList& segments = path.segments();
    if (shape.size() != segments.size()) {
        return false;
    }
    for (qsizetype i = 0; i < shape.size(); ++i) {
        if (shape[i] != QLatin1String("*") && shape[i] != segments[i]) {
            return false;
        }
    }
    return true;
}

const JournalledWrite* kindOf(const QString& method, const ApiPath& path) {
    const auto* found = std::find_if(kWrites.begin(), kWrites.end(), [&](const JournalledWrite& kind) {
        return matches(kind, method, path);
    });
    return found == kWrites.end() ? nullptr : found;
}

// Journal records keep paths as text. Text that fromText refuses has no kind.
const JournalledWrite* kindOf(const QString& method, const QString& pathText) {
    const std::optional<ApiPath> path = ApiPath::fromText(pathText);
    return path ? kindOf(method, *path) : nullptr;
}

// Whether two writes, of the kinds found for their paths, can be the same write at all.
bool mayMatch(const JournalledWrite* recorded, const QString& recordedPath, const JournalledWrite* added,
              const QString& path) {
    // A write of no journalled kind matches nothing.
    if (!recorded || !added) {
        return false;
    }
    if (recorded == added) {
        // Within one kind the path texts must be equal, so "sales/5/cancel" never matches
        // "sales/6/cancel".
        return recordedPath == path;
    }
    // Writes of different kinds match only when both carry the same family marker; in kWrites,
    // that is a new customer file and a sale.
    return recorded->family && added->family &&
           std::string_view(recorded->family) == std::string_view(added->family);
}

// The value a target key names in body, as one comparable text.
std::string targetValue(const Json& body, std::string_view key) {
    // A trailing "~" marks a name, compared after whitespace is simplified and case folded. Any
    // other value, including a non-string under a name key, compares by its compact JSON.
    const bool name = key.ends_with('~');
    if (name) {
        key.remove_suffix(1);
    }
    auto textOf = [name](const Json& value) {
        if (name && value.is_string()) {
            return toStd(fromStd(value.get<std::string>()).simplified().toCaseFolded());
        }
        return compactJsonUtf8(value);
    };
    constexpr std::string_view kLines = "lines[].";
    if (key.starts_with(kLines)) {
        const std::string inner(key.substr(kLines.size()));
        // The values of all lines are joined in order as "[a,b,]". A "lines" member that is not an
        // array gives "[]".
        std::string out = "[";
        const Json& lines = memberOf(body, "lines");
        if (lines.is_array()) {
            for (const Json& line : lines) {
                out += textOf(memberOf(line, inner.c_str())) + ',';
            }
        }
        return out + ']';
    }
    return textOf(memberOf(body, std::string(key).c_str()));
}

// Every key must give equal text in both bodies. An empty key list, as for path-only kinds, always
// agrees, because all_of over nothing is true.
bool sameValues(std::span<const char* const> keys, const Json& a, const Json& b) {
    return std::all_of(keys.begin(), keys.end(),
                       [&](const char* key) { return targetValue(a, key) == targetValue(b, key); });
}

// The body as sent, without its identifier.
std::string contentOf(Json body) {
    // Dropping operationId lets a resend under a new identifier compare equal to the recorded
    // body.
    if (body.is_object()) {
        body.erase("operationId");
    }
    return compactJsonUtf8(body);
}

}  // namespace

std::span<const JournalledWrite> journalledWrites() {
    return kWrites;
}

bool isJournalledWrite(const QString& method, const ApiPath& path) {
    // An invalid path, one with an empty, "." or ".." value, is never a journalled write, even
    // when its shape fits a row.
    return path.valid() && kindOf(method, path) != nullptr;
}

bool isJournalledWrite(const QString& method, const QString& pathText) {
    // The text goes through fromText, so a path not written the way text() writes it counts as not
    // journalled.
    return kindOf(method, pathText) != nullptr;
}

const JournalledWrite* journalledWriteKind(const QString& method, const QString& pathText) {
    return kindOf(method, pathText);
}

bool mayMatchJournalledWrite(const QString& recordedMethod, const QString& recordedPath,
                             const QString& method, const QString& path) {
    return mayMatch(kindOf(recordedMethod, recordedPath), recordedPath, kindOf(method, path), path);
}

WriteMatch matchJournalledWrites(const QString& recordedMethod, const QString& recordedPath,
                                 const Json& recordedBody, const QString& method, const QString& path,
                                 const Json& body) {
    const JournalledWrite* recorded = kindOf(recordedMethod, recordedPath);
    const JournalledWrite* added = kindOf(method, path);
    if (!mayMatch(recorded, recordedPath, added, path)) {
        return WriteMatch::Other;
    }
    // For the same kind and path, the target keys decide whether this is the same write at all.
    // The whole body then decides whether it was resent unchanged.
    if (recorded == added) {
        if (!sameValues(added->target, recordedBody, body)) {
            return WriteMatch::Other;
        }
        return contentOf(recordedBody) == contentOf(body) ? WriteMatch::SameContent
                                                          : WriteMatch::SameTargetChanged;
    }
    // A new file and a sale that would open one: the same customer is the same write when what the file
    // carries of the customer agrees.
    if (!sameValues(kOpensFileTarget, recordedBody, body)) {
        return WriteMatch::Other;
    }
    return sameValues(kOpensFileContent, recordedBody, body) ? WriteMatch::SameContent
                                                             : WriteMatch::SameTargetChanged;
}

bool opensCustomerFile(const QString& method, const QString& pathText) {
    const JournalledWrite* kind = kindOf(method, pathText);
    // Only kinds carrying the file-opening family marker count. Kinds without a family, and paths
    // of no kind, give false.
    return kind && kind->family && std::string_view(kind->family) == kOpensFile;
}

}  // namespace pelvoran
