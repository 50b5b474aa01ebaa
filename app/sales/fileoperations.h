#pragma once
#include <QObject>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/appservices.h"
#include "core/json.h"
#include "core/sessioncontroller.h"
#include "sales/records.h"

namespace pelvoran::sales {

inline const QString kPhotoTooLargeText = QStringLiteral("Fotoğraf en fazla 8 MB olabilir.");

// The open dialog for one image, its size checked on what the system reports and on what was read:
// the payload, or nothing when no file was chosen. ApiError above 8 MiB.
QCoro::Task<std::optional<FilePayload>> pickPhotoFile(const AppServices& services);

// Posts the deletion of an unused file, under the identifier of an earlier attempt still in the
// journal, else a new one; after success no image of it stays in the thumbnail cache. Failures
// propagate.
QCoro::Task<void> deleteCustomerFile(SessionController& session, QString customerFileId);

// Shows a customer file's photo or opens its document. Until the viewer is part of this build it
// fails with a text that says so.
QCoro::Task<void> openCustomerFileAsset(QObject* context, SessionController* session, QString customerFileId,
                                        Json asset);

}  // namespace pelvoran::sales
