#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/net/apiclient.h"
#include "core/net/json.h"
#include "inventory/catalogrowmodels.h"
#include "inventory/columnlayoutmodel.h"
#include "inventory/pagedrowcache.h"

namespace pelvoran::inventory {

// The catalogue's long list: one row cache fed page by page from a path and query, started over on
// every reload; the sheet table and the mobile list both draw from it, so switching loads nothing.
class CatalogResultList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue page")
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool initialLoading READ initialLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(int total READ total NOTIFY stateChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY stateChanged)
    Q_PROPERTY(pelvoran::inventory::CatalogSheetModel* sheetModel READ sheetModel CONSTANT)
    Q_PROPERTY(pelvoran::inventory::CatalogCardModel* cardModel READ cardModel CONSTANT)
public:
    CatalogResultList(ColumnLayoutModel* layout, QObject* parent = nullptr);
    ~CatalogResultList() override;

    // The page's fields at a build: reloads unless the counter, path, client and query are all the same.
    void update(ApiClient* api, const ApiPath& path, const Json& query, int reloadCounter);
    // Starts over from the first page ("Yeniden dene" too).
    Q_INVOKABLE void reload();

    [[nodiscard]] PagedRowCache* cache() const { return m_cache; }
    [[nodiscard]] CatalogSheetModel* sheetModel() const { return m_sheet; }
    [[nodiscard]] CatalogCardModel* cardModel() const { return m_cards; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool initialLoading() const { return m_cache->initialLoading(); }
    [[nodiscard]] bool hasError() const { return !initialLoading() && m_cache->hasFirstPageError(); }
    [[nodiscard]] QString errorText() const { return m_cache->firstPageErrorText(); }
    [[nodiscard]] bool empty() const { return !initialLoading() && !hasError() && m_cache->total() == 0; }
    [[nodiscard]] int total() const { return m_cache->total(); }
    [[nodiscard]] QString countText() const;

Q_SIGNALS:
    void revisionChanged();
    void stateChanged();

private:
    PagedRowCache* m_cache;
    CatalogSheetModel* m_sheet;
    CatalogCardModel* m_cards;
    QPointer<ApiClient> m_api;
    ApiPath m_path{"products"};
    Json m_query;
    int m_reloadCounter = 0;
    bool m_started = false;
    int m_revision = 0;
};

}  // namespace pelvoran::inventory
