#include "core/net/journalledwrites.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pelvoran {
namespace {

constexpr std::array kWrites = {
    // Catalogue and stock
    JournalledWrite{"POST", "catalog/variants"},
    JournalledWrite{"POST", "stock/change"},
    JournalledWrite{"POST", "stock/transfer-rack"},
    JournalledWrite{"POST", "stock/reclassify"},
    JournalledWrite{"POST", "warehouses"},
    JournalledWrite{"PATCH", "warehouses/*"},
    JournalledWrite{"POST", "warehouses/*/delete"},
    JournalledWrite{"POST", "racks"},
    JournalledWrite{"POST", "warehouse-shipments"},
    JournalledWrite{"POST", "warehouse-shipments/receive"},
    // Customer files and sales
    JournalledWrite{"POST", "customer-files", "opens-file"},
    JournalledWrite{"PATCH", "customer-files/*"},
    JournalledWrite{"POST", "customer-files/*/void"},
    JournalledWrite{"POST", "customer-files/*/delete"},
    JournalledWrite{"POST", "customer-files/*/assets"},
    JournalledWrite{"POST", "customer-files/*/receipts/*/documents"},
    JournalledWrite{"POST", "customer-files/*/payments"},
    JournalledWrite{"POST", "sales", "opens-file"},
    JournalledWrite{"POST", "sales/*/deliver"},
    JournalledWrite{"POST", "sales/*/cancel"},
    JournalledWrite{"POST", "sales/*/return"},
    // Accounts
    JournalledWrite{"POST", "parties"},
    JournalledWrite{"POST", "ledger"},
    JournalledWrite{"POST", "payment-destinations"},
    JournalledWrite{"PATCH", "payment-destinations/*"},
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

const JournalledWrite* kindOf(const QString& method, const QString& pathText) {
    const std::optional<ApiPath> path = ApiPath::fromText(pathText);
    if (!path) {
        return nullptr;
    }
    const auto* found = std::find_if(kWrites.begin(), kWrites.end(), [&](const JournalledWrite& kind) {
        return matches(kind, method, *path);
    });
    return found == kWrites.end() ? nullptr : found;
}

}  // namespace

std::span<const JournalledWrite> journalledWrites() {
    return kWrites;
}

bool isJournalledWrite(const QString& method, const ApiPath& path) {
    return path.valid() && std::any_of(kWrites.begin(), kWrites.end(), [&](const JournalledWrite& kind) {
               return matches(kind, method, path);
           });
}

bool isJournalledWrite(const QString& method, const QString& pathText) {
    return kindOf(method, pathText) != nullptr;
}

bool sameJournalledKind(const QString& recordedMethod, const QString& recordedPath, const QString& method,
                        const QString& path) {
    if (recordedMethod == method && recordedPath == path) {
        return true;
    }
    const JournalledWrite* recorded = kindOf(recordedMethod, recordedPath);
    const JournalledWrite* added = kindOf(method, path);
    return recorded && added && recorded->family && added->family &&
           std::string_view(recorded->family) == std::string_view(added->family);
}

}  // namespace pelvoran
