/*
 * Builds a page's read-only list from one GET, with the line-making function supplied by the
 * subclass and run through an AsyncLoader.
 */
#include "core/shell/readonlylistmodel.h"

#include "core/net/apiclient.h"
#include "core/net/errors.h"

namespace pelvoran {

namespace {

QCoro::Task<QVariant> loadLines(QPointer<SessionController> session, ApiPath path,
                                ReadOnlyListModel::Lines lines) {
    // The session is a QPointer and may be gone by the time the loader runs. The throw fails the
    // task, not the caller.
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    co_return QVariant(lines(list));
}

}  // namespace

ReadOnlyListModel::ReadOnlyListModel(FixedPath path, Lines lines, QObject* parent)
    : PageModel(parent), m_loader(new AsyncLoader(this)) {
    // The loader is a child of this object and is destroyed with it, which keeps the captured this
    // valid while it exists.
    m_loader->setLoader([this, path = ApiPath(path), lines] { return loadLines(m_session, path, lines); });
}

}  // namespace pelvoran
