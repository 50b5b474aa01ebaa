#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "core/forms/asyncloader.h"
#include "core/net/apipath.h"
#include "core/net/json.h"
#include "core/shell/pagemodel.h"

namespace pelvoran {

// A page's read-only list, in the server's order: GET path, made lines for the view by lines. Its
// loader runs once when the page is built and again only on retry.
class ReadOnlyListModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
public:
    using Lines = QVariantList (*)(const Json& list);

    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }

protected:
    ReadOnlyListModel(FixedPath path, Lines lines, QObject* parent);

private:
    AsyncLoader* m_loader;
};

}  // namespace pelvoran
